// The sample catalogue's purpose and origin tables.
#pragma once

#include <array>

#include "tools/local_service/SampleCatalogue.h"

namespace localservice::sample {

// One launching origin of the sample catalogue: an id, a name, a weight and three rocket-stage
// names chosen by launch era.
struct OriginDef {
  const char* id;
  const char* name;
  // A relative weight, not a share: the sixteen weights in kOrigins add up to 96.5.
  double weight;
  // An era may repeat an earlier era's stage, as the JAPAN and ISRAEL rows do.
  const char* rockets[3];  // stages of launches before 1995, before 2010, later
};

// Ids run "1" to "16" in row order, and every text is a string literal, so the pointers stay valid
// for the whole program. The 16 must match the rows: an extra row fails to compile, while a
// missing one leaves a trailing row of null pointers and zero weight.
inline constexpr std::array<OriginDef, 16> kOrigins = {{
    {"1", "UNITED STATES", 38, {"THOR ABLESTAR R/B", "DELTA 2 R/B", "FALCON 9 R/B"}},
    {"2", "RUSSIA", 20, {"SL-8 R/B", "SL-16 R/B", "SL-4 R/B"}},
    {"3", "CHINA", 16, {"CZ-2C R/B", "CZ-4B R/B", "CZ-6A R/B"}},
    {"4", "JAPAN", 4, {"N-2 R/B", "H-2A R/B", "H-2A R/B"}},
    {"5", "FRANCE", 2, {"ARIANE 1 R/B", "ARIANE 44L R/B", "ARIANE 5 R/B"}},
    {"6", "INDIA", 3, {"ASLV R/B", "PSLV R/B", "GSLV R/B"}},
    {"7", "EUROPEAN SPACE AGENCY", 3, {"ARIANE 1 R/B", "ARIANE 5 R/B", "VEGA R/B"}},
    {"8", "UNITED KINGDOM", 2, {"SCOUT R/B", "SL-4 R/B", "FALCON 9 R/B"}},
    {"9", "GERMANY", 1.5, {"SCOUT R/B", "ARIANE 44L R/B", "FALCON 9 R/B"}},
    {"10", "INTERNATIONAL", 2, {"ATLAS CENTAUR R/B", "ARIANE 5 R/B", "FALCON 9 R/B"}},
    {"11", "CANADA", 1, {"THOR AGENA R/B", "DELTA 2 R/B", "FALCON 9 R/B"}},
    {"12", "ITALY", 1, {"SCOUT R/B", "ARIANE 5 R/B", "VEGA R/B"}},
    {"13", "SOUTH KOREA", 1, {"ARIANE 44L R/B", "SL-4 R/B", "NURI R/B"}},
    {"14", "ISRAEL", 0.5, {"SHAVIT R/B", "SHAVIT R/B", "SHAVIT R/B"}},
    {"15", "BRAZIL", 0.5, {"PEGASUS R/B", "CZ-4B R/B", "PSLV R/B"}},
    {"16", "LUXEMBOURG", 1, {"ARIANE 44L R/B", "SL-12 R/B", "FALCON 9 R/B"}},
}};

// Fills the catalogue's purpose and origin tables, each category with the number of its
// satellites.
void fillCategories(SampleCatalogue& cat);

}  // namespace localservice::sample
