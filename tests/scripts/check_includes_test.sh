#!/usr/bin/env bash
# scripts/check-includes on small trees made here: each case writes a few sources whose quoted
# includes form the graph, runs the script on the tree and checks its exit status and what it
# names. Usage: check_includes_test.sh SOURCE_DIR. Prints "N passed, N failed".
set -uo pipefail
source "$(dirname "$0")/check_harness.sh" "$1/scripts/check-includes" check-includes

# tree NAME FILE:INCLUDE... : writes FILE in the tree NAME, including INCLUDE when it is given
# (and writing the included file too, so every include resolves).
tree() {
  local root=$work/$1
  shift
  mkdir -p "$root"
  local pair file include
  for pair in "$@"; do
    file=${pair%%:*}
    include=${pair#*:}
    mkdir -p "$root/$(dirname "$file")"
    touch "$root/$file"
    if [ -n "$include" ] && [ "$include" != "$pair" ]; then
      printf '#include "%s"\n' "$include" >> "$root/$file"
      case $include in
        */*) [ -e "$root/$include" ] || { mkdir -p "$root/$(dirname "$include")"; touch "$root/$include"; } ;;
      esac
    fi
  done
}

# Layers in one direction, a file including one beside it by its bare name, sub-folders that
# include their parent's files but not the other way, and tests/ including everything.
tree layered \
  app/Main.cpp:ui/Screen.h \
  ui/Screen.h:ui/card/Card.h \
  ui/Screen.cpp:core/Clock.h \
  ui/card/Card.h:core/Clock.h \
  ui/card/Card.cpp:Card.h \
  ui/list/List.cpp:ui/card/Card.h \
  core/Clock.cpp:core/time/Ticks.h \
  tests/ui/ScreenTest.cpp:ui/Screen.h \
  tests/support/Fixture.h:tests/ui/Helper.h \
  tests/ui/Helper.h:tests/support/Fixture.h \
  bench/Bench.cpp:app/Main.cpp
case_ layered 0 "no include cycle"

# Two top-level folders through files deep inside them.
tree top \
  ui/card/Card.cpp:core/time/Ticks.h \
  core/time/Ticks.cpp:ui/Screen.h
case_ top 1 "include cycle: core -> ui -> core" \
  "core/time/Ticks.cpp:1 includes ui/Screen.h" "ui/card/Card.cpp:1 includes core/time/Ticks.h"

# A folder's own file and its sub-folder: the parent's files count as one node.
tree parent \
  ui/Screen.h:ui/card/Card.h \
  ui/card/Card.cpp:ui/Lists.h
case_ parent 1 "include cycle: ui -> ui/card -> ui"

# Three sub-folders in a ring, one level down, found by their bare includes too.
tree ring \
  platform/json/Json.cpp:platform/system/Console.h \
  platform/system/Device.cpp:platform/settings/Settings.h \
  platform/settings/Settings.cpp:platform/json/Json.h \
  platform/json/Reader.cpp:Json.h
case_ ring 1 "include cycle: platform/json -> platform/system -> platform/settings -> platform/json"

# A leaf folder included from outside it.
tree leaf \
  ui/Screen.cpp:tests/support/Fixture.h
case_ leaf 1 "ui includes tests" "ui/Screen.cpp:1 includes tests/support/Fixture.h"

# An include that names no file of the tree (a system header in quotes) is not a link.
tree unknown \
  ui/Screen.cpp:core/Missing.h \
  core/Clock.cpp:ui/Screen.h
rm "$work/unknown/core/Missing.h"
case_ unknown 0 "no include cycle"

summary
