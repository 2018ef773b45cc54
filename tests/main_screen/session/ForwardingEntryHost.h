// An entry points' host that passes every call to the screen's own: a test derives from it to watch
// or answer the few calls it cares about, and hands it to the entry points with
// EntryPoints::setHost.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "main_screen/session/EntryPoints.h"

namespace orbtest {

class ForwardingEntryHost : public EntryHost {
 public:
  explicit ForwardingEntryHost(EntryHost& screens) : screens_(screens) {}

  void entryStartOpening() override { screens_.entryStartOpening(); }
  bool entryTakeSatDataArrival() override { return screens_.entryTakeSatDataArrival(); }
  bool entryFetchByNorad(const std::string& norad, std::function<void()> arrived) override {
    return screens_.entryFetchByNorad(norad, std::move(arrived));
  }
  bool entryFetchByIntldes(const std::string& designator, std::function<void()> arrived) override {
    return screens_.entryFetchByIntldes(designator, std::move(arrived));
  }
  bool entryListShown() override { return screens_.entryListShown(); }
  void entryDismissChildScreen() override { screens_.entryDismissChildScreen(); }
  void entryPresentList() override { screens_.entryPresentList(); }
  void entryShowDetailsInList(const std::string& satId) override {
    screens_.entryShowDetailsInList(satId);
  }
  void entryShowCard(const std::string& satId) override { screens_.entryShowCard(satId); }
  void entryGoToIdList(const std::string& idList) override { screens_.entryGoToIdList(idList); }
  void entryShowNotFound(const std::string& text) override { screens_.entryShowNotFound(text); }

 protected:
  EntryHost& screens_;
};

}  // namespace orbtest
