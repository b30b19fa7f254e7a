# Debian packages the project needs, sourced by the two top-level commands.
BUILD_PACKAGES=(g++ cmake ninja-build make pkg-config)
TEST_PACKAGES=(libgtest-dev libbenchmark-dev)
