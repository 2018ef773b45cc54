// The main screen's answers to its catalogue feed: what holds the old rows before a reload, the
// list screen's and the account page's copies, and the end of the loading screen.
#include <initializer_list>

#include "main_screen/ViewController.h"

namespace {

constexpr double kMenuFade = 0.2;

}  // namespace

class ScreenFeedHost final : public FeedHost {
 public:
  explicit ScreenFeedHost(ViewController& screen) : s_(screen) {}

  // Before the rows change, everything that can still refer to an old row is closed: the card's
  // popup, the list's details and the camera's pending go-to.
  void feedCloseRowHolders() override {
    s_.card().pressClosePopup();
    if (s_.SatListVC) s_.SatListVC->closeSatelliteDetails();
    s_.globeCamera().forgetGoTo();
  }
  void feedRemoveDrawnRows() override {
    // Globe handles are removed only when a globe exists, and null catalogue nodes are skipped.
    if (globe::GlobeView* globe = s_.globeCamera().globe())
      for (const globe::Handle& handle : s_.catalogue().componentObjects()) globe->remove(handle);
    for (const auto& node : s_.catalogue().nodes())
      if (node) node->removeFromParent();
    // The loop runs over a copy of the root's children, because each removeFromParent changes the
    // root node's own child list.
    for (const auto& child : std::vector(s_.sky().scene().rootNode()->children()))
      child->removeFromParent();
  }
  // The list screen is passed as a raw pointer, which is null before that screen exists.
  void feedReplaceRows(CatalogueRows&& rows) override {
    s_.catalogue().replace(std::move(rows), s_.SatListVC.get());
  }
  size_t feedAppendRows(CatalogueRows&& rows) override {
    return s_.catalogue().append(std::move(rows), s_.SatListVC.get());
  }
  void feedCategoriesChanged(const CategoryTables& tables) override {
    // The list screen gets the full category tables, and the account page gets only the purpose
    // and country lists for its render filter. Each is skipped when its screen is null.
    if (s_.SatListVC)
      s_.SatListVC->setCategories({tables.purposeID, tables.purposes, tables.purposeCount,
                                   tables.purposeDesc, tables.purposeWeblink,
                                   tables.purposeImagelink, tables.countryID, tables.countries,
                                   tables.countryCount, tables.countryDesc, tables.debrisIndex});
    if (s_.SupPageVC)
      s_.SupPageVC->setRenderFilterLists(tables.purposes, tables.purposeID, tables.purposeCount,
                                         tables.countries, tables.countryID, tables.countryCount);
  }
  std::vector<std::string> feedFavourites() const override {
    // Returns a copy of the list's favStore, or an empty list when there is no list screen.
    return s_.SatListVC ? s_.SatListVC->favStore : std::vector<std::string>{};
  }
  void feedListDataFlag(bool raised) override {
    if (s_.SatListVC) s_.SatListVC->setSatDataAwaited(raised);
  }
  void feedLoadingEnded(bool failed) override {
    // A failure shows the network error and leaves the menu buttons at their current alpha.
    if (failed) {
      s_.tutorials().showNetworkError();
      return;
    }
    // On success, the four menu buttons and the check-in image fade to full alpha over 0.2 s. Null
    // views are skipped.
    ui::animate(kMenuFade, [&] {
      for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{
               s_.menu().SatList, s_.menu().News, s_.menu().Leaders, s_.menu().Contact,
               s_.checkins().CheckInImage})
        if (view) view->setAlpha(1.0);
    });
  }

 private:
  ViewController& s_;
};

std::unique_ptr<FeedHost> makeScreenFeedHost(ViewController& screen) {
  return std::make_unique<ScreenFeedHost>(screen);
}
