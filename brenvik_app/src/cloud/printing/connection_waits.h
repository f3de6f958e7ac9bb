#pragma once

#include "brenvik_app/src/cloud/printing/print_timers.h"
#include "brenvik_app/src/cloud/printing/printer_connection.h"

#include <QCoroTask>

#include <chrono>
#include <functional>

namespace brenvik::connection_waits {

enum class WaitEnd { ready, ended, timedOut };

// Waits until `ready` holds, the connection has ended (closed or failed) or `limit` has passed. `ready`
// is asked first after every change of the connection, so it may read what arrived.
QCoro::Task<WaitEnd> waitOn(PrinterConnection* connection, PrintTimers* timers,
                            std::chrono::milliseconds limit, std::function<bool()> ready);

// Opens the connection within `limit`; false (and the connection dropped) when it did not open.
QCoro::Task<bool> openWithin(PrinterConnection* connection, PrintTimers* timers, QString host, quint16 port,
                             std::chrono::milliseconds limit);

// Closes in order within `limit`, else drops the connection; true when it closed cleanly.
QCoro::Task<bool> closeWithin(PrinterConnection* connection, PrintTimers* timers,
                              std::chrono::milliseconds limit);

} // namespace brenvik::connection_waits
