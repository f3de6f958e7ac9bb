#include "harlune_ui/ui/pages/lines/tests/telnyx_fake.h"

#include "platform/http/router.h"

#include <QHostAddress>

namespace harlune::ui::testing {

TelnyxFake::TelnyxFake(QString apiKey)
    : _expected("Bearer " + apiKey.toUtf8()) {
    platform::http::Router router;
    router.add("GET", QStringLiteral("/{path...}"),
               [this](platform::http::Request request) -> QCoro::Task<platform::http::Response> {
                   co_return answer(request);
               });
    _server = std::make_unique<platform::http::HttpServer>(std::move(router));
    // Port 0 lets the system pick a free port; url() reports the one chosen.
    _server->listen(QHostAddress::LocalHost, 0);
}

TelnyxFake::~TelnyxFake() = default;

QUrl TelnyxFake::url() const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(_server->port()));
}

platform::http::Response TelnyxFake::answer(const platform::http::Request& request) {
    // Recorded before any check, so refused and forced requests show up in calls() too.
    _calls.push_back({request.path(), request.target(), request.header("Authorization")});
    if (forced)
        return *forced;
    if (request.header("Authorization") != _expected)
        return platform::http::Response::json(
            Json{{"errors", Json::array({Json{{"code", "10009"}, {"title", "Authentication failed"}}})}},
            401);
    if (request.path() != QLatin1String("/v2/phone_numbers"))
        return platform::http::Response::json(Json{{"errors", Json::array()}}, 404);
    // A missing or unreadable size becomes 0, meaning no limit. With three numbers and size 2,
    // data holds two entries while total_results stays 3.
    const int size = request.queryValue(QStringLiteral("page[size]")).toInt();
    Json data = Json::array();
    for (const QString& number : numbers) {
        if (size > 0 && int(data.size()) >= size)
            break;
        data.push_back(Json{{"id", "1"}, {"phone_number", platform::toStdString(number)}});
    }
    return platform::http::Response::json(
        Json{{"data", data}, {"meta", {{"total_results", numbers.size()}}}});
}

} // namespace harlune::ui::testing
