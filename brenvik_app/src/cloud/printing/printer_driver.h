#pragma once

#include "brenvik_app/src/cloud/printing/found_printer.h"
#include "harlune_model/print/printer_link.h"

#include <QByteArray>
#include <QCoroTask>
#include <QObject>

#include <chrono>
#include <functional>
#include <memory>

namespace brenvik {

// The printers one search finds, as they are heard. A search ends by itself (ended() once, after every
// printer and problem); a problem that stops one half of a search arrives as problem() with the
// PrinterProblem's sentence, and the search may go on. Destroying the object cancels the search.
class PrinterSearchStream : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    bool hasEnded() const { return _ended; }

    // For the drivers: found() and problem() are dropped once the stream has ended.
    void add(const FoundPrinter& printer) {
        if (!_ended)
            emit found(printer);
    }
    void fail(const QString& message) {
        if (!_ended)
            emit problem(message);
    }
    void end() {
        if (_ended)
            return;
        _ended = true;
        emit ended();
    }

signals:
    void found(const brenvik::FoundPrinter& printer);
    void problem(const QString& message);
    void ended();

private:
    bool _ended = false;
};

// One way this device reaches receipt printers.
class PrinterDriver {
public:
    virtual ~PrinterDriver() = default;

    virtual harlune::PrinterLink link() const = 0;
    // Starts a search that ends by itself within about the time-out.
    virtual std::unique_ptr<PrinterSearchStream> search(std::chrono::milliseconds timeout) = 0;
    // Sends a complete printer byte stream; completes once the bytes are out and the connection is
    // closed; fails with PrinterProblem.
    virtual QCoro::Task<void> print(QString address, QByteArray bytes) = 0;
    // print() for a job that must come out exactly once: `sending` runs just before the first byte can
    // leave this device, and the task completes only once the printer has confirmed the whole job (or,
    // for a printer that answers no status requests, once the bytes are flushed and the connection
    // closed cleanly). A PrinterProblem says whether the printer may have got any of it. This default
    // has nothing to ask the printer: it counts the bytes as sent from the start.
    virtual QCoro::Task<void> deliver(QString address, QByteArray bytes, std::function<void()> sending);
};

} // namespace brenvik
