#include "brenvik_app/src/cloud/business/calls/live_words.h"

#include "brenvik_app/src/views/wordmark.h"

#include <QHash>

#include <array>

namespace brenvik {

namespace {

struct LiveWordPair {
    const char16_t* english;
    const char16_t* persian;
};

} // namespace

QString liveWord(const QString& wording, const QString& english) {
    static const QHash<QString, QString> words = [] {
        static constexpr std::array pairs{
            LiveWordPair{u"Ringing you", u"تلفن شما زنگ می\u200cخورد"},
            LiveWordPair{u"The caller is speaking", u"مشتری در حال صحبت است"},
            LiveWordPair{u"AI is speaking", u"دستیار در حال صحبت است"},
            LiveWordPair{u"AI is thinking", u"دستیار در حال بررسی است"},
            LiveWordPair{u"Listening", u"در حال شنیدن"},
            LiveWordPair{u"Caller", u"تماس\u200cگیرنده"},
            LiveWordPair{u"AI", u"دستیار"},
            LiveWordPair{u"test call", u"تماس آزمایشی"},
            LiveWordPair{u" (as caller) is speaking", u" (به\u200cجای مشتری) در حال صحبت است"},
            LiveWordPair{u" is speaking", u" در حال صحبت است"},
            LiveWordPair{u" is on the call", u" روی خط است"},
            LiveWordPair{u" calls on the line now", u" تماس در جریان"},
            LiveWordPair{u"AI speaking ", u"دستیار در حال صحبت "},
            LiveWordPair{u"Thinking ", u"در حال بررسی "},
            LiveWordPair{u"Callers speaking ", u"مشتری در حال صحبت "},
            LiveWordPair{u"Caller history", u"سابقهٔ تماس\u200cگیرنده"},
            LiveWordPair{u"Copy conversation", u"کپی گفتگو"},
            LiveWordPair{u"Conversation copied", u"گفتگو کپی شد"},
            LiveWordPair{u"Ringing you. Answer to talk to the caller yourself.",
                         u"تلفن شما زنگ می\u200cخورد. پاسخ دهید تا خودتان با مشتری صحبت کنید."},
            LiveWordPair{u"Waiting for the first words…", u"در انتظار اولین کلمات…"},
            LiveWordPair{u"Call ended", u"تماس پایان یافت"},
            LiveWordPair{u"hearing…", u"در حال شنیدن…"},
            LiveWordPair{u"speaking…", u"در حال صحبت…"},
            LiveWordPair{u"Audio level", u"سطح صدا"},
            // The controls.
            LiveWordPair{u"Answer", u"پاسخ"},
            LiveWordPair{u"Let the AI answer", u"دستیار پاسخ دهد"},
            LiveWordPair{u"Listening through the test caller", u"شنیدن از راه تماس\u200cگیرندهٔ آزمایشی"},
            LiveWordPair{u"Listen", u"گوش دادن"},
            LiveWordPair{u"Connecting…", u"در حال اتصال…"},
            LiveWordPair{u"Stop listening", u"توقف شنیدن"},
            LiveWordPair{u"Unmute", u"روشن کردن میکروفون"},
            LiveWordPair{u"Mute", u"خاموش کردن میکروفون"},
            LiveWordPair{u"Handing back…", u"در حال واگذاری…"},
            LiveWordPair{u"Take over", u"در دست گرفتن تماس"},
            LiveWordPair{u"Hand back to AI", u"واگذاری به دستیار"},
            LiveWordPair{u"End call", u"پایان تماس"},
            LiveWordPair{u"Switching…", u"در حال جابه\u200cجایی…"},
            LiveWordPair{u"Hand back", u"واگذاری"},
            LiveWordPair{u"Speak as the caller", u"به\u200cجای مشتری صحبت کنید"},
            LiveWordPair{u"You’re speaking", u"شما در حال صحبت هستید"},
            LiveWordPair{u"On the call · microphone off", u"روی خط ، میکروفون خاموش"},
            LiveWordPair{u"On the call as ", u"روی خط با نام "},
            LiveWordPair{u" · microphone on", u" ، میکروفون روشن"},
            LiveWordPair{u"Listening · the caller is speaking", u"در حال شنیدن ، مشتری صحبت می\u200cکند"},
            LiveWordPair{u"Listening · the AI is speaking", u"در حال شنیدن ، دستیار صحبت می\u200cکند"},
            LiveWordPair{u"Listening on this computer’s speakers", u"شنیدن با بلندگوهای این رایانه"},
            LiveWordPair{u"You’re the caller (your microphone, through the test caller)",
                         u"شما تماس\u200cگیرنده هستید (میکروفون شما، از راه تماس\u200cگیرندهٔ آزمایشی)"},
        };
        QHash<QString, QString> table;
        for (const LiveWordPair& pair : pairs)
            table.insert(QString::fromUtf16(pair.english), QString::fromUtf16(pair.persian));
        return table;
    }();
    const auto found = words.constFind(english);
    if (found == words.constEnd())
        return english;
    return inWording(wording, *found, english);
}

} // namespace brenvik
