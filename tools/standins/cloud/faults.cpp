/*
 * Decides which requests meet a fault and carries that fault out. FaultTable::take looks for the
 * first match with pathMatchesPattern, counts the use and hands back a copy, so applyFault can
 * wait on it while the table changes. applyFault then waits, builds an answer, or takes the
 * connection from the request to hold it open or reset it. faultKindFromName and faultKindName
 * mirror each other and have to change together.
 */
#include "tools/standins/cloud/faults.h"

#include <QAbstractSocket>
#include <QCoroTimer>
#include <QIODevice>
#include <QTimer>

#include <sys/socket.h>

#include <chrono>

namespace cloud_standin {

namespace {

// Empty segments are dropped, so "/a//b/" and "a/b" both give the two segments "a" and "b".
QStringList faultPathSegments(const QString& path) {
    return path.split(u'/', Qt::SkipEmptyParts);
}

// Keeps a taken-over connection open without ever answering; it goes once the client gives up.
void holdOpen(QIODevice* device) {
    auto* socket = qobject_cast<QAbstractSocket*>(device);
    if (!socket) {
        device->deleteLater();
        return;
    }
    // A socket that is already disconnected would not emit the signal connected below, and so
    // would never be deleted by it.
    if (socket->state() != QAbstractSocket::ConnectedState) {
        socket->deleteLater();
        return;
    }
    QObject::connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
    // The client's bytes are read and dropped so that its writes never stall.
    QObject::connect(socket, &QIODevice::readyRead, socket, [socket] { socket->readAll(); });
}

// SO_LINGER with a zero time makes the close send RST instead of FIN.
void resetConnection(QIODevice* device) {
    if (auto* socket = qobject_cast<QAbstractSocket*>(device)) {
        // The option needs the native descriptor and has to be set before abort(), which closes
        // it. A descriptor of -1 means that there is no native socket left to set it on.
        const qintptr descriptor = socket->socketDescriptor();
        if (descriptor != -1) {
            linger immediate{};
            immediate.l_onoff = 1;
            immediate.l_linger = 0;
            ::setsockopt(int(descriptor), SOL_SOCKET, SO_LINGER, &immediate, sizeof immediate);
        }
        socket->abort();
    }
    device->deleteLater();
}

// The timer lives in the coroutine's frame and so survives the suspension. Only this request
// waits; the event loop goes on running.
QCoro::Task<void> waitBeforeAnswering(int ms) {
    QTimer timer;
    // A coarse timer may fire a few percent early; a delay is a promise of at least that long.
    timer.setTimerType(Qt::PreciseTimer);
    timer.setSingleShot(true);
    timer.start(std::chrono::milliseconds(ms));
    co_await timer;
}

} // namespace

std::optional<FaultKind> faultKindFromName(const QString& name) {
    if (name == u"delay")
        return FaultKind::delay;
    if (name == u"hang")
        return FaultKind::hang;
    if (name == u"reset")
        return FaultKind::reset;
    if (name == u"html502")
        return FaultKind::html502;
    if (name == u"answer")
        return FaultKind::answer;
    return std::nullopt;
}

QString faultKindName(FaultKind kind) {
    switch (kind) {
    case FaultKind::delay:
        return QStringLiteral("delay");
    case FaultKind::hang:
        return QStringLiteral("hang");
    case FaultKind::reset:
        return QStringLiteral("reset");
    case FaultKind::html502:
        return QStringLiteral("html502");
    case FaultKind::answer:
        return QStringLiteral("answer");
    }
    // Reached only for a value outside the enum. Without a default case, a compiler can warn when
    // a new kind has no name here.
    return {};
}

bool pathMatchesPattern(const QString& pattern, const QString& path) {
    const QStringList wanted = faultPathSegments(pattern);
    const QStringList given = faultPathSegments(path);
    for (qsizetype i = 0; i < wanted.size(); ++i) {
        if (wanted[i] == u"*" && i == wanted.size() - 1)
            return true;
        if (i >= given.size())
            return false;
        if (wanted[i].startsWith(u'{') && wanted[i].endsWith(u'}'))
            continue;
        if (wanted[i] != given[i])
            return false;
    }
    // All the pattern's segments have matched, so only surplus ones in the path can still differ:
    // "/a/{x}" refuses "/a/1/b", two segments against three.
    return wanted.size() == given.size();
}

// Writes only the members that matter for the kind, and leaves "count" out when the fault has no
// limit.
Json Fault::toJson() const {
    Json out = {{"id", id},
                {"method", method.toStdString()},
                {"path", pattern.toStdString()},
                {"kind", faultKindName(kind).toStdString()}};
    if (kind == FaultKind::delay)
        out["ms"] = delayMs;
    if (kind == FaultKind::answer) {
        out["status"] = status;
        out["body"] = body.toStdString();
        out["contentType"] = contentType.toStdString();
    }
    if (remaining)
        out["count"] = *remaining;
    return out;
}

int FaultTable::add(Fault fault) {
    // clear() leaves _lastId alone, so an id is not given out again after the table has been
    // emptied.
    fault.id = ++_lastId;
    _faults.push_back(std::move(fault));
    return _lastId;
}

void FaultTable::clear() {
    _faults.clear();
}

std::optional<Fault> FaultTable::take(const QByteArray& method, const QString& path) {
    for (auto it = _faults.begin(); it != _faults.end(); ++it) {
        if (it->method != "*" && it->method != method)
            continue;
        if (!pathMatchesPattern(it->pattern, path))
            continue;
        // Copied before the count goes down, because erase destroys the element. With a count of
        // 2, the first match leaves 1 and the second reaches 0 and removes the fault, yet both
        // requests get it.
        Fault caught = *it;
        if (it->remaining && --*it->remaining <= 0)
            _faults.erase(it);
        return caught;
    }
    return std::nullopt;
}

Json FaultTable::toJson() const {
    Json out = Json::array();
    for (const Fault& fault : _faults)
        out.push_back(fault.toJson());
    return out;
}

platform::http::Response badGatewayPage() {
    platform::http::Response page(
        502,
        QByteArrayLiteral("<html><head><title>502 Bad Gateway</title></head>"
                          "<body><h1>Bad gateway</h1><p>The server is not answering.</p></body></html>"),
        QByteArrayLiteral("text/html"));
    page.setCompressible(false);
    return page;
}

QCoro::Task<std::optional<platform::http::Response>> applyFault(Fault fault,
                                                                platform::http::Request request) {
    switch (fault.kind) {
    case FaultKind::delay:
        co_await waitBeforeAnswering(fault.delayMs);
        co_return std::nullopt;
    case FaultKind::html502:
        co_return badGatewayPage();
    case FaultKind::answer: {
        platform::http::Response answer(fault.status, fault.body, fault.contentType);
        answer.setCompressible(false);
        co_return answer;
    }
    // Both kinds need the raw connection, so they leave the switch and share the takeover below;
    // they differ only in what is done with the device.
    case FaultKind::hang:
    case FaultKind::reset:
        break;
    }
    QIODevice* device = request.takeOver(QByteArray());
    if (!device) {
        // The connection cannot be taken (it is gone already): nobody is left to answer.
        co_return platform::http::Response::empty(204);
    }
    if (fault.kind == FaultKind::reset)
        resetConnection(device);
    else
        holdOpen(device);
    co_return platform::http::Response::empty(204);
}

} // namespace cloud_standin
