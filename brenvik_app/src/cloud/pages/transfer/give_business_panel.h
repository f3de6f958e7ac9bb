#pragma once

#include "brenvik_app/src/cloud/pages/transfer/transfer_requests.h"
#include "brenvik_app/src/cloud/ui/session_view.h"

#include <QCoroTask>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace brenvik {

class CloudSession;

// The owner's panel for handing the current business to a new owner: the running transfer with its status
// and "Cancel the transfer", or the start, which asks the new owner's address and an identity re-check before
// it sends anything. Shown to the owner only; it loads when it first has a session, after its own actions and
// on "Try again".
class GiveBusinessPanelState : public SessionView {
    Q_OBJECT
    QML_ELEMENT
    // Where the dialogs open and the snack bars show (the view).
    Q_PROPERTY(QQuickItem* page READ page WRITE setPage NOTIFY changed)
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool updating READ updating NOTIFY changed)
    Q_PROPERTY(bool starting READ starting NOTIFY changed)
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool hasError READ hasError NOTIFY changed)
    Q_PROPERTY(bool hasTransfer READ hasTransfer NOTIFY changed)
    Q_PROPERTY(QString chipText READ chipText NOTIFY changed)
    Q_PROPERTY(QString toLine READ toLine NOTIFY changed)
    Q_PROPERTY(QString transferLine READ transferLine NOTIFY changed)
    Q_PROPERTY(bool cancelEnabled READ cancelEnabled NOTIFY changed)
    Q_PROPERTY(bool showStart READ showStart NOTIFY changed)
    Q_PROPERTY(bool showCannot READ showCannot NOTIFY changed)
    Q_PROPERTY(QStringList blocked READ blocked NOTIFY changed)
    Q_PROPERTY(bool startEnabled READ startEnabled NOTIFY changed)
    Q_PROPERTY(bool retryEnabled READ retryEnabled NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString intro READ intro NOTIFY changed)
    Q_PROPERTY(QString progressText READ progressText NOTIFY changed)
    Q_PROPERTY(QString retryLabel READ retryLabel NOTIFY changed)
    Q_PROPERTY(QString cancelLabel READ cancelLabel NOTIFY changed)
    Q_PROPERTY(QString cannotText READ cannotText NOTIFY changed)
    Q_PROPERTY(QString startLabel READ startLabel NOTIFY changed)
    Q_PROPERTY(QString shownWording READ shownWording NOTIFY changed)

public:
    explicit GiveBusinessPanelState(QObject* parent = nullptr);

    QQuickItem* page() const { return _page; }
    void setPage(QQuickItem* page);
    // The current workspace's role is "owner".
    bool shown() const;
    bool loading() const { return _loading; }
    bool updating() const { return _updating; }
    bool starting() const { return _starting; }
    bool loaded() const { return _view.has_value(); }
    const std::optional<TransferView>& view() const { return _view; }
    QString error() const { return _error.value_or(QString()); }
    bool hasError() const { return _error.has_value(); }
    bool hasTransfer() const { return _view && _view->transfer; }
    QString chipText() const;
    QString toLine() const;
    QString transferLine() const;
    bool cancelEnabled() const { return !_loading && !_updating && !_starting; }
    bool showStart() const { return loaded() && !hasTransfer(); }
    bool showCannot() const { return showStart() && !_view->canStart && _view->blocked.isEmpty(); }
    QStringList blocked() const { return showStart() ? _view->blocked : QStringList(); }
    bool startEnabled() const;
    bool retryEnabled() const { return !_loading && !_updating; }
    QString title() const;
    QString intro() const;
    QString progressText() const;
    QString retryLabel() const;
    QString cancelLabel() const;
    QString cannotText() const;
    QString startLabel() const;
    QString shownWording() const;

    Q_INVOKABLE void load();
    Q_INVOKABLE void start();
    Q_INVOKABLE void cancel();

signals:
    void loadEnded();
    void startEnded();
    void cancelEnded();

protected:
    void sessionSet() override;

private:
    QString text(const char* key) const;
    void showSnack(const QString& message);
    // The message of a failed action: the refusal's own, else the generic sentence (logged once by kind).
    QCoro::Task<void> runLoad(QPointer<CloudSession> session, QString tenantId);
    QCoro::Task<void> runStart(QPointer<CloudSession> session, QString tenantId);
    QCoro::Task<void> startSteps(QPointer<CloudSession> session, QString tenantId);
    QCoro::Task<void> runCancel(QPointer<CloudSession> session, QString tenantId);

    QPointer<QQuickItem> _page{};
    std::optional<TransferView> _view{};
    bool _loadStarted = false;
    bool _loading = false;
    bool _updating = false;
    bool _starting = false;
    std::optional<QString> _error{};
    QPointer<QObject> _snack{};
};

} // namespace brenvik
