/*
 * Runs LineSync against a database, an in-memory gateway behind an HTTP peer and a fake host, then
 * checks what reached each of them. In a run the host starts the gateway and hands over a client,
 * stale accounts are removed, and sip lines have their calls set up through the host and their
 * settings put to the gateway. A line's own problem becomes its status and the run goes on, while
 * a failure to start, list or remove ends the run with no status reported. The result is the first
 * problem's text, or nullopt when there was none.
 */
#include "harlune_core/data/db.h"
#include "harlune_core/services/mcp/mcp_secret_box.h"
#include "harlune_core/services/sip_gateway/line_secrets.h"
#include "harlune_core/services/sip_gateway/line_sync.h"
#include "harlune_core/services/sip_gateway/line_sync_host.h"
#include "harlune_core/services/sip_gateway/sip_gateway_client.h"
#include "harlune_core/testing/db_fixture.h"
#include "platform/async/wakeup.h"
#include "platform/core/user_error.h"
#include "platform/http/request.h"
#include "platform/http/response.h"
#include "platform/testing/http_peer.h"
#include "platform/testing/run_task.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

using harlune::Db;
using harlune::DbRow;
using harlune::LineSync;
using harlune::SipGatewayClient;
using harlune::SipLineStatus;
using platform::testing::HttpPeer;
using platform::testing::runTask;

namespace {

// Expected for a number that starts with 0, such as "07700 900002" or "0770". The run's result
// puts the line's label in front, while the line's status carries the bare sentence.
const QString kWrongNumber =
    QStringLiteral("Write the number with its country code, e.g. +44 7700 900123 (not starting with 0).");

// A gateway that keeps its accounts in memory, answering as the real one does; `refusePut` makes it
// refuse an id, `refuse` makes it refuse every request of one method.
class AccountStore {
public:
    std::map<std::string, Json> accounts;
    // Holds the last body put for an id and is not cleared by DELETE, so a missing entry means
    // that no settings were ever accepted for that id.
    std::map<std::string, Json> settings;
    std::set<QString> refusePut;
    // Maps an HTTP method to the JSON body of its refusal, which is sent with status 500 before
    // the request is looked at any further.
    std::map<QByteArray, Json> refuse;

    // The script captures this, so the store has to outlive the peer that holds it. In the fixture
    // the store is declared before the gateway and is therefore destroyed after it.
    HttpPeer::Script script() {
        return [this](platform::http::Request request) -> QCoro::Task<platform::http::Response> {
            co_return answer(request);
        };
    }

private:
    platform::http::Response answer(const platform::http::Request& request) {
        if (const auto refused = refuse.find(request.method()); refused != refuse.end())
            return platform::http::Response::json(refused->second, 500);
        const QString prefix = QStringLiteral("/v1/accounts/");
        // For "/v1/accounts/line4" this gives "line4". The listing path "/v1/accounts" is shorter
        // than the prefix and gives an empty id, which the GET branch does not use.
        const std::string id = request.path().mid(prefix.size()).toStdString();
        if (request.method() == "GET") {
            Json list = Json::array();
            for (const auto& [name, account] : accounts)
                list.push_back(account);
            return platform::http::Response::json(Json{{"accounts", list}});
        }
        // erase returns how many entries went, 1 or 0, which picks 200 for a known account and 404
        // for an unknown one.
        if (request.method() == "DELETE")
            return platform::http::Response::json(Json::object(), accounts.erase(id) ? 200 : 404);
        // Whatever is neither GET nor DELETE is handled as a PUT. A refused one returns before
        // either map is written, so the account does not show up as stored.
        if (refusePut.count(QString::fromStdString(id)))
            return platform::http::Response::json(Json{{"error", "registrar unreachable"}}, 500);
        const Json body = request.json();
        // A body without a mode counts as off. A line that is on is reported as "registering", not
        // "registered", since nothing here ever signs in.
        const bool on = body.value("mode", "") == "on";
        accounts[id] =
            Json{{"id", id}, {"status", {{"state", on ? "registering" : "off"}, {"last_error", ""}}}};
        settings[id] = body;
        return platform::http::Response::json(accounts[id]);
    }
};

// Stands in for the voice engine: the fields above the counters are set by a test to steer a run,
// and the rest record what the run did.
class FakeEngine : public harlune::LineSyncHost {
public:
    std::shared_ptr<SipGatewayClient> client;
    QString startFailure;
    bool takesCalls = true;
    std::set<qint64> refuseGatewayLine;
    // While set, starting the gateway waits for release.wake().
    bool holdStart = false;
    platform::Wakeup release;

    int starts = 0;
    int notified = 0;
    std::vector<qint64> gatewayLines;
    std::map<qint64, SipLineStatus> statuses;

    QCoro::Task<std::shared_ptr<SipGatewayClient>> startSipGateway() override {
        // Counted before the wait, so a test can see that a start is under way while it is still
        // held.
        ++starts;
        if (holdStart)
            co_await release.wait();
        if (!startFailure.isEmpty())
            throw platform::UserError(startFailure);
        co_return std::shared_ptr<SipGatewayClient>(client);
    }
    bool canTakeCalls() const override { return takesCalls; }
    QCoro::Task<void> addGatewayLine(Json settings, qint64 lineId) override {
        EXPECT_TRUE(settings.contains("number"));
        // Recorded before the refusal is thrown, so gatewayLines lists the attempts, including
        // those that failed.
        gatewayLines.push_back(lineId);
        if (refuseGatewayLine.count(lineId))
            throw platform::UserError(QStringLiteral("The phone service said no."));
        co_return;
    }
    void setLineStatus(qint64 lineId, SipLineStatus status) override { statuses[lineId] = std::move(status); }
    void notifyChanged() override { ++notified; }
};

Json ownLine(const char* number, const char* answerMode = "ai") {
    return Json{{"number", number},   {"domain", "sip.example.com"}, {"transport", "udp"},
                {"username", "4420"}, {"password", "s3cret"},        {"answerMode", answerMode}};
}

// Each test begins with an empty table, and the account names rely on it: the first line added has
// id 1 and becomes "line1", the second "line2". The engine's client needs the peer's address, so
// it is made in SetUp, not in FakeEngine.
class LineSyncTest : public harlune::testing::DataFolderTest {
protected:
    void SetUp() override {
        DataFolderTest::SetUp();
        db = Db::open();
        gateway.otherwise(store.script());
        engine.client = std::make_shared<SipGatewayClient>(gateway.url(), QStringLiteral("t0k3n"));
    }

    qint64 addLine(const char* provider, const char* label, const Json& config) {
        return db->insert(QStringLiteral("lines"),
                          DbRow{{QStringLiteral("provider"), QString(provider)},
                                {QStringLiteral("label"), QString(label)},
                                {QStringLiteral("number"), QString()},
                                {QStringLiteral("config"), platform::dumpJsonQ(config)},
                                {QStringLiteral("status"), QString()}});
    }

    std::unique_ptr<Db> db;
    AccountStore store;
    HttpPeer gateway;
    FakeEngine engine;
    harlune::LineSecrets secrets{std::make_shared<harlune::McpSecretBox>(QByteArray(32, 'k'))};
};

} // namespace

TEST_F(LineSyncTest, SendsEveryLineRemovesStaleAccountsAndReportsTheFirstProblem) {
    const qint64 shop = addLine("sip", "Shop", ownLine("+447700900001"));
    const qint64 office = addLine("sip", "Office", ownLine("07700 900002"));
    const qint64 home = addLine("sip", "Home", ownLine("+447700900003", "off"));
    const qint64 depot = addLine("sip", "Depot", ownLine("+447700900004"));
    addLine("fxo", "Landline", Json{{"host", "192.168.1.40"}});
    store.refusePut.insert(QStringLiteral("line%1").arg(depot));
    // No row has id 99, so line99 is stale and must go. line1 belongs to Shop and stays. The other
    // two are not named like a line's account and must be left alone, although no row matches
    // them.
    for (const char* id : {"line99", "test-1700000000000000", "other", "line1"})
        store.accounts[id] = Json{{"id", id}};

    LineSync sync(*db, engine, secrets);
    // Depot fails as well, but Office comes first, so its problem is the one returned.
    EXPECT_EQ(runTask(sync.run()), QStringLiteral("Office: ") + kWrongNumber);

    std::set<std::string> left;
    for (const auto& [id, account] : store.accounts)
        left.insert(id);
    EXPECT_EQ(left, (std::set<std::string>{"line1", "line3", "other", "test-1700000000000000"}));
    EXPECT_EQ(store.settings.at("line1")["mode"], "on");
    EXPECT_EQ(store.settings.at("line3")["mode"], "off");
    EXPECT_EQ(store.settings.at("line1")["password"], "s3cret");
    // Office is stopped by its number and Home is off, so neither gets calls set up. Depot does,
    // because that step comes before the PUT the gateway refuses.
    EXPECT_EQ(engine.gatewayLines, (std::vector<qint64>{shop, depot}));
    EXPECT_EQ(engine.statuses, (std::map<qint64, SipLineStatus>{
                                   {shop, SipLineStatus("registering", "")},
                                   {office, SipLineStatus("failed", kWrongNumber)},
                                   {home, SipLineStatus("off", "")},
                                   {depot, SipLineStatus("failed", "registrar unreachable")},
                               }));
    EXPECT_EQ(engine.notified, 1);
}

TEST_F(LineSyncTest, LinesTakeNoCallsWhileTheVoiceEngineCannot) {
    const qint64 shop = addLine("sip", "Shop", ownLine("+447700900001"));
    engine.takesCalls = false;
    LineSync sync(*db, engine, secrets);
    // Being unable to take calls is not a problem to report: the account is still sent, but with
    // mode "off" even though the line's answerMode is "ai".
    EXPECT_EQ(runTask(sync.run()), std::nullopt);
    EXPECT_EQ(store.settings.at("line1")["mode"], "off");
    EXPECT_TRUE(engine.gatewayLines.empty());
    EXPECT_EQ(engine.statuses.at(shop), SipLineStatus("off", ""));
}

TEST_F(LineSyncTest, AFailedCallSetUpIsTheProblemAndTheNextLineStillGoes) {
    const qint64 shop = addLine("sip", "Shop", ownLine("+447700900001"));
    const qint64 home = addLine("sip", "Home", ownLine("+447700900002"));
    const qint64 depot = addLine("sip", "Depot", ownLine("+447700900003"));
    engine.refuseGatewayLine = {shop, home};
    LineSync sync(*db, engine, secrets);
    // Shop and Home fail with the same text, and here the result carries no label, unlike the one
    // for a wrong number.
    EXPECT_EQ(runTask(sync.run()), "The phone service said no.");
    EXPECT_EQ(engine.statuses.at(shop), SipLineStatus("failed", "The phone service said no."));
    EXPECT_EQ(engine.statuses.at(home), SipLineStatus("failed", "The phone service said no."));
    EXPECT_EQ(engine.statuses.at(depot), SipLineStatus("registering", ""));
    // A line whose calls could not be set up is not signed in either.
    EXPECT_EQ(store.settings.count("line1"), 0u);
    EXPECT_EQ(store.settings.count("line3"), 1u);
}

TEST_F(LineSyncTest, AFailureOutsideTheLinesEndsTheRunWithItsText) {
    struct Case {
        const char* name;
        QString startFailure;
        QByteArray refusedMethod;
        QString result;
    };
    const Case cases[] = {
        {"gateway does not start",
         QStringLiteral("The phone gateway didn’t start. See Settings → Voice & hearing."), "",
         QStringLiteral("The phone gateway didn’t start. See Settings → Voice & hearing.")},
        {"accounts not listed", QString(), "GET", QStringLiteral("store is locked")},
        {"stale account not removed", QString(), "DELETE", QStringLiteral("store is locked")},
    };
    for (const Case& c : cases) {
        // A new host for each case starts with no statuses and no notifications, so the checks
        // below see this run alone. The database and the store are shared, and lines pile up from
        // case to case.
        FakeEngine host;
        host.client = engine.client;
        host.startFailure = c.startFailure;
        store.refuse.clear();
        if (!c.refusedMethod.isEmpty())
            store.refuse[c.refusedMethod] = Json{{"error", "store is locked"}};
        // Gives the run a stale account to remove; without one no DELETE would be sent and the
        // last case would not fail.
        store.accounts["line42"] = Json{{"id", "line42"}};
        addLine("sip", "Shop", ownLine("+447700900001"));
        LineSync sync(*db, host, secrets);
        EXPECT_EQ(runTask(sync.run()), c.result) << c.name;
        EXPECT_TRUE(host.statuses.empty()) << c.name;
        EXPECT_EQ(host.notified, 0) << c.name;
    }
}

TEST_F(LineSyncTest, OneRunAtATimeSharedByEveryCaller) {
    // The wrong number gives the run a result with text, so the callers can be seen to share that
    // very answer and not merely an empty one.
    addLine("sip", "Office", ownLine("0770"));
    engine.holdStart = true;
    LineSync sync(*db, engine, secrets);
    QCoro::Task<std::optional<QString>> first = sync.run();
    QCoro::Task<std::optional<QString>> second = sync.run();
    QCoro::Task<std::optional<QString>> third = sync.run();
    // The tasks start running when run() is called, so the first has already reached the held
    // start, and the other two have joined it instead of starting the gateway again.
    EXPECT_EQ(engine.starts, 1);
    engine.release.wake();
    const std::optional<QString> expected = QStringLiteral("Office: ") + kWrongNumber;
    // Taken in reverse order, so a later caller gets its answer without the first one's task
    // having been awaited.
    EXPECT_EQ(runTask(std::move(third)), expected);
    EXPECT_EQ(runTask(std::move(second)), expected);
    EXPECT_EQ(runTask(std::move(first)), expected);
    EXPECT_EQ(engine.starts, 1);
    EXPECT_EQ(engine.notified, 1);

    // Once it has ended, the next call runs again.
    engine.holdStart = false;
    EXPECT_EQ(runTask(sync.run()), expected);
    // The result is shared only among callers of the same run and is not kept: this call started
    // the gateway a second time.
    EXPECT_EQ(engine.starts, 2);
}

TEST_F(LineSyncTest, SealedPasswordsReachTheGatewayAndUnreadableOnesDoNot) {
    addLine("sip", "Shop", secrets.seal(ownLine("+447700900001")));
    // Sealed under another computer's key: the line goes without its password.
    const harlune::LineSecrets elsewhere(std::make_shared<harlune::McpSecretBox>(QByteArray(32, 'x')));
    const qint64 moved = addLine("sip", "Moved", elsewhere.seal(ownLine("+447700900002")));
    LineSync sync(*db, engine, secrets);
    // The password sealed under the other key is dropped on opening, so the line is reported just
    // like one that never had a password.
    EXPECT_EQ(runTask(sync.run()), QStringLiteral("Moved: Add the SIP password."));
    EXPECT_EQ(store.settings.at("line1")["password"], "s3cret");
    EXPECT_FALSE(store.settings.at("line1").contains("sealed"));
    EXPECT_EQ(engine.statuses.at(moved), SipLineStatus("failed", "Add the SIP password."));
}
