// The list screen's side of its concerns' host interfaces: each adapter answers one concern's
// questions from the screen's fields and forwards its requests to the screen.
#pragma once

#include <memory>

#include "satellite_list/ListDetails.h"
#include "satellite_list/ListPasses.h"
#include "satellite_list/ListRestyle.h"

class SatListViewController;

namespace satlist {

std::unique_ptr<DetailsHost> makeDetailsHost(SatListViewController& screen);
std::unique_ptr<PassHost> makePassHost(SatListViewController& screen);
std::unique_ptr<RestyleHost> makeRestyleHost(SatListViewController& screen);

}  // namespace satlist
