// Values that cross between C++ and the script engine: the arguments of a call by value and the
// outcome of an evaluation.
//
// Promises:
// - A ScriptArgument is either a text (handed to the engine as a string value, never as source
//   text) or a number (handed over as a double).
// - A ScriptResult is either the result text (the value converted to a string as the engine's
//   String() does: a string as it is, numbers in the engine's shortest form, "undefined", "null")
//   or the text of the exception the script threw.
// - A position answer (HiddenWebView::position) also carries its three numbers; its text is then
//   exactly the text JSON.stringify gives for them (positionJson).
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace platform::js {

class ScriptArgument {
 public:
  ScriptArgument(std::string text) : isNumber_(false), text_(std::move(text)) {}
  ScriptArgument(const char* text) : isNumber_(false), text_(text) {}
  ScriptArgument(double number) : isNumber_(true), number_(number) {}
  ScriptArgument(int number) : isNumber_(true), number_(number) {}
  ScriptArgument(long long number) : isNumber_(true), number_(static_cast<double>(number)) {}

  bool isNumber() const { return isNumber_; }
  const std::string& text() const { return text_; }
  double number() const { return number_; }

 private:
  bool isNumber_;
  std::string text_;
  double number_ = 0.0;
};

// A position as the propagation script computes it: radians, radians, kilometres. NaN stands
// where the script's text says null (a decayed satellite).
struct PositionNumbers {
  double longitude = 0.0;
  double latitude = 0.0;
  double height = 0.0;
};

struct ScriptResult {
  // False when the script threw (or the engine could not run it); `text` is then the error.
  bool ok = false;
  std::string text;
  // Set on a successful position answer only.
  std::optional<PositionNumbers> position;

  static ScriptResult success(std::string text) { return {true, std::move(text), std::nullopt}; }
  static ScriptResult failure(std::string error) { return {false, std::move(error), std::nullopt}; }
};

}  // namespace platform::js
