#pragma once

#include "harlune_core/testing/host_server_fixture.h"
#include "harlune_engine/local_api/engine_routes.h"
#include "platform/testing/free_port.h"

#include <QStringList>

#include <memory>

namespace harlune::testing {

// The voice agent's view of the engine: a host server of its own whose engine requests go to `routes`, and
// requests made as the voice agent (loopback, engine token).
class VoiceApiTest : public HostServerFixture {
protected:
    void SetUp() override {
        HostServerFixture::SetUp();
        voiceServer =
            makeServer(platform::testing::freePort(), [this](platform::http::Request request, QString path) {
                return routes.handle(std::move(request), std::move(path));
            });
        voiceServer->start();
        ASSERT_TRUE(voiceServer->isListening()) << voiceServer->lastError().toStdString();
    }

    void TearDown() override {
        voiceServer.reset();
        HostServerFixture::TearDown();
    }

    QString voiceUrl(const QString& pathAndQuery) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(voiceServer->port()).arg(pathAndQuery);
    }

    // A curl request with the engine token; a body makes it a POST. `extra` goes before the URL.
    CurlAnswer agent(const QString& pathAndQuery, const QByteArray& body = {},
                     const QStringList& extra = {}) {
        QStringList arguments{QStringLiteral("-H"), "Authorization: Bearer " + voiceServer->engineToken()};
        if (!body.isNull())
            arguments << QStringLiteral("-H") << QStringLiteral("Content-Type: application/json")
                      << QStringLiteral("--data-binary") << QString::fromUtf8(body);
        return curl(arguments + extra << voiceUrl(pathAndQuery));
    }

    static QString inQuery(const QString& text) { return QString::fromUtf8(QUrl::toPercentEncoding(text)); }

    EngineRoutes routes;
    std::unique_ptr<HostServer> voiceServer;
};

} // namespace harlune::testing
