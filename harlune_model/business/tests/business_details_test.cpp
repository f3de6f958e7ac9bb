/*
 * Pins the JSON form of BusinessDetails: the exact text it writes, that reading restores what was
 * written, and what reading does with values of the wrong type. The first two tests start from one
 * filled record that has no place and no social links, and add those themselves.
 */
#include "harlune_model/business/business_details.h"

#include <gtest/gtest.h>

using harlune::BusinessDetails;
using harlune::BusinessPhoto;

namespace {

BusinessDetails filled() {
    BusinessDetails details;
    // Given as UTF-16 and expected below as plain UTF-8. The last character lies outside the basic
    // plane and takes two UTF-16 units, so the test also covers joining such a pair.
    details.name = QString::fromUtf16(u"\u06a9\u0627\u0641\u0647 \u0644\u0648\u0646\u0627 \U0001F375");
    details.phone = "020 7946 0000";
    details.email = "hello@luna.test";
    // The line break must come out escaped: in the raw string of the expected text, \n is a
    // backslash and an n.
    details.address = "1 High St\nLeeds";
    details.hours = "9 to 5";
    details.about = "Coffee";
    details.listText = "Latte 3.20";
    details.listPhotos = {"AAAA"};
    details.photos = {{"logo", "BBBB"}, {"outside", "CCCC"}};
    details.improvePhotos = true;
    details.replaceExamples = false;
    return details;
}

} // namespace

// Compares the whole dumped text, not single members, so a moved, renamed or extra key fails the
// test as well as a wrong value.
TEST(BusinessDetails, KeysComeInTheOrderPeersReadThem) {
    struct Case {
        const char* name;
        std::optional<double> lat;
        std::optional<double> lng;
        QList<QPair<QString, QString>> socials;
        const char* tail;
    };
    // `tail` is what should follow the fixed keys. The socials list "x" before "instagram", the
    // reverse of alphabetical order, so a JSON type that sorted its keys would fail here.
    const Case cases[] = {
        {"neither place nor socials", std::nullopt, std::nullopt, {}, ""},
        {"a latitude alone is no place", 51.5, std::nullopt, {}, ""},
        {"a longitude alone is no place", std::nullopt, -1.5, {}, ""},
        {"both coordinates", 53.8, -1.55, {}, R"(,"lat":53.8,"lng":-1.55)"},
        {"socials after the place",
         53.8,
         -1.55,
         {{"x", "@luna"}, {"instagram", "@luna.cafe"}},
         R"(,"lat":53.8,"lng":-1.55,"socials":{"x":"@luna","instagram":"@luna.cafe"})"},
    };
    for (const Case& c : cases) {
        BusinessDetails details = filled();
        details.lat = c.lat;
        details.lng = c.lng;
        details.socials = c.socials;
        EXPECT_EQ(details.toJson().dump(),
                  std::string(R"({"name":"کافه لونا 🍵","phone":"020 7946 0000","email":"hello@luna.test",)"
                              R"("address":"1 High St\nLeeds","hours":"9 to 5","about":"Coffee",)"
                              R"("listText":"Latte 3.20","listPhotos":["AAAA"],)"
                              R"("photos":[{"kind":"logo","data":"BBBB"},{"kind":"outside","data":"CCCC"}],)"
                              R"("improvePhotos":true,"replaceExamples":false)") +
                      c.tail + "}")
            << c.name;
    }
}

// Sets every optional part, because the defaulted comparison covers all fields and a part left
// empty would match even if it were never written.
TEST(BusinessDetails, ReadsBackWhatItWrites) {
    BusinessDetails details = filled();
    details.lat = 53.8;
    details.lng = -1.55;
    details.socials = {{"tiktok", "@luna"}};
    EXPECT_EQ(BusinessDetails::fromJson(details.toJson()), details);
}

// Good and bad values stand side by side, which shows that a bad one does not take its neighbours
// with it.
TEST(BusinessDetails, ReadingSkipsWhatIsMistyped) {
    const BusinessDetails details = BusinessDetails::fromJson(Json::parse(
        R"({"name":7,"phone":"1","listPhotos":["a",3,null],"photos":[{"kind":"logo"},{"kind":"food","data":"D"},
            "x"],"improvePhotos":"yes","lat":51.5,"socials":{"x":"@a","y":null}})"));
    EXPECT_EQ(details.name, "");
    EXPECT_EQ(details.phone, "1");
    EXPECT_EQ(details.listPhotos, QStringList{"a"});
    // The first photo has no "data" and the last entry is no object, so one of three remains.
    EXPECT_EQ(details.photos, (QList<BusinessPhoto>{{"food", "D"}}));
    EXPECT_FALSE(details.improvePhotos);
    // The input has a latitude but no longitude, and so neither is set.
    EXPECT_FALSE(details.lat);
    EXPECT_FALSE(details.lng);
    EXPECT_EQ(details.socials, (QList<QPair<QString, QString>>{{"x", "@a"}}));
}
