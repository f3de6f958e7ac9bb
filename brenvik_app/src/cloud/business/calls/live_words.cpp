/*
 * Holds the English and Persian pairs for the live call texts and looks one up per call. The
 * English text is itself the key, so a literal at a call site must match its entry to the letter,
 * including outer spaces, the curly apostrophe and the single "…" character. Several entries are
 * fragments that callers join to a name or a count.
 */
#include "brenvik_app/src/cloud/business/calls/live_words.h"

#include "brenvik_app/src/views/word_twins.h"

namespace brenvik {

QString liveWord(const QString& wording, const QString& english) {
    static const WordTable words = englishKeyedTable({
        {u"Ringing you", u"تلفن شما زنگ می\u200cخورد"},
        {u"The caller is speaking", u"مشتری در حال صحبت است"},
        {u"AI is speaking", u"دستیار در حال صحبت است"},
        {u"AI is thinking", u"دستیار در حال بررسی است"},
        {u"Listening", u"در حال شنیدن"},
        {u"Caller", u"تماس\u200cگیرنده"},
        {u"AI", u"دستیار"},
        {u"test call", u"تماس آزمایشی"},
        {u" (as caller) is speaking", u" (به\u200cجای مشتری) در حال صحبت است"},
        {u" is speaking", u" در حال صحبت است"},
        {u" is on the call", u" روی خط است"},
        {u" calls on the line now", u" تماس در جریان"},
        {u"AI speaking ", u"دستیار در حال صحبت "},
        {u"Thinking ", u"در حال بررسی "},
        {u"Callers speaking ", u"مشتری در حال صحبت "},
        {u"Caller history", u"سابقهٔ تماس\u200cگیرنده"},
        {u"Copy conversation", u"کپی گفتگو"},
        {u"Conversation copied", u"گفتگو کپی شد"},
        {u"Ringing you. Answer to talk to the caller yourself.",
         u"تلفن شما زنگ می\u200cخورد. پاسخ دهید تا خودتان با مشتری صحبت کنید."},
        {u"Waiting for the first words…", u"در انتظار اولین کلمات…"},
        {u"Call ended", u"تماس پایان یافت"},
        {u"hearing…", u"در حال شنیدن…"},
        {u"speaking…", u"در حال صحبت…"},
        {u"Audio level", u"سطح صدا"},
        // The controls.
        {u"Answer", u"پاسخ"},
        {u"Let the AI answer", u"دستیار پاسخ دهد"},
        {u"Listening through the test caller", u"شنیدن از راه تماس\u200cگیرندهٔ آزمایشی"},
        {u"Listen", u"گوش دادن"},
        {u"Connecting…", u"در حال اتصال…"},
        {u"Stop listening", u"توقف شنیدن"},
        {u"Unmute", u"روشن کردن میکروفون"},
        {u"Mute", u"خاموش کردن میکروفون"},
        {u"Handing back…", u"در حال واگذاری…"},
        {u"Take over", u"در دست گرفتن تماس"},
        {u"Hand back to AI", u"واگذاری به دستیار"},
        {u"End call", u"پایان تماس"},
        {u"Switching…", u"در حال جابه\u200cجایی…"},
        {u"Hand back", u"واگذاری"},
        {u"Speak as the caller", u"به\u200cجای مشتری صحبت کنید"},
        {u"You’re speaking", u"شما در حال صحبت هستید"},
        {u"On the call · microphone off", u"روی خط ، میکروفون خاموش"},
        {u"On the call as ", u"روی خط با نام "},
        {u" · microphone on", u" ، میکروفون روشن"},
        {u"Listening · the caller is speaking", u"در حال شنیدن ، مشتری صحبت می\u200cکند"},
        {u"Listening · the AI is speaking", u"در حال شنیدن ، دستیار صحبت می\u200cکند"},
        {u"Listening on this computer’s speakers", u"شنیدن با بلندگوهای این رایانه"},
        {u"You’re the caller (your microphone, through the test caller)",
         u"شما تماس\u200cگیرنده هستید (میکروفون شما، از راه تماس\u200cگیرندهٔ آزمایشی)"},
    });
    // The wording is handed on unchanged, so the choice between the two languages is made in
    // twinText and not in this function.
    return twinText(words, english, wording);
}

} // namespace brenvik
