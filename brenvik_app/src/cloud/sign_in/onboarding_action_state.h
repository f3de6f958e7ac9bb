#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <exception>
#include <functional>
#include <optional>

namespace brenvik {

class CloudSession;

// A failed action of an onboarding screen in the screen's wording: the service's message, else the one retry
// sentence, which the Persian wording words itself.
QString onboardingFailureIn(const std::exception_ptr& failure, const QString& locale);

// What the terms screen and the referral landing share: the session they watch (every change of it is a
// change of theirs), their wording, and one session action at a time with a busy flag and an error line.
class OnboardingActionState : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QObject* session READ sessionObject WRITE setSessionObject NOTIFY changed)
    // "en" or "fa".
    Q_PROPERTY(QString locale READ locale WRITE setLocale NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    // Empty: none.
    Q_PROPERTY(QString error READ errorText NOTIFY changed)

public:
    explicit OnboardingActionState(QObject* parent = nullptr);

    CloudSession* session() const { return _session; }
    void setSession(CloudSession* session);
    const QString& locale() const { return _locale; }
    void setLocale(const QString& locale);
    bool busy() const { return _busy; }
    const std::optional<QString>& error() const { return _error; }
    QString errorText() const { return _error.value_or(QString()); }

Q_SIGNALS:
    void changed();

protected:
    // Runs `action` on the session unless one runs: busy meanwhile, its failure worded into the error line.
    // `starting` runs once busy is set, `ending` once the action ended, both only while the state lives.
    QCoro::Task<void> runBusy(std::function<QCoro::Task<void>(CloudSession&)> action,
                              std::function<void()> starting = {}, std::function<void()> ending = {});
    // Marks the state busy without an action (a question is open); notifies.
    void setBusy(bool busy);

private:
    QObject* sessionObject() const;
    void setSessionObject(QObject* session);

    QPointer<CloudSession> _session{};
    QString _locale = QStringLiteral("en");
    bool _busy = false;
    std::optional<QString> _error{};
};

} // namespace brenvik
