#include "tools/screen_audit/Tour.h"

#include <algorithm>
#include <map>

#include "main_screen/ViewController.h"
#include "main_screen/catalogue/CatalogueRules.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/settings/Settings.h"
#include "social/LeaderViewController.h"
#include "tools/local_service/LeaderScripts.h"

namespace screenaudit {

namespace {

using Sat = localservice::SampleSatellite;

// A satellite that passes high over the tour's place.
constexpr const char* kHighPasser = "ISS (ZARYA)";
// The sample satellite whose own description runs over several lines.
constexpr const char* kLongDescriptionSatellite = "2401";

bool plain(const Sat& sat) {
  return sat.radio == localservice::RadioState::None && sat.intldes != "TBD";
}
bool withRadio(const Sat& sat) {
  return sat.radio != localservice::RadioState::None;
}
// Launched within the week before the tour's day: the app marks it new.
bool launchedThisWeek(const Sat& sat) {
  return sat.launchUnix > kTourEpoch - 7 * 86400.0;
}

// The first object in orbit of the service's catalogue that passes `test`, whether the globe
// shows its category or not.
const Sat* firstInOrbit(TourApp& app, const std::function<bool(const Sat&)>& test) {
  for (const auto& sat : app.world().ready().catalogue.satellites)
    if (sat.orbit == 1 && test(sat)) return &sat;
  return nullptr;
}

// Opens the satellite's card as a link to it does ("?ID=N"): the app fetches it when the globe
// does not show it, then shows its card.
void openLinkedCard(TourApp& app, const Sat* sat) {
  if (!sat) return app.unreachable("no satellite in the catalogue to link to");
  app.main().openByIdLink(sat->satID);
  app.settle(1.0);
  app.waitFor([&] { return app.main().card().state().AltitudeOnPopupRenderID >= 0; }, 10.0);
  app.settle(2.5);
}

// A plain satellite of a launch that put several objects in orbit (at least `pieces` objects of
// the catalogue share its launch).
std::function<bool(const Sat&)> ofALaunchOfSeveral(TourApp& app, size_t pieces) {
  return [&app, pieces](const Sat& sat) {
    if (!plain(sat) || sat.intldes.size() < 8) return false;
    size_t shared = 0;
    for (const auto& other : app.world().ready().catalogue.satellites)
      shared += other.intldes.compare(0, 8, sat.intldes, 0, 8) == 0;
    return shared >= pieces;
  };
}

// Opens the card of the satellite, as a tap on its sphere does, and waits for its fetches.
void openCard(TourApp& app, const std::function<bool(const Sat&)>& test) {
  const std::string id = app.satellite(test);
  app.main().showSatellitePopup(id);
  // Past the altitude line's highlight blink.
  app.settle(2.5);
}

// Opens the event as a link to it does ("?ID=-N"): the app fetches it into its event cache from
// the service, then flies to it and shows its card.
void showEvent(TourApp& app, const std::string& type) {
  const std::string id = app.eventOfType(type);
  app.main().openByIdLink("-" + id);
  app.settle(1.0);
  app.waitFor(
      [&] {
        for (const auto& event : app.main().events().state().eventCache)
          if (eventText(event, "EventID") == id) return true;
        return false;
      },
      10.0);
  app.settle(4.0);
}

void openPictureTutorialAt(TourApp& app, int page) {
  auto& vc = app.main();
  vc.tutorials().openPictureTutorial();
  app.settle(1.0);
  if (page >= 2) {
    vc.tutorials()
        .tutorialPrimaryButton();  // the permission asked: page 2, with SKIP, BACK and NEXT
    app.settle(1.0);
  }
  for (int p = 2; p < page; ++p) {
    vc.tutorials().tutorialNext();
    app.settle(1.0);
  }
}

// The help panel (step 0), then the tour's steps as a user takes them: START; the account
// control, which opens the account page with the sign-up popup (closed again: the check-in hint
// waits on the main screen); OKAY; the go-to-me button; the leaderboard (and back); OKAY; OKAY.
void openHelpTourAt(TourApp& app, int step) {
  auto& vc = app.main();
  vc.tutorials().restartTutorial();
  app.settle(1.5);
  const std::function<void()> steps[] = {
      [&] { app.press("TutorialStart"); },
      [&] {
        app.press("TutorialAccount");
        app.settle(2.0);
        app.press("closeNewAccPopupButton");
        app.settle(1.0);
        // Closing the sign-up popup may have closed the page with it.
        if (ui::window().screens().size() > 1) app.press("GoAway");
      },
      [&] { app.press("HelpOkayButton"); },
      [&] { app.press("GoToMe"); },
      [&] {
        app.press("Leaders");
        app.settle(2.0);
        app.press("GoAway");
      },
      [&] { app.press("HelpOkayButton"); },
      [&] { app.press("HelpOkayButton"); },
  };
  for (int s = 0; s < step && s < 7; ++s) {
    steps[s]();
    app.settle(2.0);
  }
}

// The list screen, its first search answered.
SatListViewController& openList(TourApp& app) {
  app.press("SatList");
  app.settle(1.0);
  auto& list = *app.main().SatListVC;
  app.waitFor([&] { return !list.search.fetchingSatData; }, 5.0);
  app.settle(1.0);
  return list;
}

// The list in its satellites mode (an earlier state may have left it in another).
SatListViewController& openSatellites(TourApp& app) {
  auto& list = openList(app);
  app.press("SatlistButton");
  app.settle(0.5);
  app.waitFor([&] { return !list.search.fetchingSatData; }, 5.0);
  app.settle(1.0);
  return list;
}

// Types `text` into the list's search field as a user does (the field emptied first), and waits
// for the search's answer.
void searchList(TourApp& app, const std::string& text) {
  auto& list = *app.main().SatListVC;
  if (list.searchBar) list.searchBar->setText("");
  app.click("searchBar");
  app.input().textInput(text);
  app.settle(0.5);
  app.waitFor([&] { return !list.search.fetchingSatData; }, 5.0);
  app.settle(1.0);
}

// The wheel over the list, a long way down.
void scrollList(TourApp& app, SatListViewController& list) {
  if (list.Satlist) {
    const ui::Rect r = list.Satlist->frameInWindow();
    for (int i = 0; i < 12; ++i) app.input().wheel({r.x + r.width / 2, r.y + r.height / 2}, -3);
  }
  app.settle(1.0);
}

// The details popup of the satellite (a plain one when none is given), over the list.
void showDetails(TourApp& app, const std::string& satId = "") {
  app.main().SatListVC->details.openDetails(satId.empty() ? app.satellite(plain) : satId, false, 0);
  app.settle(3.0);
}

void openDetails(TourApp& app, const std::string& satId = "") {
  openList(app);
  showDetails(app, satId);
}

// The pass list of the details popup's satellite, its first batch of passes in (the list takes no
// input while a batch is being worked out).
void showPassList(TourApp& app) {
  app.press("PassPredictionButton");
  auto& list = *app.main().SatListVC;
  app.settle(0.5);
  app.waitFor([&] { return !list.passList.loadingNextPass; }, 30.0);
  app.settle(1.0);
}

void openPassList(TourApp& app, const std::string& satId = "") {
  openDetails(app, satId);
  showPassList(app);
}

// A pass reminder as a user sets one, and its banner when its time comes: the first pass of the
// pass list, the most minutes before it that are still to come, YES; then the wait.
void showReminderBanner(TourApp& app) {
  // The space station, which passes high over the tour's place (the first plain satellite, at
  // 28 degrees, never rises there).
  openPassList(app, app.satellite([](const Sat& sat) { return sat.satName == kHighPasser; }));
  auto& passes = app.main().SatListVC->passList;
  if (!passes.NextPassTable) return app.unreachable("no pass list");
  // The first pass still to begin (one under way cannot be reminded of).
  int row = -1;
  for (size_t i = 0; i < passes.dateHoldBin.size() && row < 0; ++i)
    if (passes.dateHoldBin[i].notifyHold == 0 &&
        passes.dateHoldBin[i].dateHold > platform::now() + 120)
      row = static_cast<int>(i);
  if (row < 0) return app.unreachable("no pass still to begin in the pass list");
  const double start = passes.dateHoldBin[static_cast<size_t>(row)].dateHold;
  passes.NextPassTable->userSelectRow({0, row});
  app.settle(0.5);
  const std::pair<const char*, int> choices[] = {
      {"MinBefore15", 15}, {"MinBefore10", 10}, {"MinBefore5", 5}, {"MinBefore1", 1}};
  double due = start;
  for (const auto& [button, minutes] : choices)
    if (start - minutes * 60.0 > platform::now() + 2) {
      app.press(button);
      due = start - minutes * 60.0;
      break;
    }
  app.press("NotificationConfirmYes");
  app.settle(1.0);
  // The person goes back to the globe and waits.
  app.home();
  app.waitUntilTime(due);
  // The window draws a frame meanwhile: the banner starts sliding in (it shows for 5 s from its
  // first frame).
  app.renderer().render(1.0, platform::clock().monotonic());
}

// A page of a filter popup, as a user reaches it: the header's sort or filter button (`button`),
// then, on the filter page, the row that leads to the page (`row`, -1: the filter page itself).
void openFilterPageAt(TourApp& app, FilterView& filter, const std::string& button, int row) {
  app.press(button);
  app.settle(1.0);
  if (row >= 0 && filter.NewsFilterRecycler) {
    filter.NewsFilterRecycler->userSelectRow({0, row});
    app.settle(1.0);
  }
}

void openNewsEvents(TourApp& app) {
  app.press("News");
  app.settle(2.0);
  app.press("CDMButton");
  app.settle(3.0);
}

// The account page's pane of the settings list's row, the page shown.
void showAccountPane(TourApp& app, int row) {
  auto& page = *app.main().SupPageVC;
  if (!page.SettingsList) return app.unreachable("no settings list on the account page");
  page.SettingsList->userSelectRow({0, row});
  app.settle(3.0);
}

void openAccountPane(TourApp& app, int row) {
  app.press("Contact");
  app.settle(1.5);
  showAccountPane(app, row);
}

// A manual location as a user sets one: the account page's location pane, its manual-location
// button (the pane closes and the main screen's picking popup opens), a click on the globe
// beside the place the camera looks at, and CONFIRM.
void setManualLocation(TourApp& app) {
  openAccountPane(app, 2);
  app.press("ManualLocationButton");
  app.settle(1.0);
  for (int i = 0; i < 4 && ui::window().screens().size() > 1; ++i) {
    app.main().dismiss(false);
    app.advance(ui::kPresentDuration);
  }
  auto& vc = app.main();
  app.input().click({150, 480});
  app.settle(0.5);
  if (vc.location().latitude() == vc.location().backupObserver().first &&
      vc.location().longitude() == vc.location().backupObserver().second) {
    // The click missed the globe (the camera far off or close in): the tap a click on the globe
    // gives, a few degrees east of where the user is.
    constexpr double kDegrees = 3.14159265358979 / 180;
    vc.globeCamera().onGlobeTapped((vc.location().longitude() + 4) * kDegrees,
                                   (vc.location().latitude() - 3) * kDegrees);
    app.settle(0.5);
  }
  app.press("ManualLocationConfirm");
  app.settle(1.0);
}

// Picks dates on the event filter's date page as a user does: a click on a field of each
// picker, then the wheel over it (the last field picked stays selected).
void pickDates(TourApp& app, FilterView& filter) {
  for (const auto& picker : {filter.startDatePicker, filter.endDatePicker}) {
    if (!picker) continue;
    const ui::Rect r = picker->frameInWindow();
    const ui::Point field{r.x + r.width / 2, r.y + r.height / 2};
    app.input().click(field);
    app.settle(0.3);
    app.input().wheel(field, picker == filter.startDatePicker ? -2 : 3);
    app.settle(0.5);
  }
}

std::vector<TourState> makeStates() {
  std::vector<TourState> s;
  using Step = std::function<void(TourApp&)>;
  using Cuts = std::vector<std::pair<std::string, std::string>>;
  const Step idle = [](TourApp&) {};
  const Cuts cardName = {{"PopupLabel2", "a long satellite name ends in an ellipsis on the card"}};
  // A row whose last step opens what the state shows (Tour.h): `before` brings the app to just
  // before it opens.
  auto opening = [&s](std::string name, Step before, Step opens, Cuts cuts = {},
                      std::string toggle = "", bool closes = true) {
    TourState state{std::move(name), std::move(before), std::move(cuts)};
    state.opens = std::move(opens);
    state.toggle = std::move(toggle);
    state.closes = closes;
    s.push_back(std::move(state));
  };
  const Step launchedWith = [](TourApp& a) {
    a.press("PopupImageLaunchToggle");
    a.settle(2.0);
  };
  // The main screen.
  s.push_back({"main-idle", idle, {}});
  opening(
      "main-menu-open", idle, [](TourApp& a) { a.press("RightMainMenuButton"); }, {},
      "RightMainMenuButton");
  opening(
      "card", idle, [](TourApp& a) { openCard(a, plain); }, cardName);
  // The favourite mark set, and taken off again by the same star.
  opening(
      "card-favourite", [](TourApp& a) { openCard(a, plain); },
      [](TourApp& a) { a.press("PopupFavorite"); }, cardName, "PopupFavorite", false);
  opening(
      "card-radio", idle, [](TourApp& a) { openCard(a, withRadio); }, cardName);
  opening(
      "card-launched-with", [](TourApp& a) { openCard(a, plain); }, launchedWith, cardName,
      "PopupImageLaunchToggle", false);
  // A satellite of a launch of several: the launched-with list with many rows.
  opening(
      "card-launched-with-several",
      [](TourApp& a) { openLinkedCard(a, firstInOrbit(a, ofALaunchOfSeveral(a, 20))); },
      launchedWith, cardName, "PopupImageLaunchToggle", false);
  // The newest launch, as a link to it opens its card (fetched when the globe does not show
  // its category): the name with the new mark.
  opening(
      "card-new", idle, [](TourApp& a) { openLinkedCard(a, firstInOrbit(a, launchedThisWeek)); },
      cardName);
  opening(
      "card-share", [](TourApp& a) { openCard(a, plain); },
      [](TourApp& a) { a.press("PopupShareButton"); }, cardName);
  s.push_back({"minute-path",
               [](TourApp& a) {
                 openCard(a, plain);
                 a.main().card().drawMinutePath(a.satellite(plain));
               },
               cardName});
  opening("go-to-ticker", idle,
          [](TourApp& a) {
            std::string ids;
            int n = 0;
            a.satellite([&](const Sat& sat) {
              if (!plain(sat)) return false;
              ids += (ids.empty() ? "" : ",") + sat.satID;
              return ++n == 4;
            });
            a.main().goToIdList(ids, 0, 1);
            a.settle(3.0);
          },
          {cardName[0], {"PopupTickerText", "the ticker scrolls names that run past its width"}});
  opening("event-conjunction", idle, [](TourApp& a) { showEvent(a, "0"); });
  opening("event-decay", idle, [](TourApp& a) {
    showEvent(a, "0");
    showEvent(a, "1");
  });
  // A satellite with a description of several lines.
  opening(
      "card-long-description", idle,
      [](TourApp& a) {
        a.main().showSatellitePopup(kLongDescriptionSatellite);
        a.settle(2.5);
      },
      cardName);
  const Step skyView = [](TourApp& a) {
    a.press("StartAR");
    a.settle(2.0);
  };
  opening("sky-view", idle, skyView, {}, "StartAR");
  // In the sky view a card opens with the satellite's path of the next hour.
  opening(
      "sky-view-card", skyView, [](TourApp& a) { openCard(a, plain); }, cardName);
  s.push_back({"manual-location", [](TourApp& a) { setManualLocation(a); }, {}});
  s.push_back({"nearby", [](TourApp& a) { a.settle(6.0); }, {}});
  s.push_back({"check-in",
               [](TourApp& a) {
                 a.press("CheckIn");
                 a.settle(3.0);
               },
               {}});
  for (int page = 1; page <= 6; ++page)
    s.push_back({"tutorial-page-" + std::to_string(page),
                 [page](TourApp& a) { openPictureTutorialAt(a, page); },
                 {}});
  opening("help-panel", idle, [](TourApp& a) { openHelpTourAt(a, 0); });
  for (int step = 1; step <= 7; ++step)
    s.push_back(
        {"help-step-" + std::to_string(step), [step](TourApp& a) { openHelpTourAt(a, step); }, {}});
  // The start-up's catalogue request dropped by the service: the network-error popup; then its
  // retry, the service answering again: the satellites back.
  s.push_back({"network-error", [](TourApp& a) { a.rerunStartUp(true); }, {}});
  s.push_back({"network-retry",
               [](TourApp& a) {
                 a.rerunStartUp(true);
                 a.rerunStartUp(false);
               },
               {}});
  opening("notice", idle, [](TourApp& a) {
    a.main().tutorials().showNotificationPopup();
    a.settle(1.5);
  });
  // A member a few points short of the next title signs in and checks in: the service's reply
  // gives the points that promote them.
  s.push_back({"promotion",
               [](TourApp& a) {
                 constexpr int64_t kMember = 104, kPoints = 99;
                 a.service().update([](localservice::ServiceData& data) {
                   for (auto& member : data.members)
                     if (member.id == kMember) member.points = kPoints;
                 });
                 a.main().applyLogin(std::to_string(kMember), {}, {}, {}, "NEWCOMER", kPoints);
                 a.settle(1.0);
                 a.press("CheckIn");
                 a.settle(3.0);
               },
               {}});

  // The satellite list.
  opening("list-satellites", idle, [](TourApp& a) { openList(a); });
  s.push_back({"list-origins",
               [](TourApp& a) {
                 openList(a);
                 a.press("OriginButton");
               },
               {}});
  s.push_back({"list-categories",
               [](TourApp& a) {
                 openList(a);
                 a.press("PurposeButton");
               },
               {}});
  s.push_back({"list-check-ins",
               [](TourApp& a) {
                 openList(a);
                 a.press("CheckinButton");
               },
               {}});
  s.push_back({"list-search",
               [](TourApp& a) {
                 openSatellites(a);
                 searchList(a, "STAR");
               },
               {}});
  s.push_back({"list-scrolled-searched",
               [](TourApp& a) {
                 scrollList(a, openSatellites(a));
                 searchList(a, "ISS");
               },
               {}});
  // The list scrolled, a search, then its text cleared by the field's clear mark: the whole
  // list again.
  s.push_back({"list-search-cleared",
               [](TourApp& a) {
                 auto& list = openSatellites(a);
                 scrollList(a, list);
                 searchList(a, "STAR");
                 if (!list.searchBar) return a.unreachable("no search field");
                 const ui::Rect r = list.searchBar->frameInWindow();
                 a.input().click({r.x + r.width - 20, r.y + r.height / 2});
                 a.settle(0.5);
                 a.waitFor([&] { return !list.search.fetchingSatData; }, 5.0);
                 a.settle(1.0);
               },
               {}});
  // The newest launch found by its name: its row's launch text with the new mark.
  s.push_back({"list-search-new",
               [](TourApp& a) {
                 openSatellites(a);
                 if (const Sat* sat = firstInOrbit(a, launchedThisWeek))
                   searchList(a, sat->satName);
               },
               {}});
  const Step list = [](TourApp& a) { openList(a); };
  opening("list-details", list, [](TourApp& a) { showDetails(a); });
  // The details of a satellite of a launch of several: the launched-with line and list.
  opening("list-details-launched-with-several", list, [](TourApp& a) {
    const Sat* sat = firstInOrbit(a, ofALaunchOfSeveral(a, 20));
    if (!sat) return a.unreachable("no launch of several in the catalogue");
    showDetails(a, sat->satID);
  });
  opening(
      "list-pass-list", [](TourApp& a) { openDetails(a); }, [](TourApp& a) { showPassList(a); });
  s.push_back({"list-reminder",
               [](TourApp& a) {
                 openPassList(a);
                 a.press("NotifyMe");
               },
               {}});
  opening(
      "list-restyle", [](TourApp& a) { openDetails(a); },
      [](TourApp& a) { a.press("SatMoreRecolor"); });
  // The filter popup page by page: sort, filter, and each page the filter page leads to.
  opening("list-sort", list, [](TourApp& a) {
    openFilterPageAt(a, *a.main().SatListVC->filterView, "FilterCellEventSort", -1);
  });
  opening("list-filter", list, [](TourApp& a) {
    openFilterPageAt(a, *a.main().SatListVC->filterView, "FilterCellEventFilter", -1);
  });
  static const char* const kListFilterPages[] = {
      "list-filter", "list-filter-orbit-type", "list-filter-radio", "list-filter-launched-within"};
  for (int row = 0; row < 3; ++row)
    s.push_back({kListFilterPages[row + 1],
                 [row](TourApp& a) {
                   openFilterPageAt(a, *openList(a).filterView, "FilterCellEventFilter", row);
                 },
                 {}});
  opening("list-dropdown-filter", list,
          [](TourApp& a) { a.main().SatListVC->dropdown.openDropdownFilter(); });
  s.back().findingsOnPurpose = {
      {"PurposeDropdownSelector",
       "a clear button over the category field, so a click anywhere on the field opens the "
       "category dropdown"},
      {"OriginDropdownSelector",
       "a clear button over the origin field, so a click anywhere on the field opens the origin "
       "dropdown"}};
  opening("list-request", list, [](TourApp& a) { a.main().SatListVC->request.openRequestPopup(); });

  // News.
  opening("news-articles", idle, [](TourApp& a) {
    a.press("News");
    a.settle(3.0);
  });
  s.push_back({"news-events", [](TourApp& a) { openNewsEvents(a); }, {}});
  const Step newsEvents = [](TourApp& a) { openNewsEvents(a); };
  opening("news-event-sort", newsEvents, [](TourApp& a) {
    openFilterPageAt(a, *a.main().NewsPageVC->filterView, "FilterCellEventSort", -1);
  });
  opening("news-event-filter", newsEvents, [](TourApp& a) {
    openFilterPageAt(a, *a.main().NewsPageVC->filterView, "FilterCellEventFilter", -1);
  });
  static const char* const kNewsFilterPages[] = {"news-event-filter", "news-event-filter-types",
                                                 "news-event-filter-precedence",
                                                 "news-event-filter-dates"};
  for (int row = 0; row < 3; ++row)
    s.push_back({kNewsFilterPages[row + 1],
                 [row](TourApp& a) {
                   openNewsEvents(a);
                   openFilterPageAt(a, *a.main().NewsPageVC->filterView, "FilterCellEventFilter",
                                    row);
                 },
                 {}});

  s.push_back({"news-event-filter-dates-picked",
               [](TourApp& a) {
                 openNewsEvents(a);
                 auto& filter = *a.main().NewsPageVC->filterView;
                 openFilterPageAt(a, filter, "FilterCellEventFilter", 2);
                 pickDates(a, filter);
               },
               {}});

  // The account page and its panes (the settings list's rows).
  const Step account = [](TourApp& a) {
    a.press("Contact");
    a.settle(2.0);
  };
  opening("account", idle, account);
  static const char* const kPanes[] = {"sign-in", "render-filter", "location",
                                       "globe",   "multiselect",   "donate",
                                       "review",  "faq",           "feedback"};
  // Each row opens a pane over the page, but donating and reviewing, which open the store's page
  // outside the app.
  for (int row = 0; row < 9; ++row) {
    const std::string name = std::string("account-") + kPanes[row];
    if (row == 5 || row == 6)
      s.push_back({name, [row](TourApp& a) { openAccountPane(a, row); }, {}});
    else
      opening(name, account, [row](TourApp& a) { showAccountPane(a, row); });
  }
  // The sign-in popup's NEW ACCOUNT puts the sign-up popup in its place: closed, the page shows.
  opening("account-sign-up", account, [](TourApp& a) {
    showAccountPane(a, 0);
    a.press("NewAccButton");
  });

  // The leaderboard.
  // The leaderboard on its global tab (an earlier state may have left it on another).
  const Step leaders = [](TourApp& a) {
    a.press("Leaders");
    a.settle(2.0);
    a.press("GlobalButton");
    a.settle(2.0);
  };
  opening("leaderboard-global", idle, leaders);
  s.push_back({"leaderboard-friends",
               [](TourApp& a) {
                 a.press("Leaders");
                 a.settle(2.0);
                 a.press("FriendsButton");
                 a.settle(2.0);
               },
               {}});
  // The friends tab's help text, the longest of the headers' help texts.
  opening(
      "leaderboard-friends-help",
      [](TourApp& a) {
        a.press("Leaders");
        a.settle(2.0);
        a.press("FriendsButton");
        a.settle(2.0);
      },
      [](TourApp& a) {
        a.main().LeadersVC->FriendsHelpAction();
        a.settle(2.0);
      });
  opening("leaderboard-personal-card", leaders, [](TourApp& a) {
    auto& leaders = *a.main().LeadersVC;
    if (!leaders.LeaderList || leaders.LeaderList->numberOfRows(0) < 2)
      return a.unreachable("fewer than two rows in the leaderboard");
    // A tap on the first member's row, in the table's content coordinates.
    const ui::Rect row = leaders.LeaderList->rectForRow({0, 1});
    leaders.showPersonalPopup({row.x + row.width / 2, row.y + row.height / 2});
    a.settle(2.0);
    if (!leaders.PersonalPopup || leaders.PersonalPopup->isHidden())
      a.unreachable("the member's card did not open from the first member's row");
  });
  // An open conversation: the sample member signs in with the sample friend in the friends list,
  // whose history the device holds (TourApp::bringUp stores it), opens the chat from the friend's
  // row and sends a message; the service's reply brings the whole conversation. (The screen has
  // no control that opens a chat: the friend row's action is called here as its tap would.)
  s.push_back({"leaderboard-chat",
               [](TourApp& a) {
                 const std::string me = std::to_string(localservice::kSampleChatMember);
                 const std::string pal = std::to_string(localservice::kSampleChatFriend);
                 a.main().applyLogin(me, {}, {}, {}, "STARGAZER", 1250);
                 platform::Settings::shared().setString("myPals", pal);
                 a.settle(1.0);
                 auto& leaders = *a.main().LeadersVC;
                 const int applied = leaders.exchangesApplied();
                 a.press("Leaders");
                 // The refresh the screen runs as it opens is in: its friends reply lists the
                 // friend, and the friend's history has been read with it.
                 const auto friendListed = [&] {
                   const auto& s = leaders.state();
                   if (leaders.exchangesApplied() <= applied) return false;
                   const auto isPal = [&](const auto& f) { return f.first == pal; };
                   return std::any_of(s.isFriend.begin(), s.isFriend.end(), isPal) &&
                          std::any_of(s.friendPointsData.begin(), s.friendPointsData.end(),
                                      [&](const LeaderEntry& e) { return e.userId == pal; });
                 };
                 if (!a.waitFor(friendListed, 30.0))
                   return a.unreachable("the friends reply did not list the friend");
                 a.settle(1.0);
                 a.press("FriendsButton");
                 a.settle(2.0);
                 if (!leaders.LeaderList) return a.unreachable("no leaderboard list");
                 for (int row = 1; row < leaders.LeaderList->numberOfRows(0); ++row) {
                   const ui::Rect r = leaders.LeaderList->rectForRow({0, row});
                   leaders.openConversation({r.x + 5, r.y + 5});
                   if (leaders.conversation() >= 0) break;
                 }
                 a.settle(1.0);
                 auto box = leaders.chatBoxInView();
                 if (!box || !box->MessageBox)
                   return a.unreachable("no conversation opened from a friend's row");
                 box->MessageBox->setText("Clear skies here too. See you at 6:40!");
                 box->MessageBox->pressReturn();
                 a.waitFor([&] { return leaders.state().currentlySending == 0; }, 20.0);
                 a.settle(2.0);
               },
               {}});
  s.push_back({"reminder-banner", [](TourApp& a) { showReminderBanner(a); }, {}});

  // No position known: the app started with none given, no location service and none stored.
  // (Last in the table: the app starts again for them, and again for the states before.)
  s.push_back({"no-location", [](TourApp&) {}, {}, false, {}, true});
  s.push_back({"no-location-pass-list", [](TourApp& a) { openPassList(a); }, {}, false, {}, true});

  // Controls whose click changes nothing in these states by design, and why (each finding also in
  // known-findings.txt).
  using Why = std::vector<std::pair<std::string, std::string>>;
  const char* const kLevels =
      "a level the decay report does not list (drawn dimmed) does nothing; the level shown is "
      "shown already";
  const char* const kModeInForce = "the button of the mode in force: that mode is shown already";
  const char* const kNoPass =
      "no pass to be reminded of: the tour's satellite never rises 20 degrees over the tour's "
      "place";
  const char* const kChosen = "the option chosen already";
  const std::map<std::string, Why> inert = {
      {"reminder-banner",
       {{"Header", "the banner lies over the header for its 5 s"},
        {"NewStartTutorialLabel", "the banner lies over the help button for its 5 s"},
        {"RightMainMenuButton", "the banner lies over the menu button for its 5 s"}}},
      {"news-event-filter-dates-picked",
       {{"endDatePicker", "a click on the field selected already (the state's last pick)"}}},
      {"event-decay",
       {{"Precedence2Button", kLevels},
        {"Precedence3Button", kLevels},
        {"Precedence4Button", kLevels}}},
      {"news-articles",
       {{"Precedence1Button", kLevels},
        {"Precedence2Button", kLevels},
        {"Precedence3Button", kLevels},
        {"Precedence4Button", kLevels}}},
      {"news-events",
       {{"Precedence1Button", kLevels},
        {"Precedence2Button", kLevels},
        {"Precedence3Button", kLevels},
        {"Precedence4Button", kLevels}}},
      {"list-origins", {{"OriginButton", kModeInForce}}},
      {"list-categories", {{"PurposeButton", kModeInForce}}},
      {"list-check-ins", {{"CheckinButton", kModeInForce}}},
      {"leaderboard-friends", {{"FriendsButton", kModeInForce}}},
      {"list-pass-list", {{"NotifyMe", kNoPass}}},
      {"list-reminder", {{"NotifyMe", kNoPass}}},
      {"list-restyle",
       {{"c4", "the highlighted slot pressed again places the rule where it is"},
        {"SizeChangeButton2", "LARGE SIZE while the large size is the one chosen"}}},
      {"list-sort", {{"CellButton", kChosen}}},
      {"list-filter-radio", {{"CellButton", kChosen}}},
      {"news-event-sort", {{"CellButton", kChosen}}},
      {"list-dropdown-filter",
       {{"StatusDropdown", "the dropdown filter's three choice buttons have no effect"},
        {"PurposeDropdown", "the dropdown filter's three choice buttons have no effect"},
        {"OriginDropdown", "the dropdown filter's three choice buttons have no effect"}}},
      {"leaderboard-chat",
       {{"SendButton", "an empty message box: nothing is sent (nothing opens a chat)"}}},
      {"manual-location",
       {{"CheckIn",
         "disabled while a manual location is in force; its title is drawn dimmed as a disabled "
         "control's"}}},
  };
  for (auto& state : s)
    if (const auto it = inert.find(state.name); it != inert.end())
      state.findingsOnPurpose.insert(state.findingsOnPurpose.end(), it->second.begin(),
                                     it->second.end());
  return s;
}

}  // namespace

const std::vector<std::pair<std::string, std::string>>& inertControls() {
  static const std::vector<std::pair<std::string, std::string>> controls = {
      {"MainView/Header",
       "the title ORBELUNE is drawn as a button whose action does nothing: the header bar is no "
       "control of its own"},
  };
  return controls;
}

const std::vector<TourState>& tourStates() {
  static const std::vector<TourState> states = makeStates();
  return states;
}

}  // namespace screenaudit
