#!/usr/bin/env bash
# Taps as users make them: the app with its window (a private Xvfb display, scale 1) against the
# loopback service with every object shown (render filter "1"), a returning user, propagation
# running. After a warm-up bench/tap_probe.c (preloaded, built here with cc) clicks through the
# X server and times each click to the first frame SDL shows with its answer:
#   ORB_TAP=card  a click on the globe, to the satellite card (then Escape closes it);
#   ORB_TAP=sky   the right-hand menu's sky view button, to the first frame that draws the sky
#                 view (the one after the first frame showing the button's blue image; the view fades
#                 in from there), a returning user with a stored observer (then a second click
#                 on the button switches it off);
#   ORB_TAP=pass  the list screen's first row's details, its NEXT PASS button, to the third pass
#                 (from Tokyo by default, where that satellite, the station of a 41.5 degree
#                 orbit, passes high several times a day; from Paris its third "pass" is the end
#                 of the three-day window);
#   ORB_TAP=sort  the list screen (opened through the main screen's list button), its header's sort
#                 button, a pick on the sort page (by name and newest first in turn), then APPLY:
#                 to the first frame showing the list in the new order (its sixth and seventh rows
#                 drawn nearly as they finally stand);
#   ORB_TAP=search  the list screen's search bar: a letter typed (ORB_SEARCH_LETTER, an X key
#                 name, default x), then taken away again, in turn: to the first frame showing
#                 the rows found (the search waits 0.15 s after the last key before it asks).
# The probe changes nothing in the app, so a build from before a change is measured the same
# way: run the script with that build's directory.
#
# Usage: bench/tap_latency.sh [BUILD_DIR]   (default build/)
# Settings (environment): ORB_TAP (card, sky, pass, sort or search; default card), ORB_CATALOGUE (objects, default
# 25000), ORB_WARMUP (s before the first tap, default 90), ORB_TAPS (taps, default 20),
# ORB_LOCATION (latitude,longitude; default Paris for the card, Tokyo for the passes),
# ORB_PERF (a file: perf records the process while it taps), ORB_DUMP (a directory: the frame
# each tap was judged on, as PPM pictures).
# Prints the machine and its load, each tap's milliseconds, then "median=... p90=... max=..."
# (and the card's slide end the same way).
set -euo pipefail
cd "$(dirname "$0")/.."
build="$(cd "${1:-build}" && pwd)"
tap="${ORB_TAP:-card}"
objects="${ORB_CATALOGUE:-25000}"
warmup="${ORB_WARMUP:-90}"
taps="${ORB_TAPS:-20}"
location="48.8566,2.3522"
[ "$tap" = pass ] && location="35.6762,139.6503"
location="${ORB_LOCATION:-$location}"
port=$((20000 + RANDOM % 20000))
work="$(mktemp -d /tmp/orbelune-tap-latency.XXXXXX)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill -9 "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT INT TERM

cc -O2 -shared -fPIC -o "$work/tap_probe.so" bench/tap_probe.c -ldl -lm -lpthread -lX11 -lXtst \
  $(sdl2-config --cflags)

source "$(dirname "$0")/service_and_display.sh"
start_service "$build" "$port" "$objects" "$work/service.log"
start_display "$work"
[ -n "$display" ] || { echo "tap_latency: Xvfb did not start" >&2; exit 1; }

mkdir -p "$work/data/Documents"
printf '"1"' >"$work/data/Documents/renderFilterString.txt"
printf '{"tutorialComplete": true, "inAR": false}' >"$work/data/settings.json"
# The observer the user last had: the sky view opens around it.
[ "$tap" = sky ] && printf '"%s"' "${location/,/ }" >"$work/data/Documents/myLoc.txt"

# Each tap takes at most 8 s (card) or 12 s (passes), plus the list's opening.
budget=$((warmup + taps * 12 + 60))
DISPLAY=":$display" LD_PRELOAD="$work/tap_probe.so" ORB_PROBE_MODE="$tap" \
  ORB_PROBE_TAP_AT="$warmup" ORB_PROBE_TAPS="$taps" ORB_PROBE_REPORT="$work/report" \
  ORB_PROBE_DUMP="${ORB_DUMP:-}" ORB_PROBE_TEXT="${ORB_SEARCH_LETTER:-x}" \
  "$build/orbelune" --service "http://127.0.0.1:$port" --data-dir "$work/data" --scale 1 \
  --location "$location" --run-for $((budget + 600)) >"$work/app.log" 2>&1 &
app=$!
pids+=("$app")

loadStart="$(cut -d' ' -f1-3 /proc/loadavg)"
sleep "$warmup"
kill -0 "$app" 2>/dev/null || { echo "tap_latency: the app ended early" >&2; cat "$work/app.log" >&2; exit 1; }
if [ -n "${ORB_PERF:-}" ]; then
  perf record -e cpu-clock -g -p "$app" -o "$ORB_PERF" -- sleep $((taps * 5)) >/dev/null 2>&1 &
fi
for _ in $(seq $((budget * 10))); do
  grep -q '^done' "$work/report" 2>/dev/null && break
  kill -0 "$app" 2>/dev/null || break
  sleep 0.1
done
loadEnd="$(cut -d' ' -f1-3 /proc/loadavg)"

commit="$(git -C "$build/.." log -1 --format=%h 2>/dev/null || echo '?')"
git -C "$build/.." diff --quiet HEAD 2>/dev/null || commit="$commit+changes"
echo "tap_latency: $tap, $objects objects, render filter \"1\", scale 1, at $location, $commit ($build)"
echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
echo "load (1, 5, 15 min): at start $loadStart; at the end $loadEnd"
[ -s "$work/report" ] || { echo "no tap report; the app's last lines:"; tail -5 "$work/app.log"; exit 1; }
summary() {
  awk -v what="$1" '
    { v[n++] = $0 }
    END {
      if (n == 0) { print what ": no figure"; exit }
      for (i = 0; i < n; ++i) for (j = i + 1; j < n; ++j) if (v[j] < v[i]) { t = v[i]; v[i] = v[j]; v[j] = t }
      p90 = v[int(0.9 * (n - 1) + 0.5)]
      med = n % 2 ? v[(n - 1) / 2] : (v[n / 2 - 1] + v[n / 2]) / 2
      printf "%s: n=%d median=%.0f p90=%.0f max=%.0f ms\n", what, n, med, p90, v[n - 1]
    }'
}
echo "each tap (ms): $(grep '^tap=' "$work/report" | sed 's/.*ms=//; s/ frames=.*//' | tr '\n' ' ')"
grep '^tap=' "$work/report" | sed 's/.*ms=//; s/ .*//' | grep -v none | summary "$tap shown"
missed=$(grep -c 'ms=none' "$work/report" || true)
[ "$missed" = 0 ] || echo "taps with nothing shown in time: $missed"
if [ "$tap" = card ]; then
  grep '^card_settled_ms=' "$work/report" | sed 's/card_settled_ms=//; s/ .*//' | summary "card settled"
fi
