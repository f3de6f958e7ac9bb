/*
 * Turns text names, the engine's hold labels and the details of a change into sentences for the
 * chosen wording, and decides who may change the menu. Fixed texts come from one table through
 * raw(); word() and fill() change the digits only as their last step, so filled-in values are
 * changed too. Names from outside pass through shownName() first, which keeps their direction and,
 * where digits are changed, their own digits. The label and confirmation functions are built on
 * these and keep no state between calls.
 */
#include "brenvik_app/src/cloud/pages/menu/menu_texts.h"

#include "brenvik_app/l10n/local_dates.h"
#include "brenvik_app/l10n/persian_digits.h"
#include "brenvik_app/l10n/two_wordings.h"
#include "brenvik_app/src/cloud/business/orders/order_words.h"
#include "brenvik_app/src/cloud/ui/page_texts.h"
#include "brenvik_app/src/workspace.h"

#include <QDateTime>
#include <QRegularExpression>

namespace brenvik {

namespace menu_texts {

namespace {

// Built on the first call and shared afterwards. Each entry holds the English text, then the
// Persian one, and fill() sees only the chosen one, so a placeholder such as %1 has to stand in
// both. "backOn" and "backOnDay" read the same in English but differ in Persian, so they cannot be
// merged.
const WordTable& table() {
    static const WordTable words{
        {QStringLiteral("title"), {u"Menu today", u"منوی امروز"}},
        {QStringLiteral("refresh"), {u"Refresh", u"تازه‌سازی"}},
        {QStringLiteral("hint"),
         {u"“Sold out” takes a dish off until you next open. ••• for other times.",
          u"«تمام شد» غذا را تا باز شدن بعدی از منو برمی‌دارد. "
          u"برای "
          u"زمان‌های "
          u"دیگر "
          u"•••."}},
        {QStringLiteral("website"), {u"Website", u"وب‌سایت"}},
        {QStringLiteral("find"), {u"Find a dish", u"یافتن غذا"}},
        {QStringLiteral("noDishes"), {u"No dishes found.", u"غذایی پیدا نشد."}},
        {QStringLiteral("menuGroup"), {u"Menu", u"منو"}},
        {QStringLiteral("wholeSection"), {u"the whole section", u"کل بخش"}},
        {QStringLiteral("available"), {u"Available", u"موجود"}},
        {QStringLiteral("by"), {u"by %1", u"توسط %1"}},
        {QStringLiteral("backOn"), {u"Back on", u"برگرداندن"}},
        {QStringLiteral("soldOut"), {u"Sold out", u"تمام شد"}},
        {QStringLiteral("allSoldOut"), {u"All sold out", u"همه تمام شد"}},
        {QStringLiteral("otherTimes"), {u"Other times", u"زمان‌های دیگر"}},
        {QStringLiteral("choiceToday"), {u"Sold out today", u"امروز تمام شد"}},
        {QStringLiteral("choiceTodayNote"),
         {u"Back by itself when you next open", u"در باز شدن بعدی خودش برمی‌گردد"}},
        {QStringLiteral("choiceTime"), {u"Until a time", u"تا یک ساعت مشخص"}},
        {QStringLiteral("choiceTimeNote"), {u"e.g. back at 18:00", u"مثلاً برگشت در ساعت 18:00"}},
        {QStringLiteral("choiceDate"), {u"Until a date", u"تا یک تاریخ مشخص"}},
        {QStringLiteral("choiceDateNote"),
         {u"Back when you open that day", u"در باز شدن همان روز برمی‌گردد"}},
        {QStringLiteral("choiceOff"), {u"Until I turn it back on", u"تا وقتی دوباره روشنش کنم"}},
        {QStringLiteral("backAt"), {u"Back at", u"برگشت در ساعت"}},
        {QStringLiteral("backOnDay"), {u"Back on", u"برگشت در روز"}},
        {QStringLiteral("pick"), {u"OK", u"تأیید"}},
        {QStringLiteral("cancel"), {u"Cancel", u"انصراف"}},
        {QStringLiteral("heldToday"), {u"%1: sold out today", u"%1: امروز تمام شد"}},
        {QStringLiteral("heldUntilTime"), {u"%1: back at %2", u"%1: برگشت در ساعت %2"}},
        {QStringLiteral("heldUntilDate"), {u"%1: back on %2", u"%1: برگشت در %2"}},
        {QStringLiteral("heldOff"),
         {u"%1: off until you turn it back on", u"%1: خاموش تا وقتی دوباره روشنش کنید"}},
        {QStringLiteral("heldNone"), {u"%1 is back on", u"%1 دوباره موجود است"}},
        {QStringLiteral("labelToday"), {u"Sold out today", u"امروز تمام شد"}},
        {QStringLiteral("labelOff"), {u"Unavailable", u"ناموجود"}},
        {QStringLiteral("labelUntil"), {u"Unavailable until %1", u"ناموجود تا %1"}},
        {QStringLiteral("soldOutNow"), {u"Sold out now (%1)", u"الان تمام شده (%1)"}},
        {QStringLiteral("somethingSoldOut"), {u"Something sold out?", u"چیزی تمام شده؟"}},
        {QStringLiteral("takeOff"), {u"Take a dish off, or put it back", u"غذایی را بردارید یا برگردانید"}},
        {QStringLiteral("openMenu"), {u"Menu", u"منو"}},
        {QStringLiteral("close"), {u"Close", u"بستن"}},
        {QStringLiteral("noApp"),
         {u"Choose a website first.", u"اول یک وب‌سایت انتخاب کنید."}},
        {QStringLiteral("autoTitle"),
         {u"Accept Brenvik orders automatically",
          u"پذیرش خودکار سفارش‌های برنویک"}},
        {QStringLiteral("autoBody"),
         {u"On: an order is accepted the moment it’s paid for (the card is charged) and goes straight to the "
          u"kitchen — only while you’re open and every dish is available; otherwise it waits for you as "
          u"usual. Off: you accept each one.",
          u"روشن: سفارش همان لحظه‌ای که پرداخت شود (کارت شارژ "
          u"شود) "
          u"پذیرفته "
          u"می‌شود "
          u"و "
          u"مستقیم "
          u"به "
          u"آشپزخانه "
          u"می‌رود — فقط وقتی باز هستید و همهٔ غذاها موجودند؛ در "
          u"غیر "
          u"این "
          u"صورت "
          u"مثل "
          u"همیشه "
          u"منتظر "
          u"شما "
          u"می‌ماند. "
          u"خاموش: هر سفارش را خودتان می‌پذیرید."}},
        {QStringLiteral("delivery"), {u"Delivery orders", u"سفارش‌های ارسالی"}},
        {QStringLiteral("collection"), {u"Collection orders", u"سفارش‌های تحویل حضوری"}},
        {QStringLiteral("hide"),
         {u"Hide dishes that are sold out", u"پنهان کردن غذاهای تمام‌شده"}},
        {QStringLiteral("hideNote"),
         {u"Off: customers see them greyed, “Sold out today”",
          u"خاموش: مشتریان آن‌ها را کم‌رنگ و با «امروز تمام شد» "
          u"می‌بینند"}},
        {QStringLiteral("managersOnly"),
         {u"Only the business’s managers can change this.",
          u"فقط مدیران کسب‌وکار می‌توانند این را تغییر دهند."}},
    };
    return words;
}

// The Persian text before any digits are changed.
QString raw(const QString& wording, const QString& name) {
    // Both Persian wordings share the "fa" text; any wording other than "fa" and "faDigits", an
    // empty one included, reads the English.
    return wordIn(table(), name, isPersian(wording) ? QStringLiteral("fa") : QStringLiteral("en"));
}

} // namespace

bool isPersian(const QString& wording) {
    return wording == u"fa" || wording == u"faDigits";
}

QString digits(const QString& wording, const QString& text) {
    return wording == u"faDigits" ? persianDigits(text) : text;
}

QString word(const QString& wording, const QString& name) {
    return digits(wording, raw(wording, name));
}

QString fill(const QString& wording, const QString& name, const QStringList& values) {
    QString text = raw(wording, name);
    // One pass: a value holding "%2" is not filled again.
    QString out;
    out.reserve(text.size());
    for (qsizetype at = 0; at < text.size(); ++at) {
        // Exactly one digit is read after the percent sign, so "%10" is value 1 followed by a 0. A
        // percent sign at the very end of the text is copied, as the length is tested before the
        // next character is read.
        if (text[at] == u'%' && at + 1 < text.size() && text[at + 1].isDigit()) {
            const auto index = static_cast<qsizetype>(text[at + 1].digitValue()) - 1;
            // With two values, "%2" gives index 1 and is filled, while "%0" gives -1 and "%3"
            // gives 2; those two are out of range and stay in the text as written.
            if (index >= 0 && index < values.size()) {
                out += values[index];
                // Steps over the digit; the loop's own increment steps over the percent sign.
                ++at;
                continue;
            }
        }
        out += text[at];
    }
    // Runs over the values as well: "%1: back at %2" filled with 18:00 gets Persian digits in the
    // time under "faDigits", but not in a name that shownName() has marked.
    return digits(wording, out);
}

QString shownName(const QString& wording, const QString& name) {
    QString clean = name;
    // Marks of a protected span only come from here.
    clean.remove(QChar(spanOpen));
    clean.remove(QChar(spanClose));
    // First strong isolate ... pop directional isolate: the name keeps to itself, and an unclosed
    // embedding or override inside it ends with it.
    const QString isolated = QChar(0x2068) + clean + QChar(0x2069);
    // Only "faDigits" text goes through persianDigits(), so only there does a name like "Pizza 12"
    // need the marks that keep its 12 Latin.
    return wording == u"faDigits" ? latinSpan(isolated) : isolated;
}

} // namespace menu_texts

namespace words = menu_texts;

QString menuErrorText(const std::exception_ptr& failure) {
    static const QRegularExpression leadingKind(QStringLiteral("^[A-Za-z]+Error: "));
    QString text = failureSentence(failure);
    // The pattern is tied to the start and needs letters before "Error: ", so "ValueError: No such
    // dish" becomes "No such dish", while a bare "Error: " stays. Of two such prefixes in a row
    // only the first goes.
    text.remove(leadingKind);
    return text;
}

QString holdLabelText(const QString& wording, const QString& label) {
    if (!words::isPersian(wording))
        return label;
    if (label == u"Sold out today")
        return words::word(wording, QStringLiteral("labelToday"));
    if (label == u"Unavailable")
        return words::word(wording, QStringLiteral("labelOff"));
    static const QString until = QStringLiteral("Unavailable until ");
    // A label outside the known forms is shown as the engine sent it, in English, rather than
    // dropped.
    if (!label.startsWith(until))
        return label;
    const QString rest = label.mid(until.size());
    // The forms are tried from the most detailed down: with fractions of a second, without them,
    // then a date alone. A failed parse gives an invalid value and no exception, so each step
    // tests isValid().
    QDateTime end = QDateTime::fromString(rest, Qt::ISODateWithMs);
    if (!end.isValid())
        end = QDateTime::fromString(rest, Qt::ISODate);
    if (!end.isValid()) {
        const QDate day = QDate::fromString(rest, Qt::ISODate);
        // A date alone becomes the start of that day in local time, so toLocalTime() below cannot
        // move it to a neighbouring day.
        if (day.isValid())
            end = day.startOfDay();
    }
    // An end that is no date is still shown; it is foreign text, so it is isolated like a name.
    if (!end.isValid())
        return words::fill(wording, QStringLiteral("labelUntil"), {words::shownName(wording, rest)});
    // The day shown is the local one: an end of 22:30 UTC is 02:00 on the next day where the clock
    // is three and a half hours ahead.
    const QString date = LocalDateFormat::yMMMd(QStringLiteral("fa"))->format(end.toLocalTime());
    return words::fill(wording, QStringLiteral("labelUntil"), {date});
}

QString holdConfirmation(const QString& wording, const QString& name, const std::optional<QString>& kind,
                         const std::optional<QString>& until) {
    const QString shown = words::shownName(wording, name);
    if (!kind)
        return words::fill(wording, QStringLiteral("heldNone"), {shown});
    if (*kind == u"today")
        return words::fill(wording, QStringLiteral("heldToday"), {shown});
    if (*kind == u"off")
        return words::fill(wording, QStringLiteral("heldOff"), {shown});
    // Every other kind is taken as an "until" hold, and its end decides the sentence. 18:00 does
    // not match the date pattern and gives "back at 18:00"; a valid day gives the "back on" form.
    // A missing end becomes empty text, which is no date and so takes the time form.
    const QString end = until.value_or(QString());
    const QDate day = QDate::fromString(end, QStringLiteral("yyyy-MM-dd"));
    if (!day.isValid())
        return words::fill(wording, QStringLiteral("heldUntilTime"), {shown, end});
    // The Persian date is made from the parsed day, while shortDate() takes the text as it came.
    const QString date = words::isPersian(wording)
                             ? LocalDateFormat::yMMMd(QStringLiteral("fa"))->format(day.startOfDay())
                             : shortDate(end);
    return words::fill(wording, QStringLiteral("heldUntilDate"), {shown, date});
}

bool canChangeMenu(const Workspace* workspace, const std::optional<QString>& section) {
    if (!workspace)
        return false;
    const auto isStation = [](const std::optional<QString>& name) {
        return name && (*name == u"kitchen" || *name == u"counter");
    };
    // A given section decides alone and the person's rights are not asked: an admin on a card for
    // a section other than these two gets false. An empty section counts as none and falls through
    // to the rights below.
    if (section && !section->isEmpty())
        return isStation(section);
    // Any one of these is enough; the last one looks at the section stored in the workspace, not
    // at the argument.
    return workspace->isAdmin() || workspace->can(QStringLiteral("website_manage")) ||
           workspace->can(QStringLiteral("website_orders")) || isStation(workspace->section);
}

} // namespace brenvik
