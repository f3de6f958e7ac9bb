#pragma once

#include <QHash>
#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace brenvik::testing {

// A file host on 127.0.0.1 that answers GET requests from a table of paths, and can stop half-way: cut the
// connection or keep it open without sending the rest.
class LoopbackFileHost : public QObject {
public:
    struct File {
        int status = 200;
        QByteArray body;
        bool sendLength = true;
        qsizetype stopAfter = -1; // bytes of body sent before stopping; -1 sends all
        bool cut = false;         // at the stop: close the connection (else keep it open)

        File() = default;
        File(int code, QByteArray bytes, bool withLength = true, qsizetype stopAt = -1, bool cutThere = false)
            : status(code)
            , body(std::move(bytes))
            , sendLength(withLength)
            , stopAfter(stopAt)
            , cut(cutThere) {}
    };

    QHash<QString, File> files;
    int requests = 0;

    LoopbackFileHost() {
        _server.listen(QHostAddress::LocalHost, 0);
        connect(&_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = _server.nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer(socket); });
        });
    }

    QString url(const QString& path) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(_server.serverPort()).arg(path);
    }
    QString host() const { return QStringLiteral("http://127.0.0.1:%1").arg(_server.serverPort()); }

private:
    void answer(QTcpSocket* socket) {
        QByteArray& buffer = _buffers[socket];
        buffer += socket->readAll();
        if (!buffer.contains("\r\n\r\n"))
            return;
        ++requests;
        const QString path = QString::fromLatin1(buffer.split(' ').value(1));
        buffer.clear();
        const File file = files.value(path, File{404, "missing"});
        QByteArray head = "HTTP/1.1 " + QByteArray::number(file.status) + " X\r\nConnection: close\r\n";
        if (file.sendLength)
            head += "Content-Length: " + QByteArray::number(file.body.size()) + "\r\n";
        socket->write(head + "\r\n");
        const qsizetype count = file.stopAfter < 0 ? file.body.size() : file.stopAfter;
        socket->write(file.body.left(count));
        if (file.stopAfter < 0) {
            socket->flush();
            socket->disconnectFromHost();
        } else if (file.cut) {
            // Cut once the client is reading the body, as a dropped connection does.
            QTimer::singleShot(100, socket, [socket] { socket->abort(); });
        }
    }

    QTcpServer _server;
    QHash<QTcpSocket*, QByteArray> _buffers;
};

} // namespace brenvik::testing
