/*
 * Gives QML string-based access to the legal wordings, addresses, agreement markup and opener;
 * each method forwards to the plain functions and keeps no state.
 */
#include "brenvik_agreements/legal_texts.h"

#include "brenvik_agreements/legal_agreement.h"
#include "brenvik_agreements/legal_pages.h"

#include <array>
#include <utility>

namespace brenvik {
namespace {

// Names are matched exactly, with case. A new LegalPage can't be reached by name until it has a
// row here.
constexpr std::array<std::pair<const char*, LegalPage>, 6> kPages{{
    {"terms", LegalPage::terms},
    {"partnerTerms", LegalPage::partnerTerms},
    {"customerTerms", LegalPage::customerTerms},
    {"privacy", LegalPage::privacy},
    {"aiData", LegalPage::aiData},
    {"deletionRights", LegalPage::deletionRights},
}};

} // namespace

QString LegalTexts::text(const QString& name, const QString& wording) {
    return legalWord(name, wording);
}

QString LegalTexts::address(const QString& page) {
    for (const auto& [name, known] : kPages) {
        if (page == QLatin1String(name))
            return legalAddress(known);
    }
    return QString();
}

QString LegalTexts::agreement(bool customer, bool partner, const QString& action, const QString& lead,
                              const QString& wording) {
    LegalAgreementOptions options;
    options.customer = customer;
    options.partner = partner;
    options.action = action;
    // Without this test an empty string would count as a given lead, and the sentence would begin
    // with a bare space.
    if (!lead.isEmpty())
        options.lead = lead;
    return legalAgreementMarkup(legalAgreementParts(options, wording));
}

void LegalTexts::open(const QString& address) {
    openLegalPage(address);
}

} // namespace brenvik

#include "moc_legal_texts.cpp"
