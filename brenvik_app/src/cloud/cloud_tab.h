#pragma once

#include "brenvik_app/src/workspace.h"

#include "platform/core/notifier.h"

#include <QString>

#include <optional>
#include <vector>

namespace brenvik {

// The tabs of the cloud Settings page, in the order of its tab bar.
enum class CloudTab {
    general,
    account,
    team,
    billing,
    payments,
    transactions,
    ai,
    numbers,
    backups,
    sales,
};

// Every tab in tab-bar order.
const std::vector<CloudTab>& allCloudTabs();
// "general", "account", ...: the value's name.
QString cloudTabName(CloudTab tab);
// "CloudTab.general", ...
QString cloudTabText(CloudTab tab);
// None for a name that is no tab.
std::optional<CloudTab> cloudTabNamed(const QString& name);
// "tab." + the name: the key Workspace permissions open it by (see canOpen).
QString cloudTabKey(CloudTab tab);
// Whether the tab may be shown for the workspace (null: none is open, which leaves only the Account tab).
bool cloudTabAllowed(const Workspace* workspace, CloudTab tab);
// The step-up area a tab is opened behind: "payments", "transactions", "billing" or "team"; none for the
// rest.
std::optional<QString> cloudTabStepUpArea(CloudTab tab);

// The tab the Settings page shows, for the whole process: it starts at General and is never reset. The
// Settings page's tab bar and the pages that send the person to a tab write it; the Settings page and the
// owners' frame read it.
class CloudTabNotifier {
public:
    CloudTab value() const { return _value; }
    // Notifies only when the tab changes.
    void set(CloudTab tab);
    platform::Notifier& notifier() { return *_notifier; }

private:
    CloudTab _value = CloudTab::general;
    // Never disposed nor deleted: it outlives every listener.
    platform::Notifier* _notifier = new platform::Notifier;
};

CloudTabNotifier& cloudTab();

} // namespace brenvik
