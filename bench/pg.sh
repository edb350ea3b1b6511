#!/usr/bin/env bash
# Builds bench_postgres (Release, in build-bench), starts a throw-away PostgreSQL server in
# /tmp/regpg-bench (stopped again on exit, whatever happens) and measures the list opened from it on
# registers of 10,000, 100,000 and 1,000,000 associates, or of the sizes given as arguments.
# Arguments that begin with -- (such as --rounds=N or --samples) go to every run. Each register is
# generated once as a file (kept in build-bench/data) and moved into the server at every run, as the
# server starts empty. The whole output is also written to build-bench/results-pg-<date>.txt.
set -euo pipefail
cd "$(dirname "$0")/.."
sizes=()
options=()
for a in "$@"; do
    case "$a" in
    --*) options+=("$a") ;;
    *) sizes+=("$a") ;;
    esac
done
((${#sizes[@]})) || sizes=(10000 100000 1000000)
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DREG_BUILD_BENCH=ON -DREG_BUILD_TESTS=OFF >/dev/null
cmake --build build-bench --target bench_postgres
dir=/tmp/regpg-bench
trap 'bash tests/pg/server.sh stop "$dir"' EXIT
bash tests/pg/server.sh start "$dir"
stamp=$(date -u +%Y-%m-%dT%H%M%SZ)
out=build-bench/results-pg-$stamp.txt
{
    echo "date:   $(date -u '+%Y-%m-%d %H:%M UTC')"
    echo "cores:  $(nproc)"
    echo "cpu:    $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//')"
    echo "memory: $(awk '/MemTotal/ { printf "%.1f GiB", $2 / 1048576 }' /proc/meminfo)"
    echo "server: $(/usr/lib/postgresql/15/bin/postgres --version)"
    for rows in "${sizes[@]}"; do
        echo
        echo "=== $rows rows"
        build-bench/bench/bench_postgres --rows="$rows" --data=build-bench/data \
            --server="host=$dir user=postgres dbname=postgres" "${options[@]}"
    done
} 2>&1 | tee "$out"
