// The reply texts built from a sample catalogue: the record's text and JSON forms, the catalogue
// reply and the categories reply.
#include "tools/local_service/SampleCatalogue.h"

namespace localservice {

namespace {

// Both JSON flavours share this, so they carry the same eleven fields. With ordered_json the keys
// keep this insertion order, while nlohmann::json sorts them.
template <class Json>
Json recordJson(const SampleSatellite& s) {
  Json j = Json::object();
  j["satID"] = s.satID;
  j["satName"] = s.satName;
  j["country"] = s.country;
  j["purpose"] = s.purpose;
  j["tle"] = s.tle;
  j["launchDate"] = s.launchDate;
  j["norad"] = s.norad;
  j["orbit"] = s.orbit;
  j["decayDate"] = s.decayDate;
  j["intldes"] = s.intldes;
  j["period"] = s.period;
  return j;
}

}  // namespace

// Eleven fields, each followed by '>' (the last one too), with orbit written as a number between
// norad and decayDate. The reserve allows about 160 characters beyond the element set.
std::string satelliteRecordText(const SampleSatellite& s) {
  std::string out;
  out.reserve(s.tle.size() + 160);
  for (const std::string* f :
       {&s.satID, &s.satName, &s.country, &s.purpose, &s.tle, &s.launchDate, &s.norad}) {
    out += *f;
    out += '>';
  }
  out += std::to_string(s.orbit);
  out += '>';
  for (const std::string* f : {&s.decayDate, &s.intldes, &s.period}) {
    out += *f;
    out += '>';
  }
  return out;
}

nlohmann::json satelliteRecordJson(const SampleSatellite& s) {
  return recordJson<nlohmann::json>(s);
}

std::string catalogueRecordJsonText(const SampleSatellite& s) {
  return recordJson<nlohmann::ordered_json>(s).dump();
}

// An empty include accepts every satellite. The list keeps catalogue order and is written before
// cacheCreatedTime.
std::string catalogueJson(const SampleCatalogue& catalogue, int64_t cacheCreatedTime,
                          const std::function<bool(const SampleSatellite&)>& include) {
  nlohmann::ordered_json root = nlohmann::ordered_json::object();
  nlohmann::ordered_json& list = root["satellites"] = nlohmann::ordered_json::array();
  for (const SampleSatellite& s : catalogue.satellites) {
    if (!include || include(s)) list.push_back(recordJson<nlohmann::ordered_json>(s));
  }
  root["cacheCreatedTime"] = cacheCreatedTime;
  return root.dump();
}

// Purpose rows of six fields, then '|', then origin rows of four fields, with every field ended by
// '>'. The '|' is written even when both lists are empty.
std::string categoriesText(const SampleCatalogue& catalogue, const std::string& pictureBase) {
  std::string out;
  for (const PurposeCategory& p : catalogue.purposes) {
    // Uses pictureBase + picture only when both are non-empty; otherwise the stored imageLink is
    // used.
    const std::string picture =
        !pictureBase.empty() && !p.picture.empty() ? pictureBase + p.picture : p.imageLink;
    for (const std::string& f :
         {p.id, p.name, std::to_string(p.count), p.description, p.webLink, picture}) {
      out += f;
      out += '>';
    }
  }
  out += '|';
  for (const OriginCategory& o : catalogue.origins) {
    for (const std::string& f : {o.id, o.name, std::to_string(o.count), o.description}) {
      out += f;
      out += '>';
    }
  }
  return out;
}

}  // namespace localservice
