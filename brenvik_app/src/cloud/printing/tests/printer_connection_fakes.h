/*
 * Replaces printer connections at two depths: one kind plays out a script with no socket, the
 * other wraps a real TCP connection and rewrites its address. Each connector makes a new
 * connection per call and shares a record or gate with it, so a test can still look at what
 * happened after the connection is gone. Scripted outcomes arrive through the event loop, so a
 * test must run events to see them; abort alone takes effect at once.
 */
#pragma once

#include "brenvik_app/src/cloud/printing/printer_connection.h"

#include <QMetaObject>
#include <QPointer>
#include <QSet>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace brenvik::testing {

// A connection that behaves as a test says, with no socket behind it.
class ScriptedConnection final : public PrinterConnection {
public:
    // Copied into each connection as it is made, so changing the connector's script affects later
    // connections only.
    struct Script {
        // With hangs the connection stays in connecting until it is aborted, which is how a test
        // reaches a connect timeout.
        enum class Open { connects, refuses, hangs } open = Open::connects;
        // Written bytes leave at once unless the peer never takes them.
        bool takesBytes = true;
        enum class Close { closes, hangs } close = Close::closes;
    };

    // What the connection was asked to do, whether or not the script let it succeed.
    struct Record {
        QString host;
        quint16 port = 0;
        QByteArray written;
        bool closeAsked = false;
        bool aborted = false;
    };

    ScriptedConnection(Script script, std::shared_ptr<Record> record)
        : _script(script)
        , _record(std::move(record)) {}

    // Returns while still connecting; the scripted result follows from the event loop, as with a
    // real socket.
    void open(const QString& host, quint16 port) override {
        _record->host = host;
        _record->port = port;
        _state = State::connecting;
        if (_script.open == Script::Open::connects)
            later(State::open);
        else if (_script.open == Script::Open::refuses)
            later(State::failed);
    }
    State state() const override { return _state; }
    // The bytes are recorded even if the peer never takes them. In that case unsent only grows:
    // writes of 10 and 5 bytes leave 15, where a willing peer leaves 0.
    void write(const QByteArray& bytes) override {
        _record->written += bytes;
        if (!_script.takesBytes)
            _unsent += bytes.size();
        // Queued, so the caller's changed handler doesn't run inside its own write call.
        QMetaObject::invokeMethod(this, &PrinterConnection::changed, Qt::QueuedConnection);
    }
    qint64 unsentBytes() const override { return _unsent; }
    qint64 readableBytes() const override { return 0; }
    QByteArray read(qint64) override { return {}; }
    // The request is recorded in any state, but only an open connection moves on to closing. With
    // hangs it stays there.
    void close() override {
        _record->closeAsked = true;
        if (_state != State::open)
            return;
        _state = State::closing;
        if (_script.close == Script::Close::closes)
            later(State::closed);
    }
    void abort() override {
        _record->aborted = true;
        _state = State::failed;
        emit changed();
    }

private:
    // Queued with this object as its context, so Qt drops the call if the connection is destroyed
    // first.
    void later(State state) {
        QMetaObject::invokeMethod(
            this,
            [this, state] {
                _state = state;
                emit changed();
            },
            Qt::QueuedConnection);
    }

    Script _script;
    std::shared_ptr<Record> _record;
    State _state = State::idle;
    qint64 _unsent = 0;
};

class ScriptedConnector final : public PrinterConnector {
public:
    ScriptedConnection::Script script{};
    std::vector<std::shared_ptr<ScriptedConnection::Record>> opened;

    std::unique_ptr<PrinterConnection> connection() override {
        // The record is added when the connection is made, not when it is opened, so an unused
        // connection shows an empty host and port 0.
        opened.push_back(std::make_shared<ScriptedConnection::Record>());
        return std::make_unique<ScriptedConnection>(script, opened.back());
    }
};

// Real TCP connections whose host and port a test rewrites, so addresses of a made-up subnet reach
// listeners on 127.0.0.x. A gated host's connection waits to open until the test lets it.
class RoutedConnector final : public PrinterConnector {
public:
    using Route = std::function<std::pair<QString, quint16>(const QString& host, quint16 port)>;

    explicit RoutedConnector(Route route)
        : _route(std::move(route))
        , _gate(std::make_shared<Gate>()) {}

    // Takes the host as the caller will ask for it, before routing, and affects only connections
    // opened after this call.
    void hold(const QString& host) { _gate->held.insert(host); }
    void release() {
        _gate->held.clear();
        // Empties the list before starting anything, so a start that leads to another open can't
        // change the list being walked.
        const auto waiting = std::exchange(_gate->waiting, {});
        for (const auto& start : waiting)
            start();
    }
    // Hosts in the order they were asked for, before routing, including those still held.
    const QStringList& opened() const { return _gate->opened; }

    std::unique_ptr<PrinterConnection> connection() override {
        return std::make_unique<RoutedConnection>(_route, _gate, _tcp.connection());
    }

private:
    // Owned jointly by the connector and its connections, so a connection can outlive the
    // connector.
    struct Gate {
        QSet<QString> held;
        QStringList opened;
        std::vector<std::function<void()>> waiting;
    };

    class RoutedConnection final : public PrinterConnection {
    public:
        RoutedConnection(Route route, std::shared_ptr<Gate> gate, std::unique_ptr<PrinterConnection> inner)
            : _route(std::move(route))
            , _gate(std::move(gate))
            , _inner(std::move(inner)) {
            // Passes the inner connection's signal on as this one's own, since callers listen only
            // to the wrapper.
            connect(_inner.get(), &PrinterConnection::changed, this, &PrinterConnection::changed);
        }

        void open(const QString& host, quint16 port) override {
            _gate->opened.append(host);
            _waiting = true;
            if (!_gate->held.contains(host)) {
                start(host, port);
                return;
            }
            // The connection may be destroyed or aborted before the release, and in either case it
            // must not be opened then.
            QPointer<RoutedConnection> self(this);
            _gate->waiting.push_back([self, host, port] {
                if (self && !self->_dropped)
                    self->start(host, port);
            });
        }
        State state() const override {
            if (_dropped)
                return State::failed;
            // A held connection hasn't touched its inner one, which still says idle. Reporting
            // connecting lets the caller's timeout treat it as a slow host.
            return _waiting && _inner->state() == State::idle ? State::connecting : _inner->state();
        }
        void write(const QByteArray& bytes) override { _inner->write(bytes); }
        qint64 unsentBytes() const override { return _inner->unsentBytes(); }
        qint64 readableBytes() const override { return _inner->readableBytes(); }
        QByteArray read(qint64 max) override { return _inner->read(max); }
        void close() override { _inner->close(); }
        void abort() override {
            // Set before the inner abort, so a handler called during it already sees failed. The
            // emit below covers a held connection, whose inner one was never opened.
            _dropped = true;
            _inner->abort();
            emit changed();
        }

    private:
        // The route is asked for here, so for a held host it is the route at release time that
        // counts.
        void start(const QString& host, quint16 port) {
            const auto [routedHost, routedPort] = _route(host, port);
            _inner->open(routedHost, routedPort);
        }

        Route _route;
        std::shared_ptr<Gate> _gate;
        std::unique_ptr<PrinterConnection> _inner;
        bool _waiting = false;
        bool _dropped = false;
    };

    Route _route;
    std::shared_ptr<Gate> _gate;
    TcpPrinterConnector _tcp;
};

} // namespace brenvik::testing
