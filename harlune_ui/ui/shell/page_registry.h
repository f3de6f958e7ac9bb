#pragma once

#include "harlune_ui/state/page_id.h"

#include <QUrl>
#include <QVariantMap>

#include <optional>

namespace harlune::ui {

// A built-in page: the QML file that draws it and the properties it is created with (the shell adds
// `model`, the engine model).
struct PageView {
    QUrl source{};
    QVariantMap properties{};
    // The page scrolls itself (a list view that makes only the rows in sight needs the page's height).
    bool fullHeight = false;

    bool operator==(const PageView&) const = default;
};

// Pages that exist only when a host supplies them: the engine UI has none of its own.
bool isHostOnlyPage(PageId page);

// Registers the engine's own page for a PageId, replacing any earlier one. Refused (with a warning) for
// the host-only pages.
void registerBuiltInPage(PageId page, PageView view);
void unregisterBuiltInPage(PageId page);
// The registered page, or none (always none for a host-only page).
std::optional<PageView> builtInPage(PageId page);
// Gives every built-in page that has none yet a placeholder: the page head with the page's label.
void registerStandInPages();

} // namespace harlune::ui
