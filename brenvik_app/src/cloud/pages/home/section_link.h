#pragma once

#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <functional>

namespace brenvik {

class ControlApi;

// The signed-in person's screen of their section on the business's website: POST
// "/api/t/{tenant}/section-link" (the tenant percent-encoded as one segment, no body) through
// ControlApi::send, so no step-up is asked. Answers the answer's "url" as a link. A failed request throws
// its ApiException; an answer whose "url" is missing, not a text or not an https link with a host throws
// SignedIn::invalidAnswer(), so nothing is opened.
QCoro::Task<QUrl> requestSectionLink(ControlApi& api, QString tenantId);

// requestSectionLink, then openInBrowser with the link unless `stillWanted` answers false once the answer
// came (the page moved to another business or closed meanwhile): true when the browser took it. A link
// the browser does not take throws platform::UserError with `refusal`.
QCoro::Task<bool> openSectionLink(ControlApi& api, QString tenantId, QString refusal,
                                  std::function<bool()> stillWanted);

} // namespace brenvik
