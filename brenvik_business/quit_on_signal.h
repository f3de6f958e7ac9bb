#pragma once

#include <QObject>

class QSocketNotifier;

namespace brenvik {

/**
 * @brief Turns SIGINT and SIGTERM into a signal on the event loop, so the program can close its window
 * and end the normal way (exit code 0) instead of being cut off.
 */
class QuitOnSignal : public QObject {
    Q_OBJECT
public:
    explicit QuitOnSignal(QObject* parent = nullptr);
    ~QuitOnSignal() override;

Q_SIGNALS:
    void requested();

private:
    QSocketNotifier* _notifier{nullptr};
};

} // namespace brenvik
