# The harness of the tests of the checking scripts (scripts/check-includes,
# scripts/check-test-hooks), sourced by each: a work folder removed at exit, the case runner and
# the summary.
# Usage: source check_harness.sh SCRIPT NAME, SCRIPT the script to run on each tree and NAME the
# work folder's name.
script=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/orbelune-$2.XXXXXX")
trap 'rm -rf "$work"' EXIT

passed=0
failed=0

# case_ NAME WANTED_STATUS PATTERN... : runs the script on tree NAME; every PATTERN (a fixed
# string) must appear in its output.
case_() {
  local name=$1 wanted=$2
  shift 2
  local out status
  out=$("$script" "$work/$name" 2>&1)
  status=$?
  local ok=1
  [ "$status" = "$wanted" ] || ok=0
  local pattern
  for pattern in "$@"; do
    grep -qF -- "$pattern" <<< "$out" || ok=0
  done
  if [ $ok = 1 ]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAILED: $name (status $status, wanted $wanted)"
    echo "$out" | sed 's/^/  /'
  fi
}

# Prints "N passed, N failed"; fails when a case did.
summary() {
  echo "$passed passed, $failed failed"
  [ "$failed" = 0 ]
}
