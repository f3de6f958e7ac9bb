#include "brenvik_app/src/cloud/business/orders/order_words.h"

#include "brenvik_app/src/cloud/market_requests.h"

#include <gtest/gtest.h>

#include <optional>

namespace brenvik {
namespace {

struct WordCase {
    const char* name;
    const char* wording;
    QString input;
    QString expected;
};

const QString lri = QStringLiteral("\u2066");
const QString pdi = QStringLiteral("\u2069");

TEST(OrderLineWords, EnglishStaysAsItCameAndPersianSeparatesIsolatesAndConvertsDigits) {
    const QString line = QStringLiteral("Total · £12.50 · 10%");
    const QString persian = QStringLiteral("Total ، ") + lri + QStringLiteral("£۱۲٫۵۰") + pdi +
                            QStringLiteral(" ، ") + lri + QStringLiteral("۱۰٪") + pdi;
    const WordCase cases[] = {
        {"english keeps the separators and amounts", "en", line, line},
        {"persian", "fa", line, persian},
        {"persian with persian digits", "faDigits", line, persian},
        {"a sign without a digit is no amount", "fa", QStringLiteral("$ off"), QStringLiteral("$ off")},
        {"a decimal percentage", "fa", QStringLiteral("2.5% off"),
         lri + QStringLiteral("۲٫۵٪") + pdi + QStringLiteral(" off")},
        {"a dot without spaces is no separator", "fa", QStringLiteral("a·b"), QStringLiteral("a·b")},
        {"euros and dollars", "fa", QStringLiteral("€4 $7"),
         lri + QStringLiteral("€۴") + pdi + u' ' + lri + QStringLiteral("$۷") + pdi},
        {"plain numbers only change their digits", "fa", QStringLiteral("Table 4"),
         QStringLiteral("Table ۴")},
    };
    for (const WordCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(orderLineWords(QString::fromLatin1(c.wording), c.input), c.expected);
    }
}

TEST(OrderStatusWord, KnownWordsAreTranslatedWithoutTrimmingAndTheRestAreOrderLines) {
    const WordCase cases[] = {
        {"english", "en", QStringLiteral("Out for delivery"), QStringLiteral("Out for delivery")},
        {"any case", "fa", QStringLiteral("Out for delivery"), QStringLiteral("در مسیر تحویل")},
        {"upper case", "faDigits", QStringLiteral("NO-SHOW"), QStringLiteral("مشتری نیامد")},
        {"a phrase", "fa", QStringLiteral("waiting to accept"), QStringLiteral("در انتظار تأیید")},
        {"the last word of the table", "fa", QStringLiteral("Booking"), QStringLiteral("رزرو")},
        {"no trimming", "fa", QStringLiteral(" ready"), QStringLiteral(" ready")},
        {"an unknown word goes through the line words", "fa", QStringLiteral("Table 4 · £3"),
         QStringLiteral("Table ۴ ، ") + lri + QStringLiteral("£۳") + pdi},
    };
    for (const WordCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(orderStatusWord(QString::fromLatin1(c.wording), c.input), c.expected);
    }
}

TEST(PaymentWords, NotesAreReplacedInTableOrderAndThenShownAsOrderLines) {
    const WordCase cases[] = {
        {"english", "en", QStringLiteral("PART REFUNDED: £3.00"), QStringLiteral("PART REFUNDED: £3.00")},
        {"a part refund with its amount", "fa", QStringLiteral("PART REFUNDED: £3.00"),
         QStringLiteral("بازپرداخت جزئی: ") + lri + QStringLiteral("£۳٫۰۰") + pdi},
        {"refunded alone", "fa", QStringLiteral("REFUNDED"), QStringLiteral("بازپرداختشده")},
        {"one note, not two", "fa", QStringLiteral("cash / card"), QStringLiteral("نقد / کارت")},
        {"the longer note first", "fa", QStringLiteral("NOT PAID / check payment"),
         QStringLiteral("پرداخت نشده / بررسی کنید")},
        {"collect before paid", "faDigits", QStringLiteral("NOT PAID: collect £5"),
         QStringLiteral("پرداخت نشده؛ دریافت کنید ") + lri + QStringLiteral("£۵") + pdi},
        {"part paid before paid", "fa", QStringLiteral("PART PAID"), QStringLiteral("پرداخت جزئی")},
        {"several notes and the separator", "fa", QStringLiteral("CARD HELD: £9 · not charged yet"),
         QStringLiteral("مبلغ مسدودشده: ") + lri + QStringLiteral("£۹") + pdi +
             QStringLiteral(" ، هنوز کسر نشده")},
        {"case counts", "fa", QStringLiteral("Card"), QStringLiteral("Card")},
        {"a note inside a word is still replaced", "fa", QStringLiteral("PAIDx"),
         QStringLiteral("پرداختشدهx")},
    };
    for (const WordCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(paymentWords(QString::fromLatin1(c.wording), c.input), c.expected);
    }
}

MarketRequest request(const char* kind, const char* type, std::optional<QString> address) {
    MarketRequest made;
    made.kind = QString::fromLatin1(kind);
    made.type = QString::fromLatin1(type);
    made.address = std::move(address);
    return made;
}

TEST(IsCounterOrder, CollectionsAndOrdersWithoutAnAddressOrDeliveryWord) {
    const QString street = QStringLiteral("1 High Street");
    struct {
        const char* name;
        MarketRequest request;
        bool counter;
    } const cases[] = {
        {"a collection", request("order", "Collection", street), true},
        {"collect in any case", request("order", "click & COLLECT", std::nullopt), true},
        {"a delivery without an address", request("order", "Delivery", std::nullopt), false},
        {"no type and no address", request("order", "", std::nullopt), true},
        {"no type with an address", request("order", "", street), false},
        {"a delivery with an address", request("order", "Delivery", street), false},
        {"a booking", request("booking", "Collection", std::nullopt), false},
        {"a booking without anything", request("booking", "", std::nullopt), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isCounterOrder(c.request), c.counter);
    }
}

MarketRequest booking(std::optional<QString> date, std::optional<QString> time,
                      std::optional<qint64> guests) {
    MarketRequest made;
    made.kind = QStringLiteral("booking");
    made.date = std::move(date);
    made.time = std::move(time);
    made.guests = guests;
    return made;
}

TEST(BookingWhenText, DateTimeAndGuestsInEachWording) {
    const QString day = QStringLiteral("2026-01-05");
    const QString at = QStringLiteral("19:30");
    struct {
        const char* name;
        const char* wording;
        MarketRequest request;
        QString expected;
    } const cases[] = {
        {"everything", "en", booking(day, at, 2), QStringLiteral("Mon 5 Jan at 19:30 · 2 guests")},
        {"one guest", "en", booking(day, at, 1), QStringLiteral("Mon 5 Jan at 19:30 · 1 guest")},
        {"no time", "en", booking(day, std::nullopt, std::nullopt), QStringLiteral("Mon 5 Jan at —")},
        {"no date", "en", booking(std::nullopt, at, 4), QStringLiteral(" at 19:30 · 4 guests")},
        {"a date that is no date", "en", booking(QStringLiteral("next Friday"), at, std::nullopt),
         QStringLiteral("next Friday at 19:30")},
        {"nothing", "en", booking(std::nullopt, std::nullopt, std::nullopt),
         QStringLiteral("Booking time not provided")},
        {"nothing in persian", "fa", booking(std::nullopt, std::nullopt, std::nullopt),
         QStringLiteral("زمان رزرو مشخص نشده")},
        {"the solar calendar", "fa", booking(day, at, 2), QStringLiteral("دوشنبه ۱۵ دی ساعت 19:30 ، 2 نفر")},
        {"with persian digits", "faDigits", booking(day, at, 2),
         QStringLiteral("دوشنبه ۱۵ دی ساعت ۱۹:۳۰ ، ۲ نفر")},
        {"persian without guests", "fa", booking(day, std::nullopt, std::nullopt),
         QStringLiteral("دوشنبه ۱۵ دی ساعت —")},
        {"persian with a date that is no date", "fa", booking(QStringLiteral("soon"), at, std::nullopt),
         QStringLiteral("soon ساعت 19:30")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(bookingWhenText(QString::fromLatin1(c.wording), c.request), c.expected);
    }
}

TEST(ShortDate, WeekdayDayAndMonthOfWhatParses) {
    struct {
        const char* name;
        std::optional<QString> text;
        QString expected;
    } const cases[] = {
        {"none", std::nullopt, QString()},
        {"a date", QStringLiteral("2026-01-05"), QStringLiteral("Mon 5 Jan")},
        {"trimmed, with a time", QStringLiteral(" 2026-03-03T10:00:00 "), QStringLiteral("Tue 3 Mar")},
        {"with a space before the time", QStringLiteral("2026-12-31 23:59"), QStringLiteral("Thu 31 Dec")},
        {"compact", QStringLiteral("20260105"), QStringLiteral("Mon 5 Jan")},
        {"in UTC", QStringLiteral("2026-01-05T23:30:00Z"), QStringLiteral("Mon 5 Jan")},
        {"an offset is read as UTC", QStringLiteral("2026-01-05T23:30:00-05:00"),
         QStringLiteral("Tue 6 Jan")},
        {"no date", QStringLiteral("tomorrow"), QStringLiteral("tomorrow")},
        {"no date keeps its spaces", QStringLiteral(" soon "), QStringLiteral(" soon ")},
        {"no such day", QStringLiteral("2026-02-30"), QStringLiteral("2026-02-30")},
        {"empty", QString(), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shortDate(c.text), c.expected);
    }
}

TEST(SharedWording, ListSeparatorAndLocalDigits) {
    EXPECT_EQ(listSeparatorOf(QStringLiteral("en")), QStringLiteral("·"));
    EXPECT_EQ(listSeparatorOf(QStringLiteral("fa")), QStringLiteral("،"));
    EXPECT_EQ(listSeparatorOf(QStringLiteral("faDigits")), QStringLiteral("،"));
    EXPECT_EQ(localDigits(QStringLiteral("en"), QStringLiteral("12")), QStringLiteral("12"));
    EXPECT_EQ(localDigits(QStringLiteral("fa"), QStringLiteral("12")), QStringLiteral("۱۲"));
    EXPECT_EQ(localDigits(QStringLiteral("faDigits"), QStringLiteral("12")), QStringLiteral("۱۲"));
}

} // namespace
} // namespace brenvik
