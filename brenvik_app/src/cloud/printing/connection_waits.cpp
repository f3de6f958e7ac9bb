/*
 * Waits, with a time limit, for a printer connection to reach a wanted state. waitOn does the
 * waiting; openWithin and closeWithin start the change, wait for its state and abort the
 * connection on any other end.
 */
#include "brenvik_app/src/cloud/printing/connection_waits.h"

#include "platform/async/wakeup.h"

namespace brenvik::connection_waits {

namespace {

bool connectionEnded(const PrinterConnection& connection) {
    const auto state = connection.state();
    return state == PrinterConnection::State::closed || state == PrinterConnection::State::failed;
}

} // namespace

QCoro::Task<WaitEnd> waitOn(PrinterConnection* connection, PrintTimers* timers,
                            std::chrono::milliseconds limit, std::function<bool()> ready) {
    // Both pointers are borrowed, so the caller keeps the connection and the timers alive until
    // the task finishes.
    platform::Wakeup wakeup;
    QObject::connect(connection, &PrinterConnection::changed, &wakeup, &platform::Wakeup::wake);
    Deadline deadline(*timers, limit, wakeup);
    for (;;) {
        // The order matters: for closeWithin, closed is both ready and ended, and asking `ready`
        // first makes a clean close count as success.
        if (ready())
            co_return WaitEnd::ready;
        if (connectionEnded(*connection))
            co_return WaitEnd::ended;
        if (deadline.passed())
            co_return WaitEnd::timedOut;
        co_await wakeup.wait();
    }
}

QCoro::Task<bool> openWithin(PrinterConnection* connection, PrintTimers* timers, QString host, quint16 port,
                             std::chrono::milliseconds limit) {
    connection->open(host, port);
    std::function<bool()> isOpen = [connection] {
        return connection->state() == PrinterConnection::State::open;
    };
    // open() may change the state before waitOn is listening; nothing is missed, because the state
    // is checked before the first wait.
    const WaitEnd end = co_await waitOn(connection, timers, limit, isOpen);
    if (end == WaitEnd::ready)
        co_return true;
    connection->abort();
    co_return false;
}

QCoro::Task<bool> closeWithin(PrinterConnection* connection, PrintTimers* timers,
                              std::chrono::milliseconds limit) {
    connection->close();
    std::function<bool()> isClosed = [connection] {
        return connection->state() == PrinterConnection::State::closed;
    };
    const WaitEnd end = co_await waitOn(connection, timers, limit, isClosed);
    if (end == WaitEnd::ready)
        co_return true;
    connection->abort();
    co_return false;
}

} // namespace brenvik::connection_waits
