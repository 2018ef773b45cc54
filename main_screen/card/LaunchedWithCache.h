// The launches seen this run: for each reply of the launched-with script, its key, the objects
// of the launch and its debris ids, and the cuts the card and the list screen make of them.
//
// Promises:
// - A reply is taken only when it has at least three "|" sections (empty ones kept) and its key
//   is the requested designator's launch part ("2023-001" of "2023-001A") or the whole
//   designator; anything else leaves the cache unchanged, so a short or odd key never serves
//   other launches.
// - The objects list is cut into its components at ">" (empty pieces kept) in every use, so the
//   card's rows and the go-to lists always agree; only whole groups of id, name and status count.
// - Entries are never removed during a run; lookups use the first entry whose key the designator
//   contains.
//
// Limits: plain values, main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct LaunchedWithEntry {
  std::string key;
  // ">"-separated groups of satellite id, name and status; a trailing ">" may follow.
  std::string objects;
  // ">"-separated debris ids; the empty text when there are none.
  std::string debris;
};

class LaunchedWithCache {
 public:
  // The entry a reply makes for the requested designator, or none when it is not usable.
  static std::optional<LaunchedWithEntry> readReply(const std::string& text,
                                                    const std::string& designator);
  // The designator without its piece letters: "2023-001" of "2023-001A".
  static std::string launchPart(const std::string& designator);

  void add(LaunchedWithEntry entry) { entries_.push_back(std::move(entry)); }
  // The first entry whose key the designator contains.
  const LaunchedWithEntry* find(const std::string& designator) const;
  const std::vector<LaunchedWithEntry>& entries() const { return entries_; }

  // The rows of a launch seen from one of its satellites: "id>name>status" of every other object
  // with an id, in cache order.
  static std::vector<std::string> rowsWithout(const LaunchedWithEntry& entry,
                                              const std::string& ownId);
  // Number of debris ids.
  static int64_t debrisCount(const LaunchedWithEntry& entry);
  // The go-to list of the launch: every object's id followed by ",", then with `includeDebris`
  // every debris piece followed by ",".
  static std::string idList(const LaunchedWithEntry& entry, bool includeDebris);

 private:
  std::vector<LaunchedWithEntry> entries_;
};
