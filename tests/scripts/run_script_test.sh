#!/usr/bin/env bash
# scripts/run as a newcomer meets it, in a copy of the scripts with the built programs: what it
# builds, where the service's request log goes, and what it does when its port is taken.
# Usage: run_script_test.sh SOURCE_DIR BUILD_DIR. Prints "N passed, N failed".
set -uo pipefail
source_dir=$1
build_dir=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/orbelune-run-script.XXXXXX")
cleanup() {
  [ -f "$work/holders" ] && while read -r pid; do kill "$pid" 2> /dev/null; done < "$work/holders"
  wait 2> /dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# A clone's layout: the two scripts under test, set-up done, the programs already built; cmake
# only records what it is asked to do.
mkdir -p "$work/clone/scripts" "$work/clone/build" "$work/bin" "$work/home"
cp "$source_dir/scripts/run" "$source_dir/scripts/build" "$work/clone/scripts/"
printf '#!/bin/sh\nexit 0\n' > "$work/clone/scripts/setup"
printf '#!/bin/sh\necho "$*" >> "%s/cmake.log"\n' "$work" > "$work/bin/cmake"
chmod +x "$work/clone/scripts/setup" "$work/bin/cmake"
ln -s "$build_dir/orbelune" "$build_dir/orbelune-local-service" "$work/clone/build/"

passed=0
failed=0
check() {  # check WHAT COMMAND...
  local what=$1
  shift
  if "$@"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAILED: $what" >&2
  fi
}
contains() { grep -qF -- "$2" "$1"; }
lacks() { ! grep -qF -- "$2" "$1"; }
# The service's line for each request it answered: "GET /script..." or "POST /script...".
requests() { grep -cE '^(GET|POST) /' "$1"; }

# A program of another kind that holds a port: a loopback service not started by the script.
hold_port() {  # hold_port PORT -> the port it holds (0: any free one)
  local out="$work/holder-$RANDOM.out"
  "$build_dir/orbelune-local-service" --port "$1" --catalogue-size 10 > "$out" 2>&1 &
  local pid=$!
  echo "$pid" >> "$work/holders"
  for _ in $(seq 600); do
    local url
    url=$(sed -n 's|^orbelune-local-service: serving http://127\.0\.0\.1:\([0-9]*\)/$|\1|p' "$out")
    if [ -n "$url" ]; then
      echo "$url"
      return 0
    fi
    kill -0 "$pid" 2> /dev/null || return 1
    sleep 0.1
  done
  return 1
}

# Runs the copied scripts/run headless for a short while; its output in $work/out.
run_script() {
  (cd "$work/clone" && env -u WAYLAND_DISPLAY PATH="$work/bin:$PATH" HOME="$work/home" \
    XDG_DATA_HOME= DISPLAY= ORB_SNAPSHOT="$work/snapshot.png" \
    DBUS_SYSTEM_BUS_ADDRESS=unix:path=/nonexistent/orbelune-bus \
    DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/orbelune-bus "$@" \
    timeout 120 scripts/run --data-dir "$work/data" --snapshot-after 3 > "$work/out" 2>&1)
}

# 1. Port 8631 taken (by our holder, or by whoever has it already): the service takes a free
#    port, the app runs against it, and only the app and the service are built.
hold_port 8631 > /dev/null || true
rm -f "$work/cmake.log"
run_script
status=$?
check "a run with 8631 taken ends well (status $status)" test "$status" -eq 0
check "it says 8631 is taken" contains "$work/out" "run: port 8631 is taken by another program"
check "it says where the request log goes" \
  contains "$work/out" "run: the loopback service's request log: build/local-service.log"
address=$(sed -n 's|^run: the loopback service answers at \(http://127\.0\.0\.1:[0-9]*\)$|\1|p' \
  "$work/out")
check "it names the address it started" test -n "$address"
check "not the taken port" test "$address" != "http://127.0.0.1:8631"
check "the app ran" contains "$work/out" "orbelune: running"
check "the requests are in the log" test "$(requests "$work/clone/build/local-service.log")" -gt 0
check "and not in the terminal" test "$(requests "$work/out")" -eq 0
check "it configures once" test "$(grep -c -- "-S . -B build" "$work/cmake.log")" -eq 1
check "it builds only the app and the service" \
  test "$(grep -- "--build" "$work/cmake.log")" = \
  "--build build -j $(nproc) --target orbelune --target orbelune-local-service"

# 2. ORB_SERVICE_PORT names a taken port: a clear message, and no app started against it.
taken=$(hold_port 0)
check "a port is held for the test" test -n "$taken"
run_script ORB_SERVICE_PORT="$taken"
status=$?
check "a taken ORB_SERVICE_PORT stops the run (status $status)" test "$status" -eq 1
check "it says the port is taken" \
  contains "$work/out" "run: port $taken (ORB_SERVICE_PORT) is taken by another program"
check "no app started" lacks "$work/out" "orbelune: running"

# 3. ORB_SERVICE_PORT that is no port: said plainly.
for bad in abc 0 70000 "8631/x"; do
  run_script ORB_SERVICE_PORT="$bad"
  status=$?
  check "ORB_SERVICE_PORT=$bad is refused (status $status)" test "$status" -eq 2
  check "ORB_SERVICE_PORT=$bad is named" contains "$work/out" "ORB_SERVICE_PORT must be a port"
done

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
