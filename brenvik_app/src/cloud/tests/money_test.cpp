/*
 * Checks the texts written for amounts of money and for account dates. Amounts go in as whole
 * pence with a currency code and come out in a short and an exact form. Dates are written for the
 * day in the process's own time zone, so each date test first creates a guard that sets the zone
 * and puts the earlier one back when the test ends. Persian dates are compared with fixed texts
 * around the new year and then, over a run of years, with the calendar code itself.
 */
#include "brenvik_app/src/cloud/account_dates.h"
#include "brenvik_app/src/cloud/money.h"

#include "brenvik_app/l10n/local_dates.h"
#include "brenvik_app/l10n/persian_digits.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <ctime>
#include <limits>
#include <vector>

using namespace brenvik;

// The two forms differ only for whole amounts: 1500 is £15 or £15.00, while 1550 is £15.50 in
// both. Zero is the exception and keeps its pence in the short form too. The case of the code does
// not matter, a minus goes before the symbol, and sek, which gets no symbol, is written in
// capitals with a space.
TEST(Money, ShortAndExactTexts) {
    struct Case {
        qint64 pence;
        const char* code;
        QString money;
        QString exact;
    };
    const std::vector<Case> cases = {
        {1500, "gbp", u"£15"_qs, u"£15.00"_qs},
        {1550, "GBP", u"£15.50"_qs, u"£15.50"_qs},
        {1550, "GbP", u"£15.50"_qs, u"£15.50"_qs},
        {0, "gbp", u"£0.00"_qs, u"£0.00"_qs},
        {100, "gbp", u"£1"_qs, u"£1.00"_qs},
        {5, "gbp", u"£0.05"_qs, u"£0.05"_qs},
        {-1, "gbp", u"-£0.01"_qs, u"-£0.01"_qs},
        {-250, "usd", u"-$2.50"_qs, u"-$2.50"_qs},
        {-300, "eur", u"-€3"_qs, u"-€3.00"_qs},
        {300, "EUR", u"€3"_qs, u"€3.00"_qs},
        {1234, "sek", u"SEK 12.34"_qs, u"SEK 12.34"_qs},
        {-1234, "Sek", u"-SEK 12.34"_qs, u"-SEK 12.34"_qs},
        {700, "", u" 7"_qs, u" 7.00"_qs},
        {123456, "gbp", u"£1234.56"_qs, u"£1234.56"_qs},
        {100000, "gbp", u"£1000"_qs, u"£1000.00"_qs},
        // Past 2^53 a double drops the last pence; the texts keep every digit.
        {900719925474099399, "gbp", u"£9007199254740993.99"_qs, u"£9007199254740993.99"_qs},
        {std::numeric_limits<qint64>::max(), "usd", u"$92233720368547758.07"_qs, u"$92233720368547758.07"_qs},
        {std::numeric_limits<qint64>::min(), "usd", u"-$92233720368547758.08"_qs,
         u"-$92233720368547758.08"_qs},
    };
    // The smallest qint64 has no positive counterpart, so its digits cannot be had by simply
    // negating it. Its row expects 92233720368547758.08, one penny more than the largest value
    // gives.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pence) + " " + c.code);
        EXPECT_EQ(money(c.pence, QString::fromLatin1(c.code)), c.money);
        EXPECT_EQ(moneyExact(c.pence, QString::fromLatin1(c.code)), c.exact);
    }
}

TEST(Money, EitherFunctionServesAsAValue) {
    for (const bool exact : {false, true}) {
        // Both names must fit one plain function pointer. Adding a parameter to either function,
        // even one with a default, would stop this from compiling.
        QString (*write)(qint64, const QString&) = exact ? moneyExact : money;
        EXPECT_EQ(write(4900, u"gbp"_qs), exact ? u"£49.00"_qs : u"£49"_qs);
    }
}

namespace {

// The process on one time zone while it lives; the zone it had comes back afterwards.
class AccountDatesZone {
public:
    // The members are initialised before the body runs, so they hold the state from before TZ is
    // overwritten.
    explicit AccountDatesZone(const char* zone)
        : _had(qEnvironmentVariableIsSet("TZ"))
        , _zone(qgetenv("TZ")) {
        qputenv("TZ", zone);
        // The C library keeps the zone it has read, and tzset makes it look at the changed
        // variable.
        tzset();
    }
    ~AccountDatesZone() {
        // An unset variable and an empty one both come back from qgetenv as an empty array. The
        // separate flag lets the destructor remove TZ again when it was not there before.
        if (_had)
            qputenv("TZ", _zone);
        else
            qunsetenv("TZ");
        tzset();
    }
    // A copy would restore the zone a second time, possibly while another guard is in force.
    AccountDatesZone(const AccountDatesZone&) = delete;
    AccountDatesZone& operator=(const AccountDatesZone&) = delete;

private:
    bool _had = false;
    QByteArray _zone;
};

// The day written for such a time depends on the local zone: 21:00 UTC on 20 March 2026 is 00:30
// on the 21st in Tehran, at three and a half hours ahead.
QDateTime utc(int year, int month, int day, int hour, int minute) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute), QTimeZone::utc());
}

} // namespace

TEST(AccountDates, EnglishAndPersianAcrossThePersianNewYear) {
    // The guard comes before the table because times built without a zone are local. It needs a
    // name, since an unnamed object would put the old zone back at the end of this statement.
    const AccountDatesZone tehran("Asia/Tehran");
    struct Case {
        QDateTime date;
        const char* language;
        QString text;
    };
    const std::vector<Case> cases = {
        {QDateTime(QDate(2026, 3, 20), QTime(23, 59)), "fa", u"۲۹ اسفند ۱۴۰۴"_qs},
        {QDateTime(QDate(2026, 3, 21), QTime(0, 0)), "fa", u"۱ فروردین ۱۴۰۵"_qs},
        {QDateTime(QDate(2026, 3, 20), QTime(23, 59)), "en", u"20 Mar 2026"_qs},
        {QDateTime(QDate(2026, 3, 21), QTime(0, 0)), "en", u"21 Mar 2026"_qs},
        // 1403 is a leap year: its Esfand has 30 days.
        {QDateTime(QDate(2025, 3, 20), QTime(12, 0)), "fa", u"۳۰ اسفند ۱۴۰۳"_qs},
        {QDateTime(QDate(2025, 3, 21), QTime(12, 0)), "fa", u"۱ فروردین ۱۴۰۴"_qs},
        {QDateTime(QDate(2026, 3, 5), QTime(9, 0)), "", u"5 Mar 2026"_qs},
        {QDateTime(QDate(2026, 3, 5), QTime(9, 0)), "FA", u"5 Mar 2026"_qs},
        {QDateTime(QDate(2026, 3, 5), QTime(9, 0)), "fa_IR", u"5 Mar 2026"_qs},
        {QDateTime(QDate(2026, 3, 5), QTime(9, 0)), "de", u"5 Mar 2026"_qs},
        // A UTC evening is already the new year in Tehran.
        {utc(2026, 3, 20, 21, 0), "fa", u"۱ فروردین ۱۴۰۵"_qs},
        {utc(2026, 3, 20, 21, 0), "en", u"21 Mar 2026"_qs},
        {QDateTime(), "en", u"—"_qs},
        {QDateTime(), "fa", u"—"_qs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString() + " " + c.language);
        // Only the exact code "fa" selects Persian; "FA", "fa_IR", "de" and the rest get English.
        // An invalid date is a dash in both languages.
        EXPECT_EQ(AccountDates::format(c.date, QString::fromLatin1(c.language)), c.text);
    }
}

TEST(AccountDates, TheSameInstantInLondonIsStillTheOldYear) {
    const AccountDatesZone london("Europe/London");
    // London is still on UTC on this date, so 21:00 stays on 20 March.
    EXPECT_EQ(AccountDates::format(utc(2026, 3, 20, 21, 0), u"fa"_qs), u"۲۹ اسفند ۱۴۰۴"_qs);
    EXPECT_EQ(AccountDates::format(utc(2026, 3, 20, 21, 0), u"en"_qs), u"20 Mar 2026"_qs);
}

// The Persian text follows the calendar code's new year in every year around now, leap or not.
TEST(AccountDates, PersianYearTurnsWhereTheCalendarSaysSo) {
    const AccountDatesZone london("Europe/London");
    for (int year = 2020; year <= 2035; ++year) {
        // These eight days hold the turn of the year with days on both sides, so both months are
        // met in each year.
        for (int day = 17; day <= 24; ++day) {
            const QDate date(year, 3, day);
            SCOPED_TRACE(date.toString(Qt::ISODate).toStdString());
            // The expected parts come from the calendar code, so this loop shows agreement with
            // it; the fixed texts above pin actual dates.
            const JalaliDate jalali = toJalali(date);
            const QString text = AccountDates::format(QDateTime(date, QTime(12, 0)), u"fa"_qs);
            EXPECT_EQ(text.contains(u"فروردین"_qs), jalali.month == 1);
            EXPECT_EQ(text.contains(u"اسفند"_qs), jalali.month == 12);
            // The space after the day makes the whole number count. Without it an expected 2 would
            // also accept a text that starts with 29.
            EXPECT_TRUE(text.startsWith(persianDigits(QString::number(jalali.day)) + u' '))
                << text.toStdString();
            EXPECT_TRUE(text.endsWith(u' ' + persianDigits(QString::number(jalali.year))))
                << text.toStdString();
        }
    }
}
