// The propagation chains' positions, many rows in one call of the script's `tle2geoRows`, on the
// script engine's thread (the hidden web view answers its position requests with it).
//
// Promises:
// - Each answer is what `tle2geo(tle, seconds)` gives when called at the request's issue time:
//   on success the same text (written from the script's numbers as JSON.stringify writes them),
//   with the numbers alongside; on failure the text of what the script threw.
// - Each element set is read once, keyed by its text, and kept until forget() while fewer than
//   the bound (kMaxKept unless told) are kept; past that bound a new set is read again for each
//   request, as tle2geo reads it. A kept set costs 16 bytes of its text's SHA-256 and a word of
//   the table here (not the text: a catalogue keeps the text already), and its packed numbers in
//   the script.
// - A call the time limit or the stop flag ends fails the rows it did not reach with the
//   context's failure (kStoppedText); the rows before keep their answers.
//
// Limits: the engine's thread only. It needs the full propagation script: without `tle2geoRows`
// (available() false) it answers nothing, and the caller calls `tle2geo` itself.
#pragma once

#include <JavaScriptCore/JavaScript.h>
#include <glib.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/js/ScriptContext.h"
#include "platform/js/ScriptTypes.h"

namespace platform::js {

class PositionRows {
 public:
  struct Request {
    const std::string* tle = nullptr;
    // The issue time the script's clock gives (Unix milliseconds), and the seconds ahead of it.
    double nowMilliseconds = 0.0;
    double seconds = 0.0;
  };
  // The most rows in one call of the script.
  static constexpr size_t kMaxRowsPerCall = 256;
  // The most element sets kept.
  static constexpr size_t kMaxKept = 262144;

  explicit PositionRows(ScriptContext& context, size_t maxKept = kMaxKept);
  ~PositionRows();
  PositionRows(const PositionRows&) = delete;
  PositionRows& operator=(const PositionRows&) = delete;

  // True while the context defines the script's entries. They are looked up again only after
  // scriptMayHaveChanged() (another evaluation or call ran in the context).
  bool available();
  void scriptMayHaveChanged() { looked_ = false; }
  // Answers `count` requests (at most kMaxRowsPerCall) into `results`, in order.
  void answer(const Request* requests, size_t count, ScriptResult* results);
  // Lets every kept element set go (the catalogue changed).
  void forget();
  size_t keptCount() const { return digests_.size(); }

 private:
  ScriptContext& context_;
  size_t maxKept_;
  // An element set's key: the first 128 bits of its text's SHA-256.
  using Digest = std::array<uint64_t, 2>;
  Digest digestOf(std::string_view text);
  // The slot of a kept element set (0, 1, 2, ... in the order read), or none.
  std::optional<uint32_t> slotOf(const Digest& digest) const;
  // Keeps the digest as the next slot's.
  void keepDigest(const Digest& digest);

  // Per slot the first 128 bits of its text's SHA-256 (two texts that differ give different keys
  // as surely as SHA-256 keeps them apart), and an open-addressing table of slot + 1 (0: empty)
  // placed by the digest's first word, at most half full.
  std::vector<Digest> digests_;
  std::vector<uint32_t> table_;
  // The hasher, reset for each text.
  GChecksum* checksum_ = nullptr;
  // The call's numbers, shared with the script as Float64Arrays: 3 per row in, 4 per row out.
  std::vector<double> in_;
  std::vector<double> out_;
  std::vector<uint32_t> rowOf_;
  // The script's entry, kept while the script is known not to have changed.
  bool looked_ = false;
  JSObjectRef rowsFunction_ = nullptr;
  JSObjectRef inArray_ = nullptr;
  JSObjectRef outArray_ = nullptr;
  JSObjectRef errors_ = nullptr;
};

}  // namespace platform::js
