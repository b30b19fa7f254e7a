#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the suite on the
# Release build, a check of the install tree and the Debian package made from
# it, and the suite again built with AddressSanitizer and
# UndefinedBehaviorSanitizer. `./test.sh --quick` stops after the first.
set -euo pipefail
cd "$(dirname "$0")"
started=$SECONDS
source scripts/packages.sh
scripts/ensure-packages.sh "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)"
# Qt wants a private runtime folder; CI runs as root without a session.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    export XDG_RUNTIME_DIR=/tmp/tamsel-runtime-$(id -u)
    mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
fi
ctest --test-dir build -j"$(nproc)" --output-on-failure
echo "Release build and suite: $((SECONDS - started)) s"
[ "${1:-}" = --quick ] && exit 0
scripts/check-install.sh build
scripts/sanitizer-suite.sh
echo "All tests: $((SECONDS - started)) s"
