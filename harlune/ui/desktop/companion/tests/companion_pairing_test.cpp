/*
 * Tests how a companion finds and pairs with the main computer, in three layers: the address
 * parser alone, the hello and pair exchanges against a scripted peer, and whole pairings between
 * two engines. The exchange tests drive timeouts with a manual clock, so the seconds they speak of
 * do not really pass. The engine tests check both sides afterwards: settings, secret store, role,
 * link and gate on the companion, device rows and the code on the main computer. The last test
 * captures the log of the whole program while pairing and restarting.
 */
#include "harlune/ui/desktop/companion/tests/two_engines_fixture.h"
#include "harlune_core/services/companion/host_error.h"
#include "harlune_ui/testing/view_tasks.h"
#include "platform/async/start_guarded.h"
#include "platform/http/client_error.h"
#include "platform/http/http_client.h"
#include "platform/testing/http_peer.h"

#include <QLoggingCategory>
#include <QMutex>

#include <gtest/gtest.h>

#include <exception>

namespace harlune::desk {
namespace {

using platform::testing::HttpPeer;
using platform::testing::runTask;
using testing::waitUntil;

// The product name shown in messages. It differs from the "Harlune" that a main computer must give
// as its app in the hello answer.
constexpr const char* kApp = "Brenvik Business";
const QString kCantReach = QStringLiteral(
    "Can’t reach that computer. Check it’s on, Brenvik Business is open, and you’re on the same network.");
const QString kNotOurs = QStringLiteral("That address is not a Brenvik Business computer.");

// Lets a test compare the message and also tell a HostError, which carries a text of the pairing
// code's own, from other exceptions.
struct Failure {
    QString text;
    bool hostError = false;
};

// What the task failed with; an empty text when it did not fail.
template <typename T>
Failure failureOf(QCoro::Task<T> task, std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
    try {
        // runTask() rethrows what the task threw. HostError has to be caught first, or the handler
        // for std::exception could take it and the flag would be lost.
        runTask(std::move(task), timeout);
    } catch (const HostError& error) {
        return {error.message(), true};
    } catch (const std::exception&) {
        return {platform::failureMessage(std::current_exception()), false};
    }
    return {};
}

TEST(HostBaseUrlTest, TypedAddressesBecomeTheBaseOfTheMainComputer) {
    const struct {
        const char* typed;
        const char* base;
    } cases[] = {
        {"", ""},
        {"   ", ""},
        {"192.168.1.20", "http://192.168.1.20:7420"},
        {" 10.0.0.5:8000 ", "http://10.0.0.5:8000"},
        {"https://office.example", "https://office.example:7420"},
        {"http://192.168.1.20:7420/api/hello?x=1#top", "http://192.168.1.20:7420"},
        {"HTTP://Office.Local:9000", "http://office.local:9000"},
        // A name that begins with "http" is a host name, not a scheme.
        {"httpbox.lan", "http://httpbox.lan:7420"},
        {"[fe80::1]:8000", "http://[fe80::1]:8000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hostBaseUrl(QString::fromUtf8(c.typed)), QString::fromUtf8(c.base)) << c.typed;
}

// The two exchanges against a peer that answers as the test scripts it, timed on a clock the test moves.
class PairingExchangeTest : public ::testing::Test {
protected:
    // The link borrows the fixture's client and timers by pointer, so a task started with it must
    // not outlive the test.
    PairingLink link() { return PairingLink{&http, &timers, QString::fromLatin1(kApp)}; }
    // Moves the clock past `by` and runs the waits that came due.
    void advance(std::chrono::milliseconds by) {
        // The clock moves first, since fireDue() runs only the waits that are due at the clock's
        // present time.
        clock.advance(by);
        timers.fireDue();
    }

    // Declared before the timers, which hold on to it: members are built in this order and
    // destroyed in reverse.
    platform::ManualClock clock;
    platform::ClockTimers timers{clock};
    platform::http::HttpClient http;
    HttpPeer peer;
};

TEST_F(PairingExchangeTest, HelloAcceptsOnlyTheMainComputersAnswer) {
    const Json name = Json{{"app", "Harlune"}, {"name", "Front desk"}, {"version", 1}};
    // A long answer that would otherwise pass: only its length is wrong.
    const Json padded = Json{{"app", "Harlune"}, {"name", "Front desk"}, {"pad", std::string(200'000, 'x')}};
    // An answer that is readable but names another app, or none, gives kNotOurs. One that cannot
    // be read as a JSON object, is too long or breaks off gives kCantReach, so a router's login
    // page looks like an unreachable computer.
    const struct {
        const char* name;
        HttpPeer::Script answer;
        QString expected;
        bool accepted;
    } cases[] = {
        {"the main computer", HttpPeer::json(name), QStringLiteral("Front desk"), true},
        {"its status is not looked at", HttpPeer::json(name, 500), QStringLiteral("Front desk"), true},
        {"another product", HttpPeer::json(Json{{"app", "Other"}, {"name", "x"}}), kNotOurs, false},
        {"no app at all", HttpPeer::json(Json{{"name", "x"}}), kNotOurs, false},
        {"not JSON", HttpPeer::raw("<html>router login</html>", 200, "text/html"), kCantReach, false},
        {"a JSON list", HttpPeer::json(Json::array({"Harlune"})), kCantReach, false},
        {"a huge body", HttpPeer::raw(QByteArray::fromStdString(padded.dump())), kCantReach, false},
        {"the connection dropped", HttpPeer::hangUp(), kCantReach, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case scripts one answer and makes one request, which keeps the peer's script in
        // step with the table.
        peer.then(c.answer);
        if (c.accepted) {
            EXPECT_EQ(runTask(helloHost(peer.url(), link())), c.expected);
            continue;
        }
        const Failure failure = failureOf(helloHost(peer.url(), link()));
        EXPECT_TRUE(failure.hostError);
        EXPECT_EQ(failure.text, c.expected);
    }
    // front() needs at least one request, so this check has to stop the test when none came.
    ASSERT_FALSE(peer.seen().empty());
    EXPECT_EQ(peer.seen().front().method, "GET");
    EXPECT_EQ(peer.seen().front().target, "/api/hello");
}

TEST_F(PairingExchangeTest, HelloWithNobodyThereCantReachIt) {
    const quint16 closed = platform::testing::freePort();
    // The empty base is what hostBaseUrl() gives for a blank address; it must end in the same
    // message as a port where nobody listens.
    for (const QString& base : {QStringLiteral("http://127.0.0.1:%1").arg(closed), QString()}) {
        SCOPED_TRACE(base.toStdString());
        const Failure failure = failureOf(helloHost(base, link()));
        EXPECT_TRUE(failure.hostError);
        EXPECT_EQ(failure.text, kCantReach);
    }
}

TEST_F(PairingExchangeTest, HelloGivesUpAfterFiveSecondsOnTheClock) {
    peer.then(peer.hold());
    // The lambda captures nothing and takes its arguments by value, so they live in the
    // coroutine's frame; captures would be gone with the temporary lambda once the coroutine
    // suspends.
    auto hello = harlune::ui::testing::startTask([](QString base, PairingLink link) -> QCoro::Task<Failure> {
        try {
            auto asking = helloHost(base, link);
            co_await std::move(asking);
        } catch (const HostError& error) {
            co_return Failure{error.message(), true};
        }
        co_return Failure{};
    }(peer.url(), link()));
    // The request has to reach the peer before the clock moves, so that the wait under test is
    // already running.
    ASSERT_TRUE(peer.waitForRequests(1));
    advance(std::chrono::milliseconds(4999));
    // Gives a task that gave up too early the chance to finish, so that the next check can see it.
    // At 4999 ms it must still wait; one more makes 5000.
    QCoreApplication::processEvents();
    EXPECT_FALSE(hello.done()) << "it gave up before five seconds";
    advance(std::chrono::milliseconds(1));
    // The 5000 here is real time in milliseconds, a margin for the coroutine to resume after its
    // timer fired. The result may be read only once it is done.
    ASSERT_TRUE(QTest::qWaitFor([&] { return hello.done(); }, 5000));
    EXPECT_EQ(hello.result->value().text, kCantReach);
}

TEST_F(PairingExchangeTest, PairSendsTheCodeAndNameWithThisPlatformAndNoCredentials) {
    peer.then(HttpPeer::json(Json{{"token", "device-token-1"}, {"deviceId", 4}, {"hostName", "Front desk"}}));
    const auto [host, token] =
        runTask(pairHost(peer.url(), QStringLiteral("123456"), QStringLiteral("Till"), link()));
    EXPECT_EQ(host, "Front desk");
    EXPECT_EQ(token, "device-token-1");
    ASSERT_EQ(peer.seen().size(), 1u);
    const HttpPeer::Seen& sent = peer.seen().front();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.target, "/api/pair");
    EXPECT_EQ(sent.json(), (Json{{"code", "123456"}, {"name", "Till"}, {"platform", "linux"}}));
    // The exact list of keys, so that an extra field sent along would fail the test. No
    // Authorization header is expected either, since the device only gets its token from this
    // answer.
    EXPECT_EQ(sent.keys(), (std::vector<std::string>{"code", "name", "platform"}));
    EXPECT_FALSE(sent.hasHeader("Authorization"));
}

TEST_F(PairingExchangeTest, PairFailuresSayWhatTheMainComputerSaid) {
    // hostError marks the refusals: the main computer's own reason when it gave one, else "Pairing
    // failed.". Unreadable or too long answers keep their own message and are no HostError, unlike
    // in hello, where they all become kCantReach.
    const struct {
        const char* name;
        HttpPeer::Script answer;
        QString expected;
        bool hostError;
    } cases[] = {
        {"a refusal with its reason", HttpPeer::json(Json{{"error", "That code is not right."}}, 403),
         QStringLiteral("That code is not right."), true},
        {"a refusal without one", HttpPeer::json(Json::object(), 500), QStringLiteral("Pairing failed."),
         true},
        {"accepted without a token", HttpPeer::json(Json{{"hostName", "Front desk"}}),
         QStringLiteral("Pairing failed."), true},
        {"garbage with 200", HttpPeer::raw("ok!"), QStringLiteral("The computer’s answer could not be read."),
         false},
        {"a JSON list with 200", HttpPeer::json(Json::array({"token"})),
         QStringLiteral("The computer’s answer could not be read."), false},
        {"a huge body", HttpPeer::raw(QByteArray(300'000, ' ') + "{}"),
         QStringLiteral("The server at 127.0.0.1 sent an answer longer than 65536 bytes."), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The huge body is 300000 spaces and "{}", which is valid JSON, so only the limit of 65536
        // bytes can reject it.
        peer.then(c.answer);
        const Failure failure =
            failureOf(pairHost(peer.url(), QStringLiteral("1"), QStringLiteral("Till"), link()));
        EXPECT_EQ(failure.text, c.expected);
        EXPECT_EQ(failure.hostError, c.hostError);
    }
}

TEST_F(PairingExchangeTest, PairWaitsTenSecondsOnTheClock) {
    peer.then(peer.hold());
    auto pairing =
        harlune::ui::testing::startTask([](QString base, PairingLink link) -> QCoro::Task<QString> {
            // Any exception is turned into its text; an empty text would mean that the pairing
            // went through, and the last check would fail.
            try {
                auto sending = pairHost(base, QStringLiteral("123456"), QStringLiteral("Till"), link);
                co_await std::move(sending);
            } catch (const std::exception&) {
                co_return platform::failureMessage(std::current_exception());
            }
            co_return QString();
        }(peer.url(), link()));
    ASSERT_TRUE(peer.waitForRequests(1));
    // 9999 ms is one short of the ten seconds, so the pairing must still be waiting; the next step
    // makes it 10000.
    advance(std::chrono::milliseconds(9999));
    QCoreApplication::processEvents();
    EXPECT_FALSE(pairing.done());
    advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return pairing.done(); }, 5000));
    EXPECT_EQ(pairing.result->value(), "The computer did not answer within 10 seconds.");
}

class CompanionPairingTest : public testing::TwoEnginesTest {
protected:
    // No value means the key was never stored or is gone, which differs from a stored empty text.
    std::optional<QString> companionSetting(const char* key) {
        return companionEngine().db().getSetting(QString::fromLatin1(key));
    }
    // Nothing of a pairing is left on the companion.
    void expectUnpaired() {
        // Looks in each place where a pairing leaves something: the settings, the secret store,
        // the running engine with its link, and the gate the person sees.
        for (const char* key : {"app.role", "companion.base", "companion.token", "companion.hostName"})
            EXPECT_FALSE(companionSetting(key).has_value()) << key;
        EXPECT_TRUE(companionSecrets->items.isEmpty());
        EXPECT_FALSE(companionEngine().role().has_value());
        EXPECT_EQ(companionEngine().hostClient(), nullptr);
        EXPECT_EQ(companion().gateKey(), "setup");
    }
};

TEST_F(CompanionPairingTest, HelloNamesTheMainComputer) {
    EXPECT_EQ(runTask(helloHost(hostBase(), pairingLinkOf(companionEngine(), QString::fromLatin1(kApp)))),
              hostEngine().hostName());
}

TEST_F(CompanionPairingTest, PairingWithTheShownCodeMakesThisComputerItsCompanion) {
    const QString code = newCode();
    // Returns when the pairing is stored, but the link opens on its own afterwards, which is why
    // the connection is waited for further down.
    runTask(pairAsCompanion(companion(), hostBase(), code), std::chrono::seconds(20));

    EXPECT_EQ(companion().gateKey(), "companion");
    EXPECT_EQ(companionEngine().role(), "companion");
    EXPECT_EQ(companionEngine().companionHostName(), hostEngine().hostName());
    EXPECT_EQ(companionSetting("app.role"), "companion");
    EXPECT_EQ(companionSetting("companion.base"), hostBase());
    EXPECT_EQ(companionSetting("companion.hostName"), hostEngine().hostName());
    EXPECT_FALSE(companionSetting("companion.token").has_value())
        << "the token is kept in the secret store only";
    // Read from the store itself, because the token is also the key by which the main computer's
    // device list is searched next.
    const QString token = companionSecrets->items.value(AppEngine::companionTokenKey);
    ASSERT_FALSE(token.isEmpty());
    EXPECT_EQ(companionSecrets->items.size(), 1);

    // The main computer knows the device by that token, under this computer's name and platform.
    const std::optional<PairedDevice> device = hostServer().devices().find(token);
    ASSERT_TRUE(device.has_value());
    EXPECT_EQ(device->name, companionEngine().hostName());
    const QList<DbRow> rows = hostEngine().db().query(QStringLiteral("devices"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.front().text(QStringLiteral("platform")), platformName());
    EXPECT_FALSE(hostServer().code().has_value()) << "a code pairs once";

    // Both ends must agree: the client reports a connection and the server counts exactly one live
    // link.
    ASSERT_TRUE(waitUntil([&] {
        return companionEngine().hostClient() && companionEngine().hostClient()->isConnected() &&
               hostServer().live().size() == 1;
    })) << "the link did not open";
    EXPECT_EQ(companionEngine().hostClient()->base(), hostBase());
}

TEST_F(CompanionPairingTest, ATokenTheSecretStoreRefusesLeavesThisComputerAsItWas) {
    // Makes the fixture's secret store fail, so the pairing breaks off on this side although the
    // code itself is right.
    companionSecrets->failing = true;
    const Failure failure = failureOf(pairAsCompanion(companion(), hostBase(), newCode()));
    EXPECT_EQ(failure.text, QStringLiteral("keyring locked"));
    // Switched back before the checks, so that they and the teardown work with a store that
    // answers.
    companionSecrets->failing = false;
    // No role is left behind that would send the next start to the setup without a link.
    for (const char* key : {"app.role", "companion.base", "companion.hostName"})
        EXPECT_EQ(companionSetting(key).value_or(QString()), QString()) << key;
    // The settings above may be missing or empty, but the token must never have been written to
    // the settings at all.
    EXPECT_FALSE(companionSetting("companion.token").has_value());
    EXPECT_FALSE(companionEngine().role().has_value());
    EXPECT_FALSE(companionEngine().companionHostName().has_value());
    EXPECT_EQ(companionEngine().hostClient(), nullptr);
    EXPECT_EQ(companion().gateKey(), "setup");
}

TEST_F(CompanionPairingTest, RefusedCodesStoreNothing) {
    const QString wrongText = QStringLiteral("That code is not right.");
    // In the second and third case the right code is sent and still refused, because `before` has
    // made it expire or used up its tries.
    const struct {
        const char* name;
        // Done after the new code is shown and before the right code is sent.
        std::function<void(const QString& code)> before;
        // Sent: the code shown, or this one.
        const char* sent;
        QString expected;
    } cases[] = {
        {"a wrong code", [](const QString&) {}, "000000", wrongText},
        {"after ten minutes", [&](const QString&) { advanceHost(HostServer::codeLifetime); }, nullptr,
         QStringLiteral("The code has expired. Show a new one on the computer.")},
        {"after five wrong tries",
         [&](const QString&) {
             // Each of these tries must still hear the plain refusal; only the one after them,
             // sent with the right code, hears that there were too many.
             for (int n = 0; n < HostServer::maxWrongTries; ++n)
                 ASSERT_EQ(failureOf(pairAsCompanion(companion(), hostBase(), QStringLiteral("000000"))).text,
                           wrongText);
         },
         nullptr, QStringLiteral("Too many wrong codes. Show a new code on the computer.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh code for each case, so the expiry or the wrong tries of one case do not decide
        // the next.
        const QString code = newCode();
        // Were the shown code "000000", the wrong code would be the right one and the case would
        // prove nothing.
        ASSERT_NE(code, "000000");
        c.before(code);
        const QString sent = c.sent ? QString::fromLatin1(c.sent) : code;
        const Failure failure = failureOf(pairAsCompanion(companion(), hostBase(), sent));
        EXPECT_TRUE(failure.hostError);
        EXPECT_EQ(failure.text, c.expected);
        expectUnpaired();
    }
    // Checked once after all cases: none of the refusals may have left a device on the main
    // computer.
    EXPECT_TRUE(hostEngine().db().query(QStringLiteral("devices")).isEmpty());
}

TEST_F(CompanionPairingTest, ARestartedCompanionOpensOnTheCompanionGateWithItsLinkUp) {
    pairCompanionDirectly();
    // An ASSERT inside a helper only leaves that helper, so the test has to ask whether the
    // pairing failed before it goes on.
    ASSERT_FALSE(HasFatalFailure());
    restartCompanion();
    EXPECT_EQ(companion().gateKey(), "companion");
    EXPECT_EQ(companionEngine().companionHostName(), hostEngine().hostName());
    // The restarted engine has to open the link from what was stored, as nothing in this test
    // pairs again.
    ASSERT_TRUE(waitUntil([&] {
        return companionEngine().hostClient() && companionEngine().hostClient()->isConnected();
    })) << "the restarted companion did not link up";
    EXPECT_EQ(companionEngine().hostClient()->base(), hostBase());
}

// Everything the program logs while it pairs and links up; the device token is in none of it.
QMutex pairingLogLock;
// Guarded by the lock above, since a message handler can be called from whichever thread logs.
QStringList pairingLog;
QtMessageHandler previousHandler = nullptr;

void keepMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    {
        // Held for the append only, so the previous handler runs without it.
        QMutexLocker hold(&pairingLogLock);
        pairingLog.append(message);
    }
    if (previousHandler)
        previousHandler(type, context, message);
}

TEST_F(CompanionPairingTest, TheDeviceTokenNeverReachesTheLog) {
    // Debug output is switched on for the program's categories, as the token could be in a message
    // that is normally hidden. The later rule wins, which keeps Qt's own categories quiet.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=true\nqt.*=false"));
    pairingLog.clear();
    previousHandler = qInstallMessageHandler(keepMessage);
    pairCompanionDirectly();
    restartCompanion();
    // Kept in a variable and asserted only after the handler and the filter rules are put back; a
    // failed ASSERT here would return early and leave both in place for later tests.
    const bool linked = waitUntil(
        [&] { return companionEngine().hostClient() && companionEngine().hostClient()->isConnected(); });
    qInstallMessageHandler(previousHandler);
    QLoggingCategory::setFilterRules(QString());
    ASSERT_TRUE(linked);
    const QString token = companionSecrets->items.value(AppEngine::companionTokenKey);
    // Every line contains an empty text, so without a token the search below would say nothing
    // about the log.
    ASSERT_FALSE(token.isEmpty());
    QMutexLocker hold(&pairingLogLock);
    ASSERT_FALSE(pairingLog.isEmpty()) << "nothing was logged: the check would see nothing";
    for (const QString& line : pairingLog)
        EXPECT_FALSE(line.contains(token)) << line.toStdString();
}

} // namespace
} // namespace harlune::desk
