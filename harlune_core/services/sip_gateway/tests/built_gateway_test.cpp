/*
 * Runs the client and the line synchronisation against a gateway process compiled from source.
 * builtGatewayProgram() compiles it once per test program; the fixture then starts a new process
 * for each test on free local ports, waits for its ready message and connects a client to it.
 * RunningProgram collects a child's output and lets a test wait for text in it; it also runs the
 * sipp program that plays the provider. Tests are skipped, not failed, when a needed tool is
 * absent or the gateway cannot be built.
 */
#include "harlune_core/data/db.h"
#include "harlune_core/services/mcp/mcp_secret_box.h"
#include "harlune_core/services/sip_gateway/line_secrets.h"
#include "harlune_core/services/sip_gateway/line_sync.h"
#include "harlune_core/services/sip_gateway/line_sync_host.h"
#include "harlune_core/services/sip_gateway/sip_gateway_client.h"
#include "harlune_core/services/sip_gateway/sip_gateway_error.h"
#include "harlune_core/testing/db_fixture.h"
#include "harlune_model/phone/sip_line.h"
#include "platform/async/wakeup.h"
#include "platform/process/child_process.h"
#include "platform/process/run_and_capture.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/free_port.h"
#include "platform/testing/refusal.h"
#include "platform/testing/run_task.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

// The client against the real gateway, built from its shipped sources into the build folder.

using harlune::SipGatewayClient;
using harlune::SipGatewayError;
using harlune::SipLineStatus;
using platform::testing::freePort;
using platform::testing::runTask;

namespace {

constexpr auto kGatewayToken = "9f1c0d2e3b4a59687766554433221100ffeeddccbbaa9988";
// 32 bytes in base64, as the voice engine makes it.
constexpr auto kGatewayStoreKey = "c2lwZ3ctc3RvcmUta2V5LWZvci10ZXN0cy0zMmJ5dGU=";

// Builds the gateway once for the whole test program; empty (with the reason in `why`) when it cannot.
QString builtGatewayProgram(QString& why) {
    // Both outcomes are remembered: after a failed build each later test skips at once with the
    // same reason instead of building again.
    static QString program;
    static QString failure;
    static bool tried = false;
    if (!tried) {
        tried = true;
        const QString go = QStringLiteral(SIP_GATEWAY_GO);
        if (go.isEmpty() || !QFileInfo(go).isExecutable()) {
            failure = QStringLiteral("go is not installed");
        } else {
            const QString root = platform::testing::buildPath(QStringLiteral(SIP_GATEWAY_GO_ROOT));
            // Test cases run as processes side by side: each builds into its own folder, removed at exit.
            QDir().mkpath(root);
            // Static, so the folder and the program in it last until the test program exits, not
            // just until this function returns. The Go caches lie beside it under `root`, where
            // later runs find them again.
            static QTemporaryDir folder(root + QStringLiteral("/sip-gateway-client-XXXXXX"));
            const QString output = folder.filePath(QStringLiteral("hl-sipgw"));
            platform::ProcessCommand build;
            build.program = go;
            build.arguments = {"build", "-trimpath", "-o", output, "./cmd/sipgw"};
            build.workingDirectory = platform::testing::sourcePath(QStringLiteral(SIP_GATEWAY_SOURCES));
            // Keeps the build off the network: no module proxy, no checksum database and no
            // toolchain download. A module that the build needs must already be in the cache under
            // `root`, or the build fails. Without cgo no C compiler is needed.
            build.environment = {
                {"GOFLAGS", "-mod=mod"},       {"GOPROXY", "off"},        {"GOSUMDB", "off"},
                {"GOTOOLCHAIN", "local"},      {"CGO_ENABLED", "0"},      {"GOCACHE", root + "/cache"},
                {"GOMODCACHE", root + "/mod"}, {"GOPATH", root + "/path"}};
            // The build's own limit of 4 minutes is shorter than the 5 for the whole task, so a
            // slow build is ended by runAndCapture() before runTask() gives up on it.
            const platform::CapturedRun run =
                runTask(platform::runAndCapture(build, std::chrono::minutes(4)), std::chrono::minutes(5));
            if (run.exit.succeeded())
                program = output;
            else
                failure = QStringLiteral("go build failed: ") + QString::fromUtf8(run.standardError);
        }
    }
    // Left empty after a successful build.
    why = failure;
    return program;
}

// One run of a program with its output kept, and a way to wait for a line of it.
class RunningProgram {
public:
    // The handlers are attached before the start, so that early output and an early exit are not
    // missed.
    explicit RunningProgram(platform::ProcessCommand command) {
        _child.setOutputHandler([this](platform::OutputChannel, const QByteArray& piece) {
            // Appended before the wake, because untilOutput() searches _output again when it
            // resumes.
            _output += piece;
            _changed.wake();
        });
        // Without this wake, a program that dies silently would leave untilOutput() waiting until
        // the time-out.
        QObject::connect(&_child, &platform::ChildProcess::exited, &_child, [this] { _changed.wake(); });
        runTask(_child.start(std::move(command)));
    }

    const QByteArray& output() const { return _output; }

    // True once the output holds `text`; false when the program ended or the time ran out first.
    bool waitForOutput(const QByteArray& text, std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
        // A time-out becomes false, so that the test can fail with the output collected so far
        // instead of an exception.
        try {
            return runTask(untilOutput(text), timeout);
        } catch (const platform::testing::TaskTimedOut&) {
            return false;
        }
    }

    platform::ChildProcess& child() { return _child; }

private:
    // Searches the whole output each time, so a text split over two pieces, "rea" and "dy", is
    // still found. The text is checked before the process state: a program that printed it and
    // then ended still counts as true.
    QCoro::Task<bool> untilOutput(QByteArray text) {
        while (!_output.contains(text)) {
            if (!_child.running())
                co_return false;
            co_await _changed.wait();
        }
        co_return true;
    }

    platform::ChildProcess _child;
    platform::Wakeup _changed;
    QByteArray _output;
};

// Gives each test its own gateway process, ports and store file, so accounts left by one test
// cannot show up in another.
class BuiltGatewayTest : public harlune::testing::DataFolderTest {
protected:
    void SetUp() override {
        DataFolderTest::SetUp();
        QString why;
        const QString program = builtGatewayProgram(why);
        // GTEST_SKIP returns from SetUp() and the test body does not run, so `gateway` and
        // `client` may stay null here.
        if (program.isEmpty())
            GTEST_SKIP() << why.toStdString();
        const quint16 control = freePort();
        // One address serves both UDP and TCP below; the two protocols have separate port spaces,
        // so they do not collide.
        const QString sip = QStringLiteral("127.0.0.1:%1").arg(freePort());
        platform::ProcessCommand command;
        command.program = program;
        command.workingDirectory = tempPath(QString());
        // No LiveKit server is started: its address is merely a free port, which is enough as the
        // lines in these tests take no calls.
        command.environment = {
            {"HL_SIPGW_CONTROL_LISTEN", QStringLiteral("127.0.0.1:%1").arg(control)},
            {"HL_SIPGW_CONTROL_TOKEN", kGatewayToken},
            {"HL_SIPGW_LIVEKIT_ADDR", QStringLiteral("127.0.0.1:%1").arg(freePort())},
            {"HL_SIPGW_LIVEKIT_TRANSPORT", "tcp"},
            {"HL_SIPGW_LIVEKIT_USER", "sipgw"},
            {"HL_SIPGW_LIVEKIT_PASS", "livekitPass123"},
            {"HL_SIPGW_OUTBOUND_USER", "livekit"},
            {"HL_SIPGW_OUTBOUND_PASS", "outboundPass456"},
            {"HL_SIPGW_INTERNAL_LISTEN", QStringLiteral("127.0.0.1:%1").arg(freePort())},
            {"HL_SIPGW_SIP_UDP", sip},
            {"HL_SIPGW_SIP_TCP", sip},
            {"HL_SIPGW_SIP_TLS", ""},
            {"HL_SIPGW_STUN_SERVER", ""},
            {"HL_SIPGW_STORE_FILE", tempPath("sipgw-lines.enc")},
            {"HL_SIPGW_STORE_KEY", kGatewayStoreKey},
        };
        gateway = std::make_unique<RunningProgram>(command);
        // The control API can be called only after this message, so the client is made afterwards.
        // A gateway that ends early fails the test with its own output.
        ASSERT_TRUE(gateway->waitForOutput("ready: control API")) << gateway->output().toStdString();
        baseUrl = QStringLiteral("http://127.0.0.1:%1").arg(control);
        client = std::make_shared<SipGatewayClient>(baseUrl, kGatewayToken);
    }

    // Settings of a line whose provider is at `port` on this computer.
    static harlune::SipLine lineAt(quint16 port, const char* username = "alice") {
        // The username can be replaced so that a test can send one the gateway refuses.
        return harlune::SipLine::fromJson(Json{{"number", "+447700900123"},
                                               {"domain", "127.0.0.1"},
                                               {"port", port},
                                               {"transport", "udp"},
                                               {"username", username},
                                               {"password", "pw-Provider-42"}});
    }

    std::unique_ptr<RunningProgram> gateway;
    QString baseUrl;
    std::shared_ptr<SipGatewayClient> client;
};

// Looks for SipGatewayError in particular, so the texts compared are the gateway's refusals and
// not connection failures. The task is moved in and can run only once.
template <typename T>
QString refusalOfGateway(QCoro::Task<T> task) {
    return platform::testing::refusalOf<SipGatewayError>([&] { runTask(std::move(task)); });
}

// Hands the running gateway to a synchronisation; lines take no calls here (no media server).
class GatewayOnly : public harlune::LineSyncHost {
public:
    explicit GatewayOnly(std::shared_ptr<SipGatewayClient> client)
        : _client(std::move(client)) {}

    // Holds the latest status per line id, for the test to read after the synchronisation.
    std::map<qint64, SipLineStatus> statuses;

    QCoro::Task<std::shared_ptr<SipGatewayClient>> startSipGateway() override {
        // An explicit copy: QCoro would move from the plain member, leaving _client null for the
        // next start.
        co_return std::shared_ptr<SipGatewayClient>(_client);
    }
    // With false here, LineSync skips addGatewayLine() and stores the line as one that takes no
    // calls, hence the "off" status the test expects.
    bool canTakeCalls() const override { return false; }
    QCoro::Task<void> addGatewayLine(Json, qint64) override { co_return; }
    void setLineStatus(qint64 lineId, SipLineStatus status) override { statuses[lineId] = std::move(status); }
    void notifyChanged() override {}

private:
    std::shared_ptr<SipGatewayClient> _client;
};

} // namespace

TEST_F(BuiltGatewayTest, AnswersOnlyWithItsToken) {
    EXPECT_TRUE(runTask(client->healthy()));
    // One token is empty and the other differs from the right one only in its last character, so a
    // comparison of just the beginning would not pass.
    for (const char* token : {"", "9f1c0d2e3b4a59687766554433221100ffeeddccbbaa9989"}) {
        SipGatewayClient stranger(baseUrl, token);
        // The health check needs no token; everything else does.
        EXPECT_TRUE(runTask(stranger.healthy()));
        EXPECT_EQ(refusalOfGateway(stranger.accounts()), "missing or wrong control token") << token;
        EXPECT_EQ(refusalOfGateway(stranger.deleteAccount("line1")), "missing or wrong control token")
            << token;
    }
}

TEST_F(BuiltGatewayTest, KeepsAccountsSetThroughTheClient) {
    // Made with toGatewayJson(false), an account that takes no calls: the gateway reports it as
    // "off" and the provider's port needs no listener.
    const harlune::GatewayAccount stored =
        runTask(client->putAccount("line1", lineAt(freePort()).toGatewayJson(false)));
    EXPECT_EQ(stored.id, "line1");
    EXPECT_EQ(stored.status.state(), "off");
    const QList<harlune::GatewayAccount> accounts = runTask(client->accounts());
    ASSERT_EQ(accounts.size(), 1);
    EXPECT_EQ(accounts[0].id, "line1");
    EXPECT_EQ(accounts[0].status, SipLineStatus("off", ""));

    // Its own refusals arrive as its own words; an id with a slash stays one path segment and is refused.
    EXPECT_EQ(refusalOfGateway(client->putAccount("line2", Json{{"number", "none"}})),
              R"("number" must be a phone number)");
    // The client sends this id as "line%2F2", so the refusal concerns the id itself and not an
    // unknown path. Only the start of the sentence is compared.
    EXPECT_TRUE(refusalOfGateway(client->putAccount("line/2", lineAt(5060).toGatewayJson(false)))
                    .startsWith("an account id is"));

    EXPECT_TRUE(runTask(client->deleteAccount("line1")));
    // The second removal meets a 404, which the client reports as false and not as a refusal. The
    // empty list afterwards also shows that the two refused accounts were not stored.
    EXPECT_FALSE(runTask(client->deleteAccount("line1")));
    EXPECT_TRUE(runTask(client->accounts()).isEmpty());
}

TEST_F(BuiltGatewayTest, SignInTestReachesTheProvider) {
    if (QStandardPaths::findExecutable("sipp").isEmpty())
        GTEST_SKIP() << "sipp is not installed";
    const quint16 port = freePort();
    platform::ProcessCommand sipp;
    sipp.program = QStringLiteral("sipp");
    // sipp plays the provider: it follows the scenario file for one call (-m 1) and then exits. If
    // that call does not come within 30 seconds, -timeout_error makes it exit with a failure,
    // which the check on its exit status below catches.
    sipp.arguments = {
        "-sf",
        platform::testing::sourcePath(QStringLiteral(SIP_GATEWAY_FIXTURES "/registrar_accepts.xml")),
        "-i",
        "127.0.0.1",
        "-p",
        QString::number(port),
        "-m",
        "1",
        "-nostdin",
        "-timeout",
        "30",
        "-timeout_error"};
    sipp.workingDirectory = tempPath(QString());
    RunningProgram provider(sipp);

    // 45 seconds is more than the client's own 40 for a sign-in test, so a silent provider shows
    // up as the client's time-out first.
    const harlune::SignInTest signedIn =
        runTask(client->testLine(lineAt(port), "test-1700000000000001"), std::chrono::seconds(45));
    EXPECT_TRUE(signedIn.ok) << signedIn.result.toStdString();
    EXPECT_EQ(signedIn.result, "Signed in to 127.0.0.1 as alice.");
    // The test's account is gone again.
    EXPECT_TRUE(runTask(client->accounts()).isEmpty());
    // sipp ends by itself after its one call; a successful exit shows that the sign-in went
    // through the whole scenario, from the provider's side as well.
    const std::optional<platform::ProcessExit> providerExit =
        runTask(provider.child().waitForExit(std::chrono::seconds(20)), std::chrono::seconds(25));
    ASSERT_TRUE(providerExit.has_value()) << provider.output().toStdString();
    EXPECT_TRUE(providerExit->succeeded()) << provider.output().toStdString();

    // Details the gateway will not take are the test's negative answer.
    const harlune::SignInTest refused =
        runTask(client->testLine(lineAt(port, "ali ce"), "test-1700000000000002"));
    // The space in "ali ce" makes the gateway refuse to store the account, so testLine() returns
    // before any sign-in. It does not matter that sipp has already ended.
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(refused.result.contains("username")) << refused.result.toStdString();
}

TEST_F(BuiltGatewayTest, LineSyncKeepsItsAccountsInStep) {
    std::unique_ptr<harlune::Db> db = harlune::Db::open();
    const Json config{{"number", "+447700900123"}, {"domain", "127.0.0.1"}, {"port", freePort()},
                      {"transport", "udp"},        {"username", "alice"},   {"password", "pw"}};
    // The line's password is sealed in the database, as the engine stores it.
    const harlune::LineSecrets secrets(std::make_shared<harlune::McpSecretBox>(QByteArray(32, 'k')));
    // The same `secrets` seals the config here and opens it in the synchronisation; another key
    // would leave the password out of the line.
    const qint64 id =
        db->insert("lines", harlune::DbRow{{"provider", "sip"},
                                           {"label", "Shop"},
                                           {"number", "+447700900123"},
                                           {"config", platform::dumpJsonQ(secrets.seal(config))},
                                           {"status", ""}});
    // Two accounts without a stored line: "line99" carries the prefix of a line's account and must
    // go, while the sign-in test's account must stay.
    for (const char* stale : {"line99", "test-1700000000000003"})
        runTask(client->putAccount(stale, lineAt(freePort()).toGatewayJson(false)));

    GatewayOnly host(client);
    harlune::LineSync sync(*db, host, secrets);
    // nullopt means that the line passed its checks and the gateway accepted it.
    EXPECT_EQ(runTask(sync.run()), std::nullopt);

    QStringList ids;
    for (const harlune::GatewayAccount& account : runTask(client->accounts()))
        ids.append(account.id);
    // Sorted so that the comparison does not depend on the order in which the gateway lists its
    // accounts.
    ids.sort();
    EXPECT_EQ(ids, (QStringList{QStringLiteral("line%1").arg(id), "test-1700000000000003"}));
    EXPECT_EQ(host.statuses.at(id), SipLineStatus("off", ""));
}
