#pragma once

#include "brenvik_app/src/cloud/business/partner/partner_api.h"
#include "brenvik_app/src/cloud/business/settings/setting_section.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace brenvik {

// The result of the service's check that the person onboarding the business really runs it, with its
// warnings, the phone number the person verified and a way to run the check again. A first read that fails
// shows its error with "Try again": hidden, the person could not tell the check from one that does not apply.
class OwnershipPanelState : public SettingSection {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool canManage READ canManage WRITE setCanManage NOTIFY changed)
    // A view whose "enabled" is true, or a failed first read.
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    // An enabled view to show.
    Q_PROPERTY(bool hasView READ hasView NOTIFY changed)
    Q_PROPERTY(bool confirmed READ confirmed NOTIFY changed)
    // "confirmed", "warnings" or "none".
    Q_PROPERTY(QString heading READ heading NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString line READ line NOTIFY changed)
    // "Phone verified: " and the number; empty without a verified number.
    Q_PROPERTY(QString phoneLine READ phoneLine NOTIFY changed)
    Q_PROPERTY(QString phoneNote READ phoneNote NOTIFY changed)
    // Each warning after "• ".
    Q_PROPERTY(QStringList warnings READ warnings NOTIFY changed)
    // Each note after "• "; none once confirmed.
    Q_PROPERTY(QStringList notes READ notes NOTIFY changed)
    // The reassurance under the warnings; empty without warnings.
    Q_PROPERTY(QString warningOnly READ warningOnly NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool showRecheck READ showRecheck NOTIFY changed)
    Q_PROPERTY(QString recheckLabel READ recheckLabel NOTIFY changed)
    // The first read failed: its error with "Try again" instead of the panel.
    Q_PROPERTY(bool showRetry READ showRetry NOTIFY changed)
    Q_PROPERTY(QString retryLabel READ retryLabel NOTIFY changed)

public:
    using Operation = std::function<QCoro::Task<Json>(QString)>;

    explicit OwnershipPanelState(QObject* parent = nullptr);
    ~OwnershipPanelState() override;

    bool canManage() const { return _canManage; }
    void setCanManage(bool canManage);

    const std::optional<OwnershipView>& view() const { return _view; }
    bool shown() const { return hasView() || showRetry(); }
    bool hasView() const { return _view && _view->enabled; }
    bool confirmed() const { return hasView() && _view->confirmed; }
    QString heading() const;
    QString title() const;
    QString line() const;
    QString phoneLine() const;
    QString phoneNote() const;
    QStringList warnings() const;
    QStringList notes() const;
    QString warningOnly() const;
    QString error() const { return _error.value_or(QString()); }
    bool busy() const { return _busy; }
    bool showRecheck() const { return hasView() && _canManage && !_view->confirmed; }
    QString recheckLabel() const;
    bool showRetry() const { return !_view && _error.has_value(); }
    QString retryLabel() const;

    // "Check again": runs the check anew.
    Q_INVOKABLE void recheck();
    // "Try again" after a failed first read.
    Q_INVOKABLE void retry();

    // Calls the operation with the tenant; its answer becomes the view, its failure the error (the view
    // stays).
    QCoro::Task<void> _run(Operation operation);

protected:
    void opened() override;

private:
    Operation readOperation();

    std::unique_ptr<PartnerApi> _api{};
    bool _canManage = false;
    std::optional<OwnershipView> _view{};
    std::optional<QString> _error{};
    bool _busy = false;
};

} // namespace brenvik
