/*
 * Checks the JSON of CurrentDetails and of IndexProgress: which keys appear, in what order, and
 * how reading copes with missing or mistyped values. Expected texts are compared in full, so they
 * fix the key order too.
 */
#include "harlune_model/business/current_details.h"
#include "harlune_model/knowledge/index_progress.h"

#include <gtest/gtest.h>

using harlune::CurrentDetails;
using harlune::IndexProgress;

// Unset fields are still written, as empty strings. The nine keys are thus there for a reader
// whether or not anything is known.
TEST(CurrentDetails, WithoutCoordinatesOrSocialsHasExactlyNineKeys) {
    CurrentDetails details;
    details.name = QString::fromUtf16(u"Caf\u00e9 Luna");
    details.listTitle = "Menu";
    details.listCount = 42;
    details.examples = {"Margherita", "Tiramisu"};
    const Json json = details.toJson();
    EXPECT_EQ(json.size(), 9u);
    EXPECT_EQ(
        platform::dumpJson(json),
        R"({"name":"Café Luna","phone":"","email":"","address":"","hours":"","about":"","listTitle":"Menu",)"
        R"("listCount":42,"examples":["Margherita","Tiramisu"]})");
}

TEST(CurrentDetails, CoordinatesAndSocialsOnlyWhenKnown) {
    CurrentDetails details;
    details.lat = 51.5;
    details.lng = -0.12;
    const Json withCoordinates = details.toJson();
    // Nine fixed keys and two coordinates make 11.
    EXPECT_EQ(withCoordinates.size(), 11u);
    EXPECT_EQ(platform::dumpJson(withCoordinates.at("lat")), "51.5");
    EXPECT_FALSE(withCoordinates.contains("socials"));
    details.socials = {{"instagram", "https://instagram.com/luna"},
                       {"facebook", "https://facebook.com/luna"}};
    // "instagram" stays ahead of "facebook" as given; sorted keys would swap them.
    EXPECT_EQ(platform::dumpJson(details.toJson().at("socials")),
              R"({"instagram":"https://instagram.com/luna","facebook":"https://facebook.com/luna"})");
}

// Nothing here may throw. The values cover each kind of leniency: null for a text, a fraction form
// for the count, mixed types among the examples, and a latitude sent as a string next to a valid
// longitude.
TEST(CurrentDetails, FromJsonIsLenient) {
    const CurrentDetails details = CurrentDetails::fromJson(Json::parse(
        R"({"name":"Luna","phone":null,"listCount":3.0,"examples":["a",2,true,null],"lat":"51.5","lng":-0.1,
            "socials":{"x":"https://x.com/luna","tiktok":null}})"));
    EXPECT_EQ(details.name, "Luna");
    EXPECT_EQ(details.phone, "");
    EXPECT_EQ(details.listCount, 3);
    EXPECT_EQ(details.examples, (QStringList{"a", "2", "true", ""}));
    EXPECT_FALSE(details.lat.has_value());
    EXPECT_EQ(details.lng, std::optional<double>(-0.1));
    // An ASSERT, since the next check reads index 1 and must not run on a shorter list.
    ASSERT_EQ(details.socials.size(), 2);
    EXPECT_EQ(details.socials[1], qMakePair(QStringLiteral("tiktok"), QString()));

    // Now the containers themselves have the wrong type: a string for the count and for the list,
    // an array for the links. Each is ignored.
    const CurrentDetails empty =
        CurrentDetails::fromJson(Json::parse(R"({"listCount":"7","examples":"a","socials":[]})"));
    EXPECT_EQ(empty.listCount, 0);
    EXPECT_TRUE(empty.examples.isEmpty());
    EXPECT_TRUE(empty.socials.isEmpty());
    // A JSON string, not an object: looking up members in it finds nothing, so every field keeps
    // its default.
    EXPECT_EQ(CurrentDetails::fromJson(Json("junk")), CurrentDetails());
}

// Fields left at their defaults take part in the comparison too, so empty texts and a zero count
// must also survive the trip.
TEST(CurrentDetails, RoundTrip) {
    CurrentDetails details;
    details.name = "Luna";
    details.hours = "Mon-Fri 9-5";
    details.lat = 51.5;
    details.lng = -0.12;
    details.socials = {{"x", "https://x.com/luna"}};
    EXPECT_EQ(CurrentDetails::fromJson(details.toJson()), details);
}

TEST(IndexProgress, JsonKeysAndLenientReading) {
    const IndexProgress progress{2, 5, "menu.pdf"};
    EXPECT_EQ(platform::dumpJson(progress.toJson()), R"({"done":2,"total":5,"current":"menu.pdf"})");
    EXPECT_EQ(IndexProgress::fromJson(progress.toJson()), progress);
    // The string "2" is no number and reads as 0, 5.0 reads as 5, and the missing name as an empty
    // string.
    EXPECT_EQ(IndexProgress::fromJson(Json::parse(R"({"done":"2","total":5.0})")), (IndexProgress{0, 5, ""}));
}
