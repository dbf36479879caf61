#!/usr/bin/env bash
# Starts a private PostgreSQL server for one test run: a fresh cluster in a temporary folder,
# owned by an unprivileged account, listening on a free port of 127.0.0.1 only.
#   source scripts/pgserver.sh; pgserver_start    sets DECL_TEST_DB to its address
#   pgserver_stop                                  stops it and removes the folder
# Meant to be sourced by the test scripts, which stop it from a trap (also on failure).

pgserver_bin() {
    local dir
    dir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
    [ -n "$dir" ] || { echo "PostgreSQL is not installed (package postgresql)" >&2; return 1; }
    echo "$dir"
}

# Runs a command as the server's account (the server refuses to run as root).
pgserver_as() {
    if [ "$(id -u)" -eq 0 ]; then
        runuser -u "$PGSERVER_USER" -- "$@"
    else
        "$@"
    fi
}

pgserver_start() {
    local bin
    bin=$(pgserver_bin) || return 1
    PGSERVER_USER=$(id -un)
    if [ "$(id -u)" -eq 0 ]; then
        PGSERVER_USER=postgres
        id -u "$PGSERVER_USER" >/dev/null 2>&1 || { echo "no account $PGSERVER_USER" >&2; return 1; }
    fi
    PGSERVER_DIR=$(mktemp -d /tmp/decl-pg.XXXXXX)
    chmod 755 "$PGSERVER_DIR"
    [ "$(id -u)" -eq 0 ] && chown "$PGSERVER_USER" "$PGSERVER_DIR"
    PGSERVER_PORT=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
    pgserver_as "$bin/initdb" -D "$PGSERVER_DIR/data" -U postgres -A trust -E UTF8 --locale=C.UTF-8 >"$PGSERVER_DIR/initdb.log" 2>&1 ||
        { cat "$PGSERVER_DIR/initdb.log" >&2; return 1; }
    pgserver_as "$bin/pg_ctl" -D "$PGSERVER_DIR/data" -l "$PGSERVER_DIR/server.log" -w -t 30 \
        -o "-c listen_addresses=127.0.0.1 -p $PGSERVER_PORT -k $PGSERVER_DIR -c max_connections=200 -c fsync=off" start >/dev/null ||
        { cat "$PGSERVER_DIR/server.log" >&2; return 1; }
    export PGSERVER_DIR PGSERVER_USER PGSERVER_PORT
    # Each test creates its own database from this one and drops it when done.
    export DECL_TEST_DB="postgresql://postgres@127.0.0.1:$PGSERVER_PORT/postgres"
}

pgserver_stop() {
    [ -n "${PGSERVER_DIR:-}" ] || return 0
    local bin
    bin=$(pgserver_bin) || return 0
    pgserver_as "$bin/pg_ctl" -D "$PGSERVER_DIR/data" -m immediate stop >/dev/null 2>&1 || true
    rm -rf "$PGSERVER_DIR"
    PGSERVER_DIR=
}
