#!/usr/bin/env bash
# scripts/check-test-hooks on small trees made here: each case writes a few sources, runs the
# script on the tree and checks its exit status and what it names.
# Usage: check_test_hooks_test.sh SOURCE_DIR. Prints "N passed, N failed".
set -uo pipefail
source "$(dirname "$0")/check_harness.sh" "$1/scripts/check-test-hooks" check-test-hooks

# source TREE FILE TEXT : writes TEXT as FILE in the tree TREE.
source_() {
  mkdir -p "$(dirname "$work/$1/$2")"
  printf '%s\n' "$3" > "$work/$1/$2"
}

# Hooks declared and defined in product code, called from tests/ and bench/, named in comments
# and texts: nothing to report.
source_ declared core/Card.h 'struct CardState {};
class Card {
 public:
  CardState& stateForTest() { return state_; }
  void setWatchForTest(int watch);
  static void resetForTests();
  std::shared_ptr<const View> viewForTesting() const;
 private:
  CardState state_;
};'
source_ declared core/Card.cpp '#include "core/Card.h"
void Card::setWatchForTest(int watch) { (void)watch; }
void Card::resetForTests() {}
// Tests call card.stateForTest() to reach a state.
const char* kNote = "card.resetForTests()";'
source_ declared tests/CardTest.cpp 'void f(Card& card) {
  card.stateForTest();
  Card::resetForTests();
}'
source_ declared bench/Bench.cpp 'void g(Card* card) { card->setWatchForTest(1); }'
case_ declared 0 "no test hook called"

# Calls from product code: through an object, a pointer, a qualified name, a return and an
# argument, each named with its file and line.
source_ called core/Screen.cpp 'void Screen::load() {
  card_.stateForTest();
  host_->setWatchForTest(2);
  platform::files::failWritesForTests(1, 2);
}
int Screen::reset() { return resetForTests(); }
void Screen::show() { take(viewForTesting()); }'
case_ called 1 "core/Screen.cpp:2: calls the test hook stateForTest" \
  "core/Screen.cpp:3: calls the test hook setWatchForTest" \
  "core/Screen.cpp:4: calls the test hook failWritesForTests" \
  "core/Screen.cpp:6: calls the test hook resetForTests" \
  "core/Screen.cpp:7: calls the test hook viewForTesting" "5 call(s) of test hooks"

# A tool is product code too, and a hook called inside a block comment's neighbour still counts.
source_ tool tools/audit/Audit.cpp '/* not this: x.stateForTest() */ void run(Settings& s) {
  s.resetForTests();
}'
case_ tool 1 "tools/audit/Audit.cpp:2: calls the test hook resetForTests" "1 call(s)"

summary
