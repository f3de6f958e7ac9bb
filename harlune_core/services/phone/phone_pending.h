#pragma once

#include <QCoroSignal>
#include <QCoroTask>
#include <QObject>
#include <QString>

#include <exception>
#include <memory>

namespace harlune {

// One piece of work of the phone service that others wait on: a Twilio set-up that the next one waits
// for, or an outbound trunk being created that a second caller shares. Finished once; any number of
// coroutines may wait.
class PhonePending : public QObject {
    Q_OBJECT
public:
    bool finished() const { return _finished; }
    // What the work produced (a trunk id), or its failure.
    const QString& value() const { return _value; }
    std::exception_ptr error() const { return _error; }

    void succeed(QString value = {}) {
        _value = std::move(value);
        finish();
    }
    void fail(std::exception_ptr error) {
        _error = std::move(error);
        finish();
    }

    // Returns once finished (at once when it already is).
    static QCoro::Task<void> wait(std::shared_ptr<PhonePending> pending) {
        if (!pending->_finished)
            co_await qCoro(pending.get(), &PhonePending::done);
    }

signals:
    void done();

private:
    void finish() {
        _finished = true;
        emit done();
    }

    bool _finished = false;
    QString _value;
    std::exception_ptr _error;
};

} // namespace harlune
