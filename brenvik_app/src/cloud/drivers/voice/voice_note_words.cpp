/*
 * Supplies the recording strip's texts and times in the requested wording. The free functions do
 * the work on a single table and on durations; the VoiceNoteWords methods at the end wrap them for
 * QML, turning milliseconds into durations.
 */
#include "brenvik_app/src/cloud/drivers/voice/voice_note_words.h"

#include "brenvik_app/src/cloud/business/orders/order_words.h"
#include "brenvik_app/src/views/word_twins.h"
#include "brenvik_app/src/views/wordmark.h"

namespace brenvik::voice_note_words {

namespace {

// Each entry holds the English text, then the Persian one. The keys "cancelling", "locked" and
// "recording" are also phase names, which hint() looks up directly, so renaming a phase means
// renaming its key.
const WordTable& voiceNoteTable() {
    static const WordTable words{
        {QStringLiteral("holdLabel"), {u"Hold to record a voice message", u"برای ضبط پیام صوتی نگه دارید"}},
        {QStringLiteral("tapHint"),
         {u"Hold to record, let go to send.", u"برای ضبط نگه دارید، برای فرستادن رها کنید."}},
        {QStringLiteral("delete"), {u"Delete", u"حذف"}},
        {QStringLiteral("send"), {u"Send", u"ارسال"}},
        {QStringLiteral("cancelling"), {u"Let go to cancel", u"برای لغو رها کنید"}},
        {QStringLiteral("locked"), {u"Recording hands-free", u"در حال ضبط بدون نگهداشتن"}},
        {QStringLiteral("recording"),
         {u"\u25C0 Slide to cancel  \u00B7  \u25B2 Lock", u"برای لغو بکشید \u25C0  ،  قفل \u25B2"}},
    };
    return words;
}

} // namespace

QString clockText(std::chrono::microseconds length, const QString& wording) {
    // Part seconds are cut off, not rounded: 65.9 s shows as 1:05. There is no hours field, so
    // 3,725 s shows as 62:05.
    const qint64 seconds = std::chrono::duration_cast<std::chrono::seconds>(length).count();
    const QString text = QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
    return localDigits(wording, text);
}

QString hint(const QString& phaseName, bool nearLimit, std::chrono::microseconds longest,
             const QString& wording) {
    // Comes before the limit check: a cancelling gesture is thrown away at the limit, so it must
    // not announce a sending.
    if (phaseName == u"cancelling")
        return twinText(voiceNoteTable(), phaseName, wording);
    if (phaseName != u"recording" && phaseName != u"locked")
        return {};
    // Replaces the usual hint, for recording and locked alike; a limit of three minutes reads
    // "Sent at 3:00".
    if (nearLimit) {
        const QString at = clockText(longest, wording);
        return inWording(wording,
                         QStringLiteral("در ") + at + QStringLiteral(" فرستاده می‌شود"),
                         QStringLiteral("Sent at ") + at);
    }
    return twinText(voiceNoteTable(), phaseName, wording);
}

QString word(const QString& name, const QString& wording) {
    return twinText(voiceNoteTable(), name, wording);
}

} // namespace brenvik::voice_note_words

namespace brenvik {

QVariantMap VoiceNoteWords::words(const QString& wording) const {
    QVariantMap named;
    // Only the fixed texts go to QML here; the phase texts are reached through hint().
    for (const QString& name : {QStringLiteral("holdLabel"), QStringLiteral("tapHint"),
                                QStringLiteral("delete"), QStringLiteral("send")})
        named.insert(name, voice_note_words::word(name, wording));
    return named;
}

QString VoiceNoteWords::time(qint64 elapsedMs, const QString& wording) const {
    return voice_note_words::clockText(std::chrono::milliseconds(elapsedMs), wording);
}

QString VoiceNoteWords::hint(const QString& phaseName, bool nearLimit, qint64 longestMs,
                             const QString& wording) const {
    return voice_note_words::hint(phaseName, nearLimit, std::chrono::milliseconds(longestMs), wording);
}

} // namespace brenvik

#include "moc_voice_note_words.cpp"
