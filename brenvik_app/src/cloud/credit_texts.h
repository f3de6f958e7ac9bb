#pragma once

#include "brenvik_app/src/cloud/call_credit.h"

#include <QString>

#include <memory>
#include <optional>

class QObject;

namespace brenvik {

class AppLocalizations;

// The wording of the call-credit and balance texts: English, Persian, or Persian with Persian digits.
enum class CreditWording { en, fa, faDigits };

// "fa" and "faDigits" by name; anything else English.
CreditWording creditWordingNamed(const QString& name);
// The wording of an installed localisation.
CreditWording creditWordingOf(const AppLocalizations& localizations);
// The wording a view shows: the one it was given, else "en", "fa" or "faDigits" by the localisation above
// `context`.
QString shownWording(const QString& given, const QObject* context);

// What a stopped line shows, by stop and by whether the person may open billing.
struct CallStopTexts {
    QString title{};
    QString body{};
    // None: nothing the person can do here.
    std::optional<QString> action{};
};
CallStopTexts callStopTexts(CallStop stop, bool billingAllowed, CreditWording wording);

// "Callers hear a short message asking them to try again later." before the body of a stopped line.
QString stoppedLineNote(CreditWording wording);

// How urgent the credit line looks: 600 s or more ordinary, 1 to 599 s a warning, none left danger.
enum class CreditTone { ordinary, warning, danger };
CreditTone creditTone(int seconds);
// "ordinary", "warning", "danger".
QString creditToneName(CreditTone tone);
// The border of a tone: amber for the warning, red for danger, none (the panel's own) for ordinary.
QString creditToneBorder(CreditTone tone);

// "Call credit: 12 min left" (whole minutes), "Call credit: under 1 min left" between 1 and 59 seconds.
QString creditLineText(int seconds, CreditWording wording);
// "Add credit": the action of the credit stop, also the credit line's tap label.
QString addCreditText(CreditWording wording);

// The balance banner: the text for an owner or admin (who can add balance) or for everyone else, its
// button and the tooltip of its close button.
QString balanceBannerText(bool canAddBalance, CreditWording wording);
QString addBalanceText(CreditWording wording);
QString hideBannerText(CreditWording wording);

} // namespace brenvik
