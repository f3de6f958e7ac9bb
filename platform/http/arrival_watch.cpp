#include "platform/http/arrival_watch.h"

#include "platform/http/tcp_stream.h"

#include <QMetaObject>
#include <QSocketNotifier>

#include <sys/epoll.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <utility>

namespace platform::http::detail {

namespace {

// Sockets handled per look at the set; the rest stay listed for the next pass.
constexpr int kBatch = 256;

} // namespace

ArrivalWatch::ArrivalWatch()
    : _epoll(::epoll_create1(EPOLL_CLOEXEC)) {
    if (_epoll < 0)
        return;
    _notifier = std::make_unique<QSocketNotifier>(_epoll, QSocketNotifier::Read);
    QObject::connect(_notifier.get(), &QSocketNotifier::activated, _notifier.get(),
                     [this] { onActivated(); });
}

ArrivalWatch::~ArrivalWatch() {
    _notifier.reset();
    if (_epoll >= 0)
        ::close(_epoll);
}

bool ArrivalWatch::add(int descriptor, TcpStream* stream, quint64& id) {
    if (_epoll < 0)
        return false;
    id = ++_lastId;
    epoll_event event{};
    // Edge-triggered: a socket is listed once per arrival, in the order of arrivals, and a socket whose
    // input is still waiting is not listed again ahead of newer arrivals.
    event.events = EPOLLIN | EPOLLRDHUP | EPOLLET;
    event.data.u64 = id;
    if (::epoll_ctl(_epoll, EPOLL_CTL_ADD, descriptor, &event) != 0)
        return false;
    _streams.insert(id, stream);
    return true;
}

void ArrivalWatch::remove(quint64 id) {
    _streams.remove(id);
}

void ArrivalWatch::again(quint64 id) {
    _again.append(id);
    if (_againQueued || !_notifier)
        return;
    _againQueued = true;
    QMetaObject::invokeMethod(
        _notifier.get(), [this] { runAgain(); }, Qt::QueuedConnection);
}

void ArrivalWatch::runAgain() {
    _againQueued = false;
    const QList<quint64> ids = std::exchange(_again, {});
    // A stream may go while another is served: each is looked up when its turn comes.
    const auto keep = shared_from_this();
    for (quint64 id : ids) {
        if (TcpStream* stream = _streams.value(id))
            stream->onArrival();
    }
}

void ArrivalWatch::onActivated() {
    std::array<epoll_event, kBatch> events;
    int count = 0;
    do {
        count = ::epoll_wait(_epoll, events.data(), kBatch, 0);
    } while (count < 0 && errno == EINTR);
    const auto keep = shared_from_this();
    for (int index = 0; index < count; ++index) {
        const epoll_event& event = events[std::size_t(index)];
        if (TcpStream* stream = _streams.value(event.data.u64))
            stream->onArrival((event.events & (EPOLLRDHUP | EPOLLHUP | EPOLLERR)) != 0);
    }
}

} // namespace platform::http::detail
