// The account page's side of its concerns' host interfaces: each adapter answers one concern's
// questions from the page and forwards its requests to the page or the main screen.
#pragma once

#include <memory>

#include "account/AccountSettingsPane.h"
#include "account/AccountSignIn.h"
#include "account/MemberPanel.h"
#include "account/RenderFilterPane.h"
#include "account/SupportPages.h"

class SupPageViewController;

namespace account {

std::unique_ptr<RenderFilterHost> makeRenderFilterHost(SupPageViewController& page);
std::unique_ptr<SettingsPaneHost> makeSettingsPaneHost(SupPageViewController& page);
std::unique_ptr<SignInHost> makeSignInHost(SupPageViewController& page);
std::unique_ptr<MemberPanelHost> makeMemberPanelHost(SupPageViewController& page);
std::unique_ptr<SupportHost> makeSupportHost(SupPageViewController& page);

}  // namespace account
