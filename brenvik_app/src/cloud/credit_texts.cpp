/*
 * Picks the text, tone and colour shown for call credit, stopped phone lines and the business
 * balance, with no state kept between calls. The texts go through worded(), which takes an English
 * and a Persian string written side by side and returns the one for the requested wording. A view
 * gets its wording as a name from shownWording(), and creditWordingNamed() turns that name back
 * into the enum, so the two must agree on the spellings. callStopTexts() joins the title, body and
 * action of one stop, which are chosen separately but have to fit each other.
 */
#include "brenvik_app/src/cloud/credit_texts.h"

#include "brenvik_app/l10n/app_localizations.h"
#include "brenvik_app/l10n/app_localizations_fa_digits.h"
#include "brenvik_app/l10n/persian_digits.h"

#include <algorithm>

namespace brenvik {

namespace {

// Persian texts keep Latin digits; the Persian-digit wording converts the whole text.
QString worded(CreditWording wording, const QString& english, const QString& persian) {
    switch (wording) {
    case CreditWording::en:
        return english;
    case CreditWording::fa:
        return persian;
    // The digits are converted last, over the finished text, so a number that a caller has already
    // joined in is converted too. Callers can therefore build numbers with plain
    // QString::number().
    case CreditWording::faDigits:
        return persianDigits(persian);
    }
    // Reached only by a value outside the enumerators. The switches here have no default, so a
    // compiler can warn when a new enumerator is left out.
    return english;
}

// The title gives the reason for the stop, which is the same for everyone, so it takes no
// billingAllowed. What the person can do about it is left to stopBody() and stopAction().
QString stopTitle(CallStop stop, CreditWording wording) {
    switch (stop) {
    case CallStop::credit:
        return worded(
            wording,
            QStringLiteral(
                "Your phone line can\u2019t answer calls \u2014 you\u2019ve run out of call credit"),
            QStringLiteral("خط تلفن شما نمی\u200cتواند به تماس\u200cها پاسخ دهد \u2014 اعتبار تماس شما "
                           "تمام شده است"));
    case CallStop::allowance:
        return worded(
            wording,
            QStringLiteral("Your phone line can\u2019t answer calls \u2014 your monthly AI allowance is "
                           "used up"),
            QStringLiteral("خط تلفن شما نمی\u200cتواند به تماس\u200cها پاسخ دهد \u2014 سهمیهٔ ماهانهٔ "
                           "هوش مصنوعی شما تمام شده است"));
    case CallStop::demo:
        return worded(
            wording,
            QStringLiteral("Your phone line can\u2019t answer calls \u2014 this demo\u2019s AI allowance "
                           "is used up"),
            QStringLiteral("خط تلفن شما نمی\u200cتواند به تماس\u200cها پاسخ دهد \u2014 سهمیهٔ هوش "
                           "مصنوعی این نسخهٔ نمایشی تمام شده است"));
    }
    return {};
}

// billingAllowed decides between telling the person what to do and telling them to ask the owner.
// Keep these branches in step with stopAction(): a body that says to add credit needs the button
// that does it.
QString stopBody(CallStop stop, bool billingAllowed, CreditWording wording) {
    switch (stop) {
    case CallStop::credit:
        if (billingAllowed)
            return worded(wording, QStringLiteral("Add credit to answer calls again."),
                          QStringLiteral("برای پاسخ دوباره به تماس\u200cها اعتبار اضافه کنید."));
        return worded(wording, QStringLiteral("Ask the owner to add call credit."),
                      QStringLiteral("از مالک بخواهید اعتبار تماس اضافه کند."));
    case CallStop::allowance:
        if (billingAllowed)
            return worded(wording,
                          QStringLiteral("Raise your AI limit or upgrade your plan to answer calls again."),
                          QStringLiteral("سقف هوش مصنوعی را بالا ببرید یا طرح خود را ارتقا دهید تا دوباره "
                                         "به تماس\u200cها پاسخ داده شود."));
        return worded(wording, QStringLiteral("Ask the owner to raise the AI limit."),
                      QStringLiteral("از مالک بخواهید سقف هوش مصنوعی را بالا ببرد."));
    // billingAllowed is ignored here and in the demo case of stopAction(), so everyone gets the
    // same body and the same button.
    case CallStop::demo:
        return worded(
            wording,
            QStringLiteral("Ask Brenvik to hand this business over to you so calls are answered again."),
            QStringLiteral("از برنویک بخواهید این کسب\u200cوکار را به شما واگذار کند تا دوباره به "
                           "تماس\u200cها پاسخ داده شود."));
    }
    return {};
}

// The absent case is nullopt and not an empty text, so a caller can tell "show no button" from a
// button label. The credit stop reuses addCreditText(), which keeps both labels identical.
std::optional<QString> stopAction(CallStop stop, bool billingAllowed, CreditWording wording) {
    switch (stop) {
    case CallStop::credit:
        if (billingAllowed)
            return addCreditText(wording);
        return std::nullopt;
    case CallStop::allowance:
        if (billingAllowed)
            return worded(wording, QStringLiteral("Plan & billing"), QStringLiteral("طرح و صورت\u200cحساب"));
        return std::nullopt;
    case CallStop::demo:
        // Only Brenvik can hand a demo over: everyone may ask.
        return worded(wording, QStringLiteral("Contact Brenvik"), QStringLiteral("تماس با برنویک"));
    }
    return std::nullopt;
}

} // namespace

// The match is exact and case-sensitive: "FA", an empty name or an unknown language all give
// English.
CreditWording creditWordingNamed(const QString& name) {
    if (name == QStringLiteral("fa"))
        return CreditWording::fa;
    if (name == QStringLiteral("faDigits"))
        return CreditWording::faDigits;
    return CreditWording::en;
}

// isPersian() is asked first, so the digits class counts only when it also reports Persian. The
// cast is on a pointer, so a plain Persian localisation yields null and falls through to fa
// without an exception.
CreditWording creditWordingOf(const AppLocalizations& localizations) {
    if (!localizations.isPersian())
        return CreditWording::en;
    if (dynamic_cast<const AppLocalizationsFaDigits*>(&localizations))
        return CreditWording::faDigits;
    return CreditWording::fa;
}

// A given name is returned unchecked and context is not consulted. An unknown name such as "de"
// comes back as it is and turns into English only in creditWordingNamed().
QString shownWording(const QString& given, const QObject* context) {
    if (!given.isEmpty())
        return given;
    switch (creditWordingOf(*AppLocalizations::of(context))) {
    case CreditWording::en:
        break;
    case CreditWording::fa:
        return QStringLiteral("fa");
    case CreditWording::faDigits:
        return QStringLiteral("faDigits");
    }
    return QStringLiteral("en");
}

// For example, a credit stop without billing rights in English gives the title about having run
// out of call credit, the body "Ask the owner to add call credit." and no action.
CallStopTexts callStopTexts(CallStop stop, bool billingAllowed, CreditWording wording) {
    return CallStopTexts{stopTitle(stop, wording), stopBody(stop, billingAllowed, wording),
                         stopAction(stop, billingAllowed, wording)};
}

// The note does not depend on the stop, so it fits in front of any of the bodies.
QString stoppedLineNote(CreditWording wording) {
    return worded(
        wording, QStringLiteral("Callers hear a short message asking them to try again later."),
        QStringLiteral("تماس\u200cگیرندگان پیام کوتاهی می\u200cشنوند که از آن\u200cها می\u200cخواهد "
                       "بعداً دوباره تماس بگیرند."));
}

// The limits are tested from the top down, so each test needs only its lower bound. Overrun credit
// such as -30 falls through to danger, just as 0 does.
CreditTone creditTone(int seconds) {
    if (seconds >= 600)
        return CreditTone::ordinary;
    if (seconds >= 1)
        return CreditTone::warning;
    return CreditTone::danger;
}

QString creditToneName(CreditTone tone) {
    switch (tone) {
    case CreditTone::ordinary:
        return QStringLiteral("ordinary");
    case CreditTone::warning:
        return QStringLiteral("warning");
    case CreditTone::danger:
        return QStringLiteral("danger");
    }
    return {};
}

// Ordinary gives an empty text and not a colour, so a caller has to test for empty before using
// the result as one.
QString creditToneBorder(CreditTone tone) {
    switch (tone) {
    case CreditTone::ordinary:
        return {};
    case CreditTone::warning:
        return QStringLiteral("#F2A93B");
    case CreditTone::danger:
        return QStringLiteral("#E5484D");
    }
    return {};
}

// The last minute is handled first because whole-minute division would turn 45 s into 0 and read
// as no credit left. Other values round down: 750 s gives 12, 119 s gives 1, and -30 s is raised
// to 0 before dividing. "0 min left" therefore appears exactly when creditTone() says danger.
QString creditLineText(int seconds, CreditWording wording) {
    if (seconds >= 1 && seconds <= 59)
        return worded(wording, QStringLiteral("Call credit: under 1 min left"),
                      QStringLiteral("اعتبار تماس: کمتر از 1 دقیقه باقی مانده"));
    // Credit can go below nothing (calls run over); it still reads as none left.
    const QString minutes = QString::number(std::max(seconds, 0) / 60);
    return worded(wording, QStringLiteral("Call credit: ") + minutes + QStringLiteral(" min left"),
                  QStringLiteral("اعتبار تماس: ") + minutes + QStringLiteral(" دقیقه باقی مانده"));
}

QString addCreditText(CreditWording wording) {
    return worded(wording, QStringLiteral("Add credit"), QStringLiteral("افزودن اعتبار"));
}

// canAddBalance changes only the second sentence: add balance, or ask the owner to. Each variant
// is kept as one whole string, so a change to the first sentence must be made in both.
QString balanceBannerText(bool canAddBalance, CreditWording wording) {
    if (canAddBalance)
        return worded(wording,
                      QStringLiteral("Your business balance has run out. Add balance to keep using it."),
                      QStringLiteral("موجودی کسب\u200cوکار شما تمام شده است. برای ادامهٔ استفاده موجودی "
                                     "اضافه کنید."));
    return worded(wording, QStringLiteral("Your business balance has run out. Ask the owner to add balance."),
                  QStringLiteral("موجودی کسب\u200cوکار شما تمام شده است. از مالک بخواهید موجودی اضافه کند."));
}

QString addBalanceText(CreditWording wording) {
    return worded(wording, QStringLiteral("Add balance"), QStringLiteral("افزودن موجودی"));
}

QString hideBannerText(CreditWording wording) {
    return worded(wording, QStringLiteral("Hide"), QStringLiteral("پنهان کردن"));
}

} // namespace brenvik
