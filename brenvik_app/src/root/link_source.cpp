#include "brenvik_app/src/root/link_source.h"

#include "brenvik_app/src/root/root_log.h"
#include "platform/async/wakeup.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QPointer>
#include <QStringDecoder>
#include <QTimer>
#include <QUrl>
#include <QtEndian>

#include <sys/socket.h>
#include <unistd.h>

#include <array>

namespace brenvik {

namespace {

constexpr char kTookLink = '\x01';
constexpr qsizetype kLengthBytes = 4;
const char* const kBufferProperty = "brenvikLinkBuffer";

QByteArray frameOf(const QString& link) {
    const QByteArray utf8 = link.toUtf8();
    std::array<char, kLengthBytes> length{};
    qToBigEndian<quint32>(static_cast<quint32>(utf8.size()), length.data());
    return QByteArray(length.data(), kLengthBytes) + utf8;
}

// The link of a complete message, or none for a message that is not one.
std::optional<QString> linkOfMessage(const QByteArray& payload) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString link = decoder(payload);
    if (decoder.hasError() || link.isEmpty() || link.size() > 8192)
        return std::nullopt;
    return link;
}

// The server's end of a connection must be this user's too: a socket another user put in the way gets no
// link (links carry one-time tokens).
bool serverIsOurs(const QLocalSocket& socket) {
    return acceptsPeer(peerUidOf(socket.socketDescriptor()), geteuid());
}

// Wakes a coroutine on whatever a client socket does next (connected, data, closed, an error) or when its
// time is up. QCoro's own connect waits out its whole time-out on a refused connection: a start-up would
// pay that on every launch with no instance running.
class SocketWait {
public:
    SocketWait(QLocalSocket& socket, std::chrono::milliseconds timeout)
        : _deadline(timeout) {
        QObject::connect(&socket, &QLocalSocket::connected, &_wakeup, &platform::Wakeup::wake);
        QObject::connect(&socket, &QLocalSocket::readyRead, &_wakeup, &platform::Wakeup::wake);
        QObject::connect(&socket, &QLocalSocket::disconnected, &_wakeup, &platform::Wakeup::wake);
        QObject::connect(&socket, &QLocalSocket::errorOccurred, &_wakeup, &platform::Wakeup::wake);
        _expiry.setSingleShot(true);
        // A coarse timer may fire a little early: its firing itself marks the time as up.
        QObject::connect(&_expiry, &QTimer::timeout, &_wakeup, [this] {
            _timedOut = true;
            _wakeup.wake();
        });
        _expiry.start(timeout);
    }
    bool expired() const { return _timedOut || _deadline.hasExpired(); }
    platform::Wakeup::Awaiter next() { return _wakeup.wait(); }

private:
    QDeadlineTimer _deadline;
    bool _timedOut = false;
    platform::Wakeup _wakeup;
    QTimer _expiry;
};

// True once connected; false as soon as the connection is refused, or at the time-out.
QCoro::Task<bool> connectWithin(QLocalSocket& socket, QString name, SocketWait& wait) {
    socket.connectToServer(name);
    while (true) {
        if (socket.state() == QLocalSocket::ConnectedState)
            co_return true;
        if (socket.state() == QLocalSocket::UnconnectedState || wait.expired())
            co_return false;
        co_await wait.next();
    }
}

} // namespace

std::optional<uid_t> peerUidOf(qintptr descriptor) {
    if (descriptor < 0)
        return std::nullopt;
    ucred credentials{};
    socklen_t size = sizeof(credentials);
    if (getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 ||
        size != sizeof(credentials))
        return std::nullopt;
    return credentials.uid;
}

bool acceptsPeer(std::optional<uid_t> peer, uid_t self) {
    return peer && *peer == self;
}

LinkSource::LinkSource(Options options, QObject* parent)
    : QObject(parent)
    , _options(std::move(options))
    , _startLink(_options.startLink) {
    if (_options.socketName.isEmpty())
        _options.socketName = defaultSocketName();
    if (!_options.peerUid)
        _options.peerUid = peerUidOf;
    _server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&_server, &QLocalServer::newConnection, this, &LinkSource::acceptConnections);
}

LinkSource::~LinkSource() {
    _server.close();
}

QString LinkSource::defaultSocketName() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir() && QDir::isAbsolutePath(runtime))
        return runtime + QStringLiteral("/brenvik-business.links");
    return QStringLiteral("brenvik-business-links-") + QString::number(geteuid());
}

std::optional<QString> LinkSource::linkFromArguments(const QStringList& arguments) {
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument.size() > 8192)
            continue;
        const QUrl url(argument, QUrl::StrictMode);
        const QString scheme = url.scheme();
        if (url.isValid() &&
            (scheme == QLatin1String("brenvik") || scheme == QLatin1String("brenvik-business") ||
             scheme == QLatin1String("https")))
            return argument;
    }
    return std::nullopt;
}

QCoro::Task<bool> LinkSource::listen() {
    const QString name = _options.socketName;
    // Listening never fails on a name in use: the socket is made aside and moved over the name, which would
    // take it from an instance that runs. So ask first whether one answers there.
    const QPointer<LinkSource> self(this);
    QLocalSocket probe;
    SocketWait wait(probe, std::chrono::seconds(2));
    const bool answered = co_await connectWithin(probe, name, wait);
    if (!self)
        co_return false;
    if (answered) {
        if (!serverIsOurs(probe))
            qCWarning(lcRoot)
                << "links socket taken by another user's process; links from other launches are off";
        probe.abort();
        co_return false;
    }
    // Nobody answers: at most a socket a crashed instance left behind.
    QLocalServer::removeServer(name);
    if (_server.listen(name))
        co_return true;
    qCWarning(lcRoot) << "links socket not opened:" << _server.errorString();
    co_return false;
}

std::optional<QString> LinkSource::takeStartLink() {
    _startTaken = true;
    return std::exchange(_startLink, std::nullopt);
}

void LinkSource::acceptConnections() {
    while (QLocalSocket* socket = _server.nextPendingConnection()) {
        if (_connections >= _options.maxConnections) {
            qCWarning(lcRoot) << "refused a links connection: too many at once";
            socket->abort();
            socket->deleteLater();
            continue;
        }
        if (!acceptsPeer(_options.peerUid(socket->socketDescriptor()), geteuid())) {
            qCWarning(lcRoot) << "refused a links connection from another user's process";
            socket->abort();
            socket->deleteLater();
            continue;
        }
        ++_connections;
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
            --_connections;
            socket->deleteLater();
        });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readMessage(socket); });
        // A connection that never finishes its message is closed after the read time-out.
        QTimer::singleShot(_options.readTimeout, socket, [socket] {
            qCWarning(lcRoot) << "closed a links connection that sent no complete message";
            socket->abort();
        });
        if (socket->bytesAvailable() > 0)
            readMessage(socket);
    }
}

void LinkSource::readMessage(QLocalSocket* socket) {
    QByteArray buffer = socket->property(kBufferProperty).toByteArray() + socket->readAll();
    const auto refuse = [socket](const char* why) {
        qCWarning(lcRoot) << "refused a links message:" << why;
        socket->setProperty(kBufferProperty, QVariant());
        socket->abort();
    };
    if (buffer.size() < kLengthBytes) {
        socket->setProperty(kBufferProperty, buffer);
        return;
    }
    const quint32 length = qFromBigEndian<quint32>(buffer.constData());
    if (length == 0 || length > static_cast<quint32>(maxMessageBytes))
        return refuse("wrong length");
    const qsizetype total = kLengthBytes + static_cast<qsizetype>(length);
    if (buffer.size() < total) {
        socket->setProperty(kBufferProperty, buffer);
        return;
    }
    if (buffer.size() > total)
        return refuse("bytes after the message");
    const std::optional<QString> link = linkOfMessage(buffer.mid(kLengthBytes));
    if (!link)
        return refuse("not a link");
    socket->setProperty(kBufferProperty, QVariant());
    socket->write(QByteArray(1, kTookLink));
    socket->disconnectFromServer();
    deliver(*link);
}

void LinkSource::deliver(const QString& link) {
    if (!_startTaken) {
        _startLink = link;
        return;
    }
    emit linkReceived(link);
}

QCoro::Task<bool> forwardToRunningInstance(QString link, QString socketName,
                                           std::chrono::milliseconds timeout) {
    if (link.isEmpty() || link.size() > 8192)
        co_return false;
    if (socketName.isEmpty())
        socketName = LinkSource::defaultSocketName();
    QLocalSocket socket;
    SocketWait wait(socket, timeout);
    const bool connected = co_await connectWithin(socket, socketName, wait);
    if (!connected)
        co_return false;
    if (!serverIsOurs(socket)) {
        qCWarning(lcRoot) << "links socket belongs to another user: the link stays here";
        co_return false;
    }
    socket.write(frameOf(link));
    while (true) {
        if (socket.bytesAvailable() > 0)
            co_return socket.read(1) == QByteArray(1, kTookLink);
        if (socket.state() != QLocalSocket::ConnectedState || wait.expired())
            co_return false;
        co_await wait.next();
    }
}

} // namespace brenvik

#include "moc_link_source.cpp"
