/*
 * Opens the QR studio to the manager. The router claims the path and refuses everyone else; the
 * inner handler checks the page's origin, settles the address that printed codes lead to, builds
 * the table links for it and hands everything to the studio in one context. The studio's status
 * and body are sent on unchanged.
 */
#include "harlune_apps/app_server/qr_routes.h"

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/app_server/request_guards.h"
#include "harlune_apps/app_server/route_inputs.h"
#include "harlune_apps/app_server/site_responses.h"
#include "harlune_apps/app_server/table_codes.h"
#include "harlune_apps/orders/table_qr.h"
#include "harlune_apps/qr_cards/qr_studio_routes.h"

#include <QRegularExpression>
#include <QUrl>

#include <utility>

namespace harlune {

namespace {

void qrRefuse(const SiteReply& reply, int status, const char* sentence) {
    sendJson(reply, status, Json{{"error", sentence}});
}

} // namespace

QrRoutes::QrRoutes(Imaging imaging, PublicBase publicBase, QString filesDir, Secret secret)
    : _imaging(std::move(imaging))
    , _publicBase(std::move(publicBase))
    , _filesDir(std::move(filesDir))
    , _secret(std::move(secret)) {}

// Accepts a scheme, a host and an optional port, nothing more: a path, a user name or even a
// closing slash fails. The \z matters, as $ would also match before a final line break.
bool QrRoutes::originFits(const QString& origin) {
    static const QRegularExpression fits(QStringLiteral("^https?://[a-z0-9.-]+(:\\d+)?\\z"),
                                         QRegularExpression::CaseInsensitiveOption);
    return fits.match(origin).hasMatch();
}

// A public address that isn't blank wins over the origin. Path, query, fragment and user info are
// cut off, leaving scheme, host and port.
QString QrRoutes::baseOf(const std::optional<QString>& publicAddress, const QString& origin) {
    const QString address =
        publicAddress && !publicAddress->trimmed().isEmpty() ? publicAddress->trimmed() : origin;
    const QUrl url(address, QUrl::StrictMode);
    // An address without a scheme or host can't be cut down this way and is returned as given,
    // only trimmed.
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty())
        return address;
    return url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo)
        .toString(QUrl::FullyEncoded);
}

QCoro::Task<bool> QrRoutes::routes(ApiRequest call) {
    if (call.path != QLatin1String("_qrstudio") && !call.path.startsWith(QLatin1String("_qrstudio/")))
        co_return false;
    if (!call.caller.manager) {
        qrRefuse(call.reply, 403, "Only the manager can do that.");
        co_return true;
    }
    // "_qrstudio" has 9 characters, so the slash stays: "_qrstudio/x" gives "/x" and the bare path
    // gives an empty text. Taken before the call is moved.
    QString subPath = call.path.mid(9);
    co_await qrRoutes(std::move(call), std::move(subPath));
    co_return true;
}

QCoro::Task<void> QrRoutes::qrRoutes(ApiRequest call, QString subPath) {
    const QByteArray method = call.request.method();
    Json body = Json::object();
    // A GET keeps the empty object, so the origin lookup below still has something to search.
    if (method != "GET")
        body = co_await RequestGuards::readJson(call.request);
    // The query wins; the body is searched only when the query has no origin.
    QString origin = call.request.queryValue(QStringLiteral("origin"));
    if (origin.isEmpty()) {
        const Json& given = route_inputs::memberOf(body, "origin");
        if (given.is_string())
            origin = platform::toQString(given.get<std::string>());
    }
    if (!originFits(origin)) {
        qrRefuse(call.reply, 400, "Bad address.");
        co_return;
    }
    // Asked at each request, so the answer can change while the server runs.
    if (!_imaging || !_imaging()) {
        qrRefuse(call.reply, 404, "The QR studio isn’t part of this app.");
        co_return;
    }
    AppData& data = *call.data;
    const QString base = baseOf(_publicBase ? _publicBase() : std::nullopt, origin);
    // Printed cards lead to the base address: a site with a public address must never print codes for the
    // address the manager happens to be looking from.
    QString secret = _secret ? _secret() : QString();
    QrLinkSet links = co_await tableLinks(data, std::move(secret), base);
    // Read after the links are ready, so the reference isn't held across that wait.
    const AppSpec& spec = data.spec();
    const std::string* tableQr = spec.siteValue("table_qr");
    // Only the exact value "yes" turns `on` on; a missing value counts as off. The site line is
    // the bare host, without scheme or port.
    QrStudioContext context{.links = std::move(links),
                            .data = data,
                            .filesDir =
                                _filesDir.isEmpty() ? std::nullopt : std::optional<QString>(_filesDir),
                            .siteLine = QUrl(base).host(),
                            .on = tableQr && *tableQr == "yes",
                            .tablesHere = TableQr::of(spec, true).has_value(),
                            .forms = true};
    QString methodText = QString::fromLatin1(method);
    const QrStudioReply answer = co_await serveQrStudio(std::move(context), std::move(methodText),
                                                        std::move(subPath), std::move(body));
    sendJson(call.reply, answer.status, answer.body);
}

} // namespace harlune
