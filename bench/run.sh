#!/usr/bin/env bash
# Builds the benchmarks (Release, in build-bench) and measures the associate browse, then the
# backup and the checks of the register, then the attendance sheets, a member's history and the
# month's attendance report, on registers of 10,000, 100,000 and 1,000,000 associates,
# one process per benchmark and size, printing every figure and its ratio to the floor. Generated
# registers are kept in build-bench/data and reused. The whole output is also written to
# build-bench/results-<date>.txt. Extra arguments (such as --rounds=N) go to every run of the
# browse benchmark.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DREG_BUILD_BENCH=ON -DREG_BUILD_TESTS=OFF >/dev/null
cmake --build build-bench --target bench_browse bench_safety bench_participation
stamp=$(date -u +%Y-%m-%dT%H%M%SZ)
out=build-bench/results-$stamp.txt
{
    echo "date:   $(date -u '+%Y-%m-%d %H:%M UTC')"
    echo "cores:  $(nproc)"
    echo "cpu:    $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//')"
    echo "memory: $(awk '/MemTotal/ { printf "%.1f GiB", $2 / 1048576 }' /proc/meminfo)"
    for rows in 10000 100000 1000000; do
        echo
        echo "=== $rows rows"
        build-bench/bench/bench_browse --rows=$rows --data=build-bench/data "$@"
        echo
        build-bench/bench/bench_safety --rows=$rows --data=build-bench/data
        echo
        build-bench/bench/bench_participation --rows=$rows --data=build-bench/data
    done
} 2>&1 | tee "$out"
echo
echo "Summary (also in $out):"
sed -n '/^date:/,/^memory:/p; /^Browse figures at/,/^  targets:/p; /^Safety figures at/,/^  every start/p;
    /^Participation figures at/,/^  targets:/p' "$out"
