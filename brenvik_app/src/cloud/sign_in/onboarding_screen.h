#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <exception>
#include <functional>

namespace brenvik {

class CloudSession;

// A failed action of an onboarding screen in the screen's wording: the service's message, else the one retry
// sentence, which the Persian wording words itself.
QString onboardingFailureIn(const std::exception_ptr& failure, const QString& locale);

// A stage screen between signing in and the ready business: it watches the session and rebuilds on every
// change, shows the session's message and runs one action at a time (busy meanwhile, so a second press is
// dropped). The last failure's sentence stays in `failure` until the next action begins, for a screen that
// shows it as an error line; failed() hands it to a page that shows it in its snack bar.
class OnboardingScreen : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QObject* session READ sessionObject WRITE setSessionObject NOTIFY sessionChanged)
    // The application's language ("en" or "fa").
    Q_PROPERTY(QString locale READ locale WRITE setLocale NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    // The session's message; empty: none.
    Q_PROPERTY(QString message READ message NOTIFY changed)
    // The sentence of the last failed action; empty: none since the last action began.
    Q_PROPERTY(QString failure READ failure NOTIFY changed)

public:
    explicit OnboardingScreen(QObject* parent = nullptr);

    QObject* sessionObject() const;
    void setSessionObject(QObject* session);
    CloudSession* session() const; // out of line: the cast needs the whole session class
    void setSession(CloudSession* session);
    const QString& locale() const { return _locale; }
    void setLocale(const QString& locale);
    bool busy() const { return _busy; }
    QString message() const;
    const QString& failure() const { return _failure; }

    // One sign-out at a time, beside whatever action runs.
    Q_INVOKABLE virtual void signOut();

Q_SIGNALS:
    void changed();
    void sessionChanged();
    // An action failed; `text` is what the snack bar shows.
    void failed(const QString& text);

protected:
    // Re-reads what the screen shows from the session; called on every change of the session.
    virtual void rebuild() {}
    void notify() { Q_EMIT changed(); }
    // Marks the screen busy without an action (a question is open); notifies.
    void setBusy(bool busy);
    // Starts `action` with busy set, unless an action runs already (then `action` is not called).
    void runBusy(std::function<QCoro::Task<void>()> action);
    // runBusy of one session operation; nothing once the session is gone.
    void runOnSession(std::function<QCoro::Task<void>(CloudSession&)> step);
    // The bodies of runBusy and runOnSession, for a caller that awaits the end.
    QCoro::Task<void> _runBusy(std::function<QCoro::Task<void>()> action);
    QCoro::Task<void> _runOnSession(std::function<QCoro::Task<void>(CloudSession&)> step);

private:
    void sessionChangedState();
    void showFailure(const std::exception_ptr& failure);
    QCoro::Task<void> _signOut(QPointer<CloudSession> session);

    QPointer<CloudSession> _session{};
    QMetaObject::Connection _watch{};
    QString _locale = QStringLiteral("en");
    bool _busy = false;
    bool _leaving = false;
    QString _failure{};
};

} // namespace brenvik
