#pragma once

#include "brenvik_app/src/cloud/email_link.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace brenvik {

class ControlApi;

// What the app opens the e-mail link screen with.
struct EmailLinkScreenSetup {
    EmailLink link{};
    // A client for the business app, shared with the requests under way (they may outlive the screen).
    std::shared_ptr<ControlApi> api{};
    // Hands control back to the app.
    std::function<void()> onDone{};
    // Signs out, then does what onDone does.
    std::function<void()> onSignOut{};
    // Tells the platform's navigation the current route in place of the current entry; unset where the
    // platform keeps no address.
    std::function<void(QString route)> reportRoute{};
};

// The screen that completes the e-mail links that need the person: confirming an address, confirming a
// sign-in by link and choosing a new password. The passwords are never properties: the inputs hand them over
// through setNewPassword and setRepeat, and empty themselves on passwordsCleared.
class EmailLinkScreenState : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(EmailLinkScreenState)
    // The application root's state; the installed binding reads the link and the rest from it.
    Q_PROPERTY(QObject* appState READ appState WRITE setAppState NOTIFY appStateChanged)
    // "en" or "fa".
    Q_PROPERTY(QString locale READ locale WRITE setLocale NOTIFY changed)
    // "signIn", "verify", "reset", ...; empty before a link arrived.
    Q_PROPERTY(QString kind READ kindName NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool done READ done NOTIFY changed)
    Q_PROPERTY(bool alreadyVerified READ alreadyVerified NOTIFY changed)
    // Empty: none.
    Q_PROPERTY(QString error READ errorText NOTIFY changed)
    // What the view shows, decided here.
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(bool askPasswords READ askPasswords NOTIFY changed)
    Q_PROPERTY(bool showLater READ showLater NOTIFY changed)
    // The filled button's label; done: "Continue".
    Q_PROPERTY(QString actionLabel READ actionLabel NOTIFY changed)
    // The muted line above "Continue"; empty until done.
    Q_PROPERTY(QString doneText READ doneText NOTIFY changed)
    // onDone waits for the first frame.
    Q_PROPERTY(bool donePending READ donePending NOTIFY changed)
    // The fixed labels by name ("newPassword", "again", "later", "signOut", "loading"), so a change of
    // wording reaches every binding.
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)

public:
    // Reads what the screen needs from the root's state; none when it is not one.
    using AppBinding = std::function<std::optional<EmailLinkScreenSetup>(QObject* appState)>;

    explicit EmailLinkScreenState(QObject* parent = nullptr);
    ~EmailLinkScreenState() override;

    // Installed once at start-up by the code that knows the root's state.
    static void setAppBinding(AppBinding binding);

    // Opens the screen on `setup`: reports the route "/" and hands an OAuth or browser return, or an error
    // return, straight to the session (then onDone after the first frame). Only the first call counts.
    void start(EmailLinkScreenSetup setup);

    QObject* appState() const { return _appState.data(); }
    void setAppState(QObject* appState);
    const QString& locale() const { return _locale; }
    void setLocale(const QString& locale);
    const std::optional<EmailLink>& link() const { return _link; }
    QString kindName() const;
    bool busy() const { return _busy; }
    bool done() const { return _done; }
    bool alreadyVerified() const { return _alreadyVerified; }
    const std::optional<QString>& error() const { return _error; }
    QString errorText() const { return _error.value_or(QString()); }
    QString title() const;
    bool askPasswords() const;
    bool showLater() const { return !_done; }
    QString actionLabel() const;
    QString doneText() const;
    // onDone waits for the first frame.
    bool donePending() const { return _doneAfterFrame; }

    Q_INVOKABLE QString word(const QString& name) const;
    QVariantMap words() const;
    // The filled button: saves the password, confirms the sign-in or the address, or, once done, continues.
    Q_INVOKABLE void act();
    // Submitting either password input.
    Q_INVOKABLE void submitPasswords();
    // "Continue later" and "Continue".
    Q_INVOKABLE void finish();
    Q_INVOKABLE void signOut();
    // Write-only: the inputs hand over their text on every change.
    Q_INVOKABLE void setNewPassword(const QString& text);
    Q_INVOKABLE void setRepeat(const QString& text);
    // The view drew its first frame.
    Q_INVOKABLE void frameShown();

    // One request of the screen: busy meanwhile, done on success, the failure's words otherwise.
    QCoro::Task<void> _run(std::function<QCoro::Task<void>()> request);
    QCoro::Task<void> _verify();
    void _signIn();
    QCoro::Task<void> _setPassword();

Q_SIGNALS:
    void changed();
    void appStateChanged();
    // The typed passwords were wiped: the inputs empty themselves.
    void passwordsCleared();

private:
    static QCoro::Task<void> verifyInto(std::shared_ptr<ControlApi> api, QString token,
                                        QPointer<EmailLinkScreenState> self);
    void notify();
    void wipePasswords();
    // onDone or onSignOut, whichever comes first; the screen ends with it.
    void end(const std::function<void()>& action);

    QPointer<QObject> _appState{};
    QString _locale = QStringLiteral("en");
    std::optional<EmailLink> _link{};
    std::shared_ptr<ControlApi> _api{};
    std::function<void()> _onDone{};
    std::function<void()> _onSignOut{};
    bool _busy = false;
    bool _done = false;
    bool _alreadyVerified = false;
    std::optional<QString> _error{};
    QString _newPassword{};
    QString _repeat{};
    bool _doneAfterFrame = false;
    bool _ended = false;
};

} // namespace brenvik
