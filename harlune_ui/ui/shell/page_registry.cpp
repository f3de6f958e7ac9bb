/*
 * Holds the process-wide table of the engine's own pages, from which the shell takes a view when
 * the host supplies none. Host-only pages are kept out on both ways in, registerBuiltInPage() and
 * registerStandInPages(), so a lookup finds nothing for them.
 */
#include "harlune_ui/ui/shell/page_registry.h"

#include "harlune_ui/ui/shell/shell_log.h"

#include <map>

namespace harlune::ui {
namespace {

std::map<PageId, PageView>& registry() {
    // Made on the first call, so a registration that runs during static initialisation already
    // finds the map.
    static std::map<PageId, PageView> pages;
    return pages;
}

const QUrl& standInSource() {
    static const QUrl url(QStringLiteral("qrc:/Harlune/Ui/Shell/StandInPage.qml"));
    return url;
}

} // namespace

bool isHostOnlyPage(PageId page) {
    switch (page) {
    case PageId::talk:
    case PageId::management:
    case PageId::voiceServer:
    case PageId::devices:
    case PageId::models:
    case PageId::speech:
    case PageId::hardware:
        return true;
    // An id added to the enum counts as built-in unless it is listed above.
    default:
        return false;
    }
}

void registerBuiltInPage(PageId page, PageView view) {
    if (isHostOnlyPage(page)) {
        qCWarning(lcShell) << "the engine UI has no page of its own for" << pageName(page)
                           << "- only a host can supply it";
        return;
    }
    registry()[page] = std::move(view);
}

void unregisterBuiltInPage(PageId page) {
    registry().erase(page);
}

std::optional<PageView> builtInPage(PageId page) {
    const auto found = registry().find(page);
    if (found == registry().end())
        return std::nullopt;
    // The caller gets a copy, which a later registration does not alter.
    return found->second;
}

void registerStandInPages() {
    // Goes by number, so the ids from home to logs must follow one another without gaps; one
    // placed outside that span gets no placeholder.
    for (int i = int(PageId::home); i <= int(PageId::logs); ++i) {
        const auto page = static_cast<PageId>(i);
        // A page registered earlier is kept, and one registered later overwrites its placeholder,
        // so either order works.
        if (isHostOnlyPage(page) || registry().count(page))
            continue;
        registry()[page] =
            PageView{standInSource(),
                     {{QStringLiteral("title"), pageLabel(page)},
                      {QStringLiteral("objectName"), QStringLiteral("stand-in-") + pageName(page)}}};
    }
}

} // namespace harlune::ui
