// The loopback service's check-in game: satellites overhead, check-ins kept per user, title
// pictures.
#include "tools/local_service/CheckinScripts.h"

#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/dispatch/Dispatch.h"
#include "platform/json/NumberText.h"
#include "platform/system/ConsoleWarning.h"
#include "tools/local_service/CatalogueScripts.h"
#include "tools/local_service/LocalService.h"
#include "tools/local_service/SampleSky.h"
#include "tools/local_service/ServiceData.h"

namespace localservice {

namespace {

// Side in pixels of each square title picture; every scanline holds this many RGB pixels.
constexpr int kTitleImageSide = 32;

// Splits at the separator and drops empty pieces, so "a,,b," gives {"a", "b"} and an empty text
// gives no pieces.
std::vector<std::string> pieces(std::string_view text, char separator) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(separator, start);
    if (end == std::string_view::npos) end = text.size();
    if (end > start) out.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

// A leading plus sign is refused; an empty result is what the scripts answer with "-1".
std::optional<int64_t> wholeNumber(std::string_view text) {
  return json::numberFromText<int64_t>(text, json::PlusSign::Refused);
}

std::optional<double> number(std::string_view text) {
  return json::numberFromText<double>(text, json::PlusSign::Refused);
}

// The satellites in orbit above the observer's horizon now, highest first, at most
// kMostOverhead; the k-th gives 1 + k % 5 points.
std::vector<OverheadSatellite> computedOverhead(CatalogueWorld& catalogue, SkyThread& sky,
                                                double latitude, double longitude, double now) {
  // Parallel copies: ids[i] names the satellite whose element set is tles[i], and only satellites
  // with orbit of at least 1 are taken.
  std::vector<std::string> ids;
  std::vector<std::string> tles;
  for (const SampleSatellite& sat : catalogue.ready().catalogue.satellites)
    if (sat.orbit >= 1) {
      ids.push_back(sat.satID);
      tles.push_back(sat.tle);
    }
  // Index i here matches ids and tles; an entry is empty when that satellite could not be placed.
  std::vector<std::optional<double>> elevations;
  bool propagated = false;
  // The propagation reads only the copies: the other scripts (the list's search among them) are
  // answered while it runs, which takes most of a second at 100,000 objects.
  whileHandlersWait([&] {
    sky.run([&](SampleSky* opened) {
      if (!opened) return;
      elevations = opened->elevations(tles, now, latitude, longitude);
      propagated = true;
    });
  });
  // Not propagated when the sky could not be opened: the warning carries its error and the set is
  // empty, so the nearby answer becomes "0>0||".
  if (!propagated) {
    platform::consoleWarning("local service: nothing overhead, " + sky.error());
    return {};
  }
  // Pairs of elevation and catalogue index; the stable sort keeps catalogue order among equal
  // elevations.
  std::vector<std::pair<double, size_t>> above;
  for (size_t i = 0; i < elevations.size(); ++i)
    if (elevations[i] && *elevations[i] > 0) above.emplace_back(*elevations[i], i);
  std::stable_sort(above.begin(), above.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<OverheadSatellite> set;
  // With kMostOverhead 3, the highest satellite gives 1 point, the next 2 and the third 3.
  for (size_t k = 0; k < above.size() && k < kMostOverhead; ++k)
    set.push_back({ids[above[k].second], 1 + static_cast<int64_t>(k % 5)});
  return set;
}

// Ties share a rank: with points 80, 50 and 50, both members holding 50 are rank 2.
int64_t pointsRank(const std::vector<ServiceMember>& members, int64_t points) {
  int64_t rank = 1;
  for (const ServiceMember& other : members)
    if (other.points > points) ++rank;
  return rank;
}

std::string nearbyReply(const ServiceRequest& request, CheckinWorld& world,
                        CatalogueWorld& catalogue) {
  const std::optional<double> latitude = number(request.field("lat"));
  const std::optional<double> longitude = number(request.field("lon"));
  if (!latitude || !longitude || std::fabs(*latitude) > 90 || std::fabs(*longitude) > 180)
    return "-1";
  const double now = platform::now();
  // A set fixed by setOverhead wins; otherwise propagation runs again for each request.
  const std::vector<OverheadSatellite> overhead =
      world.overhead ? *world.overhead
                     : computedOverhead(catalogue, *world.sky, *latitude, *longitude, now);
  const std::vector<std::string> checked = pieces(request.field("alreadyCheckedIdList"), ',');
  int64_t count = 0;
  int64_t total = 0;
  std::string ids;
  std::string points;
  for (const OverheadSatellite& sat : overhead) {
    if (std::find(checked.begin(), checked.end(), sat.satId) != checked.end()) continue;
    ++count;
    total += sat.points;
    ids += sat.satId + ">";
    points += std::to_string(sat.points) + ">";
    // Remembered so that a check-in within kOfferSeconds earns these points, since the check-in
    // request carries no place.
    world.offered[sat.satId] = {sat.points, now};
  }
  // Two satellites "A" (1 point) and "B" (2 points) give "2>3|A>B>|1>2>".
  return std::to_string(count) + ">" + std::to_string(total) + "|" + ids + "|" + points;
}

// The points a check-in with the satellite earns now: the configured set's, else those of the
// service's latest offer of it, while that is recent.
int64_t pointsFor(const CheckinWorld& world, const std::string& satId, double now) {
  if (world.overhead) {
    for (const OverheadSatellite& sat : *world.overhead)
      if (sat.satId == satId) return sat.points;
    return 0;
  }
  const auto offer = world.offered.find(satId);
  if (offer == world.offered.end() || now - offer->second.unixTime > kOfferSeconds) return 0;
  return offer->second.points;
}

std::string checkinReply(const ServiceRequest& request, ServiceData& data, CheckinWorld& world,
                         CatalogueWorld& catalogue) {
  const std::optional<int64_t> userId = wholeNumber(request.field("userID"));
  const std::vector<std::string> satIds = pieces(request.field("satID"), '>');
  if (!userId || satIds.empty()) return "-1";
  const std::string user = std::to_string(*userId);
  const double now = platform::now();
  // Both maps create their per-user entry on first use, so users who are not members also get
  // duplicate and seen state.
  auto& last = world.lastCheckin[user];
  auto& seen = world.seen[user];

  ServiceMember* member = nullptr;
  for (ServiceMember& m : data.members)
    if (m.id == *userId) member = &m;
  // 0 for a user who is not a member, which gives the "0>0" ranks.
  const int64_t oldRank = member ? pointsRank(data.members, member->points) : 0;

  std::string flags;
  int64_t neverSeen = 0;
  std::string records;
  for (const std::string& satId : satIds) {
    const auto previous = last.find(satId);
    // last is updated inside this loop, so the same id repeated in one request counts as a
    // duplicate the second time.
    const bool duplicate = previous != last.end() && now - previous->second < kDuplicateSeconds;
    flags += duplicate ? "0>" : "1>";
    // Linear search through the catalogue for each requested id; records go out for duplicates
    // too.
    for (const SampleSatellite& sat : catalogue.ready().catalogue.satellites)
      if (sat.satID == satId) {
        records += satelliteRecordText(sat);
        break;
      }
    if (duplicate) continue;
    last[satId] = now;
    // insert reports true only the first time this user checks in with the satellite.
    if (seen.insert(satId).second) ++neverSeen;
    const int64_t points = pointsFor(world, satId, now);
    // For non-members the duplicate and seen state is kept, but no points or totals are recorded.
    if (!member) continue;
    member->points += points;
    member->checkIns += 1;
    bool found = false;
    // No break: every matching totals entry is updated, and a new one is added only when none
    // matched.
    for (SatelliteCheckinTotals& totals : data.satelliteCheckins)
      if (totals.userId == *userId && totals.satId == satId) {
        totals.count += 1;
        totals.points += points;
        found = true;
      }
    if (!found) data.satelliteCheckins.push_back({*userId, satId, 1, points});
  }
  int64_t newRank = 0;
  if (member) {
    member->satellitesSeen += neverSeen;
    const int64_t rank = pointsRank(data.members, member->points);
    // The new rank is sent as 0 when the points did not move the member past anyone.
    newRank = rank == oldRank ? 0 : rank;
  }
  return flags + "|" + std::to_string(oldRank) + ">" + std::to_string(newRank) + ">" +
         std::to_string(neverSeen) + "|" + records;
}

// Encoded in memory with libjpeg: jpeg_mem_dest allocates the buffer and sets its size at finish,
// and the caller frees it.
std::string titleImage(int n) {
  const std::array<uint8_t, 3> colour = titleImageColour(n);
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = kTitleImageSide;
  info.image_height = kTitleImageSide;
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 95, TRUE);
  jpeg_start_compress(&info, TRUE);
  // One row of the single colour is built once and written for every scanline.
  std::vector<uint8_t> row(static_cast<size_t>(kTitleImageSide) * 3);
  for (int x = 0; x < kTitleImageSide; ++x)
    for (int c = 0; c < 3; ++c)
      row[static_cast<size_t>(x) * 3 + static_cast<size_t>(c)] = colour[c];
  // libjpeg advances next_scanline with each written line, so the loop writes exactly
  // kTitleImageSide rows.
  while (info.next_scanline < info.image_height) {
    JSAMPROW line = row.data();
    jpeg_write_scanlines(&info, &line, 1);
  }
  jpeg_finish_compress(&info);
  // The bytes are copied out before the compressor is destroyed and the buffer freed.
  std::string bytes(reinterpret_cast<const char*>(buffer), size);
  jpeg_destroy_compress(&info);
  std::free(buffer);
  return bytes;
}

}  // namespace

// One entry per title picture, in order from picture 1; the table size is tied to kTitleImages.
std::array<uint8_t, 3> titleImageColour(int n) {
  static constexpr std::array<std::array<uint8_t, 3>, kTitleImages> kColours = {{
      {200, 40, 40},
      {40, 160, 60},
      {40, 80, 200},
      {220, 180, 40},
      {150, 60, 180},
      {40, 180, 190},
      {230, 120, 30},
      {240, 240, 240},
  }};
  // Out-of-range numbers give black instead of reading past the table.
  if (n < 1 || n > kTitleImages) return {0, 0, 0};
  return kColours[static_cast<size_t>(n - 1)];
}

std::shared_ptr<CheckinWorld> registerCheckinScripts(LocalService& service,
                                                     std::shared_ptr<CatalogueWorld> catalogue) {
  auto world = std::make_shared<CheckinWorld>();
  // The lambdas hold the shared worlds, so those stay alive for as long as the service keeps the
  // scripts.
  service.addScript(kNearbySatsScript,
                    [world, catalogue](const ServiceRequest& request, ServiceData&) {
                      return ServiceReply::text(nearbyReply(request, *world, *catalogue));
                    });
  service.addScript(kCheckinScript,
                    [world, catalogue](const ServiceRequest& request, ServiceData& data) {
                      return ServiceReply::text(checkinReply(request, data, *world, *catalogue));
                    });
  // Registers "resources/app/title1.jpg" through "title8.jpg"; each picture is encoded once here,
  // not per request.
  for (int n = 1; n <= kTitleImages; ++n) {
    service.addScript(kTitleImagePrefix + std::to_string(n) + ".jpg",
                      [bytes = titleImage(n)](const ServiceRequest&, ServiceData&) {
                        ServiceReply reply = ServiceReply::text(bytes);
                        reply.contentType = "image/jpeg";
                        return reply;
                      });
  }
  return world;
}

void setOverhead(LocalService& service, const std::shared_ptr<CheckinWorld>& world,
                 std::vector<OverheadSatellite> overhead) {
  // Runs under the service's lock; from then on nearby answers and check-in points come from this
  // set.
  service.update([&](ServiceData&) { world->overhead = std::move(overhead); });
}

}  // namespace localservice
