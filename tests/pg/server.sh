#!/usr/bin/env bash
# A throw-away PostgreSQL server for the tests, in a folder of its own:
#   server.sh start DIR   makes a new cluster in DIR/data and starts it, listening only on a Unix
#                         socket in DIR (no TCP port); a server left running in DIR is stopped first.
#   server.sh stop DIR    stops it and removes DIR; nothing running is no failure.
#   server.sh halt DIR    stops it at once (as a server shut down mid-session is), keeping DIR.
#   server.sh resume DIR  starts the cluster kept in DIR again, with what it held.
# Connect with "host=DIR user=postgres dbname=postgres" (trust: no password; only a role named
# regpw, when a test makes one, must give its password). Keep DIR short: a
# socket's path is limited to about 100 characters. The server and initdb refuse to run as root, so
# as root they run as the user postgres (made by the postgresql-15 package), which then owns DIR.
# Durability is off (fsync, synchronous commit, full pages): the data lives as long as the test run.
# REG_PG_BIN names another folder of the server programs (default /usr/lib/postgresql/15/bin).
set -euo pipefail

bin=${REG_PG_BIN:-/usr/lib/postgresql/15/bin}
action=${1:-}
dir=${2:-}
if [ -z "$action" ] || [ -z "$dir" ]; then
    echo "usage: $0 start|stop|halt|resume DIR" >&2
    exit 2
fi
case "$dir" in
/*) ;;
*) dir="$PWD/$dir" ;;
esac

# The server's commands, as postgres when root; run from DIR (or /), a folder it may enter.
server() {
    local cwd=/
    [ -d "$dir" ] && cwd=$dir
    if [ "$(id -u)" -eq 0 ]; then
        (cd "$cwd" && runuser -u postgres -- "$@")
    else
        (cd "$cwd" && "$@")
    fi
}

stop() {
    if [ -f "$dir/data/postmaster.pid" ]; then
        server "$bin/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null 2>&1 || true
    fi
    rm -rf "$dir"
}

start() {
    stop
    mkdir -p "$dir"
    chmod 700 "$dir"
    [ "$(id -u)" -eq 0 ] && chown postgres: "$dir"
    if ! server "$bin/initdb" -D "$dir/data" -A trust -U postgres -E UTF8 --locale=C.UTF-8 --no-sync >"$dir/initdb.log" 2>&1; then
        cat "$dir/initdb.log" >&2
        exit 1
    fi
    # Every user logs in without a password, but one: regpw, for the tests of a password asked for.
    server sh -c "{ echo 'local all regpw scram-sha-256'; cat '$dir/data/pg_hba.conf'; } >'$dir/data/pg_hba.new' &&
        mv '$dir/data/pg_hba.new' '$dir/data/pg_hba.conf'"
    run
    echo "PostgreSQL running: host=$dir user=postgres dbname=postgres"
}

run() {
    if ! server "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
        -o "-c listen_addresses='' -c unix_socket_directories='$dir' -c fsync=off -c synchronous_commit=off -c full_page_writes=off" \
        start >/dev/null; then
        cat "$dir/server.log" >&2 || true
        exit 1
    fi
}

case "$action" in
start) start ;;
stop) stop ;;
halt) server "$bin/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null ;;
resume) run ;;
*)
    echo "usage: $0 start|stop|halt|resume DIR" >&2
    exit 2
    ;;
esac
