/*
 * Holds the fixed sentences and the small text helpers that the after-reply steps share. Each
 * sentence function returns a reference to a table keyed by language code, built on the first call
 * and kept until the program ends. The steps pick a wording by the turn's language, mostly put a
 * space before it, and hand it to sayLine, which keeps the spoken record and the stream in step.
 */
#include "harlune_engine/engine/after_reply_lines.h"

#include "harlune_engine/engine/agents.h"
#include "harlune_engine/engine/turn_context.h"
#include "platform/text/ecma_text.h"

namespace harlune {

const CannedLines& doneLine() {
    static const CannedLines lines{
        {"en", u"That’s done for you. Is there anything else?"},
        {"fa", u"انجام شد. کار دیگه‌ای هست؟"},
    };
    return lines;
}

const CannedLines& orderNameLine() {
    static const CannedLines lines{
        {"en", u"Could you tell me the name the order is under, or its postcode?"},
        {"fa", u"لطفاً بفرمایید سفارش به چه اسمی ثبت شده، یا کد "
               u"پستی‌اش "
               u"چیست؟"},
    };
    return lines;
}

// Said by the safety net when the save failed on an item that could not be found.
const CannedLines& whatOrderLine() {
    static const CannedLines lines{
        {"en", u"What would you like to order?"},
        {"fa", u"چی میل دارید سفارش بدید؟"},
    };
    return lines;
}

const CannedLines& notFollowedAfterLine() {
    static const CannedLines lines{
        {"en", u"Sorry, I didn't quite follow — could you say that another way?"},
        {"fa", u"ببخشید، متوجه نشدم. می‌شه یه جور دیگه بگید؟"},
        {"ar", u"عذراً، لم أفهم تماماً. هل يمكنك قولها بطريقة أخرى؟"},
        {"es", u"Perdone, no le he entendido bien. ¿Puede decirlo de otra forma?"},
        {"fr", u"Pardon, je n’ai pas bien compris. Pouvez-vous le dire autrement ?"},
        {"de", u"Entschuldigung, das habe ich nicht ganz verstanden. Können Sie es anders sagen?"},
        {"it", u"Mi scusi, non ho capito bene. Può dirlo in un altro modo?"},
        {"tr", u"Kusura bakmayın, tam anlayamadım. Başka bir şekilde söyleyebilir misiniz?"},
        {"pl", u"Przepraszam, nie do końca zrozumiałem. Czy może Pan powiedzieć to inaczej?"},
    };
    return lines;
}

// Stands in for the cancel tool's own request for a detail.
const CannedLines& whichNameLine() {
    static const CannedLines lines{
        {"en", u"Sorry, what name is it under?"},
        {"fa", u"ببخشید، به چه اسمی ثبت شده؟"},
    };
    return lines;
}

// Said when the reply claims a booking but the call has no saved record. It ends as an offer, so
// the caller's next answer can settle it.
const CannedLines& bookingNotSeenLine() {
    static const CannedLines lines{
        {"en", u"Sorry, I can’t see that booking saved. Shall I book it now?"},
        {"fa",
         u"ببخشید، این رزرو را ثبت‌شده نمی‌بینم. همین حالا ثبتش "
         u"کنم؟"},
        {"ar", u"عذراً، لا أرى هذا الحجز محفوظاً. هل أحجزه الآن؟"},
        {"es", u"Lo siento, no veo esa reserva guardada. ¿La hago ahora?"},
        {"fr", u"Désolé, je ne vois pas cette réservation enregistrée. Je la fais maintenant ?"},
        {"de", u"Entschuldigung, ich sehe diese Buchung nicht gespeichert. Soll ich sie jetzt buchen?"},
        {"it", u"Mi scusi, non vedo salvata la prenotazione. La faccio adesso?"},
        {"tr", u"Üzgünüm, bu rezervasyonu kayıtlı göremiyorum. Şimdi yapayım mı?"},
        {"pl", u"Przepraszam, nie widzę tej rezerwacji. Czy mam ją teraz zrobić?"},
    };
    return lines;
}

// Asked in place of a claim when the safety net saved nothing, which gives the caller something to
// agree to.
const CannedLines& goAheadLine() {
    static const CannedLines lines{
        {"en", u"Shall I go ahead with that for you?"},
        {"fa", u"می‌خواهید ثبتش کنم؟"},
        {"ar", u"هل تريد أن أحجز ذلك لك؟"},
        {"es", u"¿Quiere que se lo reserve?"},
        {"fr", u"Voulez-vous que je le réserve pour vous ?"},
        {"de", u"Soll ich das für Sie buchen?"},
        {"it", u"Vuole che lo prenoti per lei?"},
        {"tr", u"Sizin için rezervasyon yapayım mı?"},
        {"pl", u"Czy mam to dla Pana zarezerwować?"},
    };
    return lines;
}

// Keep a question mark at the end of every wording: AfterReplyClaims::ending relies on it to hold
// back the hang-up marker after this offer.
const CannedLines& anythingElseLine() {
    static const CannedLines lines{
        {"en", u"Is there anything else I can help you with?"},
        {"es", u"¿Hay algo más en lo que pueda ayudarle?"},
        {"fr", u"Puis-je vous aider avec autre chose ?"},
        {"de", u"Kann ich Ihnen sonst noch helfen?"},
        {"it", u"Posso aiutarla in qualcos’altro?"},
        {"fa", u"کار دیگه‌ای هست که بتونم براتون انجام بدم؟"},
        {"ar", u"هل هناك أي شيء آخر يمكنني مساعدتك به؟"},
        {"tr", u"Size yardımcı olabileceğim başka bir şey var mı?"},
        {"pl", u"Czy mogę jeszcze w czymś pomóc?"},
    };
    return lines;
}

// allergenNote recognises these wordings as sending the caller to the restaurant. A new wording
// should match its referred pattern too, or the note could be added twice.
const CannedLines& allergenLine() {
    static const CannedLines lines{
        {"en",
         u"That's the restaurant's own information, so please ask a member of our staff before ordering."},
        {"fa", u"این اطلاعات خود رستوران است؛ لطفاً قبل از سفارش از کارکنان ما بپرسید."},
    };
    return lines;
}

// QRegularExpression finds no match in invalid UTF-16, so without wellFormed one lone surrogate
// would hide a phrase that is there.
bool found(const QRegularExpression& pattern, const QString& text) {
    return pattern.match(wellFormed(text)).hasMatch();
}

// The newest assistant message ends the search even when it holds only spaces; the result is then
// empty and older replies are not tried.
QString lastReplyOf(const Conversation& conversation) {
    for (auto it = conversation.rbegin(); it != conversation.rend(); ++it)
        if (it->role() == QStringLiteral("assistant"))
            return platform::ecma::trim(it->content());
    return QString();
}

QString agentLogName(const TurnContext& turn) {
    const QString name = turn.agent ? turn.agent->agent.text(QStringLiteral("name")) : QString();
    return name.isEmpty() ? QStringLiteral("Duz") : name;
}

QStringList agentAbilities(const TurnContext& turn) {
    return Agents::abilityList(turn.agent ? std::optional<DbRow>(turn.agent->agent) : std::nullopt);
}

// Adds no separator, so a line that follows other speech must bring its own space. The text is
// recorded even when there is no chunk function to stream it.
void sayLine(TurnContext& turn, const std::function<void(const QString&)>& chunk, const QString& line) {
    turn.spoken += line;
    if (chunk)
        chunk(line);
}

// Trailing white space does not matter: "Ready? " counts, while "Ready? Yes." does not.
bool endsWithQuestion(const QString& text) {
    const QString trimmed = platform::ecma::trim(text);
    return trimmed.endsWith(u'?') || trimmed.endsWith(u'؟');
}

} // namespace harlune
