// The catalogue request body and the render filter's purpose decision.
#include <gtest/gtest.h>

#include "app/AppDelegate.h"
#include "main_screen/catalogue/CatalogueRules.h"
#include "support/TestEnv.h"

namespace {

// Fixture that runs the manual-time base setup, then resets the shared settings, so a setting one
// test writes (such as ShowAllEEO below) never reaches the next test.
class CatalogueBodyTest : public orbtest::ManualTimeTest {
 protected:
  void SetUp() override {
    ManualTimeTest::SetUp();
    platform::Settings::shared().resetForTests();
  }
};

TEST_F(CatalogueBodyTest, BuildsEveryKeyWithItsType) {
  auto& settings = platform::Settings::shared();
  // The expected booleans and the 60 below are what reset settings give once the app's defaults
  // are registered, so this call has to come before the body is built.
  app::AppDelegate::registerDefaults();
  json::Document body =
      catalogueRequestBody("1>61>-3", {"1703", "2401", ""}, defaultColorRules(), settings);
  EXPECT_EQ(body["renderFilter"], "1>61>-3");
  // Each favourite is followed by a '>', the empty one included: "1703", "2401" and "" give
  // "1703>2401>>".
  EXPECT_EQ(body["favString"], "1703>2401>>");
  EXPECT_EQ(body["myColors"],
            "0>3>0>0>10>0>1>200>0>1>52>0>2>1703>1>0>1>0>2>2401>1>1>205>0>1>232>0");
  EXPECT_EQ(body["upcomingReentry"], true);
  EXPECT_EQ(body["inactiveRadio"], false);
  EXPECT_EQ(body["geoEnabled"], true);
  EXPECT_TRUE(body["eeoEnabled"].is_boolean());
  EXPECT_EQ(body["eeoEnabled"], false);
  EXPECT_TRUE(body["lessThanDaysOld"].is_number_integer());
  EXPECT_EQ(body["lessThanDaysOld"], 60);
  // Only eight keys are checked by value, so the count of 12 makes sure no extra or missing key
  // goes unnoticed.
  EXPECT_EQ(body.size(), 12u);

  settings.setBool("ShowAllEEO", true);
  // With no favourites and eleven default-constructed colour rules, both strings come out empty.
  body = catalogueRequestBody("0", {}, std::vector<ColorRule>(11), settings);
  EXPECT_EQ(body["favString"], "");
  EXPECT_EQ(body["myColors"], "");
  EXPECT_EQ(body["eeoEnabled"], true);
  // Text from outside stays a JSON string value, whatever it holds.
  body = catalogueRequestBody("0\",\"x\":\"", {"\"}"}, {}, settings);
  EXPECT_EQ(json::Reader::parse(body.dump())["renderFilter"].text(), "0\",\"x\":\"");
}

TEST(EventText, ReadsMembersAsTheLenientReaderDoes) {
  const CdmEvent event = json::Document::parse(
      R"j({"EventID":"17","typeid":1,"Sat1Id":25544,"big":12345678901234567890,"miss":0.25,)j"
      R"j("flag":true,"off":false,"none":null,"list":[1],"nested":{"a":1}})j");
  struct Case {
    const char* key;
    const char* text;
  };
  // Numbers and booleans read as their text, while null, arrays, objects and absent keys all read
  // as "".
  for (const Case& c : {Case{"EventID", "17"}, Case{"typeid", "1"}, Case{"Sat1Id", "25544"},
                        Case{"big", "12345678901234567890"}, Case{"miss", "0.25"},
                        Case{"flag", "true"}, Case{"off", "false"}, Case{"none", ""},
                        Case{"list", ""}, Case{"nested", ""}, Case{"absent", ""}}) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(eventText(event, c.key), c.text);
    // The same as the app's document reader gives.
    EXPECT_EQ(eventText(event, c.key), json::Reader(event)[c.key].text());
  }
  // An event that is not an object has no members.
  for (const char* text : {"[\"EventID\"]", "\"17\"", "17", "null"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(eventText(json::Document::parse(text), "EventID"), "");
  }
}

TEST(PurposeDecision, FlagAndExceptions) {
  struct Case {
    const char* filter;
    const char* purpose;
    bool shown;
  };
  // In these cases, a first field of 0 shows only the purposes listed positively ("-12" does not
  // list 12). A first field of 1 hides the listed purposes and shows the rest. An empty filter
  // shows everything.
  for (const Case& c :
       {Case{"0>12>-3", "12", true}, Case{"0>12>-3", "7", false}, Case{"1>12", "12", false},
        Case{"1>12", "7", true}, Case{"0>-12", "12", false}, Case{"0", "61", false},
        Case{"1>61", "61", false}, Case{"", "5", true}}) {
    SCOPED_TRACE(std::string(c.filter) + " " + c.purpose);
    EXPECT_EQ(purposeShownByFilter(c.filter, c.purpose), c.shown);
  }
}

}  // namespace
