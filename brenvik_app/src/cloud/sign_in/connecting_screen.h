#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace brenvik {

class CloudSession;
class RemoteModel;

// The screen shown while a chosen business opens: its name, how the engine link stands and a way to sign
// out. It follows the session (the workspace's name) and the engine model (its link status) as they change.
class ConnectingScreenState : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(ConnectingScreenState)
    Q_PROPERTY(QObject* session READ sessionObject WRITE setSessionObject NOTIFY changed)
    // The engine model above the page; only the remote one reports how its link stands.
    Q_PROPERTY(QObject* model READ modelObject WRITE setModelObject NOTIFY changed)
    // "en" or "fa".
    Q_PROPERTY(QString locale READ locale WRITE setLocale NOTIFY changed)
    // The business's engine has not answered in time (the root view tells): the status says so.
    Q_PROPERTY(bool silent READ silent WRITE setSilent NOTIFY changed)
    // "Opening " + the workspace's name + "…".
    Q_PROPERTY(QString heading READ heading NOTIFY changed)
    Q_PROPERTY(QString status READ status NOTIFY changed)
    Q_PROPERTY(QString signOutLabel READ signOutLabel NOTIFY changed)
    Q_PROPERTY(QString tryAgainLabel READ tryAgainLabel NOTIFY changed)

public:
    explicit ConnectingScreenState(QObject* parent = nullptr);
    ~ConnectingScreenState() override;

    QObject* sessionObject() const;
    void setSessionObject(QObject* session);
    QObject* modelObject() const { return _model.data(); }
    void setModelObject(QObject* model);
    const QString& locale() const { return _locale; }
    void setLocale(const QString& locale);
    bool silent() const { return _silent; }
    void setSilent(bool silent);

    QString heading() const;
    QString status() const;
    QString signOutLabel() const;
    QString tryAgainLabel() const;

    Q_INVOKABLE void signOut();

signals:
    void changed();

private:
    // Connects `connection` to the notices of `source`, or leaves it unset without one.
    void follow(QMetaObject::Connection& connection, QObject* source);

    QPointer<CloudSession> _session{};
    QMetaObject::Connection _sessionConnection{};
    QPointer<QObject> _model{};
    QMetaObject::Connection _modelConnection{};
    QString _locale = QStringLiteral("en");
    bool _silent = false;
};

} // namespace brenvik
