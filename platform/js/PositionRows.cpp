// Position requests answered many at a time, each element set read once.
#include "platform/js/PositionRows.h"

#include <JavaScriptCore/JSTypedArray.h>

#include <cmath>

#include "platform/js/PositionReader.h"

namespace platform::js {

namespace {

constexpr const char* kRows = "tle2geoRows";
constexpr const char* kKeep = "tle2geoKeep";
constexpr const char* kForget = "tle2geoForget";
// The fourth number of a row's answer.
constexpr double kAnswered = 0.0;
constexpr double kThrew = 1.0;

void keepBytes(void*, void*) {}  // the vectors own the numbers

JSObjectRef float64Array(JSContextRef ctx, std::vector<double>& numbers) {
  JSObjectRef array = JSObjectMakeTypedArrayWithBytesNoCopy(
      ctx, kJSTypedArrayTypeFloat64Array, numbers.data(), numbers.size() * sizeof(double),
      &keepBytes, nullptr, nullptr);
  if (array) JSValueProtect(ctx, array);
  return array;
}

}  // namespace

PositionRows::PositionRows(ScriptContext& context, size_t maxKept)
    : context_(context), maxKept_(maxKept), in_(3 * kMaxRowsPerCall), out_(4 * kMaxRowsPerCall) {
  JSContextRef ctx = context_.engineContext();
  rowOf_.reserve(kMaxRowsPerCall);
  inArray_ = float64Array(ctx, in_);
  outArray_ = float64Array(ctx, out_);
  errors_ = JSObjectMakeArray(ctx, 0, nullptr, nullptr);
  if (errors_) JSValueProtect(ctx, errors_);
}

PositionRows::~PositionRows() {
  JSContextRef ctx = context_.engineContext();
  for (JSObjectRef object : {inArray_, outArray_, errors_, rowsFunction_})
    if (object) JSValueUnprotect(ctx, object);
}

bool PositionRows::available() {
  if (!looked_) {
    JSContextRef ctx = context_.engineContext();
    if (rowsFunction_) JSValueUnprotect(ctx, rowsFunction_);
    rowsFunction_ = context_.functionNamed(kRows);
    if (rowsFunction_) JSValueProtect(ctx, rowsFunction_);
    if (rowsFunction_ && !context_.functionNamed(kKeep)) {
      JSValueUnprotect(ctx, rowsFunction_);
      rowsFunction_ = nullptr;
    }
    looked_ = true;
  }
  return inArray_ && outArray_ && errors_ && rowsFunction_;
}

void PositionRows::forget() {
  slots_.clear();
  if (context_.functionNamed(kForget)) context_.callFunction(kForget, {});
}

void PositionRows::answer(const Request* requests, size_t count, ScriptResult* results) {
  if (count > kMaxRowsPerCall) count = kMaxRowsPerCall;
  if (!available()) {
    for (size_t i = 0; i < count; ++i)
      results[i] = ScriptResult::failure("TypeError: " + std::string(kRows) + " is not a function");
    return;
  }
  rowOf_.clear();
  for (size_t i = 0; i < count; ++i) {
    const Request& request = requests[i];
    double slot;
    if (auto kept = slots_.find(*request.tle); kept != slots_.end()) {
      slot = kept->second;
    } else {
      // Past the bound a set is read for this call only, into a place of its row's own, and
      // read again next time.
      const bool keep = slots_.size() < maxKept_;
      const double place = keep ? static_cast<double>(slots_.size()) : static_cast<double>(i);
      ScriptResult read = context_.callFunction(kKeep, {place, *request.tle, keep ? 0 : 1});
      if (!read.ok) {
        results[i] = std::move(read);
        continue;
      }
      slot = keep ? place : -1.0 - place;
      if (keep) slots_.emplace(*request.tle, static_cast<uint32_t>(place));
    }
    const size_t at = rowOf_.size();
    // The script's clock gives 0 for a time that is not finite.
    const double now = std::isfinite(request.nowMilliseconds) ? request.nowMilliseconds : 0.0;
    in_[3 * at] = slot;
    in_[3 * at + 1] = now;
    in_[3 * at + 2] = request.seconds;
    rowOf_.push_back(static_cast<uint32_t>(i));
  }
  if (rowOf_.empty()) return;

  JSContextRef ctx = context_.engineContext();
  const JSValueRef arguments[] = {
      inArray_, outArray_, JSValueMakeNumber(ctx, static_cast<double>(rowOf_.size())), errors_};
  // Rows the call does not reach keep the "not run" mark in their fourth number.
  for (size_t at = 0; at < rowOf_.size(); ++at) out_[4 * at + 3] = 2.0;
  const ScriptResult call = context_.callWithValues(rowsFunction_, arguments, 4);
  for (size_t at = 0; at < rowOf_.size(); ++at) {
    ScriptResult& result = results[rowOf_[at]];
    const double* numbers = &out_[4 * at];
    if (numbers[3] == kAnswered) {
      result = ScriptResult::success(positionJson(numbers[0], numbers[1], numbers[2]));
      result.position = PositionNumbers{numbers[0], numbers[1], numbers[2]};
    } else if (numbers[3] == kThrew) {
      JSValueRef error =
          JSObjectGetPropertyAtIndex(ctx, errors_, static_cast<unsigned>(at), nullptr);
      result = ScriptResult::failure(error ? context_.textOf(error) : "exception");
    } else {
      result = call.ok ? ScriptResult::failure("no result") : call;
    }
  }
}

}  // namespace platform::js
