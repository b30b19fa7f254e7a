# Debian packages the project needs, sourced by the two top-level commands.
BUILD_PACKAGES=(g++ cmake ninja-build make pkg-config qt6-base-dev qt6-multimedia-dev
    qt6-translations-l10n fonts-wqy-microhei)
# The install check (scripts/check-install.sh) validates the desktop entry and
# the metainfo and makes the Debian package: desktop-file-utils, appstream,
# dpkg-dev and file (CPack's dependency scan), groff for the manual pages.
TEST_PACKAGES=(libgtest-dev libbenchmark-dev xvfb xauth xdotool imagemagick
    desktop-file-utils appstream dpkg-dev file groff-base)
