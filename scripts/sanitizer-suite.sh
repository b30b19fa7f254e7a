#!/usr/bin/env bash
# Builds everything a second time with AddressSanitizer and
# UndefinedBehaviorSanitizer in build-asan/ and runs the whole suite there,
# stopping at the first report: faults that a Release run hides (a read of
# freed memory that happens to hold the right bytes) show here.
set -euo pipefail
cd "$(dirname "$0")/.."
started=$SECONDS
jobs=$(nproc)
flags="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
# -O1 keeps the searches in the tests quick enough; -g1 (line tables only)
# names the lines of a report at a fraction of the cost of full debug data.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="$flags" -DTAMSEL_BUILD_BENCH=OFF >/dev/null
cmake --build build-asan -j"$jobs"
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    export XDG_RUNTIME_DIR=/tmp/tamsel-runtime-$(id -u)
    mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
fi
export ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1
# The leak check stops the process's threads with ptrace; a container that
# forbids it would fail every test at exit. Try it on a small program first
# and leave only the leak check out where it cannot run.
probe=$(mktemp -d)
printf 'int main() { return 0; }\n' >"$probe/probe.cpp"
c++ $flags "$probe/probe.cpp" -o "$probe/probe"
if ! "$probe/probe" 2>"$probe/err"; then
    echo "sanitizer-suite: the leak check cannot run here ($(head -1 "$probe/err")); leaks are not checked"
    ASAN_OPTIONS+=:detect_leaks=0
fi
rm -rf "$probe"
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
ctest --test-dir build-asan -j"$jobs" --output-on-failure
echo "Sanitizer build and suite: $((SECONDS - started)) s"
