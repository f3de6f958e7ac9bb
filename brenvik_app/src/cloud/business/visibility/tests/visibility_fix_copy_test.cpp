/*
 * Checks the three static helpers that word a fix: fieldLabel names the changed field, valueText
 * renders its value, and checkId finds the visibility check that a recommendation belongs to. Each
 * test runs a table of cases in English or without any wording, and the first two add a few
 * Persian ones. The input is loosely typed JSON, so many cases hold the wrong type, an unknown key
 * or markup and expect a plain fallback or the text unchanged.
 */
#include "brenvik_app/src/cloud/business/visibility/visibility_fix_copy.h"

#include "brenvik_app/l10n/app_localizations_en.h"
#include "brenvik_app/l10n/app_localizations_fa.h"
#include "brenvik_app/l10n/app_localizations_fa_digits.h"
#include "brenvik_app/src/cloud/business/google/google_hours_compare.h"

#include <gtest/gtest.h>

namespace brenvik::recommendations_testing {
namespace {

const AppLocalizationsEn kEnglish;
const AppLocalizationsFa kPersian;
const AppLocalizationsFaDigits kPersianDigits;

// The entries differ on purpose: a text id with a name, a number id, an id without a name, and an
// id and name holding markup and a bidi control character.
const Json kMenu =
    Json::array({Json{{"item_id", "7"}, {"name", "Sourdough"}}, Json{{"item_id", 8}, {"name", "Numbered"}},
                 Json{{"item_id", "9"}}, Json{{"item_id", "<b>x</b>"}, {"name", "<b>Bold</b> \u202Eevil"}}});

// An "item:" key is looked up by the rest of the key among the menu's ids, so "item:7" gives
// "Sourdough". Other keys come from a fixed set, and an unknown or empty one becomes "Business
// detail".
TEST(VisibilityFixCopyLabel, EachDetailKeyAndMenuItem) {
    struct Case {
        const char* key;
        const char* english;
    };
    for (const Case& item :
         {Case{"about", "Description"}, Case{"cuisine", "Type of food"}, Case{"phone", "Phone number"},
          Case{"address", "Address"}, Case{"hours", "Opening hours"}, Case{"website", "Business website"},
          Case{"colour", "Business detail"}, Case{"", "Business detail"}, Case{"item:7", "Sourdough"},
          // A number id is no text: it does not match.
          Case{"item:8", "Menu item"},
          // A known item without a name, and an unknown one.
          Case{"item:9", "Menu item"}, Case{"item:99", "Menu item"},
          // Markup and bidi marks stay plain characters of the name.
          Case{"item:<b>x</b>", "<b>Bold</b> \u202Eevil"}}) {
        SCOPED_TRACE(item.key);
        EXPECT_EQ(VisibilityFixCopy::fieldLabel(kEnglish, QString::fromUtf8(item.key), kMenu),
                  QString::fromUtf8(item.english));
    }
    // A menu that is not a list is treated as having no matching item.
    EXPECT_EQ(VisibilityFixCopy::fieldLabel(kEnglish, QStringLiteral("item:7"), Json("not a list")),
              QStringLiteral("Menu item"));
    EXPECT_EQ(VisibilityFixCopy::fieldLabel(kPersian, QStringLiteral("hours"), kMenu),
              QStringLiteral("ساعت‌های کاری"));
    EXPECT_EQ(VisibilityFixCopy::fieldLabel(kPersian, QStringLiteral("nothing"), kMenu),
              QStringLiteral("جزئیات کسب‌وکار"));
}

// Opening periods arrive as an array and become one line each; the other JSON types are worded as
// a switch, a number or plain text.
TEST(VisibilityFixCopyValue, ValuesAndOpeningPeriods) {
    struct Case {
        const char* name;
        Json value;
        QString english;
    };
    // Days are numbered from Monday as 1 to Sunday as 7, so [1, 2] reads "Mon, Tue" and [7] reads
    // "Sun".
    const Json weekdays{{"days", Json::array({1, 2})}, {"opens", "09:00"}, {"closes", "17:00"}};
    const Json sunday{{"days", Json::array({7})}, {"opens", "10:30"}, {"closes", "14:00"}};
    const std::vector<Case> cases{
        {"empty list", Json::array(), QStringLiteral("Not set")},
        {"one period", Json::array({weekdays}), QStringLiteral("Mon, Tue: \u206609:00\u201317:00\u2069")},
        {"two periods, others skipped", Json::array({weekdays, "odd", 3, sunday}),
         QStringLiteral("Mon, Tue: \u206609:00\u201317:00\u2069\nSun: \u206610:30\u201314:00\u2069")},
        {"true", true, QStringLiteral("Published, including sitemap and guide for AI assistants")},
        {"false", false, QStringLiteral("Off")},
        {"null", nullptr, QStringLiteral("Not set")},
        {"empty text", "", QStringLiteral("Not set")},
        {"text", "07700 900123", QStringLiteral("07700 900123")},
        {"number", 42, QStringLiteral("42")},
        {"markup", "<img src=x>", QStringLiteral("<img src=x>")},
    };
    // The expected times sit between U+2066 and U+2069, a left-to-right isolate. It keeps
    // "09:00–17:00" in that order inside right-to-left text, and it is there in English too.
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        EXPECT_EQ(VisibilityFixCopy::valueText(kEnglish, item.value), item.english);
    }
    // Persian joins the days with the Arabic comma, the times still inside the isolate.
    const QString persian = VisibilityFixCopy::valueText(kPersian, Json::array({weekdays}));
    // The day names are taken from GoogleHoursText instead of being spelled out, so the two places
    // must agree on them.
    EXPECT_EQ(persian, GoogleHoursText::weekdayName(QStringLiteral("fa"), 1) + QStringLiteral("\u060C ") +
                           GoogleHoursText::weekdayName(QStringLiteral("fa"), 2) +
                           QStringLiteral(": \u206609:00\u201317:00\u2069"));
    EXPECT_EQ(VisibilityFixCopy::valueText(kPersianDigits, false), QStringLiteral("خاموش"));
    EXPECT_EQ(VisibilityFixCopy::valueText(kPersian, Json::array()), QStringLiteral("تنظیم نشده"));
}

// A kind that starts with "scan_" gives the check id by dropping that prefix, so
// "scan_meta_description" becomes "meta_description" even though the fix action points elsewhere.
// Otherwise the fix action decides.
TEST(VisibilityFixCopyCheck, KindBeforeFixAction) {
    struct Case {
        const char* name;
        Json recommendation;
        // No value means that no check belongs to the recommendation, which is not the same as an
        // empty id.
        std::optional<QString> check;
    };
    const std::vector<Case> cases{
        {"scan kind wins", Json{{"kind", "scan_meta_description"}, {"fix_action", "google"}},
         QStringLiteral("meta_description")},
        {"other kind, google", Json{{"kind", "profile"}, {"fix_action", "google"}},
         QStringLiteral("google_connected")},
        {"hours", Json{{"fix_action", "fill_hours"}}, QStringLiteral("hours")},
        {"cuisine", Json{{"fix_action", "fill_cuisine"}}, QStringLiteral("cuisine")},
        {"website", Json{{"fix_action", "enable_website"}}, QStringLiteral("website")},
        {"phone has no check", Json{{"fix_action", "fill_phone"}}, std::nullopt},
        {"neither", Json{{"kind", "other"}}, std::nullopt},
        {"scan_ inside, not first", Json{{"kind", "x_scan_y"}}, std::nullopt},
        {"no object", Json("scan_x"), std::nullopt},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        EXPECT_EQ(VisibilityFixCopy::checkId(item.recommendation), item.check);
    }
}

} // namespace
} // namespace brenvik::recommendations_testing
