/*
 * Gives the call views their text: words looked up by name in an English and Persian table, end
 * reasons looked up by their English text, and the running clock as digits. A wording string picks
 * the twin, and the lookups themselves are left to twinText and twinWords. The tables are
 * function-local statics, built on first use and then shared. callClock writes Latin digits, so a
 * caller passes its result through callLocalDigits for the Persian wordings.
 */
#include "brenvik_app/src/calls/ui/call_screen_words.h"

#include "brenvik_app/l10n/persian_digits.h"
#include "brenvik_app/src/calls/call_controller.h"
#include "brenvik_app/src/views/word_twins.h"
#include "brenvik_app/src/views/wordmark.h"

namespace brenvik {

namespace {

// clang-format off
const WordTable& callScreenWords() {
    static const WordTable table{
        {QStringLiteral("backToApp"), {u"Back to the app", u"بازگشت به برنامه"}},
        {QStringLiteral("mute"), {u"Mute", u"بی‌صدا"}},
        {QStringLiteral("unmute"), {u"Unmute", u"باصدا"}},
        {QStringLiteral("camera"), {u"Camera", u"دوربین"}},
        {QStringLiteral("flip"), {u"Flip", u"چرخش دوربین"}},
        {QStringLiteral("speaker"), {u"Speaker", u"بلندگو"}},
        {QStringLiteral("hangUp"), {u"Hang up", u"قطع تماس"}},
        {QStringLiteral("ringing"), {u"Ringing…", u"در حال زنگ خوردن…"}},
        {QStringLiteral("calling"), {u"Calling…", u"در حال تماس…"}},
        {QStringLiteral("connecting"), {u"Connecting…", u"در حال اتصال…"}},
        {QStringLiteral("returnToVideo"), {u"Return to video call", u"بازگشت به تماس تصویری"}},
        {QStringLiteral("returnBar"),
         {u"On a call with {name} · tap to return", u"در تماس با {name} · برای بازگشت بزنید"}},
    };
    return table;
}

// The reasons the controller itself keeps, by their English text.
const WordTable& callEndReasons() {
    // Keyed by the English text itself, so a reason worded differently by even one letter finds no
    // twin here.
    static const WordTable table = englishKeyedTable({
        {u"Declined", u"رد شد"},
        {u"No answer", u"بی‌پاسخ"},
        {u"Busy", u"مشغول"},
        {u"Call ended", u"تماس پایان یافت"},
    });
    return table;
}
// clang-format on

QString callClockTwoDigits(qint64 value) {
    return QString::number(value).rightJustified(2, u'0');
}

} // namespace

QString callWord(const QString& name, const QString& wording) {
    return twinText(callScreenWords(), name, wording);
}

QVariantMap callWords(const QString& wording) {
    return twinWords(callScreenWords(), wording);
}

QString callClock(std::chrono::milliseconds elapsed) {
    // Cut down to whole seconds before splitting: 59,999 ms reads 0:59, and 3,729 s gives 1 hour,
    // 62 % 60 = 2 minutes and 9 seconds, so "1:02:09".
    const qint64 total =
        std::max<qint64>(0, std::chrono::duration_cast<std::chrono::seconds>(elapsed).count());
    const qint64 hours = total / 3600;
    const qint64 minutes = total / 60 % 60;
    const qint64 seconds = total % 60;
    if (hours == 0)
        return QString::number(minutes) + u':' + callClockTwoDigits(seconds);
    return QString::number(hours) + u':' + callClockTwoDigits(minutes) + u':' + callClockTwoDigits(seconds);
}

QString callLocalDigits(const QString& wording, const QString& text) {
    return persianWording(wording) ? persianDigits(text) : text;
}

QString localisedEndReason(const QString& reason, const QString& wording) {
    if (!persianWording(wording))
        return reason;
    return twinText(callEndReasons(), reason, wording);
}

QString callStateText(const ActiveCall& call, const QString& wording) {
    // An end reason wins over the ringing flag, which may still be set from before the call ended.
    if (call.endReason)
        return localisedEndReason(*call.endReason, wording);
    return callWord(call.ringing ? QStringLiteral("ringing") : QStringLiteral("calling"), wording);
}

QString returnBarText(const QString& callerName, const QString& wording) {
    // Used without an end check, so the returnBar entry has to stay in the table, with {name} in
    // both twins.
    const WordTwin& twin = callScreenWords().find(QStringLiteral("returnBar")).value();
    const QString placeholder = QStringLiteral("{name}");
    if (!persianWording(wording))
        return QString::fromUtf16(twin.english).replace(placeholder, callerName);
    QString persian = QString::fromUtf16(twin.persian);
    // The name is wrapped before the digits of the whole line are converted; the other way round
    // its digits would already be Persian.
    if (wording == u"faDigits")
        return persianDigits(persian.replace(placeholder, latinSpan(callerName)));
    return persian.replace(placeholder, callerName);
}

} // namespace brenvik
