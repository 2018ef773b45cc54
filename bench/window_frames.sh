#!/usr/bin/env bash
# The window as users feel it: the app with its window (a private Xvfb display, scale 1) against
# the loopback service with every object shown (render filter "1"), a returning user (the
# tutorial done), on the globe or in the sky view. After a warm-up a left-button drag turns the
# camera for a while; bench/frame_probe.c (preloaded, built here with cc) counts the frames SDL
# shows and the main thread's CPU meanwhile. Before the drag it reads the process's CPU per wall
# minute per thread with nothing touched. The probe changes nothing in the app, so a build from
# before a change is measured the same way: run the script with that build's directory.
#
# Usage: bench/window_frames.sh [BUILD_DIR]   (default build/)
# Settings (environment): ORB_CATALOGUE (objects, default 25000), ORB_VIEW (globe or sky, default
# globe), ORB_WARMUP (s before the quiet minute, default 90), ORB_MEASURE (s of the quiet
# measure, default 60), ORB_DRAG (s of the drag, default 20), ORB_PERF (a file: perf records the
# process during the drag).
# Prints: the machine and its load; the quiet CPU per thread; the frames shown in the quiet
# measure and the gaps between them ("still_gaps_ms: frames=... mean=... p90=... max=...", from
# the report); "frames=... fps=... worst_gap_ms=... main_cpu_s=..." for the drag, or "no frame report" when the app stopped answering (it is then
# also asked to stop, and the script says whether it did within 10 s).
set -euo pipefail
cd "$(dirname "$0")/.."
build="$(cd "${1:-build}" && pwd)"
objects="${ORB_CATALOGUE:-25000}"
view="${ORB_VIEW:-globe}"
warmup="${ORB_WARMUP:-90}"
measure="${ORB_MEASURE:-60}"
drag="${ORB_DRAG:-20}"
port=$((20000 + RANDOM % 20000))
work="$(mktemp -d /tmp/orbelune-window-frames.XXXXXX)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill -9 "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT INT TERM

cc -O2 -shared -fPIC -o "$work/frame_probe.so" bench/frame_probe.c -ldl -lm $(sdl2-config --cflags)

source "$(dirname "$0")/service_and_display.sh"
start_service "$build" "$port" "$objects" "$work/service.log"
start_display "$work"
[ -n "$display" ] || { echo "window_frames: Xvfb did not start" >&2; exit 1; }

mkdir -p "$work/data/Documents"
printf '"1"' >"$work/data/Documents/renderFilterString.txt"
inAR=false
[ "$view" = sky ] && inAR=true
printf '{"tutorialComplete": true, "inAR": %s}' "$inAR" >"$work/data/settings.json"
# The observer the user last had ("latitude longitude"): the sky view the settings bring back
# opens around it at the start (without one it stays off and says the sky cannot be shown).
printf '"48.8566 2.3522"' >"$work/data/Documents/myLoc.txt"

dragAt=$((warmup + measure))
DISPLAY=":$display" LD_PRELOAD="$work/frame_probe.so" ORB_PROBE_DRAG_AT="$dragAt" \
  ORB_PROBE_STILL_FROM="$warmup" \
  ORB_PROBE_DRAG_FOR="$drag" ORB_PROBE_REPORT="$work/report" \
  "$build/orbelune" --service "http://127.0.0.1:$port" --data-dir "$work/data" --scale 1 \
  --location 48.8566,2.3522 --run-for $((dragAt + drag + 900)) >"$work/app.log" 2>&1 &
app=$!
pids+=("$app")

ticks=$(getconf CLK_TCK)
perMinute() {
  awk -v ticks="$ticks" -v wall="$3" '
    NR == FNR { before[$1] = $3; next }
    ($1 in before) { d = $3 - before[$1]; total += d
      printf "%-24s %7.2f\n", $2 "[" $1 "]", d / ticks * 60 / wall }
    END { printf "%-24s %7.2f\n", "TOTAL", total / ticks * 60 / wall }' "$1" "$2" |
    sort -k2 -nr | head -8
}

loadStart="$(cut -d' ' -f1-3 /proc/loadavg)"
sleep "$warmup"
kill -0 "$app" 2>/dev/null || { echo "window_frames: the app ended early" >&2; cat "$work/app.log" >&2; exit 1; }
threadTimes "$app" >"$work/a0"
start=$(date +%s.%N)
sleep "$measure"
threadTimes "$app" >"$work/a1"
end=$(date +%s.%N)
loadMid="$(cut -d' ' -f1-3 /proc/loadavg)"
wall="$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')"

commit="$(git -C "$build/.." log -1 --format=%h 2>/dev/null || echo '?')"
git -C "$build/.." diff --quiet HEAD 2>/dev/null || commit="$commit+changes"
echo "window_frames: $objects objects, view $view, render filter \"1\", scale 1, $commit ($build)"
echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
echo "load (1, 5, 15 min): at start $loadStart; after the quiet measure $loadMid"
echo "== nothing touched, ${warmup} s to $((warmup + measure)) s: CPU s per wall minute, per thread"
perMinute "$work/a0" "$work/a1" "$wall"

# The drag starts now; ORB_PERF=FILE records where the process spends it (perf, cpu-clock).
if [ -n "${ORB_PERF:-}" ]; then
  perf record -e cpu-clock -g -p "$app" -o "$ORB_PERF" -- sleep "$drag" >/dev/null 2>&1 &
fi
# The drag, and a margin for a slow frame at its end.
for _ in $(seq $((drag * 10 + 300))); do
  [ -s "$work/report" ] && break
  sleep 0.1
done
echo "== a ${drag} s drag (load at its end $(cut -d' ' -f1-3 /proc/loadavg))"
if [ -s "$work/report" ]; then
  cat "$work/report"
else
  echo "no frame report: the app did not answer within $((drag + 30)) s of the drag's start"
fi
kill -TERM "$app" 2>/dev/null || true
for _ in $(seq 100); do
  kill -0 "$app" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$app" 2>/dev/null; then echo "stop: the app was still running 10 s after SIGTERM"; else echo "stop: ended"; fi
grep -m3 "wave complete" "$work/app.log" || true
