#pragma once

#include "brenvik_agreements/legal_pages.h"

#include <QList>
#include <QString>

#include <optional>

namespace brenvik {

// What the agreement sentence under a form says.
struct LegalAgreementOptions {
    // About the terms for customers instead of the terms of service.
    bool customer = false;
    // Also names the partner terms with their fees.
    bool partner = false;
    // The form's English opening words: "By continuing you agree to", "By creating your account you agree
    // to", "Read", or another text.
    QString action = QStringLiteral("By continuing you agree to");
    // An opening already worded by the caller, used instead of the one made from `action`.
    std::optional<QString> lead{};
};

// One run of the sentence: plain text, or a link to a legal page with its view key.
struct AgreementPart {
    QString text{};
    std::optional<LegalPage> page{};
    QString key{};
};

// The sentence in the view wording ("en", "fa" or "faDigits"), run by run.
QList<AgreementPart> legalAgreementParts(const LegalAgreementOptions& options, const QString& wording);
// The runs as one plain text.
QString legalAgreementText(const QList<AgreementPart>& parts);
// The runs as styled text: the plain runs escaped, each link an anchor to the page's address.
QString legalAgreementMarkup(const QList<AgreementPart>& parts);

// The other fixed texts of the legal views by name ("termsLink", "privacyLink", "listSeparator", the AI
// training tile's texts); a name the table lacks comes back as itself.
QString legalWord(const QString& name, const QString& wording);

} // namespace brenvik
