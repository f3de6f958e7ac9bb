#pragma once

#include "brenvik_app/src/cloud/account/credentials/credential_calls.h"
#include "brenvik_app/src/cloud/account/credentials/fresh_check.h"
#include "brenvik_app/src/cloud/business_requests.h"
#include "brenvik_app/src/cloud/ui/session_view.h"

#include <QCoroTask>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace brenvik {

class CloudSession;

// The line that tells where a pending change of the sign-in address stands, in the wording ("en", "fa",
// "faDigits"): waiting for its date (with or without one), or waiting for the confirmation links.
QString emailChangeStatusLine(const EmailChange& change, const QString& wording);

// The account page's e-mail change panel: the pending change with its status and "Cancel the change", or
// "Change my email…", which asks the new address and a fresh identity check before it starts one. It loads
// once when it first has a session, and again only on "Try again".
class ChangeEmailPanelModel : public SessionView {
    Q_OBJECT
    QML_ELEMENT
    // Where the dialogs open and the snack bars show (the view).
    Q_PROPERTY(QQuickItem* page READ page WRITE setPage NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool updating READ updating NOTIFY changed)
    Q_PROPERTY(bool starting READ starting NOTIFY changed)
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool hasError READ hasError NOTIFY changed)
    Q_PROPERTY(bool hasChange READ hasChange NOTIFY changed)
    Q_PROPERTY(bool showChange READ showChange NOTIFY changed)
    Q_PROPERTY(bool showStart READ showStart NOTIFY changed)
    // Neither a request nor the start dialogs run.
    Q_PROPERTY(bool actionsEnabled READ actionsEnabled NOTIFY changed)
    Q_PROPERTY(bool retryEnabled READ retryEnabled NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString signInLine READ signInLine NOTIFY changed)
    Q_PROPERTY(QString loadingText READ loadingText NOTIFY changed)
    Q_PROPERTY(QString updatingText READ updatingText NOTIFY changed)
    Q_PROPERTY(QString retryLabel READ retryLabel NOTIFY changed)
    Q_PROPERTY(QString statusLine READ statusLine NOTIFY changed)
    Q_PROPERTY(QString cancelLabel READ cancelLabel NOTIFY changed)
    Q_PROPERTY(QString startLabel READ startLabel NOTIFY changed)
    Q_PROPERTY(QString shownWording READ shownWording NOTIFY changed)

public:
    explicit ChangeEmailPanelModel(QObject* parent = nullptr);

    QQuickItem* page() const { return _page; }
    void setPage(QQuickItem* page);
    bool loading() const { return _loading; }
    bool updating() const { return _updating; }
    bool starting() const { return _starting; }
    bool loaded() const { return _loaded; }
    QString error() const { return _error.value_or(QString()); }
    bool hasError() const { return _error.has_value(); }
    bool hasChange() const { return _change.has_value(); }
    const std::optional<EmailChange>& change() const { return _change; }
    bool showChange() const { return _loaded && _change.has_value(); }
    bool showStart() const { return _loaded && !_error && !_change; }
    bool actionsEnabled() const { return !_updating && !_loading && !_starting; }
    bool retryEnabled() const { return !_loading && !_updating; }
    QString title() const;
    QString signInLine() const;
    QString loadingText() const;
    QString updatingText() const;
    QString retryLabel() const;
    QString statusLine() const;
    QString cancelLabel() const;
    QString startLabel() const;
    QString shownWording() const;

    Q_INVOKABLE void load();
    Q_INVOKABLE void start();
    Q_INVOKABLE void cancel();

    // Where the identity re-check signs in again; empty: the system browser.
    OAuthWindowMaker oauthWindows{};

signals:
    void loadEnded();
    void startEnded();
    void cancelEnded();

protected:
    void sessionSet() override;

private:
    QString text(const char* key) const;
    std::function<void(QString)> snackShower();
    QCoro::Task<void> runLoad(QPointer<CloudSession> session);
    QCoro::Task<void> runStart(QPointer<CloudSession> session);
    QCoro::Task<void> startSteps(QPointer<CloudSession> session);
    QCoro::Task<void> runCancel(QPointer<CloudSession> session);

    QPointer<QQuickItem> _page{};
    std::optional<EmailChange> _change{};
    bool _loaded = false;
    bool _loadStarted = false;
    bool _loading = false;
    bool _updating = false;
    bool _starting = false;
    std::optional<QString> _error{};
    PanelSnacks _snacks{};
};

} // namespace brenvik
