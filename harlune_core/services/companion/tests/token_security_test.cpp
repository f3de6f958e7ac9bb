/*
 * Pairs a device with a live host server, sends it good and bad requests while Qt's log is
 * captured, then reads the raw database bytes. The token and the code are declared outside the
 * inner block because they are looked for twice: in the log while the capture lives, and in the
 * stored bytes afterwards. The log may hold neither; the storage must hold the token's hash but
 * not the token, the code or the engine token.
 */
#include "harlune_core/testing/host_server_fixture.h"

#include "harlune_core/services/companion/access_tokens.h"

#include <QFile>
#include <QLoggingCategory>
#include <QWebSocket>

namespace harlune::testing {
namespace {

// Every message of every category while it lives, debug included.
class AllMessages {
public:
    // Qt takes a plain function as its handler, so `handle` finds its object through `current()`.
    // The pointer is set before the handler goes in, so the first message already has a target.
    // One instance at a time: a second would take the pointer over.
    AllMessages() {
        current() = this;
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=true"));
        _previous = qInstallMessageHandler(&AllMessages::handle);
    }
    ~AllMessages() {
        qInstallMessageHandler(_previous);
        QLoggingCategory::setFilterRules(QString());
        current() = nullptr;
    }
    AllMessages(const AllMessages&) = delete;
    AllMessages& operator=(const AllMessages&) = delete;

    QString text;

private:
    static void handle(QtMsgType, const QMessageLogContext& context, const QString& message) {
        if (current())
            current()->text +=
                QString::fromLatin1(context.category ? context.category : "") + u' ' + message + u'\n';
    }
    static AllMessages*& current() {
        static AllMessages* messages = nullptr;
        return messages;
    }

    QtMessageHandler _previous = nullptr;
};

class TokenSecurityTest : public HostServerFixture {};

TEST_F(TokenSecurityTest, OnlyTheTokensHashIsKeptAndNothingLogsTokenOrCode) {
    QString token;
    QString code;
    {
        AllMessages messages;
        code = server->newCode();
        // Wrong tries, a pairing, the token in every place a device may put it, a refused token and failures.
        curl({"-X", "POST", "--data-binary", R"({"code":"000000"})", url("/api/pair")});
        const CurlAnswer paired = curl(
            {"-X", "POST", "--data-binary",
             QString::fromStdString(Json{{"code", platform::toStdString(code)}}.dump()), url("/api/pair")});
        // Stops the test here on a failed pairing, since the next line parses the token out of
        // this answer.
        ASSERT_EQ(paired.status, 200);
        token = platform::toQString(Json::parse(paired.body.toStdString())["token"].get<std::string>());
        curl({"-X", "POST", "--data-binary",
              QString::fromStdString(Json{{"code", platform::toStdString(code)}}.dump()), url("/api/pair")});
        EXPECT_EQ(curl({url("/api/status?token=" + token)}).status, 200);
        EXPECT_EQ(curl({"-H", "Authorization: Bearer " + token, url("/api/broken")}).status, 500);
        EXPECT_EQ(curl({"-H", "Authorization: Bearer " + token, url("/api/database")}).status, 500);
        // The refused token is the real one plus a letter, so a log line quoting it would still
        // contain `token` and be caught below.
        EXPECT_EQ(curl({url("/api/status?token=" + token + "x")}).status, 401);
        EXPECT_EQ(curl({"-X", "POST", "--data-binary", "{oops", url("/api/status?token=" + token)}).status,
                  500);
        QWebSocket socket;
        socket.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/api/events?token=%2").arg(port).arg(token)));
        // The wait runs the event loop, which the handshake needs, and a text sent before the
        // socket is connected would not go out.
        ASSERT_TRUE(QTest::qWaitFor([&] { return server->liveDevice(deviceId + 1) != nullptr; }, 10'000));
        socket.sendTextMessage(QStringLiteral("not json ") + token);
        socket.close();
        // Waiting for the server to drop the device keeps the capture alive while the bad message
        // and the close are handled.
        ASSERT_TRUE(QTest::qWaitFor([&] { return server->live().empty(); }, 10'000));

        EXPECT_FALSE(messages.text.contains(token)) << messages.text.toStdString();
        EXPECT_FALSE(messages.text.contains(code)) << messages.text.toStdString();
    }
    ASSERT_EQ(token.size(), 43);
    const auto fileBytes = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // In SQLite's WAL mode, fresh commits may sit in the "-wal" file alone, so both files are
    // searched.
    const QByteArray stored = fileBytes(db->path()) + fileBytes(db->path() + QStringLiteral("-wal"));
    // `fileBytes` gives nothing for a file that cannot be opened, and the checks for absence would
    // then pass without having looked at anything.
    ASSERT_FALSE(stored.isEmpty());
    EXPECT_TRUE(stored.contains(tokenHash(token).toLatin1()));
    EXPECT_FALSE(stored.contains(token.toLatin1()));
    EXPECT_FALSE(stored.contains(code.toLatin1()));
    // The engine token of this run is never stored either.
    EXPECT_FALSE(stored.contains(server->engineToken().toLatin1()));
}

} // namespace
} // namespace harlune::testing
