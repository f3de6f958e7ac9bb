/*
 * Names the settings tabs and holds the one that is currently shown. The permission key, the
 * step-up area, the text form and the lookup by name all build on cloudTabName(), so changing a
 * name there changes all of them together.
 */
#include "brenvik_app/src/cloud/cloud_tab.h"

#include "brenvik_app/src/cloud/team_scope.h"

namespace brenvik {

const std::vector<CloudTab>& allCloudTabs() {
    // This list is kept by hand beside the enum: a tab left out of it could not be found by
    // cloudTabNamed() either.
    static const std::vector<CloudTab> tabs = {
        CloudTab::general,      CloudTab::account, CloudTab::team,    CloudTab::billing, CloudTab::payments,
        CloudTab::transactions, CloudTab::ai,      CloudTab::numbers, CloudTab::backups, CloudTab::sales,
    };
    return tabs;
}

QString cloudTabName(CloudTab tab) {
    switch (tab) {
    case CloudTab::general:
        return QStringLiteral("general");
    case CloudTab::account:
        return QStringLiteral("account");
    case CloudTab::team:
        return QStringLiteral("team");
    case CloudTab::billing:
        return QStringLiteral("billing");
    case CloudTab::payments:
        return QStringLiteral("payments");
    case CloudTab::transactions:
        return QStringLiteral("transactions");
    case CloudTab::ai:
        return QStringLiteral("ai");
    case CloudTab::numbers:
        return QStringLiteral("numbers");
    case CloudTab::backups:
        return QStringLiteral("backups");
    case CloudTab::sales:
        return QStringLiteral("sales");
    }
    return {};
}

QString cloudTabText(CloudTab tab) {
    return QStringLiteral("CloudTab.") + cloudTabName(tab);
}

std::optional<CloudTab> cloudTabNamed(const QString& name) {
    for (CloudTab tab : allCloudTabs()) {
        // The match is exact and case-sensitive: "billing" gives CloudTab::billing, "Billing"
        // gives none.
        if (cloudTabName(tab) == name)
            return tab;
    }
    return std::nullopt;
}

QString cloudTabKey(CloudTab tab) {
    return QStringLiteral("tab.") + cloudTabName(tab);
}

bool cloudTabAllowed(const Workspace* workspace, CloudTab tab) {
    // For CloudTab::billing the key asked about is "tab.billing".
    return canOpen(workspace, cloudTabKey(tab));
}

std::optional<QString> cloudTabStepUpArea(CloudTab tab) {
    switch (tab) {
    case CloudTab::payments:
    case CloudTab::transactions:
    case CloudTab::billing:
    case CloudTab::team:
        return cloudTabName(tab);
    // A tab added to the enum gets no step-up area until it is listed above.
    default:
        return std::nullopt;
    }
}

void CloudTabNotifier::set(CloudTab tab) {
    if (tab == _value)
        return;
    // Stored before the listeners run, so one that reads value() sees the new tab.
    _value = tab;
    _notifier->notifyListeners();
}

CloudTabNotifier& cloudTab() {
    // Lives for the whole process: never destroyed, so no listener outlives it.
    static CloudTabNotifier* const tab = new CloudTabNotifier;
    return *tab;
}

} // namespace brenvik
