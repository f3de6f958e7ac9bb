#pragma once

#include "brenvik_app/src/cloud/auth.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace brenvik {

class CloudSession;
class DeviceSignIn;

// What the device sign-in offer, setting and button share: the token keeper whose device sign-in they
// show (given directly, or the one of the session they follow, with the loaded account's id), the
// wording, and a redraw whenever the device sign-in changes. A view is "shown" until it is disposed or
// destroyed: work that ends later changes nothing.
class DeviceSignInView : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ANONYMOUS
    // The CloudSession followed.
    Q_PROPERTY(QObject* session READ sessionObject WRITE setSessionObject NOTIFY changed)
    // "en" or "fa".
    Q_PROPERTY(QString locale READ locale WRITE setLocale NOTIFY changed)
    // The explanation line, or the failure in its place.
    Q_PROPERTY(QString line READ line NOTIFY changed)
    // Empty: none.
    Q_PROPERTY(QString error READ errorText NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)

public:
    explicit DeviceSignInView(QObject* parent = nullptr);
    ~DeviceSignInView() override;

    void classBegin() override {}
    // The view is built: its first run.
    void componentComplete() override;

    QObject* sessionObject() const;
    void setSessionObject(QObject* session);
    // Without a session: the keeper and the account directly.
    void setAuth(Auth* auth);
    void setAccountId(std::optional<QString> accountId);
    Auth* auth() const { return _auth.data(); }
    // Null without a keeper.
    DeviceSignIn* deviceSignIn() const;
    const std::optional<QString>& accountId() const { return _accountId; }
    const QString& locale() const { return _locale; }
    void setLocale(const QString& locale);
    bool started() const { return _started; }
    // Shown until disposed (or destroyed).
    bool shown() const { return !_disposed; }
    bool busy() const { return _busy; }
    const std::optional<QString>& error() const { return _error; }
    QString errorText() const { return _error.value_or(QString()); }
    QString line() const;

    // A fixed text in the current wording.
    Q_INVOKABLE QString word(const QString& name) const;
    // The view is gone: nothing that ends later changes it.
    Q_INVOKABLE void dispose();

Q_SIGNALS:
    void changed();

protected:
    void notify() { Q_EMIT changed(); }
    // The start of a request: busy, the failure cleared, redrawn.
    void startRequest() {
        _busy = true;
        _error.reset();
        notify();
    }
    void setError(std::optional<QString> error) { _error = std::move(error); }
    // The end of a request: the one failure sentence in place when it failed, busy cleared, redrawn.
    void settle(bool failed);

    // The first run, once the view is built.
    virtual void begin() {}
    // The account id changed after the start.
    virtual void accountChanged() {}
    // A new session (or none) is followed: the view takes what it needs of it.
    virtual void sessionFollowed(CloudSession*) {}
    // Once, at dispose (or destruction), while the keeper is still known.
    virtual void disposing() {}

private:
    void followSession();
    void watchDeviceSignIn();

    QPointer<CloudSession> _session{};
    QMetaObject::Connection _sessionConnection{};
    QPointer<Auth> _auth{};
    QMetaObject::Connection _deviceConnection{};
    std::optional<QString> _accountId{};
    QString _locale = QStringLiteral("en");
    bool _started = false;
    bool _disposed = false;
    bool _busy = false;
    std::optional<QString> _error{};
};

} // namespace brenvik
