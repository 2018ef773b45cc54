/*
 * Builds the catalogue's purpose and origin category tables after its satellites exist.
 * fillCategories tallies the satellites per purpose id and per country id, then appends one row
 * per purpose-table entry and one per kOrigins entry, in table order, each with its tally. Purpose
 * rows take their sent and long texts, web link and picture path from the table through
 * makePurpose.
 */
#include "tools/local_service/SampleCategories.h"

#include <map>
#include <string>

namespace localservice::sample {

namespace {

struct PurposeDef {
  const char* id;
  const char* name;
  bool descriptionSent;
  // Both the web link and the picture depend on this; an empty slug yields neither.
  const char* slug;  // web link page, empty when none
  const char* text;
};

constexpr std::array<PurposeDef, 12> kPurposes = {{
    {"7", "EARTH OBSERVATION", true, "earth-observation",
     "Satellites that image and measure the land, the oceans and the air."},
    {"12", "WEATHER", false, "weather",
     "Satellites that watch clouds, storms and temperatures for weather forecasts."},
    {"15", "SCIENCE", true, "science",
     "Observatories and research satellites studying space, the Sun and the Earth."},
    {"20", "ROCKET BODIES", true, "",
     "Upper stages of launch vehicles left in orbit after delivering their payloads."},
    {"33", "AMATEUR RADIO", false, "amateur-radio",
     "Small satellites carrying radio equipment that licensed amateurs may use."},
    {"40", "MILITARY", true, "",
     "Satellites operated by armed forces for reconnaissance, warning and communication."},
    {"45", "TECHNOLOGY DEMONSTRATION", false, "",
     "Satellites that test new instruments, buses and techniques in orbit."},
    {"52", "SPACE STATIONS", true, "space-stations",
     "Crewed stations and their modules, permanently or periodically inhabited."},
    {"61", "DEBRIS", true, "debris",
     "Fragments from explosions, collisions and separations that no longer serve a purpose."},
    {"200", "COMMUNICATIONS", false, "communications",
     "Relays for telephone, television and data links, from low orbits to geostationary ones."},
    {"205", "NAVIGATION", true, "navigation",
     "Constellations broadcasting timing signals that receivers turn into positions."},
    {"232", "BROADBAND CONSTELLATIONS", false, "broadband",
     "Large fleets of low-orbit satellites providing internet access worldwide."},
}};

PurposeCategory makePurpose(const PurposeDef& d) {
  PurposeCategory p;
  p.id = d.id;
  p.name = d.name;
  p.longDescription = d.text;
  // The long text is always kept for description requests. The categories reply gets a single
  // blank when the table says the text is not sent.
  p.description = d.descriptionSent ? d.text : " ";
  p.webLink = d.slug[0] ? std::string("https://www.example.com/orbelune/categories/") + d.slug
                        : std::string(" ");
  p.imageLink = " ";
  // Categories with a web page have a picture too.
  if (d.slug[0]) p.picture = std::string("purposePicture.png?id=") + d.id;
  return p;
}

}  // namespace

void fillCategories(SampleCatalogue& cat) {
  // Category tables with their counts.
  std::map<std::string, size_t> purposeCounts, originCounts;
  for (const SampleSatellite& s : cat.satellites) {
    ++purposeCounts[s.purpose];
    ++originCounts[s.country];
  }
  for (const PurposeDef& d : kPurposes) {
    PurposeCategory p = makePurpose(d);
    // operator[] gives 0 for a purpose no satellite carries, so every table row is listed even
    // with count zero. A purpose id missing from the table is tallied but never listed.
    p.count = purposeCounts[p.id];
    cat.purposes.push_back(std::move(p));
  }
  for (const OriginDef& d : kOrigins) {
    OriginCategory o;
    o.id = d.id;
    o.name = d.name;
    o.count = originCounts[o.id];
    // Origin "10" gets the joint-operation text; every other origin names itself.
    o.description = std::string(d.id) == "10"
                        ? std::string("Objects built and operated by several nations together.")
                        : std::string("Objects launched or operated from ") + d.name + ".";
    cat.origins.push_back(std::move(o));
  }
}

}  // namespace localservice::sample
