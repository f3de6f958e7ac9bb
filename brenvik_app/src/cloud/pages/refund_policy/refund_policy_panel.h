#pragma once

#include "brenvik_app/src/cloud/ui/session_view.h"

#include <QCoroTask>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace brenvik {

// "Refunds when a customer cancels": the share of a market order's payment a customer gets back when the
// order is cancelled while it is being prepared. Loads the share when first given a session and again for
// each other workspace (an answer for a workspace no longer current is dropped); owners and admins pick
// another of the offered shares, one save at a time, and the panel shows the share the service answered.
// Everything the view shows is in `view`.
class RefundPolicyPanelState : public SessionView {
    Q_OBJECT
    QML_NAMED_ELEMENT(RefundPolicyPanelState)
    Q_PROPERTY(QVariantMap view READ view NOTIFY viewChanged)

public:
    explicit RefundPolicyPanelState(QObject* parent = nullptr);

    QVariantMap view() const { return _view; }
    // The share as the service last answered for the current workspace; none until then.
    std::optional<qint64> percent() const { return _percent; }
    bool saving() const { return _saving; }
    bool saved() const { return _saved; }
    // A load is on its way.
    bool loading() const { return _loadsInFlight > 0; }

    // The person picked a share: saved unless a save runs, the share is the current one or the person may
    // not change it.
    Q_INVOKABLE void choose(int percent, QQuickItem* context);

    QCoro::Task<void> _load();
    QCoro::Task<void> _save(qint64 percent, QPointer<QQuickItem> context);

signals:
    void viewChanged();

protected:
    void sessionSet() override;
    void sessionMoved() override;

private:
    QString tenant() const;
    bool canChange() const;
    void rebuild();
    QVariantMap buildView() const;

    std::optional<qint64> _percent{};
    bool _saving = false;
    bool _saved = false;
    // The workspace the shown share belongs to, and the count of workspaces loaded: an answer started under
    // an earlier count is dropped.
    QString _tenant{};
    int _run = 0;
    int _loadsInFlight = 0;
    QVariantMap _view{};
};

} // namespace brenvik
