// Day labels of delivery times: today, yesterday, and the date for anything else (future days included),
// in English and in the Solar Hijri calendar in Persian.

#include "brenvik_app/src/cloud/deliveries/day_labels.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

// Tuesday 10 March 2026, noon local time (19 Esfand 1404).
const QDateTime kNow(QDate(2026, 3, 10), QTime(12, 0), Qt::LocalTime);

QString isoAt(const QDate& date, const QTime& time) {
    // Sent with its offset, as the engine sends times.
    return QDateTime(date, time, Qt::LocalTime).toOffsetFromUtc(3600).toString(Qt::ISODate);
}

TEST(DayLabel, TodayYesterdayAndTheDateOtherwise) {
    const struct {
        QDate date;
        const char* wording;
        const char16_t* expected;
    } cases[] = {
        {QDate(2026, 3, 10), "en", u"Today"},
        {QDate(2026, 3, 9), "en", u"Yesterday"},
        {QDate(2026, 3, 8), "en", u"Sun 8 Mar"},
        {QDate(2026, 3, 11), "en", u"Wed 11 Mar"},
        {QDate(2025, 3, 10), "en", u"Mon 10 Mar"},
        {QDate(2026, 3, 10), "fa", u"امروز"},
        {QDate(2026, 3, 9), "faDigits", u"دیروز"},
        {QDate(2026, 3, 8), "fa", u"یکشنبه ۱۷ اسفند"},
        {QDate(2026, 3, 11), "faDigits", u"چهارشنبه ۲۰ اسفند"},
    };
    for (const auto& one : cases) {
        SCOPED_TRACE(one.date.toString(Qt::ISODate).toStdString() + " " + one.wording);
        EXPECT_EQ(dayLabel(one.date, QString::fromLatin1(one.wording), kNow),
                  QString::fromUtf16(one.expected));
    }
}

TEST(DayLabel, ATimeCountsByItsLocalDay) {
    // Late yesterday and the first minute of today are a day apart, whatever their hours.
    EXPECT_EQ(
        dayLabel(QDateTime(QDate(2026, 3, 9), QTime(23, 59), Qt::LocalTime), QStringLiteral("en"), kNow),
        u"Yesterday");
    EXPECT_EQ(dayLabel(QDateTime(QDate(2026, 3, 10), QTime(0, 0), Qt::LocalTime), QStringLiteral("en"), kNow),
              u"Today");
}

TEST(DayAndTimeText, ADateTimeGetsItsDayAndLocalTime) {
    const struct {
        QString text;
        const char* wording;
        QString expected;
    } cases[] = {
        {isoAt(QDate(2026, 3, 9), QTime(21, 5)), "en", QStringLiteral("Yesterday 21:05")},
        {isoAt(QDate(2026, 3, 10), QTime(9, 30)), "en", QStringLiteral("Today 09:30")},
        {isoAt(QDate(2026, 3, 12), QTime(18, 0)), "en", QStringLiteral("Thu 12 Mar 18:00")},
        {isoAt(QDate(2026, 3, 9), QTime(21, 5)), "faDigits", QStringLiteral("دیروز ۲۱:۰۵")},
        {isoAt(QDate(2026, 3, 8), QTime(7, 45)), "fa", QStringLiteral("یکشنبه ۱۷ اسفند ۰۷:۴۵")},
        {QStringLiteral("not a date"), "en", QStringLiteral("not a date")},
        {QStringLiteral(""), "fa", QStringLiteral("")},
        {QStringLiteral("21:05"), "en", QStringLiteral("21:05")},
    };
    for (const auto& one : cases) {
        SCOPED_TRACE(one.text.toStdString() + " " + one.wording);
        EXPECT_EQ(dayAndTimeText(one.text, QString::fromLatin1(one.wording), kNow), one.expected);
    }
}

} // namespace
} // namespace brenvik
