# Sourced by the benchmark scripts: the loopback service and a private display they run the app
# against. Both add their process to the caller's `pids` array, which its clean-up ends.

# start_service DIR PORT OBJECTS LOG: DIR/orbelune-local-service on PORT with OBJECTS objects,
# waited for until its port answers (at most 60 s: the service makes its catalogue reply before
# it listens, seconds at 100,000 objects).
start_service() {
  "$1/orbelune-local-service" --port "$2" --catalogue-size "$3" >"$4" 2>&1 &
  pids+=($!)
  for _ in $(seq 600); do
    (exec 3<>"/dev/tcp/127.0.0.1/$2") 2>/dev/null && break
    sleep 0.1
  done
}

# start_display WORK: an Xvfb display numbered by the server itself; its number in `display` once
# the server has said it (empty after 30 s without), its process in `xvfb`.
start_display() {
  Xvfb -displayfd 5 -screen 0 1024x1024x24 -nolisten tcp 5>"$1/display" >"$1/xvfb.log" 2>&1 &
  xvfb=$!
  pids+=("$xvfb")
  display=""
  for _ in $(seq 300); do
    display="$(tr -d '\n' <"$1/display")"
    [ -n "$display" ] && break
    sleep 0.1
  done
}

# threadTimes PID: "tid name ticks" per thread of a process (spaces in names become "_"; the main
# thread is named "main"), in one pass so that a loaded machine reads it quickly. A thread that
# ends while it is read is left out (cat then fails, which must not end a `set -e` caller).
threadTimes() {
  { cat /proc/"$1"/task/*/stat 2>/dev/null || true; } | awk -v pid="$1" '{
    line = $0
    op = index(line, "("); cl = match(line, /\) [A-Z] /)
    name = substr(line, op + 1, cl - op - 1); gsub(/ /, "_", name)
    tid = substr(line, 1, op - 2)
    split(substr(line, cl + 2), f, " ")
    if (tid == pid) name = "main"
    print tid, name, f[12] + f[13]
  }'
}
