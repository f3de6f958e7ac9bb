#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>

namespace platform::http {

namespace detail {
class Connection;
}

// The body of a response sent in pieces while the handler runs (see Request::startStream). Writes go
// out at once. When the client goes away the stream closes: writes return false and closed() is
// emitted, so a handler producing events over time can stop (for example by awaiting closed()).
class ResponseStream : public QObject {
    Q_OBJECT
public:
    ~ResponseStream() override;

    // Sends a piece of body; false when the stream is closed.
    bool write(QByteArrayView data);
    // Sends one server-sent event. `data` may hold several lines; `event` and `id` must be one line
    // each (false and nothing sent otherwise).
    bool sendEvent(QByteArrayView data, QByteArrayView event = {}, QByteArrayView id = {});
    // Ends the body now; later writes return false.
    void finish();
    bool isOpen() const { return _open; }

signals:
    void closed();

private:
    friend class detail::Connection;
    explicit ResponseStream(detail::Connection* connection);
    void markClosed();

    QPointer<detail::Connection> _connection;
    bool _open = true;
};

} // namespace platform::http
