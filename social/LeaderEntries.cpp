// Reading the leaderboard, friends and chat replies into rows and messages.
#include "social/LeaderEntries.h"

#include "platform/json/NumberText.h"
#include "platform/ui/TextBounds.h"

std::string LeaderEntry::text() const {
  // The value goes in only when present. Example: name "ann", rank "0", empty personal, no value,
  // points "12", id "7" give "ann>0>>12>7".
  std::string out = name + ">" + rank + ">" + personal + ">";
  if (value) out += *value + ">";
  return out + points + ">" + userId;
}

// Example: "a>>b>" gives "a", "", "b"; ">" gives one empty piece; "" gives none.
std::vector<std::string> cutKeepingEmpty(std::string_view text, char separator) {
  std::vector<std::string> pieces;
  if (text.empty()) return pieces;
  size_t start = 0;
  while (true) {
    const size_t at = text.find(separator, start);
    if (at == std::string_view::npos) {
      if (start < text.size()) pieces.emplace_back(text.substr(start));
      break;
    }
    pieces.emplace_back(text.substr(start, at - start));
    start = at + 1;
  }
  return pieces;
}

// The pieces point into text, so text must outlive them.
std::vector<std::string_view> cutViews(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  if (text.empty()) return pieces;
  size_t start = 0;
  while (true) {
    const size_t at = text.find(separator, start);
    if (at == std::string_view::npos) {
      if (start < text.size()) pieces.push_back(text.substr(start));
      break;
    }
    pieces.push_back(text.substr(start, at - start));
    start = at + 1;
  }
  return pieces;
}

namespace {

// A field as kept: names, numbers and ids up to a name's bound, statements and messages up to a
// message's, whatever length the reply gave them.
std::string shortField(std::string_view field) {
  // Longer fields are cut by ui::boundedText to the name bound.
  return ui::boundedText(field, ui::kMaxNameBytes);
}
std::string longField(std::string_view field) {
  return ui::boundedText(field, ui::kMaxMessageBytes);
}

LeaderEntry entry(std::string_view name, std::string rank, std::string_view personal,
                  std::optional<std::string_view> value, std::string_view points,
                  std::string_view userId) {
  return {
      shortField(name),    std::move(rank),
      longField(personal), value ? std::optional<std::string>(shortField(*value)) : std::nullopt,
      shortField(points),  shortField(userId)};
}

}  // namespace

// On the wire the rank comes last but is stored second. Example (points): "ann>hi>12>7>0>" is five
// fields and gives one entry with rank "0". Fewer fields than one entry give nothing, and a short
// trailing group is skipped.
std::optional<std::vector<LeaderEntry>> globalSection(std::string_view section, bool points) {
  const auto fields = cutViews(section, '>');
  const size_t width = points ? 5 : 6;
  if (fields.size() < width) return std::nullopt;
  std::vector<LeaderEntry> entries;
  for (size_t at = 0; at + width <= fields.size(); at += width) {
    const auto* f = &fields[at];
    if (points) {
      entries.push_back(entry(f[0], shortField(f[4]), f[1], std::nullopt, f[2], f[3]));
    } else {
      entries.push_back(entry(f[0], shortField(f[5]), f[1], f[2], f[3], f[4]));
    }
  }
  return entries;
}

std::optional<std::vector<LeaderEntry>> friendSection(std::string_view section, bool points) {
  const auto fields = cutViews(section, '>');
  const size_t width = points ? 4 : 5;
  if (fields.size() < width) return std::nullopt;
  std::vector<LeaderEntry> entries;
  for (size_t at = 0; at + width <= fields.size(); at += width) {
    const auto* f = &fields[at];
    // The rank is the count of entries already read, so the first friend gets "0".
    const std::string rank = std::to_string(entries.size());
    if (points) {
      entries.push_back(entry(f[0], rank, f[1], std::nullopt, f[2], f[3]));
    } else {
      entries.push_back(entry(f[0], rank, f[1], f[2], f[3], f[4]));
    }
  }
  return entries;
}

namespace {

// Piece 0 is the flag and is skipped. The rest is read as sender, content and time, and an
// incomplete last triple is ignored.
std::vector<ChatMessage> triplesAfterFirst(const std::vector<std::string_view>& pieces) {
  std::vector<ChatMessage> messages;
  for (size_t at = 1; at + 3 <= pieces.size(); at += 3)
    messages.push_back(
        {shortField(pieces[at]), longField(pieces[at + 1]), shortField(pieces[at + 2])});
  return messages;
}

}  // namespace

std::vector<ChatMessage> storedConversation(std::string_view section) {
  const auto pieces = cutViews(section, '>');
  // A missing or failed flag gives an empty list, as if no messages were stored.
  if (pieces.empty() || pieces[0] != "1") return {};
  return triplesAfterFirst(pieces);
}

std::optional<std::vector<ChatMessage>> chatPostConversation(std::string_view reply) {
  const auto pieces = cutViews(reply, '>');
  // Unlike the stored form, failure is nothing while "1" alone is an empty conversation, so the
  // caller can tell the two apart.
  if (pieces.empty() || pieces[0] != "1") return std::nullopt;
  return triplesAfterFirst(pieces);
}

bool isWholeNumber(std::string_view text) {
  // A leading "+" is refused: "+5" is no whole number.
  return json::numberFromText<long long>(text, json::PlusSign::Refused).has_value();
}

long long wholeNumberOr0(std::string_view text) {
  // "abc" and "+5" both give 0.
  return json::numberFromText<long long>(text, json::PlusSign::Refused).value_or(0);
}
