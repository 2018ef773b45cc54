// The launched-with cache: reading a reply, finding a launch and cutting its lists.
#include "main_screen/card/LaunchedWithCache.h"

#include <cctype>

#include "common/TextSplit.h"

// Only trailing letters are stripped: "2023-001AB" gives "2023-001", and an all-letter designator
// gives empty text.
std::string LaunchedWithCache::launchPart(const std::string& designator) {
  size_t end = designator.size();
  while (end > 0 && std::isalpha(static_cast<unsigned char>(designator[end - 1]))) --end;
  return designator.substr(0, end);
}

// Sections after the third are ignored. A third section of a single space means no debris and is
// kept as empty text.
std::optional<LaunchedWithEntry> LaunchedWithCache::readReply(const std::string& text,
                                                              const std::string& designator) {
  const std::vector<std::string> sections = components(text, "|");
  if (sections.size() < 3) return std::nullopt;
  const std::string& key = sections[0];
  // "TBD" is no designator yet: nothing is known of its launch.
  if (key.empty() || designator.empty() || designator == "TBD" ||
      (key != designator && key != launchPart(designator)))
    return std::nullopt;
  return LaunchedWithEntry{key, sections[1], sections[2] == " " ? std::string() : sections[2]};
}

// A linear scan in the order entries were added; keys are matched as substrings of the designator.
const LaunchedWithEntry* LaunchedWithCache::find(const std::string& designator) const {
  for (const LaunchedWithEntry& entry : entries_)
    if (!entry.key.empty() && designator.find(entry.key) != std::string::npos) return &entry;
  return nullptr;
}

// Only complete groups of three count, so a trailing ">" adds nothing. For "1>A>x>2>B>y>" with
// ownId "1", the pieces form groups at 0 and 3, and the result is ["2>B>y"]. Groups with an empty
// id are skipped.
std::vector<std::string> LaunchedWithCache::rowsWithout(const LaunchedWithEntry& entry,
                                                        const std::string& ownId) {
  const std::vector<std::string> pieces = components(entry.objects, ">");
  std::vector<std::string> rows;
  for (size_t i = 0; i + 3 <= pieces.size(); i += 3) {
    if (pieces[i].empty() || pieces[i] == ownId) continue;
    rows.push_back(pieces[i] + ">" + pieces[i + 1] + ">" + pieces[i + 2]);
  }
  return rows;
}

int64_t LaunchedWithCache::debrisCount(const LaunchedWithEntry& entry) {
  return static_cast<int64_t>(splitFields(entry.debris).size());
}

// Every group's id is listed, the own satellite included, each with a trailing comma:
// "1>A>x>2>B>y>" gives "1,2,".
std::string LaunchedWithCache::idList(const LaunchedWithEntry& entry, bool includeDebris) {
  const std::vector<std::string> pieces = components(entry.objects, ">");
  std::string list;
  for (size_t i = 0; i + 3 <= pieces.size(); i += 3) list += pieces[i] + ",";
  if (includeDebris)
    for (const std::string& piece : components(entry.debris, ">")) list += piece + ",";
  return list;
}
