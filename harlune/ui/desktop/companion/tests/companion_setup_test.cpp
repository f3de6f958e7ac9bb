/*
 * Drives the pairing screen's model with no view, mostly against a real main computer engine, and
 * against a scripted HTTP peer or UDP responder where the test must control the answers. Opening
 * the model starts a search that lists the hosts that answered and may fill the address. Pairing
 * then takes two requests, a check of the address and the sending of the code, and success moves
 * the companion's gate from "setup" to "companion". Search and pairing finish on the event loop,
 * so the tests start an action, wait for it to end and then read the results.
 */
#include "harlune/ui/desktop/companion/companion_setup_model.h"
#include "harlune/ui/desktop/companion/tests/two_engines_fixture.h"
#include "platform/http/http_client.h"
#include "platform/testing/http_peer.h"

#include <QNetworkAccessManager>
#include <QNetworkDatagram>
#include <QSignalSpy>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <memory>

namespace harlune::desk {
namespace {

using platform::testing::HttpPeer;
using testing::waitUntil;

// Compared character for character, curly apostrophes included. The product name in it has to
// match the one open() gives the model.
const QString kSetupCantReach = QStringLiteral(
    "Can’t reach that computer. Check it’s on, Brenvik Business is open, and you’re on the same network.");

// The pairing screen's model over the companion, as the screen makes it when it opens.
class CompanionSetupTest : public testing::TwoEnginesTest {
protected:
    // The model was handed a raw pointer to the base fixture's state, so it goes before the base
    // tears down. Tests that close the screen early leave the pointer null, and a second reset
    // does nothing.
    void TearDown() override {
        setup.reset();
        TwoEnginesTest::TearDown();
    }
    // The search is already running when this returns, with no call to search(). The reference is
    // good until `setup` is reset or open() runs again.
    CompanionSetupModel& open() {
        setup = std::make_unique<CompanionSetupModel>();
        setup->setAppName(QStringLiteral("Brenvik Business"));
        setup->setModelObject(state.get());
        return *setup;
    }
    // False means ten seconds passed with the search still running, so callers assert on it. It
    // dereferences `setup`, so open() has to come first.
    bool searched() {
        return waitUntil([&] { return !setup->searching(); }, std::chrono::seconds(10));
    }
    // True means the pairing has ended, not that it worked: callers then read error() or the gate.
    // A closed screen counts as ended, which keeps the lambda from dereferencing null.
    bool paired() {
        return waitUntil([&] { return !setup || !setup->busy(); });
    }
    QString hostText() const { return QStringLiteral("127.0.0.1:%1").arg(hostPort); }

    // Null until open(). Resetting it is how a test closes the screen.
    std::unique_ptr<CompanionSetupModel> setup;
};

TEST_F(CompanionSetupTest, TheSearchFindsTheMainComputerAndFillsTheEmptyAddress) {
    CompanionSetupModel& screen = open();
    EXPECT_TRUE(screen.searching());
    ASSERT_TRUE(searched());
    // An assertion rather than an expectation, because front() on an empty vector is undefined.
    ASSERT_EQ(screen.foundHosts().size(), 1u);
    EXPECT_EQ(screen.foundHosts().front(),
              (FoundHost{hostEngine().hostName(), QStringLiteral("127.0.0.1"), hostPort}));
    EXPECT_EQ(screen.address()->text(), hostText());
    // A missing row would give an invalid QVariant and so an empty map, which fails the checks
    // below instead of crashing.
    const QVariantMap row = screen.hosts().value(0).toMap();
    EXPECT_EQ(row.value("text"), hostText());
    EXPECT_TRUE(row.value("selected").toBool());
}

TEST_F(CompanionSetupTest, ATypedAddressStaysAndAFoundHostIsPickedByHand) {
    CompanionSetupModel& screen = open();
    // Set while the search still runs, so the field already has text when the answer arrives.
    screen.address()->setText(QStringLiteral("10.0.0.5"));
    ASSERT_TRUE(searched());
    ASSERT_EQ(screen.foundHosts().size(), 1u);
    EXPECT_EQ(screen.address()->text(), "10.0.0.5");
    EXPECT_FALSE(screen.hosts().value(0).toMap().value("selected").toBool());
    // With one row, 1 is just past the end and -1 just before the start. Neither may change the
    // field.
    screen.pick(1);
    screen.pick(-1);
    EXPECT_EQ(screen.address()->text(), "10.0.0.5");
    screen.pick(0);
    EXPECT_EQ(screen.address()->text(), hostText());
    EXPECT_TRUE(screen.hosts().value(0).toMap().value("selected").toBool());
}

TEST_F(CompanionSetupTest, ConnectPairsOnceWithTheTrimmedCode) {
    CompanionSetupModel& screen = open();
    screen.address()->setText(hostText());
    screen.code()->setText(QStringLiteral("  ") + newCode() + QStringLiteral(" "));
    screen.pair();
    // No event loop has run since pair(), so these checks hold only if the model sets its busy
    // state inside the call itself.
    EXPECT_TRUE(screen.busy());
    EXPECT_EQ(screen.connectLabel(), "Connecting…");
    EXPECT_TRUE(screen.error().isEmpty());
    // Connect is disabled while busy; a second press does nothing.
    screen.pair();
    ASSERT_TRUE(paired());
    EXPECT_EQ(screen.error(), "");
    EXPECT_EQ(screen.connectLabel(), "Connect");
    EXPECT_EQ(companion().gateKey(), "companion");
    EXPECT_EQ(companionEngine().db().getSetting(QStringLiteral("companion.base")),
              QStringLiteral("http://%1").arg(hostText()));
    // The two counts work together: a second exchange would show as another device row or as a
    // wrong try.
    EXPECT_EQ(hostEngine().db().query(QStringLiteral("devices")).size(), 1);
    EXPECT_EQ(hostServer().wrongTries(), 0) << "the code went to the main computer twice";
}

TEST_F(CompanionSetupTest, AFailedPairingSaysWhyAndKeepsWhatWasTyped) {
    HttpPeer other;
    // A well-formed answer that names a different app. The address can be reached, so this case
    // must fail on the identity and not on the connection.
    other.otherwise(HttpPeer::json(Json{{"app", "Other"}, {"name", "Printer"}}));
    CompanionSetupModel& screen = open();
    // The search has to end first. A late answer could otherwise fill the address that the "no
    // address" case leaves empty.
    ASSERT_TRUE(searched());
    // One good code serves the whole test. The first two cases never get it to the main computer,
    // and it must still be accepted after the two wrong tries that follow.
    const QString code = newCode();
    const struct {
        const char* name;
        QString address;
        QString code;
        QString expected;
    } cases[] = {
        {"no address", QString(), code, kSetupCantReach},
        {"another program", other.url(), code,
         QStringLiteral("That address is not a Brenvik Business computer.")},
        {"a wrong code", hostText(), QStringLiteral("000000"), QStringLiteral("That code is not right.")},
        {"no code", hostText(), QString(), QStringLiteral("That code is not right.")},
    };
    // The cases share one model, so each also shows that the failure before it left the screen
    // usable.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        screen.address()->setText(c.address);
        screen.code()->setText(c.code);
        screen.pair();
        ASSERT_TRUE(paired());
        EXPECT_EQ(screen.error(), c.expected);
        EXPECT_EQ(screen.address()->text(), c.address);
        EXPECT_EQ(screen.code()->text(), c.code);
        EXPECT_EQ(companion().gateKey(), "setup");
        EXPECT_TRUE(companionSecrets->items.isEmpty());
    }
    // The next try starts without the last one's error.
    screen.address()->setText(hostText());
    screen.code()->setText(code);
    screen.pair();
    // Read before the event loop runs again, so it is pair() that clears the old error and not the
    // later success.
    EXPECT_TRUE(screen.error().isEmpty());
    ASSERT_TRUE(paired());
    EXPECT_EQ(companion().gateKey(), "companion");
}

TEST_F(CompanionSetupTest, ClosingTheScreenDuringTheAddressCheckStopsThePairingThere) {
    HttpPeer peer;
    // The address check gets no answer until release(), which leaves time to close the screen
    // while the request is open.
    peer.then(peer.hold());
    // If a second request did come, it would succeed and store a token, so a pairing that went on
    // would be seen in the checks at the end.
    peer.otherwise(HttpPeer::json(Json{{"token", "device-token-1"}, {"hostName", "Front desk"}}));
    CompanionSetupModel& screen = open();
    screen.address()->setText(peer.url());
    screen.code()->setText(QStringLiteral("123456"));
    screen.pair();
    ASSERT_TRUE(peer.waitForRequests(1));
    // Made before the release so that the signal can't be missed. It tells when the companion has
    // received the answer, as there is no model left to ask.
    QSignalSpy answered(companionEngine().http().manager(), &QNetworkAccessManager::finished);
    setup.reset();
    peer.release(platform::http::Response::json(Json{{"app", "Harlune"}, {"name", "Front desk"}}));
    ASSERT_TRUE(answered.wait(5000));
    // An absent request can only be watched for over a set time, here 300 ms after the first
    // answer came in.
    EXPECT_FALSE(peer.waitForRequests(2, std::chrono::milliseconds(300))) << "the pairing went on";
    EXPECT_EQ(companion().gateKey(), "setup");
    EXPECT_TRUE(companionSecrets->items.isEmpty());
}

TEST_F(CompanionSetupTest, ClosingTheScreenDuringThePairingLetsItFinish) {
    HttpPeer peer;
    peer.then(HttpPeer::json(Json{{"app", "Harlune"}, {"name", "Front desk"}}));
    // Here the address check is answered at once and the request with the code is the one held
    // back.
    peer.then(peer.hold());
    CompanionSetupModel& screen = open();
    screen.address()->setText(peer.url());
    screen.code()->setText(QStringLiteral("123456"));
    screen.pair();
    // Two requests mean the check has passed and the code is on its way. From here the result no
    // longer depends on the screen.
    ASSERT_TRUE(peer.waitForRequests(2));
    setup.reset();
    peer.release(
        platform::http::Response::json(Json{{"token", "device-token-1"}, {"hostName", "Front desk"}}));
    // paired() would return true at once with the screen gone, so the wait is on the gate.
    ASSERT_TRUE(waitUntil([&] { return companion().gateKey() == u"companion"; }));
    EXPECT_EQ(companionSecrets->items.value(AppEngine::companionTokenKey), "device-token-1");
    EXPECT_EQ(companionEngine().companionHostName(), "Front desk");
    EXPECT_EQ(companionEngine().db().getSetting(QStringLiteral("companion.base")), peer.url());
}

// Discovery answered by the test: every probe that reaches 127.0.0.1 on the port is answered with the
// datagrams in `answers`, and from 127.0.0.2 with those in `fromOther`.
class DiscoveryAnswersTest : public CompanionSetupTest {
protected:
    void SetUp() override {
        // Port 0 lets the system choose a free port, which keeps test runs from colliding.
        ASSERT_TRUE(responder.bind(QHostAddress::LocalHost, 0));
        // A second loopback address acts as another computer. The answers carry no address, so a
        // host's address can only come from where its datagram was sent.
        ASSERT_TRUE(other.bind(QHostAddress(QStringLiteral("127.0.0.2")), 0));
        QObject::connect(&responder, &QUdpSocket::readyRead, &responder, [this] {
            // Qt does not signal again while datagrams are left unread, so one signal has to empty
            // the queue.
            while (responder.hasPendingDatagrams()) {
                const QNetworkDatagram probe = responder.receiveDatagram();
                if (probe.data() != "HARLUNE_DISCOVER_V1")
                    continue;
                ++probes;
                for (const QByteArray& answer : answers)
                    responder.writeDatagram(probe.makeReply(answer));
                for (const QByteArray& answer : fromOther)
                    other.writeDatagram(answer, probe.senderAddress(), quint16(probe.senderPort()));
            }
        });
        // Holds back the start in the base SetUp(), so that the responder's port is in
        // `discoveryPort` before startState() runs.
        startBoth = false;
        CompanionSetupTest::SetUp();
        discoveryPort = responder.localPort();
        startState();
    }
    static QByteArray hostAnswer(const char* name, int port) {
        return QByteArray::fromStdString(Json{{"app", "Harlune"}, {"name", name}, {"port", port}}.dump());
    }

    QUdpSocket responder;
    QUdpSocket other;
    QList<QByteArray> answers;
    QList<QByteArray> fromOther;
    int probes = 0;
};

TEST_F(DiscoveryAnswersTest, OnlyTheMainComputersAnswersCount) {
    // The same shape as a real answer apart from the app name, so a parser that looks only at the
    // fields' presence would accept it.
    const QByteArray spoof =
        QByteArray::fromStdString(Json{{"app", "Other"}, {"name", "Spy"}, {"port", 7420}}.dump());
    // The first case mixes a wrong app, text that is not JSON, bytes that are not UTF-8, and JSON
    // that is not an object. The second shows that a rejected datagram does not end the search.
    const struct {
        const char* name;
        QList<QByteArray> answers;
        std::vector<FoundHost> expected;
    } cases[] = {
        {"another product and garbage", {spoof, "not json", "\xff\xfe{", "[1,2]"}, {}},
        {"a spoof before the real answer",
         {spoof, hostAnswer("Front desk", 7420)},
         {FoundHost{QStringLiteral("Front desk"), QStringLiteral("127.0.0.1"), 7420}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The responder reads this list when a probe arrives, so it is set before the search
        // starts.
        answers = c.answers;
        // The screen searches as it opens, and again on "Search again".
        if (setup)
            setup->search();
        else
            open();
        EXPECT_TRUE(setup->searching());
        ASSERT_TRUE(searched());
        EXPECT_EQ(setup->foundHosts(), c.expected);
    }
}

TEST_F(DiscoveryAnswersTest, TwoMainComputersAreBothListedAndTheFieldStaysEmpty) {
    answers = {hostAnswer("Front desk", 7420)};
    fromOther = {hostAnswer("Back office", 7500)};
    CompanionSetupModel& screen = open();
    ASSERT_TRUE(searched());
    // A search sends several probes and both hosts answer each of them, yet each host gets one
    // row.
    ASSERT_EQ(screen.foundHosts().size(), 2u);
    EXPECT_EQ(screen.hosts().value(0).toMap().value("name"), "Front desk");
    EXPECT_EQ(screen.hosts().value(1).toMap().value("text"), "127.0.0.2:7500");
    EXPECT_EQ(screen.address()->text(), "");
}

TEST_F(DiscoveryAnswersTest, ASearchThatFoundNothingRunsAgain) {
    CompanionSetupModel& screen = open();
    ASSERT_TRUE(searched());
    EXPECT_TRUE(screen.foundHosts().empty());
    // One search sends three probes.
    EXPECT_EQ(probes, 3);
    answers = {hostAnswer("Front desk", 7420)};
    screen.search();
    // A second press while it runs starts nothing more.
    screen.search();
    ASSERT_TRUE(searched());
    // Three from each of the two searches. Had the second press started its own search, this would
    // read 9. The three equal answers still make one row.
    EXPECT_EQ(probes, 6);
    ASSERT_EQ(screen.foundHosts().size(), 1u);
    EXPECT_EQ(screen.address()->text(), "127.0.0.1:7420");
}

} // namespace
} // namespace harlune::desk
