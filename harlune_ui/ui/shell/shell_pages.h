#pragma once

#include "harlune_core/services/auth/user.h"
#include "harlune_ui/state/page_id.h"

#include <QList>
#include <QString>

#include <optional>

namespace harlune::ui {

class UiExtras;

// One tab of a hub: the page and its short label.
struct HubTab {
    PageId page{PageId::home};
    QString label{};
};

// A hub page and its tabs; the first tab is the hub page itself.
struct Hub {
    PageId page{PageId::home};
    QList<HubTab> tabs{};
};

// The sidebar's pages, in the order it lists them.
const QList<PageId>& sidebarPages();
// The three hubs in order: assistant, lines, settings.
const QList<Hub>& hubTable();
// The hub whose tabs include the page; none for a page of no hub.
const Hub* hubFor(PageId page);
// The icon the sidebar and tabs draw for a page.
QString pageIcon(PageId page);

// The first letters of the first two words of a name, upper-cased; empty for an empty name.
QString userInitials(const QString& name);
QString userInitials(const std::optional<User>& user);

// Whether the page exists (the host supplies it or a built-in one is registered) and the gate allows it.
bool canOpenPage(const UiExtras* extras, PageId page);

} // namespace harlune::ui
