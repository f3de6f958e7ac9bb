#pragma once

#include "platform/http/http_client.h"
#include "platform/http/http_server.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/run_task.h"
#include "tools/standins/geo/geo_server.h"

#include <QUrl>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace geo_standin::testing {

// The stand-in's routes on a loopback port inside the test, over the shipped fixture.
class GeoServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        QString error;
        std::optional<Fixture> fixture =
            Fixture::load(platform::testing::sourcePath(QStringLiteral(GEO_FIXTURE)), &error);
        ASSERT_TRUE(fixture) << error.toStdString();
        state = std::make_shared<GeoState>(std::move(*fixture));
        server = std::make_unique<platform::http::HttpServer>(geoRoutes(state));
        // Port 0 lets the system pick a free port, so parallel test runs do not collide; url reads
        // the chosen port back.
        ASSERT_TRUE(server->listen(QHostAddress::LocalHost, 0));
    }

    QUrl url(const QString& target) const {
        // The target is filled in last, so a percent escape in it, such as %20, is not taken for a
        // placeholder.
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(server->port()).arg(target));
    }

    platform::http::ClientResponse send(const QByteArray& method, const QString& target,
                                        const QByteArray& body = {},
                                        platform::http::HeaderList headers = {}) {
        platform::http::ClientRequest request;
        request.method = method;
        request.url = url(target);
        request.body = body;
        request.headers = std::move(headers);
        // Shorter than the limit given to runTask, so the request's own timeout runs out first.
        request.timeout = std::chrono::seconds(10);
        return platform::testing::runTask(client.send(request), std::chrono::seconds(15));
    }
    platform::http::ClientResponse get(const QString& target) { return send("GET", target); }

    Json getJson(const QString& target) {
        const platform::http::ClientResponse answer = get(target);
        EXPECT_EQ(answer.status, 200) << target.toStdString() << ": " << answer.body.toStdString();
        // A body that does not parse comes back as a null value.
        return platform::parseJson(answer.body).value_or(Json());
    }

    std::shared_ptr<GeoState> state;
    std::unique_ptr<platform::http::HttpServer> server;
    platform::http::HttpClient client;
};

inline QString text(const Json& value) {
    return platform::stringOf(value);
}

inline bool near(double a, double b) {
    return std::abs(a - b) < 1e-7;
}

} // namespace geo_standin::testing
