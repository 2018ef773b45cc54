// The list screen's side of its concerns' host interfaces: each adapter answers one concern's
// questions from the screen's fields and forwards its requests to the screen.
#pragma once

#include <memory>

#include "satellite_list/ListDetails.h"
#include "satellite_list/ListDropdown.h"
#include "satellite_list/ListMessages.h"
#include "satellite_list/ListPasses.h"
#include "satellite_list/ListRequestPopup.h"
#include "satellite_list/ListRestyle.h"

class SatListViewController;

namespace satlist {

std::unique_ptr<DetailsHost> makeDetailsHost(SatListViewController& screen);
std::unique_ptr<DropdownHost> makeDropdownHost(SatListViewController& screen);
std::unique_ptr<RequestHost> makeRequestHost(SatListViewController& screen);
std::unique_ptr<MessageHost> makeMessageHost(SatListViewController& screen);
std::unique_ptr<PassHost> makePassHost(SatListViewController& screen);
std::unique_ptr<RestyleHost> makeRestyleHost(SatListViewController& screen);

}  // namespace satlist
