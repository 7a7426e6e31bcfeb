#!/usr/bin/env bash
# Measures the score server on this machine, loopback only, over SQLite and
# over PostgreSQL (a scratch server of its own, removed afterwards):
#   requests per second and p50/p99 latency with 64 clients submitting at once
#   beside 1,000 idle connections, the server's memory with those idle
#   connections, and the time from a game's submission to its board being drawn.
# Usage: bash scripts/measure-scores.sh [requests per client, default 100]
# Needs a configured ./build (bash scripts/bramblewick.sh test makes one).
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
build="$here/build"
per_client=${1:-100}
pg_bin=/usr/lib/postgresql/15/bin

cmake --build "$build" --target bramblewick-scores bramblewick-scoreload scoreboard_bench -j2 >/dev/null

scratch=$(mktemp -d /tmp/bramblewick-measure-XXXXXX)
server_pid=""
pg_running=""
as_db_user=()
[ "$(id -u)" -eq 0 ] && as_db_user=(runuser -u nobody --)

cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null || true
  [ -n "$pg_running" ] && "${as_db_user[@]}" "$pg_bin/pg_ctl" -D "$scratch/pg" -m immediate -w stop >/dev/null 2>&1 || true
  rm -rf "$scratch"
}
trap cleanup EXIT

measure() {
  local what=$1 store=$2
  "$build/bramblewick-scores" --listen 127.0.0.1:0 --store "$store" --rate-limit 0 --max-per-address 0 \
    --timeout 300 > "$scratch/$what.log" 2>&1 &
  server_pid=$!
  local port=""
  for _ in $(seq 200); do
    port=$(grep -o 'listening at 127.0.0.1:[0-9]*' "$scratch/$what.log" | cut -d: -f2 || true)
    [ -n "$port" ] && break
    sleep 0.05
  done
  [ -n "$port" ] || { echo "measure-scores: the server did not start: $(cat "$scratch/$what.log")" >&2; exit 1; }

  echo "== $what"
  "$build/tools/scoreload/bramblewick-scoreload" --port "$port" --clients 64 --idle 1000 \
    --requests "$per_client" --pid "$server_pid"
  BRAMBLEWICK_SCORES_BENCH_URL="http://127.0.0.1:$port" "$build/scoreboard_bench" \
    --benchmark_filter=SubmissionToBoardShown --benchmark_min_time=2 2>/dev/null | grep SubmissionToBoardShown
  kill "$server_pid"
  wait "$server_pid" || true
  server_pid=""
}

measure sqlite "sqlite:$scratch/scores.db"

[ "$(id -u)" -eq 0 ] && chown nobody "$scratch"
"${as_db_user[@]}" "$pg_bin/initdb" -D "$scratch/pg" -A trust -U scores -E UTF8 >/dev/null
"${as_db_user[@]}" "$pg_bin/pg_ctl" -D "$scratch/pg" -l "$scratch/pg.log" -w \
  -o "-k $scratch -c listen_addresses=''" start >/dev/null
pg_running=1
measure postgresql "postgresql:///postgres?host=$scratch&user=scores"
