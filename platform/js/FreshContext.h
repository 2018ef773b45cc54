// A fresh script context for one use (one card opening, one pass search), used synchronously on
// the calling thread and discarded with the object.
//
// Promises:
// - evaluate() and callFunction() give the result text, or "undefined" when the script threw:
//   callers treat "undefined" as "no result". The *Result variants keep the error apart.
// - The script's `Date` reads the app clock (platform::clock()) at the moment of each call; the
//   console writes to the app's console log.
//
// Limits:
// - Use it on one thread only, the one that created it (normally the main thread).
// - Every context starts empty: load the script it needs with evaluate() first.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/js/ScriptTypes.h"

namespace platform::js {

class ScriptContext;

class FreshContext {
 public:
  FreshContext();
  ~FreshContext();
  FreshContext(const FreshContext&) = delete;
  FreshContext& operator=(const FreshContext&) = delete;

  // Evaluates source text; its value as text, or "undefined" when it threw.
  std::string evaluate(std::string_view sourceText);
  // Calls the global function `name` with values; its result as text, or "undefined" on a throw.
  std::string callFunction(std::string_view name, const std::vector<ScriptArgument>& arguments);

  ScriptResult evaluateResult(std::string_view sourceText);
  ScriptResult callFunctionResult(std::string_view name,
                                  const std::vector<ScriptArgument>& arguments);

 private:
  std::unique_ptr<ScriptContext> context_;
};

}  // namespace platform::js
