/*
 * Checks the fix count sentence and the date text against fixed expected strings in English and in
 * the two Persian wordings. The date depends on the local day, so the tests that expect a real
 * date first put the process in a known time zone with a guard object, which must be made before
 * the first date call and outlive the last. The tests with many cases walk a table and print the
 * failing input.
 */
#include "brenvik_app/src/cloud/business/visibility/visibility_texts.h"

#include "brenvik_app/l10n/app_localizations_en.h"
#include "brenvik_app/l10n/app_localizations_fa.h"
#include "brenvik_app/l10n/app_localizations_fa_digits.h"

#include <gtest/gtest.h>

#include <ctime>

namespace brenvik {
namespace {

const AppLocalizationsEn kTextsEnglish;
const AppLocalizationsFa kTextsPersian;
const AppLocalizationsFaDigits kTextsPersianDigits;

// The process on one time zone while it lives; the zone it had comes back afterwards.
class VisibilityZone {
public:
    // Both initialisers read the old state before the body overwrites it. `_had` is kept apart
    // from `_zone` because qgetenv gives an empty array both for an unset variable and for one set
    // to nothing.
    explicit VisibilityZone(const char* zone)
        : _had(qEnvironmentVariableIsSet("TZ"))
        , _zone(qgetenv("TZ")) {
        qputenv("TZ", zone);
        // The C library takes up the new TZ only through this call; a plain change of the variable
        // could leave local times on the earlier zone.
        tzset();
    }
    ~VisibilityZone() {
        if (_had)
            qputenv("TZ", _zone);
        else
            qunsetenv("TZ");
        tzset();
    }
    // A copy would put the old zone back a second time, perhaps in the middle of another guard's
    // life.
    VisibilityZone(const VisibilityZone&) = delete;
    VisibilityZone& operator=(const VisibilityZone&) = delete;

private:
    bool _had = false;
    QByteArray _zone;
};

TEST(VisibilityFixCountText, EnglishCounts) {
    // 21 shows that the singular is chosen by the whole number being 1, not by its last digit.
    const std::pair<qint64, QString> cases[] = {
        {0, QStringLiteral("No fixes needed right now")},
        {1, QStringLiteral("1 thing to fix")},
        {2, QStringLiteral("2 things to fix")},
        {21, QStringLiteral("21 things to fix")},
    };
    for (const auto& [count, expected] : cases)
        EXPECT_EQ(visibilityFixCountText(kTextsEnglish, count), expected) << count;
}

TEST(VisibilityFixCountText, PersianHasNoSingular) {
    const QString phrase = QStringLiteral(" مورد برای اصلاح");
    EXPECT_EQ(visibilityFixCountText(kTextsPersian, 1), QStringLiteral("1") + phrase);
    EXPECT_EQ(visibilityFixCountText(kTextsPersian, 5), QStringLiteral("5") + phrase);
    // Only the digits wording changes the number of a count; the plain Persian wording above keeps
    // "1" and "5" in Latin digits.
    EXPECT_EQ(visibilityFixCountText(kTextsPersianDigits, 15), QStringLiteral("۱۵") + phrase);
    // Zero has a sentence of its own without a number, so both Persian wordings must agree on it.
    const QString none = visibilityFixCountText(kTextsPersian, 0);
    EXPECT_FALSE(none.contains(u'0'));
    EXPECT_FALSE(none.contains(phrase));
    EXPECT_EQ(visibilityFixCountText(kTextsPersianDigits, 0), none);
}

TEST(VisibilityDateText, EnglishLocalDates) {
    // Los Angeles is eight hours behind UTC on these dates, so 06:30 UTC on 5 March is 22:30 on 4
    // March.
    const VisibilityZone zone("America/Los_Angeles");
    const std::pair<Json, QString> cases[] = {
        {"2025-03-04T10:00:00Z", QStringLiteral("Tue 4 Mar 2025")},
        // Past midnight in UTC, still the evening before here.
        {"2025-03-05T06:30:00Z", QStringLiteral("Tue 4 Mar 2025")},
        {"2025-03-05T06:30:00+00:00", QStringLiteral("Tue 4 Mar 2025")},
        // No zone: local time as written.
        {"2025-03-04T23:30:00", QStringLiteral("Tue 4 Mar 2025")},
        // A bare date is local midnight of that day.
        {"2025-03-04", QStringLiteral("Tue 4 Mar 2025")},
        {"2025-12-28T12:00:00.123456Z", QStringLiteral("Sun 28 Dec 2025")},
        {"2026-01-01T12:00:00.5Z", QStringLiteral("Thu 1 Jan 2026")},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(visibilityDateText(kTextsEnglish, value), expected) << value.dump();
}

TEST(VisibilityDateText, UtcBeforeMidnightIsNextLocalDay) {
    // Tehran is three and a half hours ahead: 21:00 UTC is 00:30 on the 5th, while 20:00 UTC is
    // 23:30 still on the 4th.
    const VisibilityZone zone("Asia/Tehran");
    EXPECT_EQ(visibilityDateText(kTextsEnglish, "2025-03-04T21:00:00Z"), QStringLiteral("Wed 5 Mar 2025"));
    // Solar Hijri: 5 March 2025 is 15 Esfand 1403.
    const QString persian = visibilityDateText(kTextsPersian, "2025-03-04T21:00:00Z");
    EXPECT_TRUE(persian.contains(QStringLiteral("اسفند"))) << persian.toStdString();
    EXPECT_TRUE(persian.contains(QStringLiteral("۱۵"))) << persian.toStdString();
    EXPECT_TRUE(persian.contains(QStringLiteral("۱۴۰۳"))) << persian.toStdString();
    // Unlike counts, dates come in Persian digits in the plain Persian wording too.
    EXPECT_EQ(visibilityDateText(kTextsPersianDigits, "2025-03-04T21:00:00Z"), persian);
    EXPECT_EQ(visibilityDateText(kTextsPersian, "2025-03-04T20:00:00Z"),
              visibilityDateText(kTextsPersian, "2025-03-04"));
}

TEST(VisibilityDateText, NoDateIsUnavailable) {
    // Covers null, empty text, a month and a day that do not exist, a space in place of "T",
    // trailing text, a leading direction mark and values that are not texts.
    const Json cases[] = {Json(),
                          "",
                          "yesterday",
                          "2025-13-01",
                          "2025-02-30",
                          "2025-03-04 10:00",
                          "2025-03-04T10:00:00Zjunk",
                          "\u202e2025-03-04",
                          12345,
                          true,
                          Json::object({{"at", "2025-03-04"}}),
                          Json::array({"2025-03-04"})};
    for (const Json& value : cases) {
        EXPECT_EQ(visibilityDateText(kTextsEnglish, value), QStringLiteral("Date unavailable"))
            << value.dump();
        const QString persian = visibilityDateText(kTextsPersian, value);
        EXPECT_FALSE(persian.isEmpty());
        EXPECT_EQ(persian, visibilityDateText(kTextsPersian, Json())) << value.dump();
    }
    // Without this the Persian checks above would also pass if the English text were given in
    // every wording.
    EXPECT_NE(visibilityDateText(kTextsPersian, Json()), QStringLiteral("Date unavailable"));
}

} // namespace
} // namespace brenvik
