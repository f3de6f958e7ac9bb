#pragma once

#include "brenvik_app/src/cloud/ui/session_view.h"

#include <QCoroTask>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace brenvik {

class NotificationPrompts;

// The card that asks to let calls and orders ring this device while notification permission is missing.
// It shows only once the permission was read and found not granted; where the region offers no push, the
// push client did not start or the permission cannot be read, it stays hidden.
class RingThisPhoneCardState : public SessionView {
    Q_OBJECT
    QML_NAMED_ELEMENT(RingThisPhoneCardState)
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(QString buttonLabel READ buttonLabel NOTIFY changed)

public:
    explicit RingThisPhoneCardState(QObject* parent = nullptr);
    ~RingThisPhoneCardState() override;

    bool shown() const;
    bool busy() const { return _busy; }
    QString title() const;
    QString text() const;
    QString buttonLabel() const;

    // Replaces the push service (tests); the permission is read again.
    void setPrompts(std::shared_ptr<NotificationPrompts> prompts);

    // Reads the permission (once on construction and after setPrompts).
    Q_INVOKABLE void check();
    QCoro::Task<void> _check();
    Q_INVOKABLE void turnOn();
    QCoro::Task<void> _turnOn();

signals:
    // A short message for the person.
    void message(const QString& text);

private:
    QString word(const QString& english) const;

    std::shared_ptr<NotificationPrompts> _prompts;
    QMetaObject::Connection _promptsChanges{};
    // None while the permission is being read.
    std::optional<bool> _allowed{};
    // Which reading is the current one: a newer one (after setPrompts) makes an older answer stale.
    int _checks = 0;
    bool _busy = false;
};

} // namespace brenvik
