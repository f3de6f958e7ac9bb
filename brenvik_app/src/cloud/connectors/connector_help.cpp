/*
 * Turns the cloud's answer about connectors into a ConnectorHelp and picks videos from it.
 * loadConnectorHelp sends the request and passes the answer to fromJson, which keeps what has the
 * expected type and leaves defaults for the rest. Views then read the result through videoFor and
 * videoMap.
 */
#include "brenvik_app/src/cloud/connectors/connector_help.h"

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/connectors/connectors_log.h"

#include <QUrl>

namespace brenvik {

bool isHttpsAddress(const QString& address) {
    const QUrl url(address, QUrl::StrictMode);
    return url.isValid() && url.scheme() == u"https" && !url.host().isEmpty();
}

std::optional<QString> ConnectorHelp::videoFor(bool phone) const {
    const QString own = phone ? QStringLiteral("phone") : QStringLiteral("desktop");
    const QString other = phone ? QStringLiteral("desktop") : QStringLiteral("phone");
    if (const auto found = videos.constFind(own); found != videos.constEnd())
        return found.value();
    if (const auto found = videos.constFind(other); found != videos.constEnd())
        return found.value();
    return std::nullopt;
}

QVariantMap ConnectorHelp::videoMap() const {
    QVariantMap out;
    for (auto it = videos.begin(); it != videos.end(); ++it)
        out.insert(it.key(), it.value());
    return out;
}

ConnectorHelp ConnectorHelp::fromJson(const Json& answer) {
    ConnectorHelp help;
    if (!answer.is_object())
        return help;
    const auto listed = answer.find("listed");
    // Only a JSON true counts: 1 or "true" leaves it false, and the type is checked before the
    // value is read.
    help.listed = listed != answer.end() && listed->is_boolean() && listed->get<bool>();
    const auto videos = answer.find("videos");
    // Without usable videos, the listed value read above is still returned.
    if (videos == answer.end() || !videos->is_object())
        return help;
    for (const auto& [kind, value] : videos->items()) {
        if (!value.is_string())
            continue;
        const QString address = QString::fromStdString(value.get<std::string>());
        // A video link from outside is offered only when it is https: nothing else is opened.
        if (isHttpsAddress(address))
            help.videos.insert(QString::fromStdString(kind), address);
    }
    return help;
}

QCoro::Task<ConnectorHelp> loadConnectorHelp(ControlApi& api) {
    try {
        const Json answer = co_await api.send("GET", QStringLiteral("/api/me/connectors"));
        co_return ConnectorHelp::fromJson(answer);
    } catch (const std::exception& error) {
        qCInfo(lcConnectors) << "connector help not loaded:" << error.what();
    }
    co_return ConnectorHelp{};
}

} // namespace brenvik
