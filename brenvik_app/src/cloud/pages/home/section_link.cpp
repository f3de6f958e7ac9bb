/*
 * Fetches the address of a person's section screen, refuses anything but an https link with a
 * host, and passes it to the browser if the caller still wants it.
 */
#include "brenvik_app/src/cloud/pages/home/section_link.h"

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/purchase/browser.h"
#include "brenvik_app/src/cloud/signed_in.h"
#include "platform/core/user_error.h"
#include "platform/json/json_fields.h"

namespace brenvik {

// `api` is a reference held by the coroutine, so it must outlive the returned task; the tenant id
// is the coroutine's own copy.
QCoro::Task<QUrl> requestSectionLink(ControlApi& api, QString tenantId) {
    auto request = api.send(QByteArrayLiteral("POST"), tenantPath(tenantId, QStringLiteral("/section-link")));
    const Json answer = co_await std::move(request);
    const Json& url = platform::fields::member(answer, "url");
    if (!url.is_string())
        throw SignedIn::invalidAnswer();
    // Only an https web page goes to the browser: never a file, another program's scheme or plain http.
    const QUrl link(platform::stringOf(url), QUrl::StrictMode);
    if (!link.isValid() || link.scheme() != QStringLiteral("https") || link.host().isEmpty())
        throw SignedIn::invalidAnswer();
    co_return link;
}

QCoro::Task<bool> openSectionLink(ControlApi& api, QString tenantId, QString refusal,
                                  std::function<bool()> stillWanted) {
    QCoro::Task<QUrl> asking = requestSectionLink(api, std::move(tenantId));
    const QUrl link = co_await std::move(asking);
    // An empty `stillWanted` means the link is always wanted. False is a quiet end, not a failure.
    if (stillWanted && !stillWanted())
        co_return false;
    if (!openInBrowser(link))
        throw platform::UserError(refusal);
    co_return true;
}

} // namespace brenvik
