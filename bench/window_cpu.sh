#!/usr/bin/env bash
# What the window costs: the app with its window (on a private Xvfb display) beside the same app
# with --no-window, both started at the same moment against one loopback service with every
# object shown (render filter "1"), nothing touched. After a warm-up it reads each thread's CPU
# time (utime + stime, /proc/PID/task/*/stat) twice and prints CPU seconds per wall minute per
# thread, the totals, the Xvfb server's share, the machine and its load.
#
# Usage: bench/window_cpu.sh [BUILD_DIR]   (default build/)
# Settings (environment): ORB_CATALOGUE (objects, default 25000), ORB_WARMUP (s, default 150),
# ORB_MEASURE (s, default 60), ORB_SCALE (window scale, default 1), ORB_ARGS (more app arguments,
# e.g. "--location 52.52,13.405"), ORB_FIRST_START=1 (the first start's tutorial; by default a
# returning user, the globe shown).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
objects="${ORB_CATALOGUE:-25000}"
warmup="${ORB_WARMUP:-150}"
measure="${ORB_MEASURE:-60}"
scale="${ORB_SCALE:-1}"
port=$((20000 + RANDOM % 20000))
work="$(mktemp -d /tmp/orbelune-window-cpu.XXXXXX)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT INT TERM

source "$(dirname "$0")/service_and_display.sh"
start_service "$build" "$port" "$objects" "$work/service.log"
# A private display, numbered by the server itself.
start_display "$work"
[ -n "$display" ] || { echo "window_cpu: Xvfb did not start" >&2; exit 1; }

for side in window nowindow; do
  mkdir -p "$work/$side/Documents"
  printf '"1"' >"$work/$side/Documents/renderFilterString.txt"
  # A returning user (the first start's tutorial done), unless ORB_FIRST_START=1.
  [ "${ORB_FIRST_START:-0}" = 1 ] || printf '{"tutorialComplete": true}' >"$work/$side/settings.json"
done
runFor=$((warmup + measure + 600))  # stopped by this script long before
# shellcheck disable=SC2086
DISPLAY=":$display" "$build/orbelune" --service "http://127.0.0.1:$port" \
  --data-dir "$work/window" --scale "$scale" --run-for "$runFor" ${ORB_ARGS:-} \
  >"$work/window.log" 2>&1 &
withWindow=$!
pids+=("$withWindow")
# shellcheck disable=SC2086
env -u DISPLAY "$build/orbelune" --service "http://127.0.0.1:$port" \
  --data-dir "$work/nowindow" --no-window --run-for "$runFor" ${ORB_ARGS:-} \
  >"$work/nowindow.log" 2>&1 &
noWindow=$!
pids+=("$noWindow")

ticks=$(getconf CLK_TCK)

loadStart="$(cut -d' ' -f1-3 /proc/loadavg)"
sleep "$warmup"
for pid in "$withWindow" "$noWindow" "$xvfb"; do
  kill -0 "$pid" 2>/dev/null || { echo "window_cpu: a process ended early; logs in $work" >&2; cat "$work"/*.log >&2; exit 1; }
done
threadTimes "$withWindow" >"$work/a0"
threadTimes "$noWindow" >"$work/b0"
threadTimes "$xvfb" >"$work/x0"
loadMid="$(cut -d' ' -f1-3 /proc/loadavg)"
start=$(date +%s.%N)
sleep "$measure"
threadTimes "$withWindow" >"$work/a1"
threadTimes "$noWindow" >"$work/b1"
threadTimes "$xvfb" >"$work/x1"
end=$(date +%s.%N)
loadEnd="$(cut -d' ' -f1-3 /proc/loadavg)"

# CPU seconds per wall minute per thread (threads that ended meanwhile are left out), biggest
# first, then the process's total over the threads listed.
perMinute() {
  awk -v ticks="$ticks" -v wall="$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')" '
    NR == FNR { before[$1] = $3; next }
    ($1 in before) { d = $3 - before[$1]; total += d
      printf "%-24s %7.2f\n", $2 "[" $1 "]", d / ticks * 60 / wall }
    END { printf "%-24s %7.2f\n", "TOTAL", total / ticks * 60 / wall }' "$1" "$2" |
    sort -k2 -nr | head -8
}

echo "window_cpu: $objects objects, render filter \"1\", window scale $scale, nothing touched"
echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
echo "load (1, 5, 15 min): at start $loadStart; measuring from $loadMid to $loadEnd"
awk -v a="$start" -v b="$end" -v w="$warmup" \
  'BEGIN { printf "measured %.1f s of wall time from %s s after start\n", b - a, w }'
echo
echo "== with the window: CPU s per wall minute, per thread"
perMinute "$work/a0" "$work/a1"
echo
echo "== --no-window: CPU s per wall minute, per thread"
perMinute "$work/b0" "$work/b1"
echo
echo "== the Xvfb server (drawing the window's frames on the X side)"
perMinute "$work/x0" "$work/x1" | grep TOTAL
