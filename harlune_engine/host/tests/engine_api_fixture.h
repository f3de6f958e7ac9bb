#pragma once

#include "harlune_core/testing/curl_runner.h"
#include "harlune_engine/engine/tests/engine_fixture.h"
#include "harlune_engine/host/local_api_host.h"
#include "platform/testing/free_port.h"

#include <QUrl>

namespace harlune::testing {

// The engine with its own local API server on a free port, reached with curl.
class EngineApiTest : public EngineState {
protected:
    EngineOptions withLocalApi() {
        EngineOptions o = options();
        o.makeHost = LocalApiHost::make;
        o.hostPort = port;
        o.discoveryPort = platform::testing::freePort();
        return o;
    }

    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(port); }

    static QString inQuery(const QString& text) { return QString::fromUtf8(QUrl::toPercentEncoding(text)); }

    // curl's arguments for a request with this token; a body makes it a JSON POST.
    QStringList request(const QString& token, const QString& pathAndQuery,
                        const QByteArray& body = {}) const {
        QStringList arguments{QStringLiteral("-H"), "Authorization: Bearer " + token};
        if (!body.isNull())
            arguments << QStringLiteral("-H") << QStringLiteral("Content-Type: application/json")
                      << QStringLiteral("--data-binary") << QString::fromUtf8(body);
        return arguments << base() + pathAndQuery;
    }

    quint16 port = platform::testing::freePort();
};

} // namespace harlune::testing
