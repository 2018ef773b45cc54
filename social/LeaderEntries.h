// The leaderboard's records: the ranking rows (`LeaderEntry`), the chat messages (`ChatMessage`)
// and the reading of the service's replies and of the stored chat history into them.
//
// Promises:
// - Replies are cut keeping empty fields: an entry with an empty field (an empty personal
//   statement) keeps every later field in its place; only the one empty piece after a trailing
//   separator is dropped.
// - A section that is malformed (fewer fields than one entry) gives nothing; the caller keeps
//   the list it had. A trailing group with too few fields is ignored.
// - Entries are held as fields; `text()` gives the ">"-joined form the table's search reads.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One row of a ranking. The points lists carry no separate value (`value` is empty and the
// shown value is the points); the check-ins and satellites-seen lists carry it.
struct LeaderEntry {
  std::string name;
  std::string rank;
  std::string personal;
  std::optional<std::string> value;
  std::string points;
  std::string userId;

  // The value the row shows: the list's own value, or the points on a points list.
  const std::string& shownValue() const { return value ? *value : points; }
  // name > rank > personal statement > [value >] points > user id.
  std::string text() const;
  bool operator==(const LeaderEntry&) const = default;
};

// One message of a conversation: sender user id, content, date and time in UTC
// ("yyyy-MM-dd HH:mm:ss").
struct ChatMessage {
  std::string sender;
  std::string content;
  std::string dateTime;

  std::string text() const { return sender + ">" + content + ">" + dateTime; }
  bool operator==(const ChatMessage&) const = default;
};

// The pieces between separators, empty ones kept, without the empty piece after a trailing
// separator; the empty text gives none.
std::vector<std::string> cutKeepingEmpty(std::string_view text, char separator);
// The same pieces as views into the text, for reading a long reply without copying it.
std::vector<std::string_view> cutViews(std::string_view text, char separator);

// A global section ("points" 5 wire fields: name, personal, points, id, rank; otherwise 6:
// name, personal, value, points, id, rank). Nothing when the section holds no whole entry.
std::optional<std::vector<LeaderEntry>> globalSection(std::string_view section, bool points);

// A friends section (4 wire fields for points: name, personal, points, id; otherwise 5:
// name, personal, value, points, id); the rank is the 0-based place in the section.
// Nothing when the section holds no whole entry.
std::optional<std::vector<LeaderEntry>> friendSection(std::string_view section, bool points);

// Messages of one friend's section of the stored history (flag first, then triples); empty
// unless the flag is "1".
std::vector<ChatMessage> storedConversation(std::string_view section);

// The conversation in a successful chat post reply ("1" then triples); nothing when the reply
// is no success.
std::optional<std::vector<ChatMessage>> chatPostConversation(std::string_view reply);

// True when the text is a whole decimal integer (an optional "-" and digits).
bool isWholeNumber(std::string_view text);
// The text's integer value, 0 when it is no whole number.
long long wholeNumberOr0(std::string_view text);
