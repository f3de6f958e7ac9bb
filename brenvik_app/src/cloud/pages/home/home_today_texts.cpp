/*
 * Builds the strings of the today tiles and of the phone ordering panel by joining fragments of
 * one two-language table with numbers in the wording's digits. Titles are a label and one figure;
 * values string figures and their words together around the list separator. Call and order figures
 * may be absent and then give dashes or an empty text, so that "not known" does not read as zero.
 * Names from outside are isolated before they enter a sentence.
 */
#include "brenvik_app/src/cloud/pages/home/home_today_texts.h"

#include "brenvik_app/src/cloud/pages/home/home_texts.h"
#include "brenvik_app/src/cloud/ui/page_texts.h"
#include "brenvik_app/src/views/word_twins.h"
#include "brenvik_app/src/views/wordmark.h"

namespace brenvik::today_texts {

namespace {

// Each entry is the English text, then the Persian. Many fragments carry their own leading or
// trailing blank because the functions below join them without adding one: 3 and " missed" give "3
// missed", and a trimmed entry would run into its number. "people" is empty in English on purpose
// of the format "(4)", while Persian names the guests after the number.
const WordTable& table() {
    static const WordTable words = {
        {"callsToday", {u"Calls today: ", u"تماس‌های امروز: "}},
        {"missed", {u" missed", u" بی‌پاسخ"}},
        {"minutes", {u" minutes", u" دقیقه"}},
        {"calls", {u"Calls", u"تماس‌ها"}},
        {"setUpLine",
         {u"Set up your phone line so your assistant answers calls",
          u"خط تلفنتان را راه بیندازید تا دستیارتان به تماس‌ها "
          u"پاسخ "
          u"دهد"}},
        {"ordersNow", {u"Orders now: ", u"سفارش‌های جاری: "}},
        {"toAccept", {u" to accept", u" در انتظار پذیرش"}},
        {"inKitchen", {u" in the kitchen", u" در آشپزخانه"}},
        {"ready", {u" ready", u" آماده"}},
        {"out", {u" out", u" در راه"}},
        {"bookingsToday", {u"Bookings today: ", u"رزروهای امروز: "}},
        {"noneComing", {u"None coming up", u"رزرو دیگری در پیش نیست"}},
        {"next", {u"Next ", u"بعدی "}},
        {"people", {u"", u" نفر"}},
        {"messages", {u"Messages: ", u"پیام‌ها: "}},
        {"messagesText",
         {u"Callers’ messages and notes for you",
          u"پیام‌ها و یادداشت‌های تماس‌گیرندگان برای شما"}},
        {"unavailable", {u"Today’s summary isn’t available right now.", u"خلاصهٔ امروز الان در دسترس نیست."}},
        {"tryAgain", {u"Try again", u"دوباره امتحان کنید"}},
        {"loading", {u"Loading ", u"در حال بارگیری "}},
        {"orderingTitle", {u"Phone ordering skills", u"مهارت‌های سفارش تلفنی"}},
        {"orderingText",
         {u"Online ordering and phone ordering have separate permissions. Give the answering agent the "
          u"restaurant’s ordering skill here, or choose Everything in Call flow.",
          u"سفارش آنلاین و سفارش تلفنی مجوزهای جداگانه دارند. مهارت سفارش رستوران را "
          u"همین‌جا "
          u"به "
          u"دستیار "
          u"پاسخ‌گو بدهید، یا در جریان تماس «همه‌چیز» را انتخاب "
          u"کنید."}},
        {"allow", {u"Allow ", u"اجازه به "}},
        {"toUse", {u" to use ", u" برای استفاده از "}},
        {"grantFailed",
         {u"The call-flow permission could not be saved. Please try again.",
          u"مجوز جریان تماس ذخیره نشد. لطفاً دوباره امتحان کنید."}},
    };
    return words;
}

// The same digits go in as the English and as the Persian text, so the wording can affect only how
// they are written.
QString number(const QString& wording, qint64 value) {
    const QString digits = QString::number(value);
    return inWording(wording, digits, digits);
}

} // namespace

QString word(const QString& wording, const QString& name) {
    return twinText(table(), name, wording);
}

// Zero is a figure and is written as such; only an empty value gives the dash.
QString count(const QString& wording, std::optional<qint64> value) {
    return value ? number(wording, *value) : QStringLiteral("–");
}

QString callsTitle(const QString& wording, const std::optional<Today::Calls>& calls) {
    return word(wording, QStringLiteral("callsToday")) +
           count(wording, calls ? std::optional<qint64>(calls->count) : std::nullopt);
}

// With 2 missed and 35 minutes the English reads "2 missed · 35 minutes"; without figures "–
// missed · – minutes". The words stay, so the waiting tile keeps its shape.
QString callsValue(const QString& wording, const std::optional<Today::Calls>& calls) {
    const std::optional<qint64> missed = calls ? std::optional<qint64>(calls->missed) : std::nullopt;
    const std::optional<qint64> minutes = calls ? std::optional<qint64>(calls->minutes) : std::nullopt;
    return count(wording, missed) + word(wording, QStringLiteral("missed")) + u' ' + listSeparator(wording) +
           u' ' + count(wording, minutes) + word(wording, QStringLiteral("minutes"));
}

QString ordersTitle(const QString& wording, const std::optional<Today::Orders>& orders) {
    // Stays empty without figures, so the title ends in a dash and not in 0. Figures of 2, 3, 1
    // and 4 give "Orders now: 10".
    std::optional<qint64> sum;
    if (orders)
        sum = orders->waiting + orders->kitchen + orders->ready + orders->out;
    return word(wording, QStringLiteral("ordersNow")) + count(wording, sum);
}

// For 2, 3, 1 and 4 the English is "2 to accept · 3 in the kitchen · 1 ready · 4 out"; zeros are
// written too, so the four parts keep their places.
QString ordersValue(const QString& wording, const std::optional<Today::Orders>& orders) {
    if (!orders)
        return {};
    const QString gap = u' ' + listSeparator(wording) + u' ';
    return number(wording, orders->waiting) + word(wording, QStringLiteral("toAccept")) + gap +
           number(wording, orders->kitchen) + word(wording, QStringLiteral("inKitchen")) + gap +
           number(wording, orders->ready) + word(wording, QStringLiteral("ready")) + gap +
           number(wording, orders->out) + word(wording, QStringLiteral("out"));
}

// Takes the bookings themselves, not an optional: the caller builds this tile only when the answer
// has them.
QString bookingsTitle(const QString& wording, const Today::Bookings& bookings) {
    return word(wording, QStringLiteral("bookingsToday")) + number(wording, bookings.count);
}

QString bookingsValue(const QString& wording, const Today::Bookings& bookings) {
    // A day can have bookings and none still to come; the title then shows the count and this text
    // stands below it. The check must precede the dereference.
    if (!bookings.next)
        return word(wording, QStringLiteral("noneComing"));
    const Today::Booking& next = *bookings.next;
    const bool persian = persianWording(wording);
    // In right-to-left text the parts of a time could be reordered by their surroundings; the
    // isolate keeps hours before minutes.
    const QString time = persian ? isolateLtr(wording, next.time) : next.time;
    return word(wording, QStringLiteral("next")) + time + u' ' + listSeparator(wording) + u' ' +
           home_texts::isolatedName(next.name) + QStringLiteral(" (") + number(wording, next.guests) +
           word(wording, QStringLiteral("people")) + u')';
}

QString messagesTitle(const QString& wording, qint64 messages) {
    return word(wording, QStringLiteral("messages")) + number(wording, messages);
}

// Both languages name the agent first and the skill second, so one order of joining serves every
// wording.
QString allowLabel(const QString& wording, const QString& agent, const QString& skill) {
    return word(wording, QStringLiteral("allow")) + home_texts::isolatedName(agent) +
           word(wording, QStringLiteral("toUse")) + home_texts::isolatedName(skill);
}

} // namespace brenvik::today_texts
