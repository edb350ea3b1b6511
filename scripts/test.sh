#!/usr/bin/env bash
# Builds everything and runs every test (core tests without a display, screen tests offscreen,
# the keyboard scenario of the whole program on Xvfb).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/format-check.sh
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug
cmake --build build-test
ctest --test-dir build-test --output-on-failure -j2
# Every test once more, built with address and undefined-behaviour checks (the X11 scenario, which
# drives the same program from outside, runs once, above).
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DREG_SANITIZE=ON
cmake --build build-asan
ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp \
    ctest --test-dir build-asan --output-on-failure -j2 -E keyboard_scenario
bash bench/smoke.sh
bash fuzz/replay.sh
