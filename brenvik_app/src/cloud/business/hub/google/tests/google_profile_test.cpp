/*
 * Pins how a Google profile answer is read, what request path and body are built, which links and
 * failures are accepted, and which English and Persian words are shown. Answers are built in
 * memory as Json and go through the fromJson readers. The resulting GoogleProfile then feeds the
 * google_words functions, so a changed reading rule can also shift the texts expected further
 * down. The tests share just two constants and the profileOf helper and keep no mutable state, so
 * they can run in any order.
 */
#include "brenvik_app/src/cloud/business/hub/google/google_profile.h"
#include "brenvik_app/src/cloud/business/hub/google/google_words.h"
#include "brenvik_app/src/cloud/purchase/shown_failure.h"
#include "brenvik_environment/api_exception.h"
#include "platform/core/user_error.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace brenvik {
namespace {

// U+2066 starts a left-to-right isolate and U+2069 ends it. Both are invisible when printed, so an
// expected text that lacks them can look identical to the actual one and still fail the
// comparison.
const QChar kOpen(0x2066);
const QChar kClose(0x2069);

// A slash or question mark in the tenant must not split the path or start a query, so "a b/c?d"
// becomes "a%20b%2Fc%3Fd", with the space as %20 and not as a plus. Characters outside ASCII are
// escaped byte by byte in UTF-8, which turns the single letter é into %C3%A9, while ~, - and .
// stay as they are.
TEST(GoogleProfilePath, EncodesTheTenantAsAUriComponent) {
    const struct {
        QString tenant;
        const char* path;
    } cases[] = {
        {QStringLiteral("biz_bakery"), "/api/t/biz_bakery/google-profile"},
        {QStringLiteral("a b/c?d"), "/api/t/a%20b%2Fc%3Fd/google-profile"},
        {QStringLiteral("café~-."), "/api/t/caf%C3%A9~-./google-profile"},
        {QStringLiteral(".."), "/api/t/../google-profile"},
    };
    for (const auto& one : cases)
        EXPECT_EQ(googleProfilePath(one.tenant), QLatin1String(one.path)) << one.tenant.toStdString();
}

// A listing is read leniently inside an object but strictly about being one: absent fields become
// empty strings, while a value that is not an object throws.
TEST(GoogleListing, ReadsMissingTitleAndAddressAsEmptyAndRefusesNonObjects) {
    const GoogleListing bare = GoogleListing::fromJson(Json{{"name", "locations/7"}});
    EXPECT_EQ(bare.name, QStringLiteral("locations/7"));
    EXPECT_TRUE(bare.title.isEmpty());
    EXPECT_TRUE(bare.address.isEmpty());
    // A numeric name is turned into text here, 12 giving "12". The same field inside a whole
    // profile answer is stricter, where a name of 7 makes GoogleProfile::fromJson throw.
    const GoogleListing full =
        GoogleListing::fromJson(Json{{"name", 12}, {"title", "Cafe"}, {"address", "1 Road"}});
    EXPECT_EQ(full.name, QStringLiteral("12"));
    EXPECT_EQ(full.address, QStringLiteral("1 Road"));
    // A bare string, an array and null each have to end in a UserError. The dumped value in the
    // message tells which of the three failed.
    for (const Json& bad : {Json("locations/7"), Json::array(), Json(nullptr)})
        EXPECT_THROW(GoogleListing::fromJson(bad), platform::UserError) << bad.dump();
}

// The two kinds of flag have opposite defaults. enabled and managerWaiting need a real true, so
// "true" and 1 leave them off; the publish flags need a real false, so "no", 0 and null leave them
// on. An answer that is not an object counts as an empty one and does not throw, unlike in
// GoogleListing::fromJson.
TEST(GoogleProfileRecord, OnlyTheLiteralTrueSetsAFlagAndPublishingStaysOnUnlessFalse) {
    const struct {
        const char* name;
        Json answer;
        bool enabled;
        bool managerWaiting;
        bool publishWebsite;
        bool publishOrdering;
    } cases[] = {
        {"absent", Json::object(), false, false, true, true},
        {"null", Json{{"enabled", nullptr}, {"publish_website", nullptr}, {"publish_ordering", nullptr}},
         false, false, true, true},
        {"strings", Json{{"enabled", "true"}, {"manager_waiting", "true"}, {"publish_website", "no"}}, false,
         false, true, true},
        {"numbers", Json{{"enabled", 1}, {"manager_waiting", 1}, {"publish_ordering", 0}}, false, false, true,
         true},
        {"literals",
         Json{{"enabled", true},
              {"manager_waiting", true},
              {"publish_website", false},
              {"publish_ordering", false}},
         true, true, false, false},
        {"not an object", Json("nonsense"), false, false, true, true},
    };
    for (const auto& one : cases) {
        const GoogleProfile profile = GoogleProfile::fromJson(one.answer);
        EXPECT_EQ(profile.enabled, one.enabled) << one.name;
        EXPECT_EQ(profile.managerWaiting, one.managerWaiting) << one.name;
        EXPECT_EQ(profile.publishWebsite, one.publishWebsite) << one.name;
        EXPECT_EQ(profile.publishOrdering, one.publishOrdering) << one.name;
    }
}

// Flags of the wrong type fall back to their default, but text and container fields of the wrong
// type reject the whole answer. preview has to be an object and website_options an array, so each
// is tried with the other's shape and with a plain string.
TEST(GoogleProfileRecord, WrongJsonTypesFailTheRead) {
    const struct {
        const char* key;
        Json value;
    } cases[] = {
        {"manager_email", Json(3)},         {"manager_video_url", Json(true)},
        {"status", Json::object()},         {"last_error", Json::array()},
        {"website_choice", Json(1)},        {"preview", Json::array()},
        {"preview", Json("FOOD_ORDERING")}, {"website_options", Json::object()},
        {"website_options", Json("site")},  {"listing", Json{{"name", 7}}},
    };
    // Each answer holds a single key, so a throw can come from no other field than the one named
    // in the message.
    for (const auto& one : cases)
        EXPECT_THROW(GoogleProfile::fromJson(Json{{one.key, one.value}}), platform::UserError)
            << one.key << " " << one.value.dump();
    // Null is as good as absent, and a listing of another shape is only ignored.
    const GoogleProfile loose = GoogleProfile::fromJson(Json{{"manager_email", nullptr},
                                                             {"preview", nullptr},
                                                             {"website_options", nullptr},
                                                             {"website_choice", nullptr},
                                                             {"listing", "locations/1"}});
    EXPECT_TRUE(loose.managerEmail.isEmpty());
    EXPECT_FALSE(loose.hasListing());
    EXPECT_TRUE(loose.listingTitle.isEmpty());
    // A null choice leaves the optional unset instead of holding an empty string, which keeps "no
    // choice" apart from a chosen key.
    EXPECT_FALSE(loose.websiteChoice.has_value());
}

// The gate is applied while reading: hoursSyncEnabled and performanceEnabled are already false in
// the record when enabled or api_approved is missing or false, whatever the answer says about the
// feature itself.
TEST(GoogleProfileRecord, FeatureFlagsNeedTheServiceEnabledAndApproved) {
    const Json hoursOnly{{"enabled", true}, {"api_approved", true}, {"hours_sync_enabled", true}};
    EXPECT_TRUE(GoogleProfile::fromJson(hoursOnly).hoursSyncEnabled);
    // Being enabled and approved turns on nothing by itself; without performance_enabled in the
    // answer the figures stay off.
    EXPECT_FALSE(GoogleProfile::fromJson(hoursOnly).performanceEnabled);
    Json unapproved = hoursOnly;
    // Both feature flags are true in this copy, so the withdrawn approval alone has to switch them
    // off.
    unapproved["api_approved"] = false;
    unapproved["performance_enabled"] = true;
    EXPECT_FALSE(GoogleProfile::fromJson(unapproved).hoursSyncEnabled);
    EXPECT_FALSE(GoogleProfile::fromJson(unapproved).performanceEnabled);
    EXPECT_FALSE(
        GoogleProfile::fromJson(Json{{"api_approved", true}, {"hours_sync_enabled", true}}).hoursSyncEnabled);
}

// A preview value that is not a string is kept as text, so the number 3 reads "3". Among the
// website options only objects are kept: the four entries include the bare string "food", which is
// dropped, leaving three.
TEST(GoogleProfileRecord, PreviewValuesAndWebsiteOptionsAreReadAsText) {
    const GoogleProfile profile = GoogleProfile::fromJson(
        Json{{"preview", Json{{"FOOD_ORDERING", "https://o.example/"}, {"FOOD_TAKEOUT", 3}}},
             {"website_options",
              Json::array({Json{{"key", "site"}, {"url", "https://s.example/"}, {"label", "Site"}}, "food",
                           Json{{"key", "food"}}, Json{{"key", "own"}, {"url", "https://own.example/"}}})}});
    ASSERT_EQ(profile.preview.size(), 2u);
    EXPECT_EQ(profile.previewLink("FOOD_ORDERING"), QStringLiteral("https://o.example/"));
    EXPECT_EQ(profile.previewLink("FOOD_TAKEOUT"), QStringLiteral("3"));
    EXPECT_FALSE(profile.previewHas("FOOD_DELIVERY"));
    // A fatal assertion, because the lines below index into the vector and would read past its end
    // if fewer options came back. The dropped string also moves the later entries up, so index 1
    // is the object with the key "food".
    ASSERT_EQ(profile.websiteOptions.size(), 3u);
    EXPECT_EQ(profile.websiteOptions[0].label, QStringLiteral("Site"));
    // A missing url or label never reads "null": the url is empty and the label falls back to the url.
    EXPECT_EQ(profile.websiteOptions[1].key, QStringLiteral("food"));
    EXPECT_EQ(profile.websiteOptions[1].url, QString());
    // The fallback takes whatever the url is, so with neither field given the label ends up empty
    // too.
    EXPECT_EQ(profile.websiteOptions[1].label, QString());
    EXPECT_EQ(profile.websiteOptions[2].label, QStringLiteral("https://own.example/"));
}

// Reading neither shortens nor filters text. The title carries the direction overrides U+202E and
// U+202D, and they have to reach the status line unchanged.
TEST(GoogleProfileRecord, HugeAndBidiLadenValuesAreReadAsTheyCame) {
    const std::string huge = "https://video.example/" + std::string(10'000, 'a');
    const QString bidi = QStringLiteral("Cafe\u202E..\u202Dx");
    const GoogleProfile profile =
        GoogleProfile::fromJson(Json{{"manager_video_url", huge},
                                     {"status", "ready"},
                                     {"listing", Json{{"name", "../../x"}, {"title", bidi.toStdString()}}}});
    // The address is plain ASCII, so its bytes and its QString units agree: 22 for the start plus
    // 10,000 letters makes 10,022.
    EXPECT_EQ(profile.managerVideoUrl.size(), qsizetype(huge.size()));
    EXPECT_EQ(profile.listingName, QStringLiteral("../../x"));
    // Passing no hours state and a null warning pointer is allowed, for callers that want only the
    // line.
    EXPECT_EQ(google_words::statusLine(QStringLiteral("en"), profile, {}, nullptr),
              QStringLiteral("“") + bidi + QStringLiteral("”: Ready to put on Google."));
    // A listing name of any shape goes into the body, not the path.
    EXPECT_EQ(googleListingBody(profile.listingName, true, true, std::nullopt)["listing"], "../../x");
    EXPECT_TRUE(isConsentLink(QString::fromStdString(huge)));
}

// Keys are compared exactly, so "Food" does not match "food" and the first option, "site", is
// taken. The result is always one of the offered options: with an empty list there is none, even
// though the answer names a choice.
TEST(GoogleProfileRecord, TheSelectedWebsiteOptionFallsBackToTheFirst) {
    const Json options = Json::array({Json{{"key", "site"}}, Json{{"key", "food"}}});
    const struct {
        const char* name;
        Json profile;
        std::optional<QString> selected;
    } cases[] = {
        {"a known choice", Json{{"website_options", options}, {"website_choice", "food"}},
         QStringLiteral("food")},
        {"a choice matching no key exactly", Json{{"website_options", options}, {"website_choice", "Food"}},
         QStringLiteral("site")},
        {"an unknown choice", Json{{"website_options", options}, {"website_choice", "gone"}},
         QStringLiteral("site")},
        {"no choice", Json{{"website_options", options}}, QStringLiteral("site")},
        {"no options", Json{{"website_choice", "food"}}, std::nullopt},
    };
    for (const auto& one : cases)
        EXPECT_EQ(GoogleProfile::fromJson(one.profile).websiteKey(), one.selected) << one.name;
}

// hoursSyncOn and performanceOn follow the same gate as the stored flags. One condition is
// withdrawn at a time, with the other put back first, so each check fails for a single reason.
TEST(GoogleProfileRecord, HoursAndFiguresCountOnlyWhenEnabledAndApproved) {
    Json answer{{"enabled", true},
                {"api_approved", true},
                {"hours_sync_enabled", true},
                {"performance_enabled", true}};
    EXPECT_TRUE(GoogleProfile::fromJson(answer).hoursSyncOn());
    EXPECT_TRUE(GoogleProfile::fromJson(answer).performanceOn());
    answer["api_approved"] = false;
    EXPECT_FALSE(GoogleProfile::fromJson(answer).hoursSyncOn());
    answer["api_approved"] = true;
    answer["enabled"] = false;
    EXPECT_FALSE(GoogleProfile::fromJson(answer).performanceOn());
}

// The source profile has every affected field filled in, so a value that is empty or false
// afterwards was cleared and not merely absent from the start.
TEST(GoogleProfileRecord, ChoosingAgainKeepsOnlyTheManagerThePublicationAndThePreview) {
    const GoogleProfile chosen =
        GoogleProfile::fromJson(Json{{"enabled", true},
                                     {"api_approved", true},
                                     {"connected", true},
                                     {"status", "up_to_date"},
                                     {"manager_email", "m@x.example"},
                                     {"manager_video_url", "https://v.example/"},
                                     {"listing", Json{{"name", "locations/1"}, {"title", "Cafe"}}},
                                     {"last_error", "old"},
                                     {"publish_website", false},
                                     {"publish_ordering", true},
                                     {"website_choice", "site"},
                                     {"website_options", Json::array({Json{{"key", "site"}}})},
                                     {"preview", Json{{"FOOD_ORDERING", "https://o"}}},
                                     {"hours_sync_enabled", true},
                                     {"performance_enabled", true}});
    const GoogleProfile local = chosen.choosingAgain();
    EXPECT_TRUE(local.enabled);
    EXPECT_TRUE(local.connected);
    EXPECT_FALSE(local.managerWaiting);
    EXPECT_FALSE(local.apiApproved);
    // The status is set and not carried over: "up_to_date" becomes "choose_listing", which
    // statusText words as "Connected. Choose your listing."
    EXPECT_EQ(local.status, QStringLiteral("choose_listing"));
    EXPECT_FALSE(local.hasListing());
    EXPECT_TRUE(local.lastError.isEmpty());
    EXPECT_FALSE(local.websiteChoice.has_value());
    EXPECT_TRUE(local.websiteOptions.empty());
    // Clearing apiApproved already closes the gate for hours, although hours_sync_enabled was true
    // in the answer.
    EXPECT_FALSE(local.hoursSyncOn());
    EXPECT_EQ(local.managerEmail, QStringLiteral("m@x.example"));
    EXPECT_EQ(local.managerVideoUrl, QStringLiteral("https://v.example/"));
    // false differs from the default of true, so this proves the setting was copied and not just
    // reset.
    EXPECT_FALSE(local.publishWebsite);
    EXPECT_TRUE(local.publishOrdering);
    EXPECT_TRUE(local.previewHas("FOOD_ORDERING"));
}

TEST(GoogleListingBody, SendsTheWebsiteChoiceOnlyWhenThereIsOne) {
    // Without a choice the website_choice key is left out entirely, not sent as null. The extra
    // parentheses around the expected value are needed because the macro would otherwise split its
    // arguments at the commas inside the braces.
    EXPECT_EQ(googleListingBody(QStringLiteral("locations/1"), true, false, std::nullopt),
              (Json{{"listing", "locations/1"}, {"website", true}, {"ordering", false}}));
    EXPECT_EQ(
        googleListingBody(QStringLiteral("locations/1"), false, true, QStringLiteral("food")),
        (Json{
            {"listing", "locations/1"}, {"website", false}, {"ordering", true}, {"website_choice", "food"}}));
}

TEST(ConsentLink, OnlyHttpsOrLoopbackHttpIsOpened) {
    const struct {
        QString url;
        bool opened;
    } cases[] = {
        {QStringLiteral("https://accounts.google.com/o/oauth2/auth?x=1"), true},
        {QStringLiteral("http://127.0.0.1:8123/google/consent?token=a"), true},
        {QStringLiteral("http://localhost:9/consent"), true},
        {QStringLiteral("http://[::1]:9/consent"), true},
        {QStringLiteral("http://accounts.google.com/"), false},
        {QStringLiteral("http://127.0.0.1.evil.example/"), false},
        {QStringLiteral("javascript:alert(1)"), false},
        {QStringLiteral("file:///etc/passwd"), false},
        {QStringLiteral("https://"), false},
        {QString(), false},
        {QStringLiteral("not a link"), false},
    };
    for (const auto& one : cases)
        EXPECT_EQ(isConsentLink(one.url), one.opened) << one.url.toStdString();
}

// Both the exception type and its code have to fit. The status is 402 in every ApiException here,
// so it cannot decide the answer, and a UserError whose text is "wallet_exhausted" does not count.
// An unrelated exception gives false instead of escaping from needsTopUp.
TEST(GoogleTopUp, OnlyTheWalletAndAiCapCodesAskForATopUp) {
    const struct {
        const char* name;
        std::exception_ptr failure;
        bool topUp;
    } cases[] = {
        {"ai_cap_reached", std::make_exception_ptr(ApiException(402, QStringLiteral("ai_cap_reached"), {})),
         true},
        {"wallet_exhausted",
         std::make_exception_ptr(ApiException(402, QStringLiteral("wallet_exhausted"), {})), true},
        {"another code", std::make_exception_ptr(ApiException(402, QStringLiteral("payment_required"), {})),
         false},
        {"not an ApiException",
         std::make_exception_ptr(platform::UserError(QStringLiteral("wallet_exhausted"))), false},
        {"not even a user error", std::make_exception_ptr(std::runtime_error("ai_cap_reached")), false},
    };
    for (const auto& one : cases)
        EXPECT_EQ(needsTopUp(one.failure), one.topUp) << one.name;
}

// Since absent fields are read as defaults, the word tests below can name just the fields their
// text depends on.
GoogleProfile profileOf(const Json& answer) {
    return GoogleProfile::fromJson(answer);
}

// An unknown status reads as "Not connected." For "error" the server's own message is shown,
// unless it is missing or only blanks, when the general refusal takes its place.
TEST(GoogleWords, StatusTextsByStatus) {
    const struct {
        const char* status;
        const char* lastError;
        const char* english;
    } cases[] = {
        {"choose_listing", nullptr, "Connected. Choose your listing."},
        {"ready", nullptr, "Ready to put on Google."},
        {"up_to_date", nullptr, "On Google Maps and kept up to date."},
        {"waiting_for_google", nullptr, "Google is busy. Brenvik tries again within the hour."},
        {"needs_reconnect", nullptr, "Google asks you to connect again."},
        {"error", "Google wants a verified phone.", "Google wants a verified phone."},
        {"error", "   ", "Google refused the change."},
        {"error", nullptr, "Google refused the change."},
        {"something_new", nullptr, "Not connected."},
    };
    for (const auto& one : cases) {
        Json answer{{"status", one.status}};
        // A null pointer in the table means the key is left out of the answer, not sent as null.
        if (one.lastError)
            answer["last_error"] = one.lastError;
        EXPECT_EQ(google_words::statusText(QStringLiteral("en"), profileOf(answer)),
                  QString::fromUtf8(one.english))
            << one.status;
    }
    EXPECT_EQ(google_words::statusText(QStringLiteral("fa"), profileOf(Json{{"status", "ready"}})),
              QStringLiteral("آمادهٔ قرار گرفتن در گوگل."));
}

// The hours state matters only while hours sync is on. A conflict then shortens the line to "On
// Google Maps" without a full stop, because the warning continues the sentence after it. An
// unknown state also drops "and kept up to date" but keeps the full stop and gives no warning.
TEST(GoogleWords, TheStatusLineWarnsAboutHoursOnlyWhenTheyConflict) {
    const Json upToDate{{"enabled", true},
                        {"api_approved", true},
                        {"status", "up_to_date"},
                        {"hours_sync_enabled", true},
                        {"listing", Json{{"name", "l"}, {"title", "Cafe"}}}};
    const struct {
        const char* name;
        Json profile;
        const char* hours;
        const char* line;
        const char* warning;
    } cases[] = {
        {"conflict", upToDate, "conflict", "“Cafe”: On Google Maps", " · opening hours need your check"},
        {"hours not known yet", upToDate, "", "“Cafe”: On Google Maps.", ""},
        {"hours up to date", upToDate, "up_to_date", "“Cafe”: On Google Maps and kept up to date.", ""},
        {"hours sync off",
         Json{{"status", "up_to_date"}, {"listing", Json{{"name", "l"}, {"title", "Cafe"}}}}, "conflict",
         "“Cafe”: On Google Maps and kept up to date.", ""},
        {"ready", Json{{"status", "ready"}, {"listing", Json{{"name", "l"}, {"title", "Cafe"}}}}, "conflict",
         "“Cafe”: Ready to put on Google.", ""},
    };
    for (const auto& one : cases) {
        // Starts out filled so that the cases without a warning prove statusLine empties the
        // string instead of leaving it untouched.
        QString warning = QStringLiteral("stale");
        // The expected line is decoded as UTF-8 because of its curly quotes; the hours state is
        // plain ASCII, so Latin-1 is enough.
        EXPECT_EQ(google_words::statusLine(QStringLiteral("en"), profileOf(one.profile),
                                           QLatin1String(one.hours), &warning),
                  QString::fromUtf8(one.line))
            << one.name;
        EXPECT_EQ(warning, QString::fromUtf8(one.warning)) << one.name;
    }
    QString warning;
    EXPECT_EQ(google_words::statusLine(QStringLiteral("fa"), profileOf(upToDate), QStringLiteral("conflict"),
                                       &warning),
              QStringLiteral("«Cafe»: در نقشه\u200Cهای گوگل"));
    EXPECT_EQ(warning, QStringLiteral(" ، ساعت\u200Cهای کاری نیاز به بررسی شما دارد"));
}

TEST(GoogleWords, OrderingAndPublishWordsFollowTheProfile) {
    // The names come out in a fixed order, whatever the order of the preview: table bookings are
    // given first here but are listed last, after order online, delivery and collection.
    const GoogleProfile all = profileOf(Json{{"preview", Json{{"DINING_RESERVATION", "r"},
                                                              {"FOOD_ORDERING", "o"},
                                                              {"FOOD_DELIVERY", "d"},
                                                              {"FOOD_TAKEOUT", "t"}}}});
    EXPECT_EQ(google_words::orderingOnText(QStringLiteral("en"), all),
              QStringLiteral("Customers can order from your Google listing: order online, delivery, "
                             "collection, table bookings."));
    // Only the links present in the preview are named, two here, and the Persian text joins them
    // with its own comma.
    EXPECT_EQ(
        google_words::orderingOnText(
            QStringLiteral("fa"),
            profileOf(Json{{"preview", Json{{"FOOD_ORDERING", "o"}, {"FOOD_TAKEOUT", "t"}}}})),
        QStringLiteral("مشتریان می\u200Cتوانند از صفحهٔ گوگل شما سفارش دهند: سفارش آنلاین، تحویل حضوری."));
    const struct {
        bool website;
        bool ordering;
        const char* what;
    } cases[] = {
        {true, true, "your website address and ordering links"},
        {false, true, "your ordering links"},
        {true, false, "your website address"},
    };
    for (const auto& one : cases)
        EXPECT_EQ(google_words::publishWhat(
                      QStringLiteral("en"),
                      profileOf(Json{{"publish_website", one.website}, {"publish_ordering", one.ordering}})),
                  QLatin1String(one.what));
    // The middle of the sentence is the same phrase as in the last row above, so rewording it
    // there changes this text as well.
    EXPECT_EQ(google_words::publishBody(QStringLiteral("en"),
                                        profileOf(Json{{"publish_website", true},
                                                       {"publish_ordering", false},
                                                       {"listing", Json{{"name", "l"}, {"title", "Cafe"}}}})),
              QStringLiteral("Brenvik changes only your website address on “Cafe”, and keeps them up to "
                             "date. Nothing else on your listing changes."));
}

// The rating is not rounded or padded: 4 stays "4" and the string "4.8" is accepted as it is. A
// missing count reads as 0 reviews, but a missing rating gives "No rating yet" even when 3 reviews
// are counted. A count of 1 takes the singular.
TEST(GoogleWords, TheRatingLineCountsReviewsAndShowsTheRatingAsItCame) {
    const struct {
        // "faDigits" asks for Persian words with Persian digits, so 4.5 becomes ۴٫۵ with its own
        // decimal sign, and each number is wrapped in an isolate to keep its order within
        // right-to-left text.
        const char* wording;
        Json analysis;
        QString line;
    } cases[] = {
        {"en", Json{{"rating", 4.5}, {"rating_count", 1}}, QStringLiteral("Google rating: 4.5 (1 review)")},
        {"en", Json{{"rating", "4.8"}, {"rating_count", 120}},
         QStringLiteral("Google rating: 4.8 (120 reviews)")},
        {"en", Json{{"rating", 4}}, QStringLiteral("Google rating: 4 (0 reviews)")},
        {"en", Json{{"rating_count", 3}}, QStringLiteral("No rating yet")},
        {"faDigits", Json{{"rating", 4.5}, {"rating_count", 12}},
         QStringLiteral("امتیاز گوگل: ") + kOpen + "۴٫۵" + kClose + " (" + kOpen + "۱۲" + kClose + " نظر)"},
        {"fa", Json::object(), QStringLiteral("هنوز امتیازی ثبت نشده")},
    };
    for (const auto& one : cases)
        EXPECT_EQ(google_words::ratingLine(QLatin1String(one.wording), one.analysis), one.line)
            << one.analysis.dump();
}

// In a right-to-left sentence the dots, hyphen and @ of an address could be displayed out of
// order, so the Persian texts wrap it in an isolate. The English text takes it bare. The letters
// and digits of the address are left alone even under "faDigits".
TEST(GoogleWords, TheManagerAddressStaysLatinAndIsolated) {
    const QString email = QStringLiteral("maps-manager@brenvik.example");
    EXPECT_EQ(google_words::managerStepFour(QStringLiteral("en"), email),
              QStringLiteral("Enter ") + email +
                  ". Choose Manager, then Invite. Keep your own account as owner.");
    const QString persian = google_words::managerStepFour(QStringLiteral("faDigits"), email);
    // Only the start is compared: the Persian sentence opens with the isolated address, and its
    // remaining wording can change without failing here.
    EXPECT_TRUE(persian.startsWith(kOpen + email + kClose)) << persian.toStdString();
    EXPECT_EQ(google_words::managerEmailLine(QStringLiteral("fa"), email),
              QStringLiteral("ایمیل: ") + kOpen + email + kClose);
}

} // namespace
} // namespace brenvik
