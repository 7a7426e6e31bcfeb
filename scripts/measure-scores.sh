#!/usr/bin/env bash
# Measures the score server on this machine, loopback only, over SQLite and
# over PostgreSQL (scratch servers of its own, removed afterwards).
#
# Side by side, with 1, 16 and 64 clients submitting as the game does (a new
# connection and one GET each), first on the real disk, then on a slow one (a
# preload, bench/slow_sync.c, adds 2 ms to every fsync and fdatasync):
#   bare-http    libmicrohttpd set up as the server, answering a fixed board
#   bare-sqlite  one INSERT committed per transaction, the server's pragmas
#   sqlite, postgresql
#                the server, every submission a new player (so each writes),
#                then the same submissions again (none changes anything)
# and the ratios. With --before BINARY another build of the server (the one
# before a change) is measured the same way beside it. PostgreSQL's session
# pool is swept at 64 clients.
# Then, for this build: 64 clients beside 1,000 idle connections with the
# server's memory, and the time from a game's submission to its board drawn.
#
# Usage: bash scripts/measure-scores.sh [--before BINARY] [--requests N] [--clients "LIST"] [--port P]
#   N: submissions per run with 16 or 64 clients (default 2000; a fifth of it
#   with one client). LIST: the client counts to run (default "1 16 64").
#   P: the loopback port every server listens at in turn (default: any free
#   one), for a machine whose users keep to ranges of their own.
# Needs a configured ./build (bash scripts/bramblewick.sh test makes one).
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
build="$here/build"
pg_bin=/usr/lib/postgresql/15/bin
before=""
total=2000
client_counts="1 16 64"
listen_port=0
while [ $# -gt 0 ]; do
  case "$1" in
    --before) before=$(realpath "$2"); shift 2 ;;
    --requests) total=$2; shift 2 ;;
    --clients) client_counts=$2; shift 2 ;;
    --port) listen_port=$2; shift 2 ;;
    *) echo "usage: bash scripts/measure-scores.sh [--before BINARY] [--requests N] [--clients \"LIST\"] [--port P]" >&2
       exit 2 ;;
  esac
done

cmake --build "$build" -j2 --target bramblewick-scores bramblewick-scoreload scoreboard_bench bare-http bare-sqlite \
  slow_sync >/dev/null

scratch=$(mktemp -d /tmp/bramblewick-measure-XXXXXX)
chmod 755 "$scratch"
cp "$build/libslow_sync.so" "$scratch/"
server_pid=""
pg_running=""
as_db_user=()
[ "$(id -u)" -eq 0 ] && as_db_user=(runuser -u nobody --)
results="$scratch/results.txt"

cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null || true
  pg_stop
  rm -rf "$scratch"
}
trap cleanup EXIT

# Starts a program that says "listening at 127.0.0.1:PORT"; sets server_pid and port.
start_listener() {
  local log=$1
  shift
  "$@" > "$log" 2>&1 &
  server_pid=$!
  port=""
  for _ in $(seq 400); do
    port=$(grep -o 'listening at 127.0.0.1:[0-9]*' "$log" | cut -d: -f2 || true)
    [ -n "$port" ] && return 0
    sleep 0.05
  done
  echo "measure-scores: $1 did not start: $(cat "$log")" >&2
  exit 1
}

stop_listener() {
  kill "$server_pid"
  wait "$server_pid" || true
  server_pid=""
}

# One row of the results: disk, clients, what, then the load tool's figures.
row() {
  local disk=$1 clients=$2 what=$3 line=$4
  local rps p50 p99 failed
  rps=$(sed -n 's/.* rps \([0-9.]*\).*/\1/p' <<<"$line")
  p50=$(sed -n 's/.* p50_ms \([0-9.]*\).*/\1/p' <<<"$line")
  p99=$(sed -n 's/.* p99_ms \([0-9.]*\).*/\1/p' <<<"$line")
  failed=$(sed -n 's/.* failed \([0-9]*\).*/\1/p' <<<"$line")
  printf '%-5s %4s  %-22s %8s/s  p50 %8s ms  p99 %8s ms  failed %s\n' "$disk" "$clients" "$what" "$rps" "$p50" "$p99" \
    "$failed" | tee -a "$results"
}

load() {
  local clients=$1 requests=$2
  "$build/tools/scoreload/bramblewick-scoreload" --port "$port" --clients "$clients" --idle 0 \
    --requests $((requests / clients)) --players "$requests" --timeout-ms 30000 || true
}

pg_start() {
  local preload=$1
  "${as_db_user[@]}" "$pg_bin/initdb" -D "$scratch/pg" -A trust -U scores -E UTF8 >/dev/null
  "${as_db_user[@]}" env $preload "$pg_bin/pg_ctl" -D "$scratch/pg" -l "$scratch/pg.log" -w \
    -o "-k $scratch -c listen_addresses='' -c max_connections=300" start >/dev/null
  pg_running=1
}

pg_stop() {
  [ -n "$pg_running" ] || return 0
  "${as_db_user[@]}" "$pg_bin/pg_ctl" -D "$scratch/pg" -m immediate -w stop >/dev/null 2>&1 || true
  rm -rf "$scratch/pg"
  pg_running=""
}

# A fresh, empty database: its URL in database.
databases=0
new_database() {
  databases=$((databases + 1))
  "$pg_bin/psql" -q -h "$scratch" -U scores -d postgres -c "CREATE DATABASE m$databases" >/dev/null
  database="postgresql:///m$databases?host=$scratch&user=scores"
}

# The server (this build, or the one before) on a store: a run that writes,
# then the same submissions again.
measure_server() {
  local disk=$1 clients=$2 name=$3 binary=$4 store=$5 preload=$6
  shift 6
  local requests=$total
  [ "$clients" -eq 1 ] && requests=$((total / 5))
  start_listener "$scratch/server.log" env $preload "$binary" --listen "127.0.0.1:$listen_port" --store "$store" \
    --rate-limit 0 --max-per-address 0 --timeout 300 "$@"
  row "$disk" "$clients" "$name" "$(load "$clients" "$requests")"
  row "$disk" "$clients" "$name no-change" "$(load "$clients" "$requests")"
  stop_listener
}

[ "$(id -u)" -eq 0 ] && chown nobody "$scratch"
slow="LD_PRELOAD=$scratch/libslow_sync.so SLOW_SYNC_MS=2"
for disk in real slow; do
  preload=""
  [ "$disk" = slow ] && preload=$slow
  pg_start "$preload"
  echo "== $disk disk"
  for clients in $client_counts; do
    requests=$total
    [ "$clients" -eq 1 ] && requests=$((total / 5))
    start_listener "$scratch/bare-http.log" "$build/bare-http" "$listen_port"
    row "$disk" "$clients" "bare-http" "$(load "$clients" "$requests")"
    stop_listener
    row "$disk" "$clients" "bare-sqlite" \
      "$(env $preload "$build/bare-sqlite" "$scratch/bare-$disk-$clients.db" "$clients" "$requests")"
    measure_server "$disk" "$clients" sqlite "$build/bramblewick-scores" "sqlite:$scratch/s-$disk-$clients.db" \
      "$preload"
    new_database
    measure_server "$disk" "$clients" postgresql "$build/bramblewick-scores" "$database" "$preload"
    if [ -n "$before" ]; then
      measure_server "$disk" "$clients" "sqlite-before" "$before" "sqlite:$scratch/b-$disk-$clients.db" "$preload"
      new_database
      measure_server "$disk" "$clients" "postgresql-before" "$before" "$database" "$preload"
    fi
  done
  for pool in 4 8 16 32 64; do
    new_database
    measure_server "$disk" 64 "postgresql-pool-$pool" "$build/bramblewick-scores" "$database" "$preload" \
      --store-connections "$pool"
  done
  pg_stop
done

echo "== ratios (submissions per second)"
awk '
  { key = $1 " " $2; what = $3; if ($4 == "no-change") what = what "-no-change"; rate[key, what] = $4 + 0
    if ($4 == "no-change") rate[key, what] = $5 + 0; keys[key] = 1 }
  END {
    for (key in keys) {
      line = key
      if (rate[key, "bare-http"]) line = line sprintf("  sqlite/bare-http %.2f", rate[key, "sqlite"] / rate[key, "bare-http"])
      if (rate[key, "bare-sqlite"]) line = line sprintf("  sqlite/bare-sqlite %.2f", rate[key, "sqlite"] / rate[key, "bare-sqlite"])
      if (rate[key, "sqlite-before"]) line = line sprintf("  sqlite/before %.2f", rate[key, "sqlite"] / rate[key, "sqlite-before"])
      if (rate[key, "postgresql-before"]) line = line sprintf("  postgresql/before %.2f", rate[key, "postgresql"] / rate[key, "postgresql-before"])
      print line
    }
  }' "$results" | sort -k1,1 -k2n

# 64 clients beside 1,000 idle connections, the server's memory, and a game's
# submission until its board is drawn.
measure_crowd() {
  local what=$1 store=$2
  start_listener "$scratch/$what.log" "$build/bramblewick-scores" --listen "127.0.0.1:$listen_port" --store "$store" \
    --rate-limit 0 --max-per-address 0 --timeout 300
  echo "== $what, 64 clients beside 1,000 idle connections"
  "$build/tools/scoreload/bramblewick-scoreload" --port "$port" --clients 64 --idle 1000 --requests 100 \
    --pid "$server_pid"
  BRAMBLEWICK_SCORES_BENCH_URL="http://127.0.0.1:$port" "$build/scoreboard_bench" \
    --benchmark_filter=SubmissionToBoardShown --benchmark_min_time=2 2>/dev/null | grep SubmissionToBoardShown
  stop_listener
}
measure_crowd sqlite "sqlite:$scratch/crowd.db"
pg_start ""
new_database
measure_crowd postgresql "$database"
