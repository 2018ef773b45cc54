// A start-up host that passes every call to the screen's own: a test derives from it to watch or
// answer the few calls it cares about, and hands it to the start-up with StartUp::setHost.
#pragma once

#include <memory>

#include "main_screen/session/StartUp.h"

namespace orbtest {

class ForwardingStartUpHost : public StartUpHost {
 public:
  explicit ForwardingStartUpHost(StartUpHost& screens) : screens_(screens) {}

  void startUpMakeChildScreens() override { screens_.startUpMakeChildScreens(); }
  void startUpTakeDelegateRoles() override { screens_.startUpTakeDelegateRoles(); }
  void startUpObserveLifecycle() override { screens_.startUpObserveLifecycle(); }
  MemberAccountView& startUpAccountPage() override { return screens_.startUpAccountPage(); }
  ListStartUpView& startUpList() override { return screens_.startUpList(); }
  void startUpEnableJoysticks() override { screens_.startUpEnableJoysticks(); }
  std::shared_ptr<ui::View> startUpGlobeBox() override { return screens_.startUpGlobeBox(); }

 protected:
  StartUpHost& screens_;
};

}  // namespace orbtest
