/*
 * Matches a request to a draft by its token and, on a match, builds the view of the records that
 * this request reads. The resulting pointer then steers sendPreviewAnswer: null means live
 * traffic, which it leaves alone except on the status path. allowFraming prepares a reply before
 * its page is written.
 */
#include "harlune_apps/app_server/site_preview.h"

#include "harlune_apps/app_server/site_responses.h"
#include "platform/crypto/same_secret.h"

namespace harlune {

namespace {

const QString kPreviewApiPrefix = QStringLiteral("/api/");

} // namespace

// _data is built on _rows, so _rows must stay declared first: members are initialised in
// declaration order.
PreviewData::PreviewData(const AppData& live, const AppDraft& draft)
    : _rows(live.rowStore())
    , _data(_rows, live.db(), live.appId(), draft.spec, live.clock())
    , _revision(draft.rev)
    , _token(draft.token) {
    _data.setPrintJobs(live.printJobs());
}

std::unique_ptr<PreviewData> previewData(const platform::http::Request& request,
                                         const std::optional<AppDraft>& draft, const AppData& live) {
    if (!draft)
        return nullptr;
    // A header that is present but empty still wins over the query, and then yields no preview.
    const QString token = request.hasHeader("x-preview") ? QString::fromUtf8(request.header("x-preview"))
                                                         : request.queryValue(QStringLiteral("preview"));
    if (token.isEmpty() || draft->token.isEmpty() || !platform::sameSecret(token, draft->token))
        return nullptr;
    return std::make_unique<PreviewData>(live, *draft);
}

bool sendPreviewAnswer(const platform::http::Request& request, const SiteReply& reply,
                       const PreviewData* preview) {
    const QString& path = request.path();
    if (path == u"/api/_preview") {
        if (preview)
            sendJson(reply, 200, Json{{"rev", preview->revision()}});
        else
            sendJson(reply, 404, Json{{"error", "This preview has ended."}});
        return true;
    }
    if (!preview || !path.startsWith(kPreviewApiPrefix))
        return false;
    const QByteArray& method = request.method();
    // Reads and the login call pass through: a POST to /api/_login returns false, a POST to
    // /api/orders gets the 403.
    if (method == "GET" || method == "HEAD" || path.sliced(kPreviewApiPrefix.size()) == u"_login")
        return false;
    sendJson(
        reply, 403,
        Json{{"error", "This is a preview: nothing is saved here. Confirm the changes to make them live."}});
    return true;
}

void allowFraming(const SiteReply& reply) {
    reply.checkNotSent();
    // Must run before sendPage, which looks for this policy text when it picks the frame rule.
    reply.removeHeader(QByteArrayLiteral("X-Frame-Options"));
    reply.response().setHeader(QByteArrayLiteral("Content-Security-Policy"),
                               QByteArrayLiteral("frame-ancestors *"));
}

} // namespace harlune
