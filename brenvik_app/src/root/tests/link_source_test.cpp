/*
 * Runs LinkSource as the server on a socket in a temporary folder and sends it links, either
 * through forwardToRunningInstance() or as raw bytes. A message is a length of four bytes, highest
 * byte first, followed by the link in UTF-8, and an accepted one is answered with the byte 1.
 * Until takeStartLink() is called an arriving link becomes the start link; after that it comes as
 * the linkReceived signal. Tests that count signals therefore take the start link first. The last
 * tests check the peer rule and the choice among the program's arguments without a server.
 */
#include "brenvik_app/src/root/link_source.h"
#include "platform/testing/run_task.h"
#include "platform/testing/signal_wait.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtEndian>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace brenvik;
using platform::testing::runTask;

namespace {

// Separate from frame() so that a test can announce a length that does not fit the bytes after it.
QByteArray lengthPrefix(quint32 length) {
    QByteArray bytes(4, '\0');
    qToBigEndian<quint32>(length, bytes.data());
    return bytes;
}

// Runs the event loop until the condition holds (at most two seconds).
template <typename Condition>
void waitUntil(Condition condition) {
    // A failed ASSERT only leaves this helper: the failure is recorded, but the calling test goes
    // on.
    ASSERT_TRUE(platform::testing::runEventsUntil(condition, std::chrono::seconds(2)));
}

// For "brenvik:/orders", 15 bytes long, this gives 00 00 00 0F and then the text, 19 bytes in all.
QByteArray frame(const QByteArray& payload) {
    return lengthPrefix(static_cast<quint32>(payload.size())) + payload;
}

class LinkSourceTest : public ::testing::Test {
protected:
    LinkSource::Options options() const {
        LinkSource::Options o;
        o.socketName = name;
        // Short, so that a silent client is dropped well within the three seconds that
        // closedAfterSending() waits.
        o.readTimeout = std::chrono::milliseconds(300);
        return o;
    }
    // Sends raw bytes as a client would and answers whether the server closed the connection on it.
    bool closedAfterSending(const QByteArray& bytes) {
        QLocalSocket client;
        client.connectToServer(name);
        if (!client.waitForConnected(2000))
            return false;
        client.write(bytes);
        client.flush();
        QSignalSpy closed(&client, &QLocalSocket::disconnected);
        // Closing alone is not enough: if the server sent anything back, such as its answer to an
        // accepted link, this is false.
        return closed.wait(3000) && client.readAll().isEmpty();
    }

    QTemporaryDir dir;
    QString name = dir.path() + QStringLiteral("/links.sock");
};

TEST_F(LinkSourceTest, ASecondLaunchHandsItsLinkToTheFirst) {
    LinkSource first(options());
    ASSERT_TRUE(runTask(first.listen()));
    // Besides checking that there is no start link, this call makes the links that follow arrive
    // as signals.
    EXPECT_EQ(first.takeStartLink(), std::nullopt);
    QSignalSpy received(&first, &LinkSource::linkReceived);

    // The three Persian letters take two bytes each in UTF-8, so a length counted in characters
    // would cut the link short.
    const QString link =
        QStringLiteral("brenvik://x/?booking_food=0f8fad5b-d9cb-469f-a165-70867728950e&n=نان");
    EXPECT_TRUE(runTask(forwardToRunningInstance(link, name)));
    ASSERT_TRUE(received.count() == 1 || received.wait(2000));
    EXPECT_EQ(received.at(0).at(0).toString(), link);

    // Only this user may reach the socket.
    const QFile::Permissions permissions = QFileInfo(name).permissions();
    EXPECT_FALSE(permissions & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther));
}

TEST_F(LinkSourceTest, LinksBeforeAnyoneAskedBecomeTheStartLink) {
    LinkSource::Options o = options();
    o.startLink = QStringLiteral("brenvik:/orders");
    LinkSource source(o);
    ASSERT_TRUE(runTask(source.listen()));
    QSignalSpy received(&source, &LinkSource::linkReceived);
    ASSERT_TRUE(runTask(forwardToRunningInstance(QStringLiteral("brenvik:/r/cafe"), name)));
    // The forwarded link has replaced the one from the options. Taking it empties the place, and
    // no signal was sent for it.
    EXPECT_EQ(source.takeStartLink(), QStringLiteral("brenvik:/r/cafe"));
    EXPECT_EQ(source.takeStartLink(), std::nullopt);
    EXPECT_EQ(received.count(), 0);
}

TEST_F(LinkSourceTest, NothingListeningTakesNoLink) {
    EXPECT_FALSE(runTask(forwardToRunningInstance(QStringLiteral("brenvik:/orders"), name)));
}

TEST_F(LinkSourceTest, ARunningInstanceKeepsItsSocketAndAStaleOneIsReplaced) {
    {
        LinkSource running(options());
        ASSERT_TRUE(runTask(running.listen()));
        LinkSource second(options());
        EXPECT_FALSE(runTask(second.listen()));
        // The refused second instance must not have removed the socket of the running one, so a
        // link still gets through.
        EXPECT_TRUE(runTask(forwardToRunningInstance(QStringLiteral("brenvik:/orders"), name)));
    }
    // A crashed instance leaves its socket file behind: bound once, nobody listening.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(name);
    // Strictly less, so that a zero byte from the initialisation remains after the path.
    ASSERT_LT(static_cast<size_t>(path.size()), sizeof(address.sun_path));
    std::copy(path.begin(), path.end(), address.sun_path);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ::close(fd);
    ASSERT_TRUE(QFileInfo::exists(name));

    LinkSource restarted(options());
    EXPECT_TRUE(runTask(restarted.listen()));
    restarted.takeStartLink();
    QSignalSpy received(&restarted, &LinkSource::linkReceived);
    EXPECT_TRUE(runTask(forwardToRunningInstance(QStringLiteral("brenvik:/orders"), name)));
    EXPECT_EQ(received.count(), 1);
}

TEST_F(LinkSourceTest, MessagesThatAreNotOneFramedLinkCloseTheConnection) {
    LinkSource source(options());
    ASSERT_TRUE(runTask(source.listen()));
    source.takeStartLink();
    QSignalSpy received(&source, &LinkSource::linkReceived);

    struct Case {
        const char* name;
        QByteArray bytes;
    };
    // TextWithoutFrame has its first four bytes, "bren", read as a length of 1,651,664,238.
    // Silence sends nothing, so only the read timeout can end it. The last case is a well-formed
    // frame whose link is one unit over the 8192 allowed.
    const std::vector<Case> cases{
        {"ZeroLength", lengthPrefix(0)},
        {"OverTheLimit", lengthPrefix(LinkSource::maxMessageBytes + 1) + QByteArray(64, 'a')},
        {"HugeLength", lengthPrefix(0xFFFFFFFFu)},
        {"BytesAfterTheMessage", frame("brenvik:/orders") + "x"},
        {"NotUtf8", frame("brenvik:/\xff\xfe")},
        {"TextWithoutFrame", "brenvik:/orders\n"},
        {"Silence", QByteArray()},
        {"LinkOver8192Units", frame(QByteArray(8193, 'a'))},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(closedAfterSending(c.bytes)) << c.name;
    EXPECT_EQ(received.count(), 0);

    // The server still takes a proper message after all that, also one that arrives in pieces.
    QLocalSocket client;
    client.connectToServer(name);
    ASSERT_TRUE(client.waitForConnected(2000));
    QSignalSpy answered(&client, &QLocalSocket::readyRead);
    const QByteArray whole = frame("brenvik:/orders");
    // Two bytes are only half of the length, so the server has to hold on to them and wait for
    // more.
    client.write(whole.left(2));
    client.flush();
    // Waiting for the connection and then running the events gives the server a chance to read the
    // first piece alone, before the rest is written.
    waitUntil([&] { return source.openConnections() == 1; });
    QCoreApplication::processEvents();
    client.write(whole.mid(2));
    client.flush();
    ASSERT_TRUE(answered.wait(2000));
    EXPECT_EQ(client.readAll(), QByteArray(1, '\x01'));
    EXPECT_EQ(received.count(), 1);
}

TEST_F(LinkSourceTest, AnotherUsersProcessIsRefused) {
    LinkSource::Options o = options();
    // The lookup of the peer is replaced, since a test cannot simply start a process as another
    // user. Any id other than its own will do.
    o.peerUid = [](qintptr) { return std::optional<uid_t>(geteuid() + 1); };
    LinkSource source(o);
    ASSERT_TRUE(runTask(source.listen()));
    source.takeStartLink();
    QSignalSpy received(&source, &LinkSource::linkReceived);
    EXPECT_FALSE(runTask(forwardToRunningInstance(QStringLiteral("brenvik:/orders"), name)));
    EXPECT_EQ(received.count(), 0);
}

TEST_F(LinkSourceTest, ConnectionsBeyondTheLimitAreClosed) {
    LinkSource::Options o = options();
    o.maxConnections = 1;
    // Long enough that the idle client keeps its place. With the usual 300 ms the timeout could
    // free it and the second link would be taken.
    o.readTimeout = std::chrono::seconds(30);
    LinkSource source(o);
    ASSERT_TRUE(runTask(source.listen()));
    QLocalSocket idle;
    idle.connectToServer(name);
    ASSERT_TRUE(idle.waitForConnected(2000));
    // A client can count as connected before the server has picked it up, so the limit is reached
    // only once the server reports the connection.
    waitUntil([&] { return source.openConnections() == 1; });
    EXPECT_FALSE(runTask(forwardToRunningInstance(QStringLiteral("brenvik:/orders"), name)));
    idle.abort();
    // The server notices the abort only when its events run, and the place is free after that.
    waitUntil([&] { return source.openConnections() == 0; });
    EXPECT_TRUE(runTask(forwardToRunningInstance(QStringLiteral("brenvik:/orders"), name)));
}

TEST_F(LinkSourceTest, AServerThatNeverAnswersTakesNoLink) {
    // It listens, so connecting works, but nothing reads the message or answers it. Only the
    // timeout given below ends the wait.
    QLocalServer mute;
    ASSERT_TRUE(mute.listen(name));
    EXPECT_FALSE(runTask(
        forwardToRunningInstance(QStringLiteral("brenvik:/orders"), name, std::chrono::milliseconds(200))));
}

TEST(LinkPeers, OnlyThisUsersOwnProcessesAreAccepted) {
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    // Both ends of the pair belong to this process, so the peer is this user.
    EXPECT_EQ(peerUidOf(pair[0]), std::optional<uid_t>(geteuid()));
    ::close(pair[0]);
    ::close(pair[1]);
    // A descriptor that is not valid gives no user, and acceptsPeer() refuses an unknown user.
    EXPECT_EQ(peerUidOf(-1), std::nullopt);

    const uid_t self = geteuid();
    EXPECT_TRUE(acceptsPeer(self, self));
    EXPECT_FALSE(acceptsPeer(self + 1, self));
    EXPECT_FALSE(acceptsPeer(std::nullopt, self));
    // User 0 gets no exception: root is refused as well when the app runs as someone else.
    EXPECT_FALSE(acceptsPeer(0, 1000));
}

TEST(LinkArguments, TheFirstArgumentWithAnAppSchemeIsTheStartLink) {
    // The first entry is the program's own name and is skipped even if it looks like a link. Flags
    // and other schemes are passed over, and https is accepted where http is not. Of two links the
    // first is taken. The long one has 9 + 8200 = 8209 characters and is refused.
    const std::vector<std::pair<QStringList, std::optional<QString>>> cases{
        {{"brenvik://not/the/program"}, std::nullopt},
        {{"prog", "--flag", "brenvik:/orders", "https://x.example/"}, "brenvik:/orders"},
        {{"prog", "https://food.example/r/cafe"}, "https://food.example/r/cafe"},
        {{"prog", "brenvik-business://signed-in"}, "brenvik-business://signed-in"},
        {{"prog", "http://food.example/", "mailto:a@b.example", "/orders", "file:///etc/passwd"},
         std::nullopt},
        {{"prog", "brenvik:/" + QString(8200, 'a')}, std::nullopt},
        {{"prog"}, std::nullopt},
    };
    for (const auto& [arguments, expected] : cases)
        EXPECT_EQ(LinkSource::linkFromArguments(arguments), expected) << arguments.join(' ').toStdString();
}

} // namespace
