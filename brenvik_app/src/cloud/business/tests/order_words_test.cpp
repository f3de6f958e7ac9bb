/*
 * Checks how order lines, statuses, payment notes, bookings and dates are put into words for the
 * screen in three wordings: en, fa and faDigits. The tests mainly walk tables of named cases, and
 * the name or the input is traced so that a failure tells its row. orderLineWords is the base: in
 * Persian it turns the separators, isolates amounts and converts digits, and both payment notes
 * and the words orderStatusWord does not know end up in its form. Bookings are built differently,
 * from a request's optional date, time and guests, with the date moved to the solar calendar.
 * Texts are compared whole, invisible direction marks included.
 */
#include "brenvik_app/src/cloud/business/orders/order_words.h"

#include "brenvik_app/l10n/local_dates.h"
#include "brenvik_app/l10n/persian_digits.h"
#include "brenvik_app/src/cloud/market_requests.h"

#include <QDate>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include <optional>
#include <random>

namespace brenvik {
namespace {

// A row for the functions that take a wording and a text. The name serves the trace alone; wording
// is plain ASCII and is turned into a QString when the row runs.
struct WordCase {
    const char* name;
    const char* wording;
    QString input;
    QString expected;
};

// Unicode's left-to-right isolate and the mark that closes it. Around an amount they keep the sign
// and its digits in left-to-right order inside a right-to-left sentence, without affecting the
// text on either side.
const QString lri = QStringLiteral("\u2066");
const QString pdi = QStringLiteral("\u2069");

TEST(OrderLineWords, EnglishStaysAsItCameAndPersianSeparatesIsolatesAndConvertsDigits) {
    const QString line = QStringLiteral("Total · £12.50 · 10%");
    const QString persian = QStringLiteral("Total ، ") + lri + QStringLiteral("£۱۲٫۵۰") + pdi +
                            QStringLiteral(" ، ") + lri + QStringLiteral("۱۰٪") + pdi;
    // fa and faDigits give the same result for order lines; they differ for bookings, further
    // down. An amount needs a currency sign before a digit or a percent sign after one. The 4 of
    // Table 4 therefore changes its digit but gets no marks, and "$ off" stays as it is.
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

// The rule as written: the separators turned, then every match of one expression isolated.
QString isolatedByExpression(QString line) {
    // The spaces belong to the separator, so a dot inside "a·b" is left alone. The Persian comma
    // put in its place is not among the characters an amount can hold, so it cannot be drawn into
    // one.
    line.replace(QStringLiteral(" · "), QStringLiteral(" ، "));
    // A currency sign takes the whole run of digits, commas and dots after its first digit,
    // closing punctuation included. A percentage takes one decimal part at the utmost: in "1.2.3%"
    // no match can start at the 1, so "2.3%" is isolated and "1." stays outside. Without the
    // Unicode properties option \d matches ASCII digits alone, so a Persian digit never starts an
    // amount here.
    static const QRegularExpression amount(QStringLiteral("[£€$]\\d[\\d,.]*|\\d+(?:\\.\\d+)?%"));
    QString out;
    qsizetype last = 0;
    auto matches = amount.globalMatch(line);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        // Copies the text since the last match unchanged, then the match between its marks.
        // Matches come from left to right and do not overlap, so nothing is copied twice.
        out += line.mid(last, match.capturedStart() - last) + lri + match.captured() + pdi;
        last = match.capturedEnd();
    }
    // The rest after the last match, or the whole line when there was none, as last is then still
    // 0.
    return out + line.mid(last);
}

// Compares orderLineWords with the plain expression above, which serves as the reference. A change
// to the rule has to be made in both, or this test fails.
TEST(OrderLineWords, AmountsAreFoundExactlyWhereTheExpressionFindsThem) {
    // The percent sign stands here twice and is drawn twice as often as any other character, which
    // makes percentages less rare. The Persian digit and decimal mark are included because they
    // look like parts of an amount but must not be taken for one.
    const QString alphabet = QStringLiteral("£€$0123456789.,%% a۱٫·");
    // A fixed seed repeats the same lines on each run with the same standard library, so a failure
    // can be reproduced.
    std::mt19937 random(20270101);
    std::uniform_int_distribution<int> pick(0, int(alphabet.size()) - 1);
    // Zero is in the range, so empty lines are tried as well.
    std::uniform_int_distribution<int> length(0, 14);
    for (int round = 0; round < 5000; ++round) {
        QString line;
        for (int i = length(random); i > 0; --i)
            line += alphabet.at(pick(random));
        SCOPED_TRACE(line.toStdString());
        // Digits are converted after the isolating, since the expression would no longer find
        // amounts written in Persian digits. The assertion ends the test at the first line that
        // differs, and the trace shows that line.
        ASSERT_EQ(orderLineWords(QStringLiteral("fa"), line), persianDigits(isolatedByExpression(line)));
    }
    // Edge cases that random lines may miss. In "50%%" the second sign stays outside the marks,
    // "$1,000.50." takes its last dot inside, and "12.%", "5.5.%", "£.5" and "%5" hold no amount
    // at all, because a digit is missing where the expression needs one.
    const char* const lines[] = {"1.2.3%", "12.%", "50%%", "$1,000.50.", "£.5", "5.5.%", "€1,2,3,", "%5"};
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        const QString text = QString::fromUtf8(line);
        EXPECT_EQ(orderLineWords(QStringLiteral("fa"), text), persianDigits(isolatedByExpression(text)));
    }
}

TEST(OrderStatusWord, KnownWordsAreTranslatedWithoutTrimmingAndTheRestAreOrderLines) {
    // The lookup ignores case but not spaces. " ready" is therefore unknown and goes on to the
    // line words, which find no separator, amount or digit in it and give it back with its space.
    // "Table 4 · £3" is unknown too and shows all three changes.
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

TEST(OrderStatusWord, EveryKnownWordInAnyCaseHasItsPersianWord) {
    // The whole vocabulary: statuses, kinds, roles and field names the engine writes.
    const std::pair<const char*, QString> words[] = {
        {"from", QStringLiteral("از")},
        {"refunded", QStringLiteral("بازپرداخت‌شده")},
        {"part refunded", QStringLiteral("بازپرداخت جزئی")},
        {"new", QStringLiteral("جدید")},
        {"preparing", QStringLiteral("در حال آماده‌سازی")},
        {"ready", QStringLiteral("آماده")},
        {"out for delivery", QStringLiteral("در مسیر تحویل")},
        {"delivered", QStringLiteral("تحویل داده شد")},
        {"collected", QStringLiteral("تحویل حضوری انجام شد")},
        {"cancelled", QStringLiteral("لغوشده")},
        {"confirmed", QStringLiteral("تأییدشده")},
        {"seated", QStringLiteral("مشتری نشسته")},
        {"no-show", QStringLiteral("مشتری نیامد")},
        {"completed", QStringLiteral("تکمیل‌شده")},
        {"done", QStringLiteral("انجام‌شده")},
        {"served", QStringLiteral("سرو شده")},
        {"finished", QStringLiteral("پایان‌یافته")},
        {"accepted", QStringLiteral("تأییدشده")},
        {"declined", QStringLiteral("ردشده")},
        {"rejected", QStringLiteral("ردشده")},
        {"pending", QStringLiteral("در انتظار")},
        {"waiting", QStringLiteral("در انتظار")},
        {"booked", QStringLiteral("رزروشده")},
        {"kitchen", QStringLiteral("آشپزخانه")},
        {"counter", QStringLiteral("صندوق")},
        {"waiter", QStringLiteral("سالن")},
        {"manager", QStringLiteral("مدیریت")},
        {"driver", QStringLiteral("پیک")},
        {"orders", QStringLiteral("سفارش‌ها")},
        {"bookings", QStringLiteral("رزروها")},
        {"table", QStringLiteral("میز")},
        {"delivery", QStringLiteral("ارسال")},
        {"collection", QStringLiteral("تحویل حضوری")},
        {"takeaway", QStringLiteral("بیرون‌بر")},
        {"dine in", QStringLiteral("داخل رستوران")},
        {"name", QStringLiteral("نام")},
        {"phone", QStringLiteral("تلفن")},
        {"email", QStringLiteral("ایمیل")},
        {"address", QStringLiteral("آدرس")},
        {"time", QStringLiteral("ساعت")},
        {"date", QStringLiteral("تاریخ")},
        {"guests", QStringLiteral("تعداد مهمان")},
        {"people", QStringLiteral("نفرات")},
        {"total", QStringLiteral("جمع کل")},
        {"notes", QStringLiteral("یادداشت")},
        {"payment", QStringLiteral("پرداخت")},
        {"type", QStringLiteral("نوع")},
        {"status", QStringLiteral("وضعیت")},
        {"when", QStringLiteral("زمان")},
        {"waiting to accept", QStringLiteral("در انتظار تأیید")},
        {"waiting for payment", QStringLiteral("در انتظار پرداخت")},
        {"card held", QStringLiteral("مبلغ روی کارت مسدود است")},
        {"order", QStringLiteral("سفارش")},
        {"booking", QStringLiteral("رزرو")},
    };
    // Pins the size of the list, so a row lost or added by accident is noticed. It counts the rows
    // here and not those of the table under test; a word known there but absent here goes
    // unnoticed.
    EXPECT_EQ(std::size(words), 54u);
    for (const auto& [key, persian] : words) {
        const QString word = QString::fromLatin1(key);
        SCOPED_TRACE(key);
        EXPECT_TRUE(isKnownOrderStatus(word));
        EXPECT_EQ(orderStatusWord(QStringLiteral("fa"), word), persian);
        // The upper-case form must give the same Persian word, while English, below, returns the
        // text in the very case it came in.
        EXPECT_EQ(orderStatusWord(QStringLiteral("faDigits"), word.toUpper()), persian);
        EXPECT_EQ(orderStatusWord(QStringLiteral("en"), word.toUpper()), word.toUpper());
    }
    // Near misses that must stay unknown: another form of a word, a trailing space, underscores
    // for spaces, nothing at all, and a doubled space inside a phrase.
    for (const char* unknown : {"cancelling", "ready ", "out_for_delivery", "", "Card  held"}) {
        SCOPED_TRACE(unknown);
        EXPECT_FALSE(isKnownOrderStatus(QString::fromLatin1(unknown)));
    }
}

TEST(ShownStatusWord, UnknownStatusesAreShownAsSentBetweenIsolates) {
    // The first strong isolate takes its direction from the text inside it, which suits a word
    // whose language is not known beforehand. The closing mark also ends an override left open
    // within, such as the U+202E in one of the rows, so the text that follows keeps its own
    // direction.
    const QString fsi = QStringLiteral("\u2068");
    // Here an unknown word gets its marks in English too, unlike in orderStatusWord, and Persian
    // changes its digits. An empty text gets no marks, so the result stays empty and can still be
    // tested for that.
    const WordCase cases[] = {
        {"a known word is translated without marks", "fa", QStringLiteral("Ready"), QStringLiteral("آماده")},
        {"a known word in english", "en", QStringLiteral("Ready"), QStringLiteral("Ready")},
        {"an unknown word in english", "en", QStringLiteral("Awaiting rider"),
         fsi + QStringLiteral("Awaiting rider") + pdi},
        {"an unknown word in persian keeps its words", "fa", QStringLiteral("Awaiting rider 2"),
         fsi + QStringLiteral("Awaiting rider ۲") + pdi},
        {"markup and direction marks stay as sent", "en", QStringLiteral("<b>Hot</b>\u202Eyad"),
         fsi + QStringLiteral("<b>Hot</b>\u202Eyad") + pdi},
        {"nothing stays nothing", "fa", QString(), QString()},
    };
    for (const WordCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shownStatusWord(QString::fromLatin1(c.wording), c.input), c.expected);
    }
}

TEST(PaymentWords, NotesAreReplacedInTableOrderAndThenShownAsOrderLines) {
    // Notes are replaced wherever they occur, even inside a word, and in upper or lower case
    // exactly as the table has them. That is why the order counts: if PAID were replaced before
    // "NOT PAID: collect", the line would keep an English NOT. The line rules come last: in "CARD
    // HELD: £9 · not charged yet" both notes are replaced first, then the dot is turned and £9
    // isolated.
    const WordCase cases[] = {
        {"english", "en", QStringLiteral("PART REFUNDED: £3.00"), QStringLiteral("PART REFUNDED: £3.00")},
        {"a part refund with its amount", "fa", QStringLiteral("PART REFUNDED: £3.00"),
         QStringLiteral("بازپرداخت جزئی: ") + lri + QStringLiteral("£۳٫۰۰") + pdi},
        {"refunded alone", "fa", QStringLiteral("REFUNDED"), QStringLiteral("بازپرداخت‌شده")},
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
         QStringLiteral("پرداخت‌شدهx")},
    };
    for (const WordCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(paymentWords(QString::fromLatin1(c.wording), c.input), c.expected);
    }
}

// An order or booking with just the fields isCounterOrder is tested on. A request without an
// address is given std::nullopt, one without a type an empty string.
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
        // The kind comes first: a booking never counts, even with the type Collection. For an
        // order, a type with "collect" in any case is enough, address or not. Otherwise it counts
        // when it has neither an address nor a type that speaks of delivery, so Delivery without
        // an address is still no counter order.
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

// A booking in which each part may be left out; std::nullopt stands for a field the request did
// not carry.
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
        // A missing time becomes a dash and missing guests are left out, together with their
        // separator. A missing date leaves its place empty, hence the space at the start of " at
        // 19:30". With all three missing, one sentence takes the place of the parts.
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

TEST(BookingWhenText, TheSolarDateFollowsTheCalendarAcrossThePersianNewYear) {
    // In calendar order and counted from zero, while toJalali counts months from one; hence the
    // month - 1 where a name is fetched.
    const QStringList months{QStringLiteral("فروردین"), QStringLiteral("اردیبهشت"), QStringLiteral("خرداد"),
                             QStringLiteral("تیر"),     QStringLiteral("مرداد"),    QStringLiteral("شهریور"),
                             QStringLiteral("مهر"),     QStringLiteral("آبان"),     QStringLiteral("آذر"),
                             QStringLiteral("دی"),      QStringLiteral("بهمن"),     QStringLiteral("اسفند")};
    struct {
        QDate date;
        const char* english;
        QString weekday;
        // The expected solar date. 1404 has 29 days in its last month, so 20 March 2026 is its
        // last day and 21 March opens 1405. 1403 is a leap year with a 30th, which falls on 20
        // March 2025.
        JalaliDate jalali;
    } const cases[] = {
        {QDate(2026, 3, 19), "Thu 19 Mar", QStringLiteral("پنج‌شنبه"), {1404, 12, 28}},
        {QDate(2026, 3, 20), "Fri 20 Mar", QStringLiteral("جمعه"), {1404, 12, 29}},
        {QDate(2026, 3, 21), "Sat 21 Mar", QStringLiteral("شنبه"), {1405, 1, 1}},
        {QDate(2026, 3, 22), "Sun 22 Mar", QStringLiteral("یکشنبه"), {1405, 1, 2}},
        // After a leap year's 30 Esfand.
        {QDate(2025, 3, 20), "Thu 20 Mar", QStringLiteral("پنج‌شنبه"), {1403, 12, 30}},
        {QDate(2025, 3, 21), "Fri 21 Mar", QStringLiteral("جمعه"), {1404, 1, 1}},
    };
    for (const auto& c : cases) {
        const QString day = c.date.toString(Qt::ISODate);
        SCOPED_TRACE(day.toStdString());
        const JalaliDate jalali = toJalali(c.date);
        EXPECT_EQ(jalali.year, c.jalali.year);
        EXPECT_EQ(jalali.month, c.jalali.month);
        EXPECT_EQ(jalali.day, c.jalali.day);
        // Built from what toJalali returned, after that was compared with the row, and from the
        // row's own weekday. A wrong conversion thus fails on the numbers first, and the text
        // below is left to prove the order of weekday, day and month.
        const QString solar = c.weekday + u' ' + persianDigits(QString::number(jalali.day)) + u' ' +
                              months.at(jalali.month - 1);
        EXPECT_EQ(bookingWhenText(QStringLiteral("fa"), booking(day, QStringLiteral("20:00"), std::nullopt)),
                  solar + QStringLiteral(" ساعت 20:00"));
        // The same day through the English path, with a time attached that must not show or move
        // the date.
        EXPECT_EQ(shortDate(day + QStringLiteral("T20:00:00")), QString::fromLatin1(c.english));
        EXPECT_EQ(bookingWhenText(QStringLiteral("en"), booking(day, QStringLiteral("20:00"), 3)),
                  QString::fromLatin1(c.english) + QStringLiteral(" at 20:00 · 3 guests"));
    }
}

TEST(ShortDate, WeekdayDayAndMonthOfWhatParses) {
    struct {
        const char* name;
        std::optional<QString> text;
        // What does not parse comes back untouched, spaces and all; trimming is done for the
        // reading alone. 30 February is no day and is returned as sent. A time with an offset is
        // moved to UTC before the date is taken: 23:30 at -05:00 is 04:30 on the next day, so 5
        // January is shown as Tue 6 Jan.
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
    // The bare sign without the spaces that order lines have around it, so a caller that joins
    // parts has to add its own.
    EXPECT_EQ(listSeparatorOf(QStringLiteral("en")), QStringLiteral("·"));
    EXPECT_EQ(listSeparatorOf(QStringLiteral("fa")), QStringLiteral("،"));
    EXPECT_EQ(listSeparatorOf(QStringLiteral("faDigits")), QStringLiteral("،"));
    EXPECT_EQ(localDigits(QStringLiteral("en"), QStringLiteral("12")), QStringLiteral("12"));
    // Digits change in fa just as in faDigits. The Latin time that a booking keeps in fa is
    // therefore a choice of bookingWhenText and does not come from here.
    EXPECT_EQ(localDigits(QStringLiteral("fa"), QStringLiteral("12")), QStringLiteral("۱۲"));
    EXPECT_EQ(localDigits(QStringLiteral("faDigits"), QStringLiteral("12")), QStringLiteral("۱۲"));
}

} // namespace
} // namespace brenvik
