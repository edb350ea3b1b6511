#!/usr/bin/env bash
# Builds the fuzz targets in build-fuzz (clang, libFuzzer, address and undefined-behaviour checks,
# the program's own checks left on, warnings as errors) and runs each once over its seed corpus in
# fuzz/corpus/<target>: no fuzzing, only a check that every input kept there, findings fixed
# earlier among them, still passes.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++-14 \
    -DREG_BUILD_FUZZ=ON -DREG_BUILD_TESTS=OFF >/dev/null
for dir in fuzz/corpus/*/; do
    target=$(basename "$dir")
    cmake --build build-fuzz --target "fuzz_$target"
    echo "replaying $(ls "$dir" | wc -l) inputs of $target"
    "build-fuzz/fuzz/fuzz_$target" -timeout=30 "$dir"* 2>&1 | tail -n 3
done
