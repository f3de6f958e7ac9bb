#pragma once

#include <QString>

#include <functional>

namespace brenvik {

// The service's legal documents, each a page of the product's website.
enum class LegalPage { terms, partnerTerms, customerTerms, privacy, aiData, deletionRights };

// The page's path on the website ("/terms/", "/privacy/#improving", ...).
QString legalPath(LegalPage page);
// The page's address in the current region: its website followed by the path.
QString legalAddress(LegalPage page);

// The one place a legal address is opened: the system browser unless replaced (tests replace it). Whether
// the browser opened is not reported.
extern std::function<void(const QString& address)> openLegalPage;

} // namespace brenvik
