# Debian packages the project needs, sourced by the two top-level commands.
BUILD_PACKAGES=(g++ cmake ninja-build make pkg-config qt6-base-dev qt6-multimedia-dev
    qt6-translations-l10n fonts-wqy-microhei)
TEST_PACKAGES=(libgtest-dev libbenchmark-dev xvfb xauth xdotool imagemagick)
