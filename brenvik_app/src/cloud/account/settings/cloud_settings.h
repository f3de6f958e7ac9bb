#pragma once

#include "brenvik_app/src/cloud/cloud_tab.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/ui/session_view.h"

#include <QCoroTask>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace brenvik {

// The tab the Settings page shows for a workspace (null: none open): the process-wide tab when the
// workspace may open it, else Account. The process-wide tab keeps its value either way.
CloudTab shownCloudTab(const Workspace* workspace);

// The tabs the workspace may open, in tab-bar order.
std::vector<CloudTab> allowedCloudTabs(const Workspace* workspace);

// Below this width (in points) the tab bar is a drop-down; from it on a row of labels.
constexpr double kTabRowWidth = 600;

// Switches the Settings tab: the money and team tabs first ask the session's step-up check for their area
// and stay closed when it is refused; a change of tab scrolls the nearest scrolling area above `context` to
// its start. Completes when the tab is set or refused.
QCoro::Task<void> selectCloudTab(QPointer<QQuickItem> context, QPointer<CloudSession> session, CloudTab tab);

// The state of the cloud Settings page: the shown tab, the tab bar's entries and its texts. Follows the
// process-wide tab and the session.
class CloudSettingsState : public SessionView {
    Q_OBJECT
    QML_NAMED_ELEMENT(CloudSettingsState)
    // Every text of the view by name, in the wording.
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)
    // The shown tab's name ("general", "account", ...).
    Q_PROPERTY(QString shownTab READ shownTab NOTIFY changed)
    // The allowed tabs: maps of "name" and "label".
    Q_PROPERTY(QVariantList tabs READ tabs NOTIFY changed)
    // The index of the shown tab among `tabs`.
    Q_PROPERTY(int shownIndex READ shownIndex NOTIFY changed)
    Q_PROPERTY(QString pickLabel READ pickLabel NOTIFY changed)
    Q_PROPERTY(QString notAvailableText READ notAvailableText NOTIFY changed)

public:
    explicit CloudSettingsState(QObject* parent = nullptr);
    ~CloudSettingsState() override;

    QString shownTab() const;
    QVariantList tabs() const;
    int shownIndex() const;
    QString pickLabel() const;
    QString notAvailableText() const;

    QVariantMap words() const;
    Q_INVOKABLE QString tabLabel(const QString& name) const;
    Q_INVOKABLE bool dropDown(double width) const { return width < kTabRowWidth; }
    // Runs selectCloudTab for the named tab; an empty or unknown name does nothing.
    Q_INVOKABLE void select(const QString& name, QQuickItem* context);
    // The on-device AI page, laid over the window above `context`, as the Account tab's link opens it.
    Q_INVOKABLE void openLocalAi(QQuickItem* context);

private:
    const Workspace* workspace() const;

    platform::Notifier::ListenerId _tabListener = 0;
};

// Whether the Settings page shows the Account tab now, for the owners' frame, which hides its menu button
// then.
class CloudTabWatch : public SessionView {
    Q_OBJECT
    QML_NAMED_ELEMENT(CloudTabWatch)
    Q_PROPERTY(bool accountShown READ accountShown NOTIFY changed)

public:
    explicit CloudTabWatch(QObject* parent = nullptr);
    ~CloudTabWatch() override;

    bool accountShown() const;

private:
    platform::Notifier::ListenerId _tabListener = 0;
};

} // namespace brenvik
