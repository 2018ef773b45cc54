// The details popup's texts: status and decay, the details reply, sharing and the launch rows.
#include "satellite_list/DetailsText.h"

#include "common/RadioDetails.h"
#include "platform/json/Json.h"
#include "platform/json/NumberText.h"
#include "platform/net/Url.h"
#include "platform/ui/Text.h"

namespace satlist {

namespace {

// A whole number as a reply gives it (text or number); nothing when it is neither.
std::optional<long long> wholeNumber(const json::Reader& value) {
  // A JSON number counts only when it survives a round trip through long long: 7.0 gives 7, while
  // 2.5 truncates to 2, no longer matches and gives nothing.
  if (value.isNumber()) {
    const double number = value.number();
    if (number != static_cast<double>(static_cast<long long>(number))) return std::nullopt;
    return static_cast<long long>(number);
  }
  if (!value.isString()) return std::nullopt;
  // Text is parsed as a whole number with a leading plus sign refused.
  return json::numberFromText<long long>(value.text(), json::PlusSign::Refused);
}

// Digits without leading zeros ("03" gives "3", "00" gives "0").
std::string withoutLeadingZero(const std::string& digits) {
  size_t first = 0;
  while (first + 1 < digits.size() && digits[first] == '0') ++first;
  return digits.substr(first);
}

}  // namespace

size_t countOccurrences(const std::string& text, const std::string& character) {
  size_t count = 0;
  // Counting by grapheme cluster compares each user-visible character whole, even when it spans
  // several bytes.
  const size_t n = ui::graphemeCount(text);
  for (size_t i = 0; i < n; ++i)
    if (ui::graphemeAt(text, i) == character) ++count;
  return count;
}

std::string decayText(const std::string& decayDate) {
  // The size check keeps the fixed offsets below in range: year at 0–3, month at 5–6, day at 8–9.
  if (decayDate.find('/') != std::string::npos || decayDate.size() < 10)
    return "DECAYED " + decayDate;
  return "DECAYED " + withoutLeadingZero(decayDate.substr(5, 2)) + "/" +
         withoutLeadingZero(decayDate.substr(8, 2)) + "/" + decayDate.substr(0, 4);
}

std::string statusText(int orbit, const std::string& decayDate) {
  // The orbit value decides the status: -1 is read as decayed and 0 as not trackable.
  if (orbit == -1) return decayText(decayDate);
  if (orbit == 0) return "CANNOT TRACK";
  return "TRACKABLE";
}

std::pair<std::string, std::string> statusCaption(const std::string& status) {
  // Any status starting with 'D' is taken for a decay text. "DECAYED " is 8 characters, so
  // "DECAYED 3/5/2023" splits into "DECAYED: " and "3/5/2023".
  if (!status.empty() && status.front() == 'D')
    return {"DECAYED: ", status.size() > 8 ? status.substr(8) : std::string()};
  return {"STATUS: ", status};
}

UserSatDetails readUserSatDetails(const std::string& replyBody) {
  UserSatDetails details;
  const json::Reader reply = json::Reader::parse(replyBody);
  if (!reply.isObject()) return details;
  // Check-in counts are read only when "checkedInWith" is exactly the text "YES"; otherwise both
  // stay 0.
  if (reply["checkedInWith"].isString() && reply["checkedInWith"].text() == "YES") {
    details.checks = wholeNumber(reply["count"]).value_or(0);
    details.points = wholeNumber(reply["sum"]).value_or(0);
  }
  // Only a JSON boolean true counts, so the string "true" leaves the radio text empty.
  details.radioIncluded = reply["radioIncluded"].isBool() && reply["radioIncluded"].boolean();
  if (!details.radioIncluded) return details;
  details.radioText = radioDetailsText(reply);
  return details;
}

ShareText detailsShareText(const std::vector<std::string>& goToList, const std::string& satId,
                           const std::string& name, const std::string& webAddress) {
  ShareText share;
  std::string joined, encoded;
  if (!goToList.empty()) {
    for (size_t i = 0; i < goToList.size(); ++i) {
      // The raw ids are joined for counting hyphens, and the percent-encoded ids are joined for
      // the link; both use commas.
      joined += (i ? "," : "") + goToList[i];
      encoded += (i ? "," : "") + net::percentEncode(goToList[i]);
    }
    // The hyphen count chooses the phrase. For example, {"25544", "A-B"} has one hyphen, which
    // gives "this conjunction".
    const size_t events = countOccurrences(joined, "-");
    share.phrase = events == 0   ? "Check out these satellites on Orbelune!"
                   : events == 1 ? "Check out this conjunction on Orbelune!"
                                 : "Check out these conjunctions on Orbelune!";
  } else {
    encoded = net::percentEncode(satId);
    share.phrase = "Check out " + name + " on Orbelune!";
  }
  share.link = webAddress + "/?ID=" + encoded;
  return share;
}

std::string launchRow(const std::string& id, const std::string& name, const std::string& country,
                      const std::string& purpose, const std::string& launch, int orbit,
                      const std::string& designator, const std::string& norad) {
  // The orbit is written as a decimal, so -1 becomes "-1".
  return id + ">" + name + ">" + country + ">" + purpose + ">" + launch + ">" +
         std::to_string(orbit) + ">" + designator + ">" + norad;
}

}  // namespace satlist
