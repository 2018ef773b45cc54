// Position requests answered many at a time, each element set read once.
#include "platform/js/PositionRows.h"

#include <JavaScriptCore/JSTypedArray.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/js/PositionReader.h"

namespace platform::js {

namespace {

// The full script's entries: the many-row call, the reading of one element set into a place, and
// the letting go of every kept set.
constexpr const char* kRows = "tle2geoRows";
constexpr const char* kKeep = "tle2geoKeep";
constexpr const char* kForget = "tle2geoForget";
// The fourth number of a row's answer.
constexpr double kAnswered = 0.0;
// A row marked kThrew has its thrown value at the row's index in errors_; any other mark means the
// call did not reach that row.
constexpr double kThrew = 1.0;

// A deallocator that does nothing: the typed arrays see the vectors' own memory, so in_ and out_
// are sized once in the constructor and never grow while the arrays exist.
void keepBytes(void*, void*) {}  // the vectors own the numbers

JSObjectRef float64Array(JSContextRef ctx, std::vector<double>& numbers) {
  JSObjectRef array = JSObjectMakeTypedArrayWithBytesNoCopy(
      ctx, kJSTypedArrayTypeFloat64Array, numbers.data(), numbers.size() * sizeof(double),
      &keepBytes, nullptr, nullptr);
  // Protected so that the collector keeps the array between calls; the destructor unprotects it.
  if (array) JSValueProtect(ctx, array);
  return array;
}

}  // namespace

PositionRows::PositionRows(ScriptContext& context, size_t maxKept)
    : context_(context),
      maxKept_(maxKept),
      checksum_(g_checksum_new(G_CHECKSUM_SHA256)),
      in_(3 * kMaxRowsPerCall),
      out_(4 * kMaxRowsPerCall) {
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
  g_checksum_free(checksum_);
}

// The row entry counts only when tle2geoKeep is defined as well, because answer() reads each new
// set through it; the entry found earlier is unprotected before the new lookup.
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

// Only the first 16 of SHA-256's 32 bytes are copied into the Digest, in memory order.
PositionRows::Digest PositionRows::digestOf(std::string_view text) {
  g_checksum_reset(checksum_);
  g_checksum_update(checksum_, reinterpret_cast<const guchar*>(text.data()),
                    static_cast<gssize>(text.size()));
  guint8 bytes[32];
  gsize size = sizeof bytes;
  g_checksum_get_digest(checksum_, bytes, &size);
  Digest digest;
  std::memcpy(digest.data(), bytes, sizeof digest);
  return digest;
}

// Linear probing from the cell the digest's first word picks, masked because the table's length is
// a power of two; the table stays at most half full, so an empty cell ends every search.
std::optional<uint32_t> PositionRows::slotOf(const Digest& digest) const {
  if (table_.empty()) return std::nullopt;
  const size_t mask = table_.size() - 1;
  for (size_t at = digest[0] & mask;; at = (at + 1) & mask) {
    const uint32_t entry = table_[at];
    if (entry == 0) return std::nullopt;
    if (digests_[entry - 1] == digest) return entry - 1;
  }
}

void PositionRows::keepDigest(const Digest& digest) {
  const size_t kept = keptCount();
  // Grows when one more entry would fill more than half: the first keep makes 1024 cells, 512 kept
  // fit, and the 513th doubles it to 2048.
  if (2 * (kept + 1) > table_.size()) {
    // Twice the room, every kept digest placed again.
    table_.assign(std::max<size_t>(1024, 2 * table_.size()), 0);
    const size_t mask = table_.size() - 1;
    for (uint32_t slot = 0; slot < kept; ++slot) {
      size_t at = digests_[slot][0] & mask;
      while (table_[at] != 0) at = (at + 1) & mask;
      table_[at] = slot + 1;
    }
  }
  const size_t mask = table_.size() - 1;
  size_t at = digest[0] & mask;
  while (table_[at] != 0) at = (at + 1) & mask;
  // The cell holds slot + 1, as 0 marks an empty cell.
  table_[at] = static_cast<uint32_t>(kept + 1);
  digests_.push_back(digest);
}

// Swapping with empty vectors lets their memory go, which clear() would keep; the script's copies
// go only when it defines tle2geoForget.
void PositionRows::forget() {
  std::vector<Digest>().swap(digests_);
  std::vector<uint32_t>().swap(table_);
  if (context_.functionNamed(kForget)) context_.callFunction(kForget, {});
}

void PositionRows::answer(const Request* requests, size_t count, ScriptResult* results) {
  // Requests past kMaxRowsPerCall get no result written; the caller splits longer runs.
  if (count > kMaxRowsPerCall) count = kMaxRowsPerCall;
  // Every row fails with the text callFunction gives for a missing function.
  if (!available()) {
    for (size_t i = 0; i < count; ++i)
      results[i] = ScriptResult::failure("TypeError: " + std::string(kRows) + " is not a function");
    return;
  }
  // rowOf_ maps each row of the call to its request's index; a request whose set could not be read
  // gets no row.
  rowOf_.clear();
  for (size_t i = 0; i < count; ++i) {
    const Request& request = requests[i];
    double slot;
    const Digest digest = digestOf(*request.tle);
    if (const std::optional<uint32_t> kept = slotOf(digest)) {
      slot = *kept;
    } else {
      // Past the bound a set is read for this call only, into a place of its row's own, and
      // read again next time.
      const bool keep = keptCount() < maxKept_;
      const double place = keep ? static_cast<double>(keptCount()) : static_cast<double>(i);
      ScriptResult read = context_.callFunction(kKeep, {place, *request.tle, keep ? 0 : 1});
      // A set the script fails to read answers its own request with that failure.
      if (!read.ok) {
        results[i] = std::move(read);
        continue;
      }
      // An unkept set's row carries -1 - i, so it can never equal a kept slot: request 3 gives
      // -4.0.
      slot = keep ? place : -1.0 - place;
      if (keep) keepDigest(digest);
    }
    const size_t at = rowOf_.size();
    // The script's clock gives 0 for a time that is not finite.
    const double now = std::isfinite(request.nowMilliseconds) ? request.nowMilliseconds : 0.0;
    in_[3 * at] = slot;
    in_[3 * at + 1] = now;
    in_[3 * at + 2] = request.seconds;
    rowOf_.push_back(static_cast<uint32_t>(i));
  }
  // When no set could be read, the script is not called.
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
      // A stopped or failed call passes its own failure, such as kStoppedText, to the rows it did
      // not reach; a call that returned without marking a row gives "no result".
      result = call.ok ? ScriptResult::failure("no result") : call;
    }
  }
}

}  // namespace platform::js
