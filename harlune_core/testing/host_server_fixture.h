/*
 * Runs a HostServer over a fresh database inside the test process and lets tests talk to it
 * through a separate curl process. Set-up opens the database, starts the server and adds one
 * device, whose id and token are kept for the test. Requests can then end in one of the canned
 * commands, which answer or throw in a fixed way, or in the engine handler, which notes what it
 * got in engineCalls. The server runs in the test's own thread, so it answers only while that
 * thread's event loop runs.
 */
#pragma once

#include "harlune_core/data/db.h"
#include "harlune_core/data/db_error.h"
#include "harlune_core/services/companion/host_server.h"
#include "harlune_core/testing/db_fixture.h"
#include "platform/async/clock.h"
#include "platform/http/http_error.h"
#include "platform/process/end_with_application.h"
#include "platform/testing/free_port.h"

#include <QNetworkInterface>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace harlune::testing {

// A host server on every IPv4 address of a free port (and discovery on another), over a fresh database, with
// a few commands and an engine handler that record what reached them.
class HostServerFixture : public DataFolderTest {
protected:
    struct EngineCall {
        QByteArray method;
        QString path;
        QByteArray body;
    };
    // A status of 0 means that no HTTP answer was read.
    struct CurlAnswer {
        int status = 0;
        QByteArray body;
    };

    // The base set-up comes first because it points Db::supportDir at the test's folder before the
    // database is opened. If the server does not listen, set-up stops there and port, deviceId and
    // deviceToken keep their empty values.
    void SetUp() override {
        DataFolderTest::SetUp();
        db = Db::open();
        db->setClock(clock);
        server = makeServer(platform::testing::freePort());
        server->start();
        ASSERT_TRUE(server->isListening()) << server->lastError().toStdString();
        port = server->port();
        const auto added = server->devices().add(QStringLiteral("Till phone"), QStringLiteral("android"));
        deviceId = added.id;
        deviceToken = added.token;
    }

    // The server was built on *db, so it has to be gone before the database is. Resetting a
    // pointer that a failed SetUp left null does nothing.
    void TearDown() override {
        server.reset();
        db.reset();
        DataFolderTest::TearDown();
    }

    // Without `onEngine`, engine requests go to the recording handler.
    std::unique_ptr<HostServer> makeServer(quint16 wanted, HostServer::EngineHandler onEngine = {}) {
        HostServerOptions options;
        options.port = wanted;
        options.discoveryPort = platform::testing::freePort();
        options.clock = &clock;
        return std::make_unique<HostServer>(*db, commands(), QStringLiteral("Front desk"),
                                            onEngine ? std::move(onEngine) : engineHandler(), options);
    }

    HostServer::CommandMap commands() {
        HostServer::CommandMap map;
        map[QStringLiteral("status")] = [](qint64 caller, Json arguments) -> QCoro::Task<Json> {
            co_return Json{{"device", caller}, {"arguments", arguments}};
        };
        // The co_return after the throw is never reached, but it makes the lambda a coroutine: the
        // exception is stored in the task and rethrown where that is awaited, instead of leaving
        // the call itself. The next two commands rely on the same.
        map[QStringLiteral("out-of-paper")] = [](qint64, Json) -> QCoro::Task<Json> {
            throw platform::UserError(QStringLiteral("The printer is out of paper."));
            co_return Json();
        };
        map[QStringLiteral("broken")] = [](qint64, Json) -> QCoro::Task<Json> {
            throw std::runtime_error("sqlite3_step failed at /home/owner/.harlune/harlune.db");
            co_return Json();
        };
        map[QStringLiteral("database")] = [](qint64, Json) -> QCoro::Task<Json> {
            throw DbError(QStringLiteral("no such column: token_hash"), 1);
            co_return Json();
        };
        // A missing `on` reads as null and is refused with 400, just as 1 or "true" would be.
        map[QStringLiteral("answering")] = [](qint64, Json arguments) -> QCoro::Task<Json> {
            if (!arguments.value("on", Json()).is_boolean())
                throw platform::http::HttpError(400, QStringLiteral("Say on as true or false."));
            co_return Json{{"answering", arguments["on"]}};
        };
        return map;
    }

    HostServer::EngineHandler engineHandler() {
        return
            [this](platform::http::Request request, QString path) -> QCoro::Task<platform::http::Response> {
                // Recorded before the path is looked at, so calls to /api/fail are in engineCalls
                // too.
                engineCalls.push_back(EngineCall{request.method(), path, request.body()});
                if (path == u"/api/fail")
                    throw platform::UserError(QStringLiteral("No call slot is free."));
                co_return platform::http::Response::json(Json{{"engine", platform::toStdString(path)}});
            };
    }

    // The path goes in last, so that a percent escape in it, such as %20, is not taken for a
    // marker by a later arg().
    QString url(const QString& pathAndQuery, const QString& host = QStringLiteral("127.0.0.1")) const {
        return QStringLiteral("http://%1:%2%3").arg(host).arg(port).arg(pathAndQuery);
    }

    // Runs curl with `arguments` and the event loop meanwhile, so the server in this thread answers.
    static CurlAnswer curl(QStringList arguments) {
        QProcess process;
        platform::endWithApplication(process);
        // curl gives up after 20 seconds, before the 30-second wait below does. The -w text puts a
        // line break and the status code after the body.
        process.start(QStringLiteral("curl"),
                      QStringList{QStringLiteral("-s"), QStringLiteral("--max-time"), QStringLiteral("20"),
                                  QStringLiteral("-w"), QStringLiteral("\n%{http_code}")} +
                          arguments);
        (void)QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 30'000);
        const QByteArray out = process.readAllStandardOutput();
        // The last line break is the one added by -w: "a\nb\n200" gives status 200 and body
        // "a\nb". With no output at all, split is -1, which gives status 0 and an empty body.
        const qsizetype split = out.lastIndexOf('\n');
        return CurlAnswer{out.mid(split + 1).toInt(), out.left(std::max<qsizetype>(split, 0))};
    }

    // An IPv4 address of this machine that is not loopback, or a null address when there is none.
    static QHostAddress outsideAddress() {
        for (const QHostAddress& address : QNetworkInterface::allAddresses()) {
            if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback())
                return address;
        }
        return {};
    }

    // Declared ahead of db and server, which both use it, so it is destroyed after them.
    platform::ManualClock clock;
    std::unique_ptr<Db> db;
    std::unique_ptr<HostServer> server;
    quint16 port = 0;
    qint64 deviceId = 0;
    QString deviceToken;
    std::vector<EngineCall> engineCalls;
};

} // namespace harlune::testing
