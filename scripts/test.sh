#!/usr/bin/env bash
# Builds everything and runs every test (core tests without a display, screen tests offscreen,
# the keyboard scenario of the whole program on Xvfb).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug
cmake --build build-test
ctest --test-dir build-test --output-on-failure -j2
bash bench/smoke.sh
bash fuzz/replay.sh
