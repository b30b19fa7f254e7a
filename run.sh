#!/usr/bin/env bash
# Installs what is missing, builds, and starts Tamsel.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/packages.sh
scripts/ensure-packages.sh "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)"
if [ -x build/bin/tamsel ]; then
    exec build/bin/tamsel "$@"
fi
exec build/bin/tamsel-engine "$@"
