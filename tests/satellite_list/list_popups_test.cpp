// The satellite list's dropdown filter and request popup against the loopback service: the
// type-ahead counts, apply and reset, and a request accepted, refused, failed and sent again.
#include "platform/net/Url.h"
#include "satellite_list/ListScreenFixture.h"
#include "tools/local_service/ListScripts.h"

namespace {

using orbtest::kSearch;
using orbtest::ListScreenTest;

// The suggestion endpoint on the loopback service; tests count and read back the requests made to
// it.
constexpr const char* kSuggestion = "appSuggestion4-23-2021.php";

// Adds helpers that read back the form the request popup posted to the suggestion endpoint.
class ListPopupsTest : public ListScreenTest {
 protected:
  // The form fields of the latest suggestion, decoded.
  net::QueryItems lastSuggestion() {
    // Only the latest recorded request counts. With none, an empty list comes back, so a size
    // check fails cleanly instead of reading past the end.
    const auto requests = service_.requestsFor(kSuggestion);
    return requests.empty() ? net::QueryItems{} : requests.back().fields;
  }
  // Returns the first item with the given name. A field sent without a value reads as "", and a
  // field never sent reads as "<absent>", so an empty field and a dropped one give different
  // results.
  std::string field(const net::QueryItems& items, const std::string& name) {
    for (const auto& item : items)
      if (item.name == name) return item.value.value_or("");
    return "<absent>";
  }
};

// Four purposes are set here, yet the selector opens at 6 TYPES, so its list holds entries beyond
// these four. Matching ignores letter case: "EA" matches both "Earth Science" and "Weather", and
// "wEaTh" matches Weather alone. A count of one is written in the singular, as "1 TYPE".
TEST_F(ListPopupsTest, TypeAheadCountsTable) {
  list_->setCategories({.purposeList = {"Weather", "Earth Science", "Space Station", "Debris"},
                        .countryList = {"United States", "Russia", "China"}});
  presentAndSearch();
  list_->dropdown.PurposeDropdownSelector->sendTouchUpInside();
  EXPECT_EQ(list_->dropdown.PurposeSelectorCount->text(), "6 TYPES");
  // Opening the selector sets this constraint to 35, and Done sets it back to 0.
  EXPECT_DOUBLE_EQ(list_->dropdown.PurposeSelectorConstraint->constant(), 35);
  EXPECT_TRUE(list_->dropdown.PurposeSelectorText->isFirstResponder());
  struct Case {
    const char* typed;
    const char* count;
  };
  for (const Case& c : std::vector<Case>{{"e", "6 TYPES"},  // "CATEGORY - ANY" holds an e too
                                         {"EA", "2 TYPES"},
                                         {"wEaTh", "1 TYPE"},
                                         {"zz", "0 TYPES"}}) {
    // Each case clears the field first, so the typed text is the whole query and is not added to
    // the text of the case before.
    list_->dropdown.PurposeSelectorText->setText("");
    list_->dropdown.PurposeSelectorText->type(c.typed);
    EXPECT_EQ(list_->dropdown.PurposeSelectorCount->text(), c.count) << c.typed;
  }
  list_->dropdown.PurposeSelectorDone->sendTouchUpInside();
  EXPECT_DOUBLE_EQ(list_->dropdown.PurposeSelectorConstraint->constant(), 0);

  list_->dropdown.OriginDropdownSelector->sendTouchUpInside();
  // Three countries are set, yet the count opens at 4 ORIGINS. "rus" narrows it to Russia, shown
  // as "1 ORIGIN".
  EXPECT_EQ(list_->dropdown.OriginSelectorCount->text(), "4 ORIGINS");
  list_->dropdown.OriginSelectorText->type("rus");
  EXPECT_EQ(list_->dropdown.OriginSelectorCount->text(), "1 ORIGIN");
}

// Opening the filter starts a search of its own: the count shows LOADING, then the full
// catalogue's 2000. Apply with nothing chosen then acts as a reset.
TEST_F(ListPopupsTest, OpenSearchesAndApplyWithNothingChosenIsAReset) {
  presentAndSearch();
  clearSearchLog();
  list_->dropdown.OpenFilter->sendTouchUpInside();
  EXPECT_FALSE(list_->dropdown.FilterPopup->isHidden());
  EXPECT_EQ(list_->dropdown.FilterCount->text(), "LOADING");
  ASSERT_TRUE(waitUntil([&] { return !list_->search.fetchingSatData; }));
  EXPECT_EQ(list_->dropdown.FilterCount->text(), "2000 RESULTS");
  // Apply with every choice at "any": mode 0, filter off, a new search, the popup fades out.
  list_->dropdown.FilterApply->sendTouchUpInside();
  EXPECT_EQ(list_->modes.listMode, 0);
  EXPECT_FALSE(list_->dropdown.FilterOn);
  // 0.45 s lets the fade-out finish, so the popup and the dimming view are hidden.
  advance(0.45);
  EXPECT_TRUE(list_->dropdown.FilterPopup->isHidden());
  EXPECT_TRUE(list_->ViewBlock->isHidden());
  ASSERT_TRUE(waitUntil([&] { return !list_->search.fetchingSatData; }));
  // After clearSearchLog the count is two: the search started by opening the popup and the one
  // started by Apply.
  EXPECT_EQ(service_.requestCount(kSearch), 2u);
  EXPECT_EQ(list_->dropdown.StatusDropdownText->text(), "STATUS - ANY");
}

TEST_F(ListPopupsTest, ApplyWithAChoiceEntersModeSixAndTheFooterResets) {
  presentAndSearch();
  list_->dropdown.OpenFilter->sendTouchUpInside();
  // Setting the temporary status directly stands in for a choice made in the popup. Apply copies
  // it into StatusFilterString and turns the filter on.
  list_->dropdown.TmpStatusFilterString = "1";
  list_->dropdown.FilterApply->sendTouchUpInside();
  EXPECT_EQ(list_->modes.listMode, 6);
  EXPECT_TRUE(list_->dropdown.FilterOn);
  EXPECT_EQ(list_->dropdown.StatusFilterString, "1");
  settleSearch();
  advance(0.5);
  // All rows loaded in mode 6: the footer presses Reset.
  list_->searchBar->type("hubble");
  settleSearch();
  ASSERT_EQ(static_cast<int>(list_->table.filteredData.size()), list_->search.searchDataCount);
  EXPECT_EQ(footerText(),
            "DIDN'T FIND THE SATELLITE YOU WERE LOOKING FOR?\n\nDISABLE YOUR SEARCH FILTER.");
  tapFooter();
  EXPECT_EQ(list_->modes.listMode, 0);
  EXPECT_FALSE(list_->dropdown.FilterOn);
  EXPECT_EQ(list_->dropdown.StatusFilterString, "*");
}

// In mode 5 the filter button does not show the popup; it switches the list back to mode 0.
TEST_F(ListPopupsTest, FilterInModesFourAndFiveGoesBackToTheSatellites) {
  presentAndSearch();
  list_->modes.listMode = 5;
  list_->dropdown.OpenFilter->sendTouchUpInside();
  EXPECT_TRUE(list_->dropdown.FilterPopup->isHidden());
  EXPECT_EQ(list_->modes.listMode, 0);
}

TEST_F(ListPopupsTest, RequestAcceptedFromTheOriginsList) {
  // The member id set here is the userID that the posted form must carry.
  list_->setMemberId(42);
  presentAndSearch();
  list_->modes.OriginButton->sendTouchUpInside();
  list_->searchBar->type("Atlantis");
  // In origins mode a search with no match gives the footer a request action, which opens the
  // popup filled with the search text.
  tapFooter();
  EXPECT_EQ(list_->request.RequestPopupTitle->text(), "REQUEST AN ORIGIN");
  EXPECT_EQ(list_->request.RequestPopupField->text(), "Atlantis");
  EXPECT_EQ(list_->request.RequestPopupField->placeholder(), "ORIGIN");
  // Text that could add or override form fields stays one field.
  list_->request.RequestPopupField->setText("a&b=c+d \u00e9&userID=7");
  list_->request.RequestSend->sendTouchUpInside();
  // While the request is in flight, Send is disabled and dimmed to half alpha, so it cannot be
  // sent twice.
  EXPECT_FALSE(list_->request.RequestSend->isEnabled());
  EXPECT_DOUBLE_EQ(list_->request.RequestSend->alpha(), 0.5);
  // RequestSendHelperBool stays "0" while the reply is pending; any other value means the wait has
  // ended.
  ASSERT_TRUE(waitUntil([&] { return list_->request.RequestSendHelperBool != "0"; }));
  advance(0.5);
  const net::QueryItems form = lastSuggestion();
  ASSERT_EQ(form.size(), 6u);
  EXPECT_EQ(field(form, "userID"), "42");
  EXPECT_EQ(field(form, "contactInfo"), "");
  EXPECT_EQ(field(form, "topic"), "Origin Requested");
  EXPECT_EQ(field(form, "content"), "a&b=c+d \u00e9&userID=7");
  // Only the lengths of dateTime and DeviceID are checked, because their values change from run to
  // run.
  EXPECT_EQ(field(form, "dateTime").size(), 19u);
  EXPECT_EQ(field(form, "DeviceID").size(), 36u);
  EXPECT_FALSE(list_->messages.CheckinPopup->isHidden());
  EXPECT_EQ(list_->messages.CheckinPopupLabel->text(), "THANK YOU, WE'LL ADD THIS ORIGIN ASAP!");
  EXPECT_TRUE(list_->request.RequestSend->isEnabled());
  advance(0.3);
  EXPECT_TRUE(list_->request.RequestPopup->isHidden());
}

TEST_F(ListPopupsTest, EmptyRequestSendsNothing) {
  presentAndSearch();
  list_->modes.PurposeButton->sendTouchUpInside();
  tapFooter();
  EXPECT_EQ(list_->request.RequestPopupTitle->text(), "REQUEST A CATEGORY");
  list_->request.RequestPopupField->setText("");
  list_->request.RequestSend->sendTouchUpInside();
  // An empty field sends nothing. Instead the title turns into a red "CONTENT REQUIRED", and Send
  // stays enabled.
  EXPECT_EQ(list_->request.RequestPopupTitle->text(), "CONTENT REQUIRED");
  EXPECT_EQ(list_->request.RequestPopupTitle->textColor(), ui::Color::red());
  // The predicate never holds, so this only lets 0.2 s pass, giving any stray request time to
  // reach the service before the count.
  waitUntil([] { return false; }, 0.2);
  EXPECT_EQ(service_.requestCount(kSuggestion), 0u);
  EXPECT_TRUE(list_->request.RequestSend->isEnabled());
}

TEST_F(ListPopupsTest, RefusedAndFailedRequestsLetTheUserSendAgain) {
  presentAndSearch();
  list_->request.openRequestPopup();
  // Refused: over the service's length limit.
  list_->request.RequestPopupField->setText(std::string(localservice::kSuggestionLimit + 1, 'x'));
  list_->request.RequestSend->sendTouchUpInside();
  ASSERT_TRUE(waitUntil([&] { return list_->request.RequestSendHelperBool != "0"; }));
  advance(0.5);
  EXPECT_EQ(list_->request.RequestPopupTitle->text(), "PASSED CHARACTER LIMIT");
  EXPECT_TRUE(list_->request.RequestSend->isEnabled());
  EXPECT_FALSE(list_->request.RequestPopup->isHidden());
  // A transport failure, then a "0" reply: each ends the wait with an error and stops polling.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (attempt == 0) {
      service_.failWith(kSuggestion, 500);
    } else {
      // The fault is cleared first so that the script, not the 500, answers the second attempt.
      service_.clearFaults(kSuggestion);
      service_.addScript(kSuggestion,
                         [](const localservice::ServiceRequest&, localservice::ServiceData&) {
                           return localservice::ServiceReply::text("0");
                         });
    }
    list_->request.RequestPopupField->setText("ISS");
    list_->request.RequestSend->sendTouchUpInside();
    ASSERT_TRUE(waitUntil([&] { return list_->request.RequestSendHelperBool != "0"; })) << attempt;
    advance(0.5);
    EXPECT_EQ(list_->request.RequestPopupTitle->text(), "COULD NOT SEND - PLEASE TRY AGAIN")
        << attempt;
    EXPECT_TRUE(list_->request.RequestSend->isEnabled()) << attempt;
    // Pending tasks are counted, then 2 s pass. If the count has not grown, no repeating poll was
    // left behind by the failed wait.
    const size_t tasks = queue().pendingCount();
    advance(2);
    EXPECT_LE(queue().pendingCount(), tasks) << "no poller keeps running";
  }
}

// The first request ends with "1". The second must not reuse that result: its reply is held, so no
// thanks may show and Send stays disabled until the service releases it.
TEST_F(ListPopupsTest, SecondRequestWaitsForItsOwnReply) {
  presentAndSearch();
  list_->request.openRequestPopup();
  list_->request.RequestPopupField->setText("ISS");
  list_->request.RequestSend->sendTouchUpInside();
  ASSERT_TRUE(waitUntil([&] { return list_->request.RequestSendHelperBool == "1"; }));
  advance(0.5);
  list_->messages.applyTutorialStep();  // the thanks popup's OK
  advance(0.3);
  list_->request.openRequestPopup();
  // Holds back the service's reply to the next suggestion until release is called.
  service_.hold(kSuggestion);
  list_->request.RequestPopupField->setText("Hubble");
  list_->request.RequestSend->sendTouchUpInside();
  advance(1.0);
  EXPECT_TRUE(list_->messages.CheckinPopup->isHidden()) << "no thanks before the reply";
  EXPECT_FALSE(list_->request.RequestSend->isEnabled());
  service_.release(kSuggestion);
  ASSERT_TRUE(waitUntil([&] { return list_->request.RequestSendHelperBool == "1"; }));
  advance(0.5);
  EXPECT_FALSE(list_->messages.CheckinPopup->isHidden());
  EXPECT_EQ(list_->messages.CheckinPopupLabel->text(), "THANK YOU, WE'LL ADD THIS SATELLITE ASAP!");
}

TEST_F(ListPopupsTest, DimmingViewCancelsOnlyTheRequestPopup) {
  presentAndSearch();
  int dismisses = 0;
  // Counts taps on the filter's dismiss action, to show that the dimming tap does not go through
  // it.
  list_->dropdown.FilterDismiss->addAction([&] { ++dismisses; });
  list_->request.openRequestPopup();
  advance(0.3);
  list_->tapViewBlock();
  advance(0.5);
  EXPECT_TRUE(list_->request.RequestPopup->isHidden());
  EXPECT_TRUE(list_->ViewBlock->isHidden());
  EXPECT_EQ(dismisses, 0);
}

}  // namespace
