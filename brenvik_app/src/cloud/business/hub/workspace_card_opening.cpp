/*
 * Fills the restaurant card's static opener with one that goes to the management page. Creating
 * the object is enough, as the constructor calls the static method, which can also be called
 * alone.
 */
#include "brenvik_app/src/cloud/business/hub/workspace_card_opening.h"

#include "brenvik_app/src/cloud/business/settings/restaurant_workspace_card.h"
#include "brenvik_app/src/cloud/settings/website/management_page.h"

namespace brenvik {

WorkspaceCardOpening::WorkspaceCardOpening(QObject* parent)
    : QObject(parent) {
    useManagementPage();
}

void WorkspaceCardOpening::useManagementPage() {
    // The opener is shared by the whole program, so a second object finds it set and changes
    // nothing.
    if (RestaurantWorkspaceCard::open)
        return;
    RestaurantWorkspaceCard::open = [](QPointer<QQuickItem> context, QPointer<CloudSession> session,
                                       qint64 app, QString title) {
        return ManagementPage::openSite(std::move(context), std::move(session), app, std::move(title));
    };
}

} // namespace brenvik

#include "moc_workspace_card_opening.cpp"
