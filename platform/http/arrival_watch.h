#pragma once

#include <QHash>
#include <QList>
#include <QtGlobal>

#include <memory>

class QSocketNotifier;

namespace platform::http::detail {

class TcpStream;

// Tells the server's plain TCP connections that input arrived, in the order it arrived. Qt's own socket
// notifiers are dispatched in the order the sockets were opened, so under load a request that came just
// after the event loop looked waited for every connection opened before its own: with 50 busy
// connections a few in a hundred answers took two turns of the loop instead of one. One edge-triggered
// epoll set, itself watched by a single notifier, lists the sockets in order of arrival instead (and the
// event loop polls one descriptor rather than one per connection).
class ArrivalWatch : public std::enable_shared_from_this<ArrivalWatch> {
public:
    ArrivalWatch();
    ~ArrivalWatch();
    ArrivalWatch(const ArrivalWatch&) = delete;
    ArrivalWatch& operator=(const ArrivalWatch&) = delete;

    bool isValid() const { return _epoll >= 0; }
    // Watches `descriptor` for `stream`; false when the system refuses.
    bool add(int descriptor, TcpStream* stream, quint64& id);
    // Forgets a stream (its descriptor is closed or about to be: the kernel drops it from the set then).
    void remove(quint64 id);
    // Hands the stream its input again on a later pass: it stopped reading at its buffer's limit and the
    // kernel gives no new sign for what is already waiting.
    void again(quint64 id);

private:
    void onActivated();
    void runAgain();

    int _epoll = -1;
    std::unique_ptr<QSocketNotifier> _notifier;
    quint64 _lastId = 0;
    QHash<quint64, TcpStream*> _streams;
    QList<quint64> _again;
    bool _againQueued = false;
};

} // namespace platform::http::detail
