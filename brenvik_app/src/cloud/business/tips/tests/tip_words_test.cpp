// The money and record texts of the staff tips pages in each wording.

#include "brenvik_app/src/cloud/business/tips/tip_words.h"

#include "brenvik_app/src/cloud/money.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <ctime>
#include <limits>

namespace brenvik::tip_words {
namespace {

const QString en = QStringLiteral("en");
const QString fa = QStringLiteral("fa");
const QString faDigits = QStringLiteral("faDigits");

// Wraps the text in U+2066 and U+2069, the left-to-right isolate and its closing mark, which is
// the form expected of amounts in both Persian wordings. Writing the two invisible characters by
// code keeps them visible in the source.
QString isolatedText(const QString& text) {
    return QChar(0x2066) + text + QChar(0x2069);
}

// The process on UTC while it lives, so local dates are the same everywhere.
class TipWordsZone {
public:
    // The old value is read by the initialisers, before the body overwrites it. tzset makes the C
    // library take up the new variable.
    TipWordsZone()
        : _had(qEnvironmentVariableIsSet("TZ"))
        , _zone(qgetenv("TZ")) {
        qputenv("TZ", "UTC");
        tzset();
    }
    // An unset variable and an empty one both come back from qgetenv as empty bytes, so the flag
    // decides whether to put the value back or remove the variable. Without the second tzset the
    // process could go on using UTC.
    ~TipWordsZone() {
        if (_had)
            qputenv("TZ", _zone);
        else
            qunsetenv("TZ");
        tzset();
    }
    // A copy would restore the zone in its own destructor, while the first object still counts on
    // UTC.
    TipWordsZone(const TipWordsZone&) = delete;
    TipWordsZone& operator=(const TipWordsZone&) = delete;

private:
    bool _had = false;
    QByteArray _zone;
};

// The smallest qint64 is in the table because its magnitude, 9223372036854775808, does not fit in
// a qint64, so code that negated the amount first would overflow. A null currency stands for the
// call with one argument, whose result must equal that for gbp.
TEST(TipWords, MoneyTextWritesSignSymbolAndTwoDecimalsAndAgreesWithTheExactMoneyText) {
    const struct {
        qint64 pence;
        const char* currency;
        const char16_t* text;
    } cases[] = {
        {1234, "gbp", u"£12.34"},
        {-5, "eur", u"-€0.05"},
        {0, nullptr, u"£0.00"},
        {250000, "cad", u"CAD 2500.00"},
        {1999, "usd", u"$19.99"},
        {100, "GBP", u"£1.00"},
        {-123456, "sek", u"-SEK 1234.56"},
        {std::numeric_limits<qint64>::min(), "gbp", u"-£92233720368547758.08"},
    };
    for (const auto& one : cases) {
        SCOPED_TRACE(one.pence);
        const QString made =
            one.currency ? moneyText(one.pence, QString::fromLatin1(one.currency)) : moneyText(one.pence);
        EXPECT_EQ(made, QString::fromUtf16(one.text));
        // The pages' other money texts must read the same amount the same way.
        EXPECT_EQ(made, moneyExact(one.pence,
                                   one.currency ? QString::fromLatin1(one.currency) : QStringLiteral("gbp")));
    }
}

// The two functions part only on the known method names: "equal" stays "equal" as a record text
// but reads "Equal shares" as a label. The match is case-sensitive, so "Equal" passes through.
// Blank text counts as missing, while " Lunch " keeps its spaces.
TEST(TipWords, RecordTextAndMethodLabelsFallBackToNotRecorded) {
    const struct {
        Json value;
        const QString& wording;
        const char16_t* text;
        const char16_t* label;
    } cases[] = {
        {Json(), en, u"Not recorded", u"Not recorded"},
        {Json(""), en, u"Not recorded", u"Not recorded"},
        {Json("   "), fa, u"ثبت نشده", u"ثبت نشده"},
        {Json(" Lunch "), en, u" Lunch ", u" Lunch "},
        {Json(0), en, u"0", u"0"},
        {Json("Equal"), en, u"Equal", u"Equal"},
        {Json("equal"), en, u"equal", u"Equal shares"},
        {Json("hours"), fa, u"hours", u"ساعات کار"},
        {Json("role"), en, u"role", u"Role weighting"},
        {Json("named"), faDigits, u"named", u"همکار مشخص"},
    };
    for (const auto& one : cases) {
        SCOPED_TRACE(one.value.dump());
        EXPECT_EQ(recordText(one.wording, one.value), QString::fromUtf16(one.text));
        EXPECT_EQ(methodLabel(one.wording, one.value), QString::fromUtf16(one.label));
    }
}

TEST(TipWords, RecordMoneyCutsFractionsAndIsolatesPersianDigits) {
    EXPECT_EQ(recordMoney(en, Json("12"), Json("gbp")), u"Not recorded");
    EXPECT_EQ(recordMoney(en, Json(), Json("gbp")), u"Not recorded");
    // The cut goes towards zero on both sides: 1250.9 gives 1250 pence and -1250.9 gives -1250,
    // where rounding down would give -1251.
    EXPECT_EQ(recordMoney(en, Json(1250.9), Json()), u"£12.50");
    EXPECT_EQ(recordMoney(en, Json(-1250.9), Json("eur")), u"-€12.50");
    EXPECT_EQ(recordMoney(fa, Json(1250), Json("gbp")), isolatedText(u"£۱۲٫۵۰"_qs));
    EXPECT_EQ(recordMoney(faDigits, Json(1250), Json("gbp")), isolatedText(u"£۱۲٫۵۰"_qs));
    // The page's money: a missing amount is none, a missing currency pounds.
    EXPECT_EQ(pageMoney(en, Json(), Json()), u"£0.00");
    // 99.99 pence is cut to 99, not rounded to 100.
    EXPECT_EQ(pageMoney(en, Json(99.99), Json("usd")), u"$0.99");
    EXPECT_EQ(pageMoney(fa, Json(250), Json()), isolatedText(u"£۲٫۵۰"_qs));
}

TEST(TipWords, DatesAndMonthsReadInTheLocalCalendarOrStayAsReceived) {
    const TipWordsZone utc;
    // The made column is worked out while this table is initialised, so the zone object must
    // already exist. 21 March 2025 is the first day of the Persian year 1404, so the day before
    // falls in Esfand 1403. A month is named by its first day, here 1 March, which also lies in
    // Esfand.
    const struct {
        const char* name;
        QString made;
        const char16_t* text;
    } cases[] = {
        {"date en", recordDate(en, Json("2025-03-21T14:05:00Z")), u"Mar 21, 2025 14:05"},
        {"date fa", recordDate(fa, Json("2025-03-21T14:05:00Z")), u"۱ فروردین ۱۴۰۴، ۱۴:۰۵"},
        {"date with a zone", recordDate(en, Json("2025-03-21T14:05:00+02:00")), u"Mar 21, 2025 12:05"},
        {"no date", recordDate(en, Json("next Tuesday")), u"next Tuesday"},
        {"missing date", recordDate(fa, Json()), u"ثبت نشده"},
        {"month en", recordMonth(en, Json("2025-03")), u"March 2025"},
        {"month fa", recordMonth(fa, Json("2025-03")), u"اسفند ۱۴۰۳"},
        {"short month", recordMonth(en, Json("2025-3")), u"2025-3"},
        {"month name", recordMonth(en, Json("March")), u"March"},
        {"no such month", recordMonth(en, Json("2025-13")), u"2025-13"},
        {"missing month", recordMonth(en, Json()), u"Not recorded"},
        {"page date en", pageDate(en, Json("2025-03-21T14:05:00Z")), u"2025-03-21T14:05:00Z"},
        {"page date fa", pageDate(fa, Json("2025-03-21T14:05:00Z")), u"۱ فروردین ۱۴۰۴"},
        {"page day fa", pageDate(faDigits, Json("2025-03-20")), u"۳۰ اسفند ۱۴۰۳"},
        {"page no date fa", pageDate(fa, Json("soon")), u"soon"},
    };
    for (const auto& one : cases)
        EXPECT_EQ(one.made, QString::fromUtf16(one.text)) << one.name;
}

TEST(TipWords, MessagesFillTheirValuesInTheWording) {
    EXPECT_EQ(message(en, QStringLiteral("recordPaidTo"),
                      {{"amount", QStringLiteral("£5.00")}, {"name", QStringLiteral("Ann 2")}}),
              u"Record £5.00 paid to Ann 2?");
    // Plain fa leaves the filled 12 in Latin digits; the next check shows faDigits changing it.
    EXPECT_EQ(message(fa, QStringLiteral("payBy"), {{"date", QStringLiteral("12")}}), u"پرداخت تا 12");
    EXPECT_EQ(message(faDigits, QStringLiteral("payBy"), {{"date", QStringLiteral("12")}}), u"پرداخت تا ۱۲");
    EXPECT_EQ(word(faDigits, QStringLiteral("notRecorded")), u"ثبت نشده");
    EXPECT_EQ(separator(fa), u" ، ");
    EXPECT_EQ(separator(en), u" · ");
}

} // namespace
} // namespace brenvik::tip_words
