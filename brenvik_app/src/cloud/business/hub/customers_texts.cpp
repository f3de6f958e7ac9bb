/*
 * Turns members and points entries into the short texts of the customers screen, in English or
 * Persian. Fixed texts come from one table by name, while texts with numbers are built from an
 * English and a Persian form and given the wording's digits. Functions take the wording with each
 * call and keep no state beyond constants built on first use. Details and signed numbers are
 * wrapped in invisible direction marks so that they keep their order inside a right-to-left line.
 */
#include "brenvik_app/src/cloud/business/hub/customers_texts.h"

#include "brenvik_app/l10n/local_dates.h"
#include "brenvik_app/src/cloud/api_transport.h"
#include "brenvik_app/src/cloud/business/orders/order_words.h"
#include "brenvik_app/src/views/word_twins.h"
#include "brenvik_app/src/views/wordmark.h"
#include "platform/core/user_error.h"
#include "platform/json/json_fields.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QStringList>

#include <cmath>

namespace brenvik::customers_texts {

namespace {

// Each name maps to the English text first and the Persian second; twin() below takes them the
// other way round. The names from "earn" to "adjust" must equal the entry kinds, because
// pointsEntryWords() looks them up by kind.
const WordTable& table() {
    static const WordTable words{
        {QStringLiteral("intro"),
         {u"Everyone with an account here: from your website, or Brenvik customers who shared their details "
          u"with you.",
          u"مشتریانی که در وب\u200Cسایت شما عضو شده\u200Cاند یا اطلاعاتشان را در برنویک با شما به اشتراک "
          u"گذاشته\u200Cاند."}},
        {QStringLiteral("searchHint"), {u"Name, email or phone", u"نام، ایمیل یا شماره تلفن"}},
        {QStringLiteral("loading"), {u"Loading", u"در حال بارگذاری"}},
        {QStringLiteral("retry"), {u"Retry", u"تلاش دوباره"}},
        {QStringLiteral("emptyTitle"), {u"No members yet", u"هنوز عضوی ندارید"}},
        {QStringLiteral("emptyText"),
         {u"Customers who order on Brenvik and share their details with you, or sign up on your website, "
          u"appear here.",
          u"مشتریانی که در وب\u200Cسایت شما عضو شوند یا هنگام سفارش در برنویک اطلاعاتشان را با شما به اشتراک "
          u"بگذارند، اینجا نمایش داده می\u200Cشوند."}},
        {QStringLiteral("member"), {u"Member", u"عضو"}},
        {QStringLiteral("nobody"),
         {u"Nobody by that name, email or phone.", u"کسی با این نام، ایمیل یا شماره پیدا نشد."}},
        {QStringLiteral("memberSince"), {u"Member since ", u"عضو از "}},
        {QStringLiteral("email"), {u"Email", u"ایمیل"}},
        {QStringLiteral("phone"), {u"Phone", u"تلفن"}},
        {QStringLiteral("orders"), {u"Orders", u"سفارش\u200Cها"}},
        {QStringLiteral("bookings"), {u"Bookings", u"رزروها"}},
        {QStringLiteral("offersAndNews"), {u"Offers and news", u"پیشنهادها و خبرها"}},
        {QStringLiteral("offersYes"), {u"Yes, please", u"مایل است"}},
        {QStringLiteral("offersNo"), {u"No, thanks", u"مایل نیست"}},
        {QStringLiteral("offersNotAsked"), {u"Not asked yet", u"هنوز پرسیده نشده"}},
        {QStringLiteral("pointsLabel"), {u"Points: ", u"امتیاز: "}},
        {QStringLiteral("loadingHistory"), {u"Loading points history…", u"در حال دریافت سابقه امتیاز…"}},
        {QStringLiteral("pointsField"), {u"Points to add or remove", u"افزایش یا کاهش امتیاز"}},
        {QStringLiteral("noteField"), {u"Why (they see it)", u"دلیل (مشتری می\u200Cبیند)"}},
        {QStringLiteral("changePoints"), {u"Change points", u"ثبت تغییر امتیاز"}},
        {QStringLiteral("saving"), {u"Saving…", u"در حال ذخیره…"}},
        {QStringLiteral("pointsProblem"),
         {u"Type the points to add, or a minus number to take off.",
          u"برای افزودن امتیاز، عدد مثبت و برای کم کردن، عدد منفی وارد کنید."}},
        {QStringLiteral("earn"), {u"Earned", u"امتیاز دریافت\u200Cشده"}},
        {QStringLiteral("redeem"), {u"Used", u"امتیاز مصرف\u200Cشده"}},
        {QStringLiteral("return"), {u"Returned", u"امتیاز برگشت\u200Cداده\u200Cشده"}},
        {QStringLiteral("reverse"), {u"Reversed", u"امتیاز کسرشده"}},
        {QStringLiteral("expire"), {u"Expired", u"امتیاز منقضی\u200Cشده"}},
        {QStringLiteral("adjust"), {u"Manual change", u"تغییر دستی"}},
        {QStringLiteral("pointsChange"), {u"Points change", u"تغییر امتیاز"}},
    };
    return words;
}

// A Persian twin in the wording's digits.
QString twin(const QString& wording, const QString& persian, const QString& english) {
    return inWording(wording, persian, english);
}

// The first character of a word, a whole surrogate pair when it starts one.
QString firstCharacter(const QString& word) {
    // Characters beyond the basic plane, such as emoji, fill two QChars; taking one alone would
    // leave half a character. The size test keeps at(1) in range, and an empty word gives an empty
    // text.
    if (word.size() > 1 && word.at(0).isHighSurrogate() && word.at(1).isLowSurrogate())
        return word.left(2);
    return word.left(1);
}

} // namespace

QString word(const QString& wording, const QString& name) {
    return twinText(table(), name, wording);
}

QVariantMap words(const QString& wording) {
    return twinWords(table(), wording);
}

// Falls back from name to email to phone, then to the fixed word "Member", so a row is not left
// without a title when the details are empty. Only an empty text is passed over; a name made of
// blanks is used as it is.
QString memberName(const QString& wording, const Member& member) {
    if (!member.name.isEmpty())
        return member.name;
    if (!member.email.isEmpty())
        return member.email;
    if (!member.phone.isEmpty())
        return member.phone;
    return word(wording, QStringLiteral("member"));
}

// Takes the first character of up to two words: "mina de vries" gives "MD". Without a name the
// email serves, usually as one word, so "sam@shop" gives "S". A member with just a phone gets an
// empty text.
QString memberInitials(const Member& member) {
    const QString source = (member.name.isEmpty() ? member.email : member.name).trimmed();
    QString initials;
    int taken = 0;
    qsizetype at = 0;
    while (at < source.size() && taken < 2) {
        // Skipping whole runs of blanks keeps double spaces from counting as words.
        while (at < source.size() && source.at(at).isSpace())
            ++at;
        const qsizetype start = at;
        while (at < source.size() && !source.at(at).isSpace())
            ++at;
        if (at > start) {
            initials += firstCharacter(source.mid(start, at - start)).toUpper();
            ++taken;
        }
    }
    return initials;
}

QString contactLine(const QString& wording, const Member& member) {
    QStringList parts;
    if (!member.email.isEmpty())
        parts << member.email;
    if (!member.phone.isEmpty())
        parts << member.phone;
    // Returned before the marks are added; otherwise a member without details would give a text
    // that looks empty but is not.
    if (parts.isEmpty())
        return {};
    const QString separator = QLatin1Char(' ') + listSeparatorOf(wording) + QLatin1Char(' ');
    // Left-to-right isolate: the contact details read left to right in either layout.
    return QChar(0x2066) + parts.join(separator) + QChar(0x2069);
}

QString number(const QString& wording, qint64 value) {
    return localDigits(wording, QString::number(value));
}

// Only the English form has a singular: 1 gives "1 member", while 0 gives "0 members". The Persian
// noun stays the same for any count.
QString memberCount(const QString& wording, qint64 count) {
    const QString digits = QString::number(count);
    return twin(wording, digits + QStringLiteral(" عضو"),
                count == 1 ? QStringLiteral("1 member") : digits + QStringLiteral(" members"));
}

QString orderCount(const QString& wording, qint64 count) {
    const QString digits = QString::number(count);
    return twin(wording, digits + QStringLiteral(" سفارش"),
                count == 1 ? QStringLiteral("1 order") : digits + QStringLiteral(" orders"));
}

QString pointsChip(const QString& wording, qint64 points) {
    const QString digits = QString::number(points);
    return twin(wording, digits + QStringLiteral(" امتیاز"), digits + QStringLiteral(" pts"));
}

// Three answers, not two: no value means the member was not asked, which must not be shown as the
// refusal that false stands for.
QString offersWord(const QString& wording, std::optional<bool> offers) {
    if (!offers)
        return word(wording, QStringLiteral("offersNotAsked"));
    return word(wording, *offers ? QStringLiteral("offersYes") : QStringLiteral("offersNo"));
}

QString memberDate(const QString& wording, const QString& iso) {
    if (persianWording(wording)) {
        QDateTime when = QDateTime::fromString(iso, Qt::ISODateWithMs);
        // A date and time may be parted by a space instead of a T. Index 10 is the place right
        // after a ten-character date; the change is made on a copy.
        if (!when.isValid() && iso.size() > 10 && iso.at(10) == u' ')
            when = QDateTime::fromString(QString(iso).replace(10, 1, u'T'), Qt::ISODateWithMs);
        if (when.isValid())
            return LocalDateFormat::yMMMd(QStringLiteral("fa"))->format(when);
    }
    // Reached for English and for a text that could not be read as a date: the part before the T
    // is kept, and a text without a T comes back whole.
    return iso.section(QLatin1Char('T'), 0, 0);
}

QString entryText(const Json& entry, const char* key) {
    return platform::fields::textForm(platform::fields::member(entry, key));
}

// A known expiry note is put into the wording first, then any other note is shown as written, and
// only without a note does the kind speak. The first step must precede the second, or the expiry
// note would stay English in a Persian screen.
QString pointsEntryWords(const QString& wording, const Json& entry) {
    // The whole note must match: \z allows not even a trailing line break, which $ would. The
    // months are kept as text, so a long number cannot overflow.
    static const QRegularExpression noOrders(QStringLiteral("^No orders for (\\d+) months\\z"));
    const QString kind = entryText(entry, "kind");
    const QString note = entryText(entry, "note");
    if (kind == u"expire") {
        const QRegularExpressionMatch match = noOrders.match(note);
        if (match.hasMatch()) {
            const QString months = match.captured(1);
            return twin(wording, QStringLiteral("بدون سفارش در ") + months + QStringLiteral(" ماه گذشته"),
                        QStringLiteral("No orders for ") + months + QStringLiteral(" months"));
        }
    }
    if (!note.trimmed().isEmpty())
        return note;
    static const QStringList kinds{QStringLiteral("earn"),   QStringLiteral("redeem"),
                                   QStringLiteral("return"), QStringLiteral("reverse"),
                                   QStringLiteral("expire"), QStringLiteral("adjust")};
    // The list is checked first because the table also holds unrelated names: a kind of "email"
    // would otherwise show "Email". Unknown kinds read "Points change".
    return word(wording, kinds.contains(kind) ? kind : QStringLiteral("pointsChange"));
}

// Writes the change with its sign: 5 gives "+5", -3 gives "-3", 2.5 gives "+2.5". A missing value,
// or one that is neither number nor text, gives a plain "0".
QString entryPoints(const QString& wording, const Json& entry) {
    const Json& points = platform::fields::member(entry, "points");
    QString text = QStringLiteral("0");
    bool positive = false;
    if (points.is_number_float() && std::isfinite(points.get<double>())) {
        const double value = points.get<double>();
        positive = value > 0;
        // A whole value loses its fraction form, so 2.0 reads "2". Below 9e15 a double holds whole
        // numbers exactly and fits qint64; larger values and fractions are written with 15
        // significant digits, which turns 0.30000000000000004 into "0.3".
        text = value == std::trunc(value) && std::abs(value) < 9e15 ? QString::number(qint64(value))
                                                                    : QString::number(value, 'g', 15);
    } else if (points.is_number() || points.is_string()) {
        const qint64 value = wholeNumberOf(points);
        positive = value > 0;
        text = QString::number(value);
    }
    if (positive)
        text.prepend(QLatin1Char('+'));
    // The left-to-right isolate keeps the sign in front of its digits within a Persian line.
    return QChar(0x2066) + localDigits(wording, text) + QChar(0x2069);
}

// Only the number is isolated; the label stays outside and follows the direction of the line.
QString balanceLine(const QString& wording, qint64 balance) {
    return word(wording, QStringLiteral("pointsLabel")) + QChar(0x2066) + number(wording, balance) +
           QChar(0x2069);
}

// Uses the first-strong isolate, which takes its direction from the text itself, where U+2066
// above forces left to right. This suits text of unknown language; U+2069 closes either kind.
QString isolated(const QString& text) {
    return QChar(0x2068) + text + QChar(0x2069);
}

} // namespace brenvik::customers_texts
