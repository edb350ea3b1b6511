#!/usr/bin/env bash
# Builds the benchmarks (Release, in build-bench) and runs each of them once on 10,000 rows: a
# proof that they work, not a timing. The list from PostgreSQL runs against a server of its own,
# started here and stopped on exit.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DREG_BUILD_BENCH=ON -DREG_BUILD_TESTS=OFF >/dev/null
cmake --build build-bench --target bench_browse bench_safety bench_postgres bench_participation
build-bench/bench/bench_browse --rows=10000 --data=build-bench/data --smoke
build-bench/bench/bench_browse --rows=10000 --data=build-bench/data --smoke --gbench
build-bench/bench/bench_safety --rows=10000 --data=build-bench/data --smoke
build-bench/bench/bench_participation --rows=10000 --data=build-bench/data --smoke
pgdir=/tmp/regpg-bench-smoke
trap 'bash tests/pg/server.sh stop "$pgdir"' EXIT
bash tests/pg/server.sh start "$pgdir" >/dev/null
build-bench/bench/bench_postgres --rows=10000 --data=build-bench/data --smoke \
    --server="host=$pgdir user=postgres dbname=postgres"
