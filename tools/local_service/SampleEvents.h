// Generated conjunction and decay events between satellites of a sample catalogue, in the
// event (CdmEvent) form the fetch-by-ids reply and the event search serve.
//
// Promises:
// - Deterministic for (catalogue, now, seed). EventIDs are unique positive decimal texts; the
//   list is sorted by event time and EventIDs rise with it; the earliest event is "1001".
// - The events are true of the catalogue as it is left (generateEvents changes it):
//   A conjunction ("typeid" "0") names two different satellites in orbit of the same regime; the
//   second one's element set is rebuilt from the first's (SampleEncounters.h), so that by the
//   app's propagation the two are at most "MinRange" metres apart at "Datetime", their closest
//   approach. No element set serves two conjunctions in different roles, and none is rebuilt
//   twice. Its "Probability" follows from the distance (a fixed hard-body radius and uncertainty
//   per regime): nearer passes are likelier.
//   A decay report ("typeid" "1") names one low-orbit satellite, never a well-known one, and has
//   "Sat2Id" "0": one whose re-entry ("Datetime") lies ahead is in orbit; one whose re-entry lies
//   behind is decayed in the catalogue (orbit -1, its decay date the day of "Datetime", its last
//   element set from before it) and is in no conjunction.
// - Keys of every event: "EventID", "typeid", "Sat1Id", "Sat2Id", "Datetime", "created" (Unix
//   seconds as text), "Probability", "MinRange" (texts), "Precedence" (array), "MainPrecedence"
//   (integer).
//   Conjunction: "Probability" a plain decimal text ("0" for a negligible one, never an exponent
//   form), "MinRange" whole metres, "Precedence" empty, "MainPrecedence" 0; its report time comes
//   before its closest approach and before now.
//   Decay: "Precedence" holds 1 to 4 report versions {"precedence": level, "Datetime", "created"}
//   with distinct levels in rising order and rising publication times, all at or before now;
//   "MainPrecedence" is the latest version's level and the top-level "Datetime" and "created" are
//   that version's; "Probability" and "MinRange" are empty texts.
// - Times lie near now: most events within the next days, a few in the last hours (conjunctions
//   from 18 h before to 6 days after now, re-entries from 20 h before to 9 days after now).
// - When the catalogue's first object is in orbit, one conjunction about three hours ahead pairs
//   it with a near neighbour in mean motion (the ISS in a generated catalogue).
//
// Limits: no conjunction without two satellites in orbit in one regime, nor without `sky` (the
// propagation to make it true), nor where the rebuilt elements do not settle; no decay report
// without a low-orbit satellite in orbit. Events are drawn anew for every call: a service that
// wants stable events calls this once and keeps the list.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <vector>

#include "tools/local_service/SampleCatalogue.h"
#include "tools/local_service/SampleSky.h"

namespace localservice {

std::vector<nlohmann::json> generateEvents(SampleCatalogue& catalogue, double serviceNowUnix,
                                           uint64_t seed, SampleSky* sky);

}  // namespace localservice
