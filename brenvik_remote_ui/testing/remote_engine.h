#pragma once

#include "brenvik_remote_ui/model/remote_model.h"
#include "platform/json/json.h"
#include "platform/testing/cloud_standin.h"

#include <QCoroTask>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace platform::http {
class HttpClient;
}

namespace brenvik::testing {

struct RemoteEngineOptions {
    // The cloud's accounts and businesses; empty: the stand-in's own fixture (fixtures/cloud.json).
    QString seed{};
    // The business whose engine link the models use, and the member signed in.
    QString tenant = QStringLiteral("biz_bakery");
    QString account = QStringLiteral("olivia.owen@example.test");
    // The hosted engine's data folder; empty: a fresh one removed with the fixture.
    QString engineDataDir{};
    // The engine comes up before the stand-in listens.
    std::chrono::milliseconds startTimeout{60'000};
    // Also serves the stand-in's routes and its payment pages over TLS.
    bool tls = false;
};

// A remote model against the cloud stand-in hosting a real engine: starts the stand-in with a fresh
// engine (--engine-data), signs the member in with plain HTTP requests, and makes RemoteModels on
// "/api/t/<tenant>/rpc" whose tokens and tickets come from that sign-in. It also reads back what the
// clients sent over the link and sets the link's switches.
//
//     RemoteEngine remote;
//     std::unique_ptr<RemoteModel> model = remote.makeModel();
//     ASSERT_TRUE(remote.waitReady(*model));
//     runTask(model->setLines(3));
//     EXPECT_EQ(remote.sent("setLines")["a"], Json::array({3}));
class RemoteEngine {
public:
    // Throws std::runtime_error when the stand-in does not start or the sign-in fails.
    explicit RemoteEngine(RemoteEngineOptions options = {});
    ~RemoteEngine();
    RemoteEngine(const RemoteEngine&) = delete;
    RemoteEngine& operator=(const RemoteEngine&) = delete;

    platform::testing::CloudStandin& cloud() { return *_cloud; }
    // "http://127.0.0.1:<port>/api/t/<tenant>/rpc".
    QUrl base() const;
    const QString& tenant() const { return _options.tenant; }
    const QString& accessToken() const { return _accessToken; }
    // The hosted engine's data folder (its database and recordings are inside).
    const QString& engineDataDir() const { return _engineDataDir; }

    // The options of a model on the link: base, the access token, a fresh stream ticket per connection,
    // and a sign-out that does nothing. The rest is left as given.
    RemoteModelOptions modelOptions(RemoteModelOptions extra = {});
    // A model made with modelOptions(); it connects at once.
    std::unique_ptr<RemoteModel> makeModel(RemoteModelOptions extra = {});
    // Runs the event loop until the model had its first snapshot; false when the time is up first.
    static bool waitReady(RemoteModel& model, std::chrono::milliseconds timeout = std::chrono::seconds(20));

    // Every request frame the clients sent, oldest first, as sent ({"id", "m", "a", "n"?}), secrets masked
    // as in the request log.
    std::vector<Json> sentFrames();
    // The `nth` (from 0) frame that called `method`; null when there is none.
    Json sent(const QString& method, int nth = 0);
    // How many frames called `method`.
    int sentCount(const QString& method);
    // Forgets every request recorded so far (the HTTP ones too).
    void clearSent();

    // The link's switches (see the stand-in's README): `method` answers "stepup_required" with `area`
    // until stepUpDone(), or only `count` times; the socket closes after `answers` further answers;
    // silence and garbage for every frame from now on.
    void requireStepUp(const QString& method, const QString& area, std::optional<int> count = std::nullopt);
    void stepUpDone();
    void dropAfter(int answers);
    void setSilent(bool on);
    void setGarbage(bool on);
    void clearSwitches();

    // A one-time stream ticket for the socket, as the cloud session asks for one.
    QCoro::Task<std::optional<QString>> streamTicket();

private:
    RemoteEngineOptions _options;
    std::unique_ptr<QTemporaryDir> _ownEngineDir;
    QString _engineDataDir;
    std::unique_ptr<platform::testing::CloudStandin> _cloud;
    std::unique_ptr<platform::http::HttpClient> _http;
    QString _accessToken;
    // Gone with the engine: a model that outlives it asks for no more tickets through it.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

} // namespace brenvik::testing
