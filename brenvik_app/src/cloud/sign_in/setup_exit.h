#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace brenvik {

class CloudSession;

// The bar of ways out above the business set-up: sign out, switch account (which signs out exactly the same
// way) and continue later, which saves the set-up's progress and covers it with a card that resumes it. The
// set-up underneath stays alive while covered, so whatever was typed is still there after "Resume".
class SetupExitState : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(SetupExitState)
    // Its sign-out is the default way out.
    Q_PROPERTY(QObject* session READ sessionObject WRITE setSessionObject NOTIFY changed)
    // "en" or "fa".
    Q_PROPERTY(QString locale READ locale WRITE setLocale NOTIFY changed)
    // Empty: "Finish setting up your business".
    Q_PROPERTY(QString pausedTitle READ pausedTitle WRITE setPausedTitle NOTIFY changed)
    Q_PROPERTY(bool paused READ paused NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
    Q_PROPERTY(bool signingOut READ signingOut NOTIFY changed)
    // Empty: none.
    Q_PROPERTY(QString error READ errorText NOTIFY changed)
    Q_PROPERTY(QString laterLabel READ laterLabel NOTIFY changed)
    Q_PROPERTY(QString cardTitle READ cardTitle NOTIFY changed)
    // The fixed labels by name ("signOut", "switchAccount", "resume"), so a change of wording reaches every
    // binding.
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)

public:
    explicit SetupExitState(QObject* parent = nullptr);

    CloudSession* session() const; // out of line: the cast needs the whole session class
    void setSession(CloudSession* session);
    const QString& locale() const { return _locale; }
    void setLocale(const QString& locale);
    const QString& pausedTitle() const { return _pausedTitle; }
    void setPausedTitle(const QString& title);
    bool paused() const { return _paused; }
    bool saving() const { return _saving; }
    bool signingOut() const { return _signingOut; }
    const std::optional<QString>& error() const { return _error; }
    QString errorText() const { return _error.value_or(QString()); }
    QString laterLabel() const;
    QString cardTitle() const;
    Q_INVOKABLE QString word(const QString& name) const;
    QVariantMap words() const;

    // "Sign out" and "Switch account": the one sign-out.
    Q_INVOKABLE void signOut();
    Q_INVOKABLE void switchAccount();
    // "Continue later".
    Q_INVOKABLE void pause();
    // "Resume": the set-up shows again as it was left.
    Q_INVOKABLE void resume();

    // Signs out; the session's sign-out unless replaced.
    std::function<QCoro::Task<void>()> onSignOut{};
    // Saves the set-up for later; unset: "Continue later" pauses at once.
    std::function<QCoro::Task<void>()> onPause{};

    QCoro::Task<void> _pause();
    QCoro::Task<void> _signOut();

Q_SIGNALS:
    void changed();
    // Paused: the view takes the keyboard focus away from the covered set-up.
    void releaseFocus();

private:
    QObject* sessionObject() const;
    void setSessionObject(QObject* session);

    QPointer<CloudSession> _session{};
    QString _locale = QStringLiteral("en");
    QString _pausedTitle{};
    bool _paused = false;
    bool _saving = false;
    bool _signingOut = false;
    std::optional<QString> _error{};
};

} // namespace brenvik
