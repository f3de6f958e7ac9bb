#pragma once

#include "brenvik_app/src/cloud/business/hub/business_overview.h"
#include "brenvik_remote_ui/services/rpc_business_api.h"
#include "brenvik_wire/delivery_board.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace harlune::ui {
class UiExtras;
}

namespace brenvik {

class CloudSession;
struct Workspace;

// What the hub knows of the business, handed to every section's subtitle, visibility test and opening,
// and to the screens. Built afresh on every rebuild of the hub; never edited in place.
struct HubScope {
    QPointer<CloudSession> session{};
    RpcBusinessApi businessApi{nullptr};
    std::optional<BusinessOverview> overview{};
    bool hasDeliveries = false;
    bool phoneReady = false;
    bool phoneKnown = false;
    bool phoneFailed = false;
    std::optional<QString> phoneNumber{};
    std::optional<DeliveryBoard> board{};
    // The ids of the drivers on duty; none before the first load and after a failed one.
    std::optional<QStringList> drivers{};
    bool rewardsOn = false;
    // A print station runs above the hub on this device (the printers group of the devices screen).
    bool hasPrintStation = false;
    // The host's record of pages and gates above the hub (the calls and lines pages' test); null: none.
    QPointer<harlune::ui::UiExtras> extras{};
    // The workspace and the website plan's "management_included" as the hub saw them when it built the
    // scope; unset: read from the session (benches and tests set them without one).
    std::shared_ptr<const Workspace> seenWorkspace{};
    std::optional<bool> managementIncluded{};

    // The seen workspace, else the session's current one; null without either.
    const Workspace* workspace() const;
    // That workspace's id; empty without one.
    QString tenant() const;
    // `Workspace.canOpen` of the current workspace for a page or tab key ("page.management", "tab.sales").
    bool allows(const QString& key) const;
    // The overview's name when present and not empty, else the workspace's name, else empty.
    QString name() const;
};

// No workspace: false; owners and admins: true; otherwise "website_manage".
bool canSeeDeliveries(const Workspace* workspace);
// The person is owner or admin of the current workspace; false without one.
bool hubIsAdmin(const HubScope& scope);
// Owners and admins, and whoever may open the "receipts" page; nobody without a workspace.
bool canUseReceipts(const Workspace* workspace);

} // namespace brenvik
