#include "harlune_engine/caller/caller_lines.h"

namespace harlune {

const CannedLines& hearMoreLine() {
    static const CannedLines lines{
        {"en", u"Would you like to hear more?"},
        {"fa", u"می‌خواهید بیشتر بگویم؟"},
        {"ar", u"هل تريد أن أكمل؟"},
        {"de", u"Soll ich weitermachen?"},
        {"es", u"¿Quiere que siga?"},
        {"fr", u"Voulez-vous que je continue ?"},
        {"it", u"Vuole che continui?"},
        {"nl", u"Zal ik verdergaan?"},
        {"pt", u"Quer que eu continue?"},
        {"ru", u"Продолжить?"},
        {"tr", u"Devam edeyim mi?"},
        {"zh", u"要我继续吗？"},
    };
    return lines;
}

const CannedLines& oneMomentLine() {
    static const CannedLines lines{
        {"en", u"One moment, let me check that. "}, {"fa", u"یک لحظه، بررسی می‌کنم. "},
        {"ar", u"لحظة من فضلك، دعني أتحقق. "},      {"de", u"Einen Moment, ich schaue nach. "},
        {"es", u"Un momento, lo compruebo. "},      {"fr", u"Un instant, je vérifie. "},
        {"it", u"Un momento, controllo subito. "},  {"nl", u"Een moment, ik kijk het even na. "},
        {"pt", u"Um momento, vou verificar. "},     {"ru", u"Одну минуту, сейчас проверю. "},
        {"tr", u"Bir dakika, kontrol ediyorum. "},  {"zh", u"请稍等，我查一下。"},
    };
    return lines;
}

const CannedLines& notPlacedLine() {
    static const CannedLines lines{
        {"en", u"Just so you know, your order isn’t placed yet. Shall I place it?"},
        {"fa", u"فقط اینکه سفارشتون هنوز ثبت نشده. ثبتش کنم؟"},
    };
    return lines;
}

const CannedLines& goodbyeLine() {
    static const CannedLines lines{
        {"en", u"Thanks for calling — goodbye!"},
        {"es", u"¡Gracias por llamar, adiós!"},
        {"fr", u"Merci de votre appel, au revoir !"},
        {"de", u"Danke für Ihren Anruf, auf Wiedersehen!"},
        {"it", u"Grazie per la chiamata, arrivederci!"},
        {"fa", u"ممنون از تماستون، خداحافظ!"},
        {"ar", u"شكراً لاتصالك، مع السلامة!"},
        {"tr", u"Aradığınız için teşekkürler, hoşça kalın!"},
        {"pl", u"Dziękuję za telefon, do widzenia!"},
    };
    return lines;
}

const CannedLines& readBackLine() {
    static const CannedLines lines{
        {"en", u"Thanks. Would you like to hear your order back before it goes through?"},
        {"fa",
         u"ممنون. می‌خواید قبل از نهایی شدن، سفارشتون رو براتون "
         u"بخونم؟"},
    };
    return lines;
}

const CannedLines& notFollowedLine() {
    static const CannedLines lines{
        {"en", u"Sorry, I didn’t quite follow that. Could you put it another way?"},
        {"fa", u"ببخشید، کامل متوجه نشدم. می‌شه یه جور دیگه بگید؟"},
    };
    return lines;
}

const CannedLines& sayAgainLine() {
    static const CannedLines lines{
        {"en", u"Sorry, could you say that again?"},
        {"fa", u"ببخشید، می‌شه دوباره بفرمایید؟"},
    };
    return lines;
}

const CannedLines& callingFromPhrase() {
    static const CannedLines lines{
        {"en", u"the number you're calling from"},
        {"fa", u"شماره‌ای که با آن تماس گرفته‌اید"},
    };
    return lines;
}

const CannedLines& hoursLine() {
    static const CannedLines lines{
        {"en", u"I don’t have our opening hours to hand, sorry."},
        {"fa", u"ساعت کاری رو الان دقیق ندارم، ببخشید."},
    };
    return lines;
}

const CannedLines& priceLine() {
    static const CannedLines lines{
        {"en", u"I don’t have that price to hand, sorry."},
        {"fa", u"قیمتش رو الان دقیق ندارم، ببخشید."},
    };
    return lines;
}

} // namespace harlune
