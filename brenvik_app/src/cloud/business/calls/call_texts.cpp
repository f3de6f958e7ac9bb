/*
 * Turns the raw fields of a call into the texts and looks that the calls pages show, in English or
 * Persian. Fixed texts go through callsWord() and one table keyed by their English form; times and
 * durations are computed here. missedReason() decides whether a row counts as an unanswered call,
 * and callTitle() as well as the sheet and list code build on its answer. The sentence it produces
 * is then the key by which unansweredReasonText() finds the translation, so the two must agree on
 * capitals and the closing full stop. Apart from tables built once, the functions keep no state.
 */
#include "brenvik_app/src/cloud/business/calls/call_texts.h"

#include "brenvik_app/l10n/local_dates.h"
#include "brenvik_app/l10n/persian_digits.h"
#include "brenvik_app/src/cloud/business/engine/calls_api.h"
#include "brenvik_app/src/views/word_twins.h"
#include "brenvik_app/src/views/wordmark.h"

#include <QDate>

#include <array>

namespace brenvik {

namespace {

// Every fixed text of the calls pages with its Persian form.
const WordTable& callsWords() {
    static const WordTable table = englishKeyedTable({
        {u"Order", u"سفارش"},
        {u"Booking", u"رزرو"},
        {u"Message", u"پیام"},
        {u"Missed", u"ازدست\u200cرفته"},
        {u"Made by AI", u"تماس دستیار"},
        {u"Answered", u"پاسخ\u200cداده\u200cشده"},
        {u"Refresh calls", u"به\u200cروزرسانی تماس\u200cها"},
        {u"No calls yet", u"هنوز تماسی ندارید"},
        {u"Calls appear here as soon as Duz answers one.",
         u"به\u200cمحض اینکه آوا پاسخ دهد، تماس اینجا نمایش داده می\u200cشود."},
        {u"Older calls", u"تماس\u200cهای قبلی"},
        {u"Caller", u"تماس\u200cگیرنده"},
        {u"Missed call", u"تماس ازدست\u200cرفته"},
        {u"Delete this call", u"حذف این تماس"},
        {u"Try again", u"تلاش دوباره"},
        {u"Done", u"انجام شد"},
        {u"OK", u"باشه"},
        {u"Fix call line", u"رفع مشکل خط تماس"},
        {u"Record calls", u"ضبط تماس\u200cها"},
        {u"Recordings are kept with your business’s calls. Callers hear “This call may be "
         u"recorded.” at the start.",
         u"فایل ضبط\u200cشده کنار تماس\u200cها نگه داشته می\u200cشود. ابتدای تماس به مشتری "
         u"گفته می\u200cشود: «این تماس ممکن است ضبط شود.»"},
        {u"Calls at the same time", u"تعداد تماس همزمان"},
        {u"Your assistant handles calls in parallel, within your plan’s call limit.",
         u"دستیار شما تا سقف مجاز طرح، چند تماس را همزمان پاسخ می\u200cدهد."},
        {u"Call settings", u"تنظیمات تماس"},
    });
    return table;
}

// Must equal the start of the row's line exactly, with the long dash and the space after it; with
// a plain hyphen missedReason() would find nothing.
const QString kMissedPrefix = QStringLiteral("Missed call — ");

} // namespace

QString callsWord(const QString& wording, const QString& english) {
    return twinText(callsWords(), english, wording);
}

OutcomeLook outcomeLook(const QString& outcome, const QString& wording) {
    struct Known {
        const char* outcome;
        const char* icon;
        const char* tone;
        const char* label;
    };
    // The labels are keys of callsWords(); a new outcome needs its label there as well to appear
    // in Persian.
    static constexpr std::array<Known, 5> known{{
        {"order", "receipt_long", "green", "Order"},
        {"booking", "seat", "blue", "Booking"},
        {"message", "mailbox", "amber", "Message"},
        {"missed", "phone_disabled", "red", "Missed"},
        {"outgoing", "phone_forwarded", "neutral", "Made by AI"},
    }};
    for (const Known& each : known) {
        // The comparison is case-sensitive, so "Order" with a capital gets the answered look
        // below.
        if (outcome == QLatin1String(each.outcome))
            return {QString::fromLatin1(each.icon), QString::fromLatin1(each.tone),
                    callsWord(wording, QString::fromLatin1(each.label))};
    }
    return {QStringLiteral("call"), QStringLiteral("neutral"),
            callsWord(wording, QStringLiteral("Answered"))};
}

QString callWhenText(const QDateTime& at, const QDateTime& now, const QString& wording) {
    if (!at.isValid() || !now.isValid())
        return {};
    const QDateTime local = at.toLocalTime();
    // Days between the two local midnights; a call later than today counts as today.
    const qint64 daysBack = local.date().daysTo(now.toLocalTime().date());
    // Uses the same limits of 0 and 7 days as the English branch below; a change to one needs the
    // same change in the other.
    if (persianWording(wording)) {
        const QString pattern = daysBack <= 0  ? QStringLiteral("HH:mm")
                                : daysBack < 7 ? QStringLiteral("EEE HH:mm")
                                               : QStringLiteral("d MMM");
        return persianDigits(LocalDateFormat::forPattern(pattern, QStringLiteral("fa"))->format(local));
    }
    static const std::array<const char*, 7> weekdays{"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    static const std::array<const char*, 12> months{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Hours and minutes are padded to two digits: five past nine gives "09:05".
    const QString time = QStringLiteral("%1:%2")
                             .arg(local.time().hour(), 2, 10, QLatin1Char('0'))
                             .arg(local.time().minute(), 2, 10, QLatin1Char('0'));
    if (daysBack <= 0)
        return time;
    // Stops at six days because a call seven days back fell on today's weekday, and its name would
    // read as today. Midnights count, not hours: a call at 23:50 seen at 00:10 is one day back and
    // gets its weekday. Qt numbers days from 1 for Monday to 7 for Sunday, hence the minus 1.
    if (daysBack < 7)
        return QString::fromLatin1(weekdays[std::size_t(local.date().dayOfWeek() - 1)]) + u' ' + time;
    // The year is left out, so calls from the same date in different years look alike.
    return QString::number(local.date().day()) + u' ' +
           QString::fromLatin1(months[std::size_t(local.date().month() - 1)]);
}

QString callDuration(qint64 seconds) {
    const qint64 shown = seconds < 0 ? 0 : seconds;
    // Minutes are not turned into hours: 3725 seconds gives "62:05", and 45 gives "0:45".
    return QString::number(shown / 60) + u':' + QStringLiteral("%1").arg(shown % 60, 2, 10, QLatin1Char('0'));
}

std::optional<QString> missedReason(const CallRow& row) {
    // A row that kept its number has no missed reason, whatever its line says. The size test
    // excludes a line that is nothing but the prefix.
    if (!row.number.isEmpty() || !row.line.startsWith(kMissedPrefix) ||
        row.line.size() <= kMissedPrefix.size())
        return std::nullopt;
    QString rest = row.line.mid(kMissedPrefix.size());
    if (rest.endsWith(u'.'))
        rest.chop(1);
    // Nothing left to say: no reason rather than a lone full stop.
    if (rest.trimmed().isEmpty())
        return std::nullopt;
    // The check above guarantees a first character. "Missed call — you had no AI allowance left."
    // loses its prefix and full stop, gains a capital and ends as "You had no AI allowance left.",
    // which is a key in unansweredReasonText().
    rest[0] = rest.at(0).toUpper();
    return rest + u'.';
}

QString unansweredReasonText(const QString& reason, const QString& wording) {
    struct Known {
        const char16_t* english;
        const char16_t* shown;
        const char16_t* persian;
    };
    // The credit sentence is listed with both the curly and the straight apostrophe, and both show
    // the curly one. The monthly allowance sentence is shown in the same words as the general one.
    // Keys need the form missedReason() returns: first letter upper case, one full stop at the
    // end.
    static constexpr std::array<Known, 5> known{{
        {u"You didn’t have enough credit.", u"You didn’t have enough credit.", u"اعتبار کافی نداشتید."},
        {u"You didn't have enough credit.", u"You didn’t have enough credit.", u"اعتبار کافی نداشتید."},
        {u"You had no AI allowance left.", u"You had no AI allowance left.",
         u"سهمیهٔ هوش مصنوعی شما تمام شده بود."},
        {u"The monthly AI allowance was used up.", u"You had no AI allowance left.",
         u"سهمیهٔ هوش مصنوعی شما تمام شده بود."},
        {u"The demo AI allowance was used up.", u"The demo AI allowance was used up.",
         u"سهمیهٔ آزمایشی هوش مصنوعی تمام شده بود."},
    }};
    for (const Known& each : known) {
        if (reason == QString::fromUtf16(each.english))
            return inWording(wording, QString::fromUtf16(each.persian), QString::fromUtf16(each.shown));
    }
    // A sentence not in the table stays in the engine's language, also in the Persian wording.
    return reason;
}

QString unansweredExplanation(const QString& reason, const QString& wording) {
    // The reason already ends in a full stop, so a space is enough to join the second sentence.
    return unansweredReasonText(reason, wording) + u' ' +
           inWording(wording,
                     QStringLiteral("خط تلفن شما نتوانست پاسخ دهد و تماس\u200cگیرنده پیام کوتاهی شنید ") +
                         QStringLiteral("که از او خواست بعداً دوباره تماس بگیرد."),
                     QStringLiteral("Your phone line couldn’t answer, so the caller heard a short message "
                                    "asking them to try again later."));
}

QString unansweredPrivacyNote(const QString& wording) {
    return inWording(wording,
                     QStringLiteral("برای حفظ حریم خصوصی، شمارهٔ تماس\u200cگیرنده نگه داشته نمی\u200cشود."),
                     QStringLiteral("Their number isn’t kept, to protect their privacy."));
}

QString callTitle(const CallRow& row, const QString& wording) {
    // Tested before the name, so an unanswered call keeps this title even when the row has a name.
    if (missedReason(row))
        return callsWord(wording, QStringLiteral("Missed call"));
    if (!row.who.isEmpty())
        return row.who;
    return callsWord(wording, QStringLiteral("Caller"));
}

} // namespace brenvik
