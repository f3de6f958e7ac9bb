/*
 * Checks the plain functions behind the details page without a page or an engine: building the
 * record to send, joining texts, map links, coordinate text, the fixed button lists and error
 * sentences. Most tests walk a table of cases and print the case with a failure. typedForm and
 * loadedWithAbout supply the two inputs of detailsToSend, the form as typed and the details as
 * loaded, and the tests vary one or the other.
 */
#include "harlune_ui/ui/setup/business_details_logic.h"

#include "platform/core/user_error.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace harlune::ui {
namespace {

// A form with stray blanks and line ends in several fields, so a test can tell texts that are sent
// exactly as typed from texts that are trimmed.
DetailsForm typedForm() {
    DetailsForm form;
    form.name = QStringLiteral(" Bella ");
    form.phone = QStringLiteral("020 7946 0000 ");
    form.email = QStringLiteral("a@b.example");
    form.address = QStringLiteral("1 High St\n");
    form.hours = QStringLiteral("  Mon–Sat");
    form.about = QStringLiteral("Old about");
    form.listText = QStringLiteral("Pizza – £9\n");
    // Adds an empty entry for each known network, in the key order that the record must keep.
    for (const QString& key : socialNetworkKeys())
        form.socials.append({key, QString()});
    return form;
}

// Loaded details in which just the about text is set, the value detailsToSend compares the typed
// one with.
CurrentDetails loadedWithAbout(const QString& about) {
    CurrentDetails details;
    details.about = about;
    return details;
}

// Compares the whole JSON text and so fixes the key order too. Coordinates appear when both are
// known, and the socials appear when details were loaded.
TEST(BusinessDetailsRecord, JsonKeysAreInTheirOrderAndOptionalOnesComeOnlyWhole) {
    struct Case {
        const char* name;
        std::optional<double> lat;
        std::optional<double> lng;
        bool loaded;
        const char* json;
    };
    // The part that is the same in the cases, except for the about text. improvePhotos is true
    // although typedForm does not set it, so this also fixes the form's default.
    const char* head =
        R"({"name":" Bella ","phone":"020 7946 0000 ","email":"a@b.example","address":"1 High St\n",)"
        R"("hours":"  Mon–Sat","about":"","listText":"Pizza – £9\n","listPhotos":[],"photos":[],)"
        R"("improvePhotos":true,"replaceExamples":false)";
    const QString socials = QStringLiteral(
        R"("socials":{"instagram":"","facebook":"","tiktok":"","x":"","youtube":"","linkedin":""}})");
    // Half a pin counts as no pin: with a latitude of 51.5 and no longitude the record ends right
    // after replaceExamples. A null json marks the loaded case, whose ending is the socials text
    // above.
    const std::vector<Case> cases = {
        {"lat without lng and no load", 51.5, std::nullopt, false, "}"},
        {"lng without lat and no load", std::nullopt, -0.12, false, "}"},
        {"no pin, loaded: every network, even empty", std::nullopt, std::nullopt, true, nullptr},
        {"pin and no load", 51.5, -0.12, false, R"(,"lat":51.5,"lng":-0.12})"},
    };
    for (const Case& c : cases) {
        DetailsForm form = typedForm();
        form.lat = c.lat;
        form.lng = c.lng;
        form.replaceExamples = false;
        // With a load, the typed "Old about" equals the loaded text, so the shared head with its
        // empty about applies unchanged.
        const std::optional<CurrentDetails> loaded =
            c.loaded ? std::optional(loadedWithAbout(QStringLiteral("Old about"))) : std::nullopt;
        // Without a load the about text compares with the empty text, so it goes whole.
        const QString expectedHead =
            c.loaded ? QString::fromUtf8(head)
                     : QString::fromUtf8(head).replace(QStringLiteral(R"("about":"")"),
                                                       QStringLiteral(R"("about":"Old about")"));
        const QString expected =
            c.json ? expectedHead + QString::fromUtf8(c.json) : expectedHead + "," + socials;
        EXPECT_EQ(QString::fromStdString(detailsToSend(form, loaded).toJson().dump()), expected) << c.name;
    }
}

// Photos keep the order in which they were picked, and list photos are reduced to their data. File
// names do not reach the record.
TEST(BusinessDetailsRecord, PhotosKeepTheirOrderAndKindsAndSocialsAreTrimmed) {
    DetailsForm form = typedForm();
    form.listPhotos = {{QString(), "menu1.jpg", "AAA"}, {QString(), "menu2.jpg", "BBB"}};
    form.photos = {{"logo", "logo.png", "LLL"}, {"food", "dish.jpg", "FFF"}};
    // The blanks around the account name must go, although fields such as the name are sent with
    // theirs.
    form.socials[0].second = QStringLiteral("  @bella \n");
    // Details have to be passed as loaded here, because without them the socials are not part of
    // the JSON.
    const BusinessDetails sent = detailsToSend(form, loadedWithAbout(QString()));
    EXPECT_EQ(sent.listPhotos, QStringList({"AAA", "BBB"}));
    ASSERT_EQ(sent.photos.size(), 2);
    EXPECT_EQ(sent.photos[0], (BusinessPhoto{"logo", "LLL"}));
    EXPECT_EQ(sent.photos[1], (BusinessPhoto{"food", "FFF"}));
    ASSERT_EQ(sent.socials.size(), 6);
    EXPECT_EQ(sent.socials[0], (QPair<QString, QString>{"instagram", "@bella"}));
    EXPECT_EQ(sent.socials[5].first, "linkedin");
    const Json json = sent.toJson();
    EXPECT_EQ(json.at("photos").dump(), R"([{"kind":"logo","data":"LLL"},{"kind":"food","data":"FFF"}])");
}

// An about text equal to the loaded one is sent as an empty text. The comparison is exact: one
// added blank makes "Since 1998. " differ from "Since 1998.", and it is then sent whole, blank
// included.
TEST(BusinessDetailsRecord, AboutIsSentOnlyWhenChanged) {
    struct Case {
        const char* typed;
        std::optional<const char*> loaded;
        const char* sent;
    };
    // An empty optional means that nothing was loaded, which is not the same as loaded details
    // with an empty about text. A field the user cleared is sent as the empty text too.
    const std::vector<Case> cases = {
        {"Since 1998.", "Since 1998.", ""},
        {"Since 1998. ", "Since 1998.", "Since 1998. "},
        {"", std::nullopt, ""},
        {"", "Since 1998.", ""},
        {"New words", "", "New words"},
    };
    for (const Case& c : cases) {
        DetailsForm form = typedForm();
        form.about = QString::fromUtf8(c.typed);
        std::optional<CurrentDetails> loaded;
        if (c.loaded)
            loaded = loadedWithAbout(QString::fromUtf8(*c.loaded));
        EXPECT_EQ(detailsToSend(form, loaded).about, QString::fromUtf8(c.sent)) << c.typed;
    }
}

// Both parts are trimmed, and the line break is put in only when both have something left, so
// neither a leading nor a trailing empty line can appear.
TEST(BusinessDetailsText, PartsAreTrimmedAndJoinedOnANewLine) {
    struct Case {
        const char* current;
        const char* added;
        const char* joined;
    };
    // For example "Pasta – £8" and a tab, "Pizza – £9" and a line end give two clean lines, while
    // two blank parts give an empty text. The Persian case shows that the rule does not depend on
    // the script.
    const std::vector<Case> cases = {
        {"", "  Pizza – £9 ", "Pizza – £9"},
        {" Pasta – £8\n", "", "Pasta – £8"},
        {"Pasta – £8", "\tPizza – £9\n", "Pasta – £8\nPizza – £9"},
        {"  ", " \n ", ""},
        {"پیتزا", "  کباب ", "پیتزا\nکباب"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(joinedOnNewLine(QString::fromUtf8(c.current), QString::fromUtf8(c.added)),
                  QString::fromUtf8(c.joined))
            << c.current << "|" << c.added;
}

// A whole pin wins over the address. With one coordinate missing, the link searches for the
// address instead.
TEST(BusinessDetailsMap, CheckLinksGoToThePinOrSearchTheAddress) {
    struct Case {
        const char* address;
        std::optional<double> lat;
        std::optional<double> lng;
        const char* url;
    };
    // The address is trimmed and encoded for a query: spaces become plus signs, a comma becomes
    // %2C, and an ampersand becomes %26 because a bare one would start a new parameter. Whole
    // degrees keep a decimal place, so 52 is written as 52.0.
    const std::vector<Case> cases = {
        {"", 51.5, -0.1, "https://www.openstreetmap.org/?mlat=51.5&mlon=-0.1#map=18/51.5/-0.1"},
        {"x", 52.0, 13.0, "https://www.openstreetmap.org/?mlat=52.0&mlon=13.0#map=18/52.0/13.0"},
        {"x", 35.6891975, 51.3889736,
         "https://www.openstreetmap.org/?mlat=35.6891975&mlon=51.3889736#map=18/35.6891975/51.3889736"},
        {"  1 High St, London  ", std::nullopt, std::nullopt,
         "https://www.google.com/maps/search/?api=1&query=1+High+St%2C+London"},
        {"1 High St", 51.5, std::nullopt, "https://www.google.com/maps/search/?api=1&query=1+High+St"},
        {"خیابان ولیعصر & co", std::nullopt, std::nullopt,
         "https://www.google.com/maps/search/"
         "?api=1&query=%D8%AE%DB%8C%D8%A7%D8%A8%D8%A7%D9%86+%D9%88%D9%84%DB%8C"
         "%D8%B9%D8%B5%D8%B1+%26+co"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mapCheckUrl(QString::fromUtf8(c.address), c.lat, c.lng), QString::fromUtf8(c.url)) << c.url;
}

// The text must give back exactly the same double, with no more digits than that needs and with at
// least one decimal place.
TEST(BusinessDetailsMap, CoordinatesAreTheShortestTextThatReadsBack) {
    EXPECT_EQ(coordinateText(0.0), "0.0");
    EXPECT_EQ(coordinateText(-0.5), "-0.5");
    // The sum is not the double nearest to 0.3, so the shorter "0.3" would read back as a
    // different number; all 17 digits are needed.
    EXPECT_EQ(coordinateText(0.1 + 0.2), "0.30000000000000004");
    EXPECT_EQ(coordinateText(180.0), "180.0");
    // Small values are written out in plain decimals, not with an exponent.
    EXPECT_EQ(coordinateText(1e-7), "0.0000001");
}

// Fixes the order as well as the content, because the buttons follow these lists and the record's
// socials are in the network order.
TEST(BusinessDetailsKinds, KindsAndNetworksAreInTheirButtonOrder) {
    QStringList kinds;
    QStringList labels;
    for (const PhotoKind& kind : businessPhotoKinds()) {
        kinds << kind.kind;
        labels << kind.label;
    }
    EXPECT_EQ(kinds,
              QStringList({"outside", "inside", "tables", "food", "products", "team", "logo", "other"}));
    EXPECT_EQ(labels, QStringList({"Outside", "Inside", "Tables & seating", "Food & drinks", "Products",
                                   "Team", "Logo", "Other"}));
    EXPECT_EQ(socialNetworkKeys(),
              QStringList({"instagram", "facebook", "tiktok", "x", "youtube", "linkedin"}));
    EXPECT_EQ(photoKindLabel("tables"), "Tables & seating");
    // An unknown kind is shown by its own key, so a label is never empty for it.
    EXPECT_EQ(photoKindLabel("unknown"), "unknown");
}

// The text of a UserError is meant for the user and passes through. Other exceptions, such as a
// database error, are replaced by a general sentence so that technical details do not reach the
// page.
TEST(BusinessDetailsFailures, OnlyTheSystemsOwnSentencesAreShown) {
    EXPECT_EQ(failureSentence(platform::UserError("The engine is busy.")), "The engine is busy.");
    EXPECT_EQ(failureSentence(std::runtime_error("sqlite: disk I/O error")),
              "Something went wrong. Please try again.");
    // A sentence of blanks counts as none, since the page would otherwise show an empty error.
    EXPECT_EQ(failureSentence(platform::UserError("  ")), "Something went wrong. Please try again.");
}

} // namespace
} // namespace harlune::ui
