/*
 * Maps each legal page to a path, puts the current region's site in front of it, and holds the
 * replaceable function that opens an address.
 */
#include "brenvik_agreements/legal_pages.h"

#include "brenvik_environment/server_region.h"
#include "platform/desktop/url_opener.h"

#include <QUrl>

namespace brenvik {

QString legalPath(LegalPage page) {
    switch (page) {
    case LegalPage::terms:
        return QStringLiteral("/terms/");
    case LegalPage::partnerTerms:
        return QStringLiteral("/partner-terms/");
    case LegalPage::customerTerms:
        return QStringLiteral("/customer-terms/");
    // Leaves the switch for the final return, which also answers for a value outside the enum.
    case LegalPage::privacy:
        break;
    case LegalPage::aiData:
        return QStringLiteral("/privacy/#improving");
    case LegalPage::deletionRights:
        return QStringLiteral("/privacy/#rights");
    }
    return QStringLiteral("/privacy/");
}

QString legalAddress(LegalPage page) {
    // Read at each call, so the result follows a region change.
    return currentRegionUrl() + legalPath(page);
}

std::function<void(const QString& address)> openLegalPage = [](const QString& address) {
    const platform::UrlOpener open = platform::systemUrlOpener();
    open(QUrl(address));
};

} // namespace brenvik
