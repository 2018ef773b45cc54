#!/usr/bin/env bash
# Two builds side by side at one moment against one loopback service, each with its window (on a
# private Xvfb display) and with --no-window, every object shown (render filter "1"), a returning
# user (the tutorial done, a location given) on the globe, nothing touched: CPU seconds per wall
# minute of each process (total, main thread, script threads, the busiest other thread), what the
# window adds to each build (its process less the same build's --no-window one), with the
# machine and its load. On a shared machine the load moves every figure; side by side, both
# builds see the same load.
#
# Usage: bench/before_after_cpu.sh BEFORE_DIR AFTER_DIR [OBJECTS] [WARMUP_S] [MEASURE_S]
# (each DIR holds an orbelune program; the service is AFTER_DIR/orbelune-local-service)
set -u
B=$1
A=$2
objects=${3:-25000}
warm=${4:-90}
meas=${5:-60}
port=$((20000 + RANDOM % 20000))
work=$(mktemp -d /tmp/orbelune-before-after.XXXXXX)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT INT TERM
source "$(dirname "$0")/service_and_display.sh"
start_service "$A" "$port" "$objects" "$work/svc.log"
start_display "$work"
d=$display
declare -A app
for side in before after; do
  bin=$B
  [ "$side" = after ] && bin=$A
  for mode in window nowindow; do
    mkdir -p "$work/$side-$mode/Documents"
    printf '"1"' >"$work/$side-$mode/Documents/renderFilterString.txt"
    printf '{"tutorialComplete": true}' >"$work/$side-$mode/settings.json"
    if [ "$mode" = window ]; then
      DISPLAY=":$d" "$bin/orbelune" --service "http://127.0.0.1:$port" \
        --data-dir "$work/$side-$mode" --scale 1 --location 48.8566,2.3522 --run-for 900 \
        >"$work/$side-$mode.log" 2>&1 &
    else
      env -u DISPLAY "$bin/orbelune" --service "http://127.0.0.1:$port" \
        --data-dir "$work/$side-$mode" --no-window --location 48.8566,2.3522 --run-for 900 \
        >"$work/$side-$mode.log" 2>&1 &
    fi
    app[$side-$mode]=$!
    pids+=($!)
  done
done
ticks=$(getconf CLK_TCK)
# "tid name ticks" per thread; the main thread is named "main".
threadTimes() {
  cat /proc/"$1"/task/*/stat 2>/dev/null | awk -v pid="$1" '{
    op = index($0, "("); cl = match($0, /\) [A-Z] /)
    name = substr($0, op + 1, cl - op - 1); gsub(/ /, "_", name)
    tid = substr($0, 1, op - 2); split(substr($0, cl + 2), f, " ")
    if (tid == pid) name = "main"
    print tid, name, f[12] + f[13] }'
}
sleep "$warm"
l0=$(cut -d' ' -f1-3 /proc/loadavg)
for k in "${!app[@]}"; do threadTimes "${app[$k]}" >"$work/$k.0"; done
s=$(date +%s.%N)
sleep "$meas"
e=$(date +%s.%N)
for k in "${!app[@]}"; do threadTimes "${app[$k]}" >"$work/$k.1"; done
l1=$(cut -d' ' -f1-3 /proc/loadavg)
echo "before_after_cpu: $objects objects, render filter \"1\", nothing touched"
echo "machine: $(nproc) cores,$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2)"
echo "load (1, 5, 15 min): $l0 -> $l1; measured $meas s from $warm s after start"
wall=$(awk -v a="$s" -v b="$e" 'BEGIN { print b - a }')
for k in before-window after-window before-nowindow after-nowindow; do
  awk -v ticks="$ticks" -v wall="$wall" -v k="$k" '
    NR == FNR { b[$1] = $3; next }
    ($1 in b) { d = $3 - b[$1]; t += d
      if ($2 == "main") m = d; else if ($2 ~ /orb-script/) sc += d; else o[$2 "[" $1 "]"] += d }
    END { printf "%-16s total %5.2f  main %5.2f  script %5.2f", k, t / ticks * 60 / wall,
            m / ticks * 60 / wall, sc / ticks * 60 / wall
          best = ""; bv = 0; for (n in o) if (o[n] > bv) { bv = o[n]; best = n }
          printf "  busiest other %s %5.2f\n", best, bv / ticks * 60 / wall }' \
    "$work/$k.0" "$work/$k.1"
done
# What the window adds: each build's windowed process less its --no-window one (threads alive
# at both reads).
ticksBetween() { awk 'NR == FNR { b[$1] = $3; next } ($1 in b) { t += $3 - b[$1] } END { print t + 0 }' "$1" "$2"; }
for side in before after; do
  w=$(ticksBetween "$work/$side-window.0" "$work/$side-window.1")
  n=$(ticksBetween "$work/$side-nowindow.0" "$work/$side-nowindow.1")
  awk -v w="$w" -v n="$n" -v ticks="$ticks" -v wall="$wall" -v side="$side" \
    'BEGIN { printf "%-16s window adds %5.2f CPU s/min\n", side, (w - n) / ticks * 60 / wall }'
done
