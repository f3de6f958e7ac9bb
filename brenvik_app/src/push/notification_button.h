#pragma once

#include "brenvik_app/src/cloud/ui/session_view.h"

#include <QCoroTask>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace brenvik {

class NotificationPrompts;

// The settings row that asks for notification permission on this device. Where the push client did not
// start the row says so instead of offering a request that could only fail.
class NotificationButtonState : public SessionView {
    Q_OBJECT
    QML_NAMED_ELEMENT(NotificationButtonState)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool unavailable READ unavailable NOTIFY changed)
    Q_PROPERTY(bool canEnable READ canEnable NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(QString buttonLabel READ buttonLabel NOTIFY changed)

public:
    explicit NotificationButtonState(QObject* parent = nullptr);
    ~NotificationButtonState() override;

    bool busy() const { return _busy; }
    bool unavailable() const;
    bool canEnable() const { return !_busy && !unavailable(); }
    QString title() const;
    QString subtitle() const;
    QString buttonLabel() const;

    // Replaces the push service (tests).
    void setPrompts(std::shared_ptr<NotificationPrompts> prompts);

    Q_INVOKABLE void enable();
    // The same, finished when the request and its message are.
    QCoro::Task<void> _enable();

signals:
    // A short message for the person.
    void message(const QString& text);

private:
    QString word(const QString& english) const;

    std::shared_ptr<NotificationPrompts> _prompts;
    QMetaObject::Connection _promptsChanges{};
    bool _busy = false;
};

} // namespace brenvik
