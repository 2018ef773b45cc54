// Satellite record and category text forms: reading them into columns, and the TLE intake check.
#include "main_screen/catalogue/CatalogueRecords.h"

#include "common/TextSplit.h"
#include "platform/js/PropagationCall.h"

namespace {
constexpr size_t kRecordFields = 11;
constexpr size_t kPurposeFields = 6;
constexpr size_t kOriginFields = 4;
}  // namespace

void CatalogueRows::reserve(size_t rows) {
#define ORB_RESERVE_COLUMN(type, name) name.reserve(rows);
  ORB_CATALOGUE_COLUMNS(ORB_RESERVE_COLUMN)
#undef ORB_RESERVE_COLUMN
  tleUsable.reserve(rows);
}

void CatalogueRows::clear() {
#define ORB_CLEAR_COLUMN(type, name) name.clear();
  ORB_CATALOGUE_COLUMNS(ORB_CLEAR_COLUMN)
#undef ORB_CLEAR_COLUMN
  tleUsable.clear();
}

void CatalogueRows::moveRowFrom(CatalogueRows& from, size_t row) {
#define ORB_MOVE_COLUMN(type, name) name.push_back(std::move(from.name[row]));
  ORB_CATALOGUE_COLUMNS(ORB_MOVE_COLUMN)
#undef ORB_MOVE_COLUMN
  tleUsable.push_back(from.tleUsable[row]);
}

void CatalogueRows::append(std::string id, std::string name, std::string country,
                           std::string purpose, std::string tle, std::string launch,
                           std::string norad, int64_t orbitFlag, std::string decay,
                           std::string designator, std::string periodText) {
  tleUsable.push_back(checkTleText(tle) ? 1 : 0);
  satID.push_back(std::move(id));
  satName.push_back(std::move(name));
  satCountry.push_back(std::move(country));
  satPurpose.push_back(std::move(purpose));
  satTLE.push_back(std::move(tle));
  satLaunch.push_back(std::move(launch));
  satNorad.push_back(std::move(norad));
  orbit.push_back(orbitFlag);
  decayDate.push_back(std::move(decay));
  intldes.push_back(std::move(designator));
  period.push_back(std::move(periodText));
}

bool checkTleText(std::string& tle) {
  using platform::js::kTleLineLength;
  // Lines split by a lone LF are taken with CR LF, the form the propagation call accepts.
  if (tle.size() == 2 * kTleLineLength + 1 && tle[kTleLineLength] == '\n') {
    std::string normalised = tle;
    normalised.insert(kTleLineLength, 1, '\r');
    if (!platform::js::passesTleIntake(normalised)) return false;
    tle = std::move(normalised);
    return true;
  }
  return platform::js::passesTleIntake(tle);
}

CatalogueRows parseSatelliteRecordText(std::string_view text) {
  CatalogueRows rows;
  std::vector<std::string> pieces = components(text, ">");
  const size_t records = (pieces.size() - 1) / kRecordFields;
  rows.reserve(records);
  for (size_t r = 0; r < records; ++r) {
    auto field = [&](size_t i) -> std::string& { return pieces[kRecordFields * r + i]; };
    rows.append(std::move(field(0)), std::move(field(1)), std::move(field(2)), std::move(field(3)),
                std::move(field(4)), std::move(field(5)), std::move(field(6)),
                json::parseInteger(field(7)).value_or(0), std::move(field(8)), std::move(field(9)),
                std::move(field(10)));
  }
  return rows;
}

void appendRecordJson(CatalogueRows& rows, const json::Reader& record) {
  rows.append(record["satID"].text(), record["satName"].text(), record["country"].text(),
              record["purpose"].text(), record["tle"].text(), record["launchDate"].text(),
              record["norad"].text(), json::parseInteger(record["orbit"].text()).value_or(0),
              record["decayDate"].text(), record["intldes"].text(), record["period"].text());
}

std::string recordTextFromJson(const json::Reader& record) {
  std::string text;
  for (const char* key : {"satID", "satName", "country", "purpose", "tle", "launchDate", "norad",
                          "orbit", "decayDate", "intldes", "period"}) {
    text += record[key].text();
    text += '>';
  }
  return text;
}

std::optional<CategoryTables> parseCategoriesText(std::string_view text) {
  const size_t bar = text.find('|');
  if (bar == std::string_view::npos) return std::nullopt;
  std::string_view rest = text.substr(bar + 1);
  const std::vector<std::string> purposes = components(text.substr(0, bar), ">");
  const std::vector<std::string> origins = components(rest.substr(0, rest.find('|')), ">");
  const size_t purposeCount = purposes.size() / kPurposeFields;
  const size_t originCount = origins.size() / kOriginFields;
  if (purposeCount == 0 || originCount == 0) return std::nullopt;

  CategoryTables tables;
  for (size_t p = 0; p < purposeCount; ++p) {
    const std::string* f = &purposes[kPurposeFields * p];
    tables.purposeID.push_back(f[0]);
    tables.purposes.push_back(f[1]);
    tables.purposeCount.push_back(f[2]);
    tables.purposeDesc.push_back(f[3]);
    tables.purposeWeblink.push_back(f[4]);
    tables.purposeImagelink.push_back(f[5]);
    if (f[0] == "61") tables.debrisIndex = static_cast<int>(p);
  }
  for (size_t c = 0; c < originCount; ++c) {
    const std::string* f = &origins[kOriginFields * c];
    tables.countryID.push_back(f[0]);
    tables.countries.push_back(f[1]);
    tables.countryCount.push_back(f[2]);
    tables.countryDesc.push_back(f[3]);
  }
  return tables;
}

size_t utf8SequenceLength(std::string_view bytes) {
  if (bytes.empty()) return 0;
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (bytes.size() < length || byte(1) < low || byte(1) > high) return 0;
  for (size_t i = 2; i < length; ++i)
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  return length;
}

bool isUtf8Text(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
      continue;
    }
    const size_t length = utf8SequenceLength(text.substr(i));
    if (length == 0) return false;
    i += length;
  }
  return true;
}
