#pragma once

// The generated meta-object code reads the session through SessionView and needs its whole class.
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/ui/session_view.h"

#include <QCoroTask>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace brenvik {

// The whole screen for a person who is neither owner nor admin of the current business: staff work on the
// business's website, so the page opens the person's section link in the browser, offers the businesses the
// person manages as owner or admin, and signs out. One action at a time; a failure becomes a snack bar and
// the page stays as it was. Everything the view shows is in `view`.
class StaffWebsitePageState : public SessionView {
    Q_OBJECT
    QML_NAMED_ELEMENT(StaffWebsitePageState)
    Q_PROPERTY(QVariantMap view READ view NOTIFY viewChanged)

public:
    explicit StaffWebsitePageState(QObject* parent = nullptr);

    QVariantMap view() const { return _view; }
    // The running action: "open", "manage:" + workspace id or "signOut"; none while idle.
    const std::optional<QString>& busy() const { return _busy; }

    // "Open your website".
    Q_INVOKABLE void openWebsite(QQuickItem* context);
    // "Manage ... as ...": enters that managed workspace.
    Q_INVOKABLE void manage(const QString& workspaceId, QQuickItem* context);
    // "Sign out".
    Q_INVOKABLE void signOut(QQuickItem* context);

    QCoro::Task<void> _openWebsite(QPointer<QQuickItem> context);
    QCoro::Task<void> _manage(QString workspaceId, QPointer<QQuickItem> context);
    QCoro::Task<void> _signOut(QPointer<QQuickItem> context);

signals:
    void viewChanged();

private:
    // Starts one action under the busy mark, unless one runs; its failure is shown on `context`.
    QCoro::Task<void> _run(QString mark, std::function<QCoro::Task<bool>()> action,
                           QPointer<QQuickItem> context);
    void rebuild();
    QVariantMap buildView() const;

    std::optional<QString> _busy{};
    QVariantMap _view{};
};

} // namespace brenvik
