#pragma once

#include <QObject>

namespace platform {

// A cancellation flag an operation can watch. The caller keeps the source and calls cancel(); operations
// that accept one stop their outside work (abort the reply, drop the connection) and throw
// CancelledError. Cancelling twice is harmless.
class CancelSource : public QObject {
    Q_OBJECT
public:
    explicit CancelSource(QObject* parent = nullptr)
        : QObject(parent) {}

    bool isCancelled() const { return _cancelled; }
    void cancel() {
        if (_cancelled)
            return;
        _cancelled = true;
        emit cancelled();
    }

signals:
    void cancelled();

private:
    bool _cancelled = false;
};

} // namespace platform
