// A script context created per use and run on the calling thread.
#include "platform/js/FreshContext.h"

#include "platform/dispatch/Dispatch.h"
#include "platform/js/ScriptContext.h"

namespace platform::js {

namespace {
// A thrown script's error text is discarded and replaced by "undefined".
std::string textOrUndefined(const ScriptResult& result) {
  return result.ok ? result.text : std::string("undefined");
}
}  // namespace

FreshContext::FreshContext()
    : context_(
          std::make_unique<ScriptContext>([] { return platform::clock().unixTime() * 1000.0; })) {}

// Defined here, where ScriptContext is a complete type, which the unique_ptr member's destructor
// needs.
FreshContext::~FreshContext() = default;

std::string FreshContext::evaluate(std::string_view sourceText) {
  return textOrUndefined(evaluateResult(sourceText));
}

std::string FreshContext::callFunction(std::string_view name,
                                       const std::vector<ScriptArgument>& arguments) {
  return textOrUndefined(callFunctionResult(name, arguments));
}

ScriptResult FreshContext::evaluateResult(std::string_view sourceText) {
  // Forwards unchanged, keeping both the ok flag and the error text.
  return context_->evaluate(sourceText);
}

ScriptResult FreshContext::callFunctionResult(std::string_view name,
                                              const std::vector<ScriptArgument>& arguments) {
  return context_->callFunction(name, arguments);
}

}  // namespace platform::js
