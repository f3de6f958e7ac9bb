#pragma once

#include "platform/json/json.h"

#include <QCoroTask>
#include <QMap>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace brenvik {

class ControlApi;

// What the cloud says about the product's connector: whether the assistants' own directories list it,
// and short videos of adding it, by "phone" or "desktop".
struct ConnectorHelp {
    bool listed = false;
    // Only https addresses are kept.
    QMap<QString, QString> videos{};

    // The video for this kind of device: its own, else the other kind's; none without either.
    std::optional<QString> videoFor(bool phone) const;
    // The videos for a view.
    QVariantMap videoMap() const;

    // Reads the answer of GET "/api/me/connectors"; anything unexpected counts as not listed, no video.
    static ConnectorHelp fromJson(const Json& answer);
    bool operator==(const ConnectorHelp&) const = default;
};

// Whether `address` is an absolute https address with a host: the only links the help opens.
bool isHttpsAddress(const QString& address);

// GET "/api/me/connectors"; any failure gives the record that is not listed and has no video.
QCoro::Task<ConnectorHelp> loadConnectorHelp(ControlApi& api);

} // namespace brenvik
