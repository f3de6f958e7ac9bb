#pragma once

#include <QCoroTask>
#include <QLocalServer>
#include <QObject>
#include <QString>
#include <QStringList>

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>

class QLocalSocket;

namespace brenvik {

// The user id of the process at the other end of a connected local socket; none when it cannot be told.
std::optional<uid_t> peerUidOf(qintptr descriptor);
// Only this user's own processes may hand links to the application.
bool acceptsPeer(std::optional<uid_t> peer, uid_t self);

// Where the application's links come from: the link it was started with, and later ones that a second launch
// hands over on a local socket that only this user can reach. A message is a 4-byte big-endian length and
// that many bytes of UTF-8: the link. Anything else (another user's process, a wrong length, bad UTF-8, bytes
// after the message, silence) closes the connection.
class LinkSource : public QObject {
    Q_OBJECT

public:
    // A link's bytes on the wire: its text may be at most 8192 UTF-16 units, three bytes each at most.
    static constexpr qint32 maxMessageBytes = 3 * 8192;

    struct Options {
        // Null text: defaultSocketName().
        QString socketName{};
        // The link the program was started with.
        std::optional<QString> startLink{};
        // How long a connection may take to send its message.
        std::chrono::milliseconds readTimeout{5000};
        // Connections beyond this many at once are closed at once.
        int maxConnections = 8;
        // Null: peerUidOf.
        std::function<std::optional<uid_t>(qintptr)> peerUid{};
    };

    explicit LinkSource(Options options, QObject* parent = nullptr);
    ~LinkSource() override;

    // Per user: in the user's runtime folder when there is one, else a name with the user id in the
    // temporary folder.
    static QString defaultSocketName();
    // The first argument after the program's own name that reads as a URL with the scheme "brenvik",
    // "brenvik-business" or "https".
    static std::optional<QString> linkFromArguments(const QStringList& arguments);

    const QString& socketName() const { return _options.socketName; }
    // Starts listening. False when an instance already answers on the name (another user's process there
    // included), or when the name cannot be used. A socket left behind by a crashed instance is replaced.
    QCoro::Task<bool> listen();
    bool isListening() const { return _server.isListening(); }
    // Connections that have not finished their message yet.
    int openConnections() const { return _connections; }

    // The link the application was opened with, once: the start link, or the last link that came before
    // anyone asked. Afterwards links come through linkReceived only.
    std::optional<QString> takeStartLink();

signals:
    void linkReceived(const QString& link);

private:
    void acceptConnections();
    void readMessage(QLocalSocket* socket);
    void deliver(const QString& link);

    Options _options;
    std::optional<QString> _startLink;
    bool _startTaken = false;
    int _connections = 0;
    // Last: its sockets go before the fields their signals touch.
    QLocalServer _server;
};

// Hands a link to the instance of this user that already runs; true when it took it (the program may then
// end with 0). False, after at most the time-out, when none runs or it did not take the link.
QCoro::Task<bool> forwardToRunningInstance(QString link, QString socketName = {},
                                           std::chrono::milliseconds timeout = std::chrono::seconds(3));

} // namespace brenvik
