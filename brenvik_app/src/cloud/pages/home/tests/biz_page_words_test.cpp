/*
 * Checks the month texts of BizPageWords in Persian and English. The Persian ones are compared
 * with dates that ICU formats itself, over every month of 21 years, so the expected values don't
 * come from the code under test. The English ones, and the texts that name no month and must come
 * back unchanged, are compared with fixed tables.
 */
#include "brenvik_app/src/cloud/pages/home/biz_page_words.h"

#include <QDate>
#include <QString>
#include <gtest/gtest.h>
#include <unicode/udat.h>

#include <memory>

namespace brenvik {
namespace {

// ICU's Persian calendar and its Persian date patterns as the reference.
class IcuPersianDates {
public:
    // The pattern must end in a zero, since its length is passed as -1. UDAT_PATTERN in both style
    // places makes ICU use the pattern instead of a ready-made style.
    explicit IcuPersianDates(const char16_t* pattern) {
        UErrorCode status = U_ZERO_ERROR;
        _format = udat_open(UDAT_PATTERN, UDAT_PATTERN, "fa_IR@calendar=persian", u"UTC", -1,
                            reinterpret_cast<const UChar*>(pattern), -1, &status);
        EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status);
    }
    ~IcuPersianDates() { udat_close(_format); }
    // The object owns the ICU handle; a copy would close the same handle a second time.
    IcuPersianDates(const IcuPersianDates&) = delete;
    IcuPersianDates& operator=(const IcuPersianDates&) = delete;

    // The day at midday UTC, so the calendar day is the Gregorian date's own.
    QString format(const QDate& date) const {
        // 2440588 is the Julian day of 1 January 1970, where ICU's milliseconds start. For 2
        // January 1970 the difference is 1, plus half a day is 1.5, times 86400000 gives
        // 129600000: midday of that day in UTC.
        const UDate at = (double(date.toJulianDay() - 2440588) + 0.5) * 86400000.0;
        UChar text[128];
        UErrorCode status = U_ZERO_ERROR;
        const int32_t length = udat_format(_format, at, text, 128, nullptr, &status);
        EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status);
        // Built from the returned length, so no closing zero is needed. A text longer than the
        // buffer sets an error status and fails the check above.
        return QString(reinterpret_cast<const QChar*>(text), length);
    }

private:
    UDateFormat* _format = nullptr;
};

// Pads the month to two digits: 2025 and 3 give "2025-03".
QString yearMonth(int year, int month) {
    return QStringLiteral("%1-%2").arg(year).arg(month, 2, 10, QLatin1Char('0'));
}

TEST(BizPageWords, PersianMonthsAreTheSolarHijriSpanOfTheirDaysAsIcuWritesThem) {
    const IcuPersianDates dayMonth(u"d MMM");
    const IcuPersianDates dayMonthYear(u"d MMM y");
    int mismatches = 0;
    for (int year = 2015; year <= 2035; ++year) {
        for (int month = 1; month <= 12; ++month) {
            const QDate first(year, month, 1);
            const QDate last(year, month, first.daysInMonth());
            // The year stands only after the last day, even when the two days fall in different
            // Persian years, as they do in March.
            const QString expected =
                dayMonth.format(first) + QStringLiteral(" – ") + dayMonthYear.format(last);
            const QString mid =
                dayMonth.format(QDate(year, month, 15)) + QStringLiteral(" – ") + dayMonthYear.format(last);
            // The same month through both Persian wordings, with and without the padded zero, and
            // as a date; all four must give one text.
            const QString shown[] = {
                BizPageWords::monthText(QStringLiteral("fa"), yearMonth(year, month)),
                BizPageWords::monthText(QStringLiteral("faDigits"), yearMonth(year, month)),
                // One digit for the month reads the same.
                BizPageWords::monthText(QStringLiteral("fa"), QStringLiteral("%1-%2").arg(year).arg(month)),
                BizPageWords::monthRangeText(QStringLiteral("fa"), first),
            };
            for (const QString& label : shown) {
                // The counter goes up only when the texts differ. Every mismatch is counted but
                // only the first five are printed, so a general fault doesn't flood the output
                // with hundreds of months.
                if (label != expected && ++mismatches <= 5)
                    ADD_FAILURE() << yearMonth(year, month).toStdString() << ": ICU "
                                  << expected.toStdString() << ", ours " << label.toStdString();
            }
            // A later day of the month starts the span there.
            const QString fromMid =
                BizPageWords::monthRangeText(QStringLiteral("faDigits"), QDate(year, month, 15));
            // Shares the counter with the loop above, so the limit of five holds for both kinds of
            // mismatch together.
            if (fromMid != mid && ++mismatches <= 5)
                ADD_FAILURE() << yearMonth(year, month).toStdString() << "-15: ICU " << mid.toStdString()
                              << ", ours " << fromMid.toStdString();
        }
    }
    // Fails the test with the full count, including the mismatches that weren't printed.
    EXPECT_EQ(mismatches, 0);
}

TEST(BizPageWords, EnglishMonthsAndTextsThatNameNoMonth) {
    // Where both columns are equal, the text names no month and must come back as it is. Text
    // after the month is allowed, as in "2026-03-15", but a third digit is not, as in "2025-123";
    // nor is a leading space, a two-digit year or a slash.
    const struct {
        const char* text;
        const char* english;
    } months[] = {
        {"2025-3", "March 2025"},
        {"2025-03", "March 2025"},
        {"2025-01", "January 2025"},
        {"2025-12", "December 2025"},
        {"2026-03-15", "March 2026"},
        {"2024-02T00:00", "February 2024"},
        {"2025-13", "2025-13"},
        {"2025-0", "2025-0"},
        {"2025-00", "2025-00"},
        {"2025-123", "2025-123"},
        {"25-03", "25-03"},
        {"March 2025", "March 2025"},
        {"", ""},
        {" 2025-03", " 2025-03"},
        {"2025/03", "2025/03"},
    };
    for (const auto& month : months) {
        const QString text = QString::fromUtf8(month.text);
        // Each row is checked directly and through the "en" wording, which must agree.
        EXPECT_EQ(BizPageWords::englishMonthText(text), QString::fromUtf8(month.english)) << month.text;
        EXPECT_EQ(BizPageWords::monthText(QStringLiteral("en"), text), QString::fromUtf8(month.english))
            << month.text;
    }
    // Digits of other scripts name no month.
    const QString persianDigits = QStringLiteral("۲۰۲۵-۰۳");
    EXPECT_EQ(BizPageWords::monthText(QStringLiteral("en"), persianDigits), persianDigits);
    EXPECT_EQ(BizPageWords::monthText(QStringLiteral("fa"), persianDigits), persianDigits);
    // English names the whole month whatever the day: the 20th gives the same text as the 1st
    // would. An invalid date, checked last, gives a dash.
    EXPECT_EQ(BizPageWords::monthRangeText(QStringLiteral("en"), QDate(2025, 3, 20)),
              QStringLiteral("March 2025"));
    EXPECT_EQ(BizPageWords::monthRangeText(QStringLiteral("en"), QDate(1999, 12, 31)),
              QStringLiteral("December 1999"));
    EXPECT_EQ(BizPageWords::monthRangeText(QStringLiteral("fa"), QDate()), QStringLiteral("—"));
}

TEST(BizPageWords, PersianWordingKeepsTextsThatNameNoMonth) {
    for (const char* wording : {"fa", "faDigits"}) {
        // Months outside 1 to 12, a missing month and an empty text: none may be turned into a
        // Persian date, in either wording.
        for (const char* text : {"2025-0", "2025-00", "2025-13", "2025-99", "March", "", "2025"}) {
            EXPECT_EQ(BizPageWords::monthText(QString::fromLatin1(wording), QString::fromLatin1(text)),
                      QString::fromLatin1(text))
                << wording << " " << text;
        }
    }
    // March 2025: from 11 Esfand 1403 (a leap year) to 11 Farvardin 1404, the year only after the second day.
    EXPECT_EQ(BizPageWords::monthText(QStringLiteral("fa"), QStringLiteral("2025-03")),
              QStringLiteral("۱۱ اسفند – ۱۱ فروردین ۱۴۰۴"));
}

} // namespace
} // namespace brenvik
