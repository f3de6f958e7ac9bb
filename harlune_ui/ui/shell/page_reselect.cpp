#include "harlune_ui/ui/shell/page_reselect.h"

#include <QQmlEngine>

namespace harlune::ui {

PageReselect& PageReselect::instance() {
    // Never destroyed: the channel lives as long as the process.
    static auto* channel = new PageReselect;
    return *channel;
}

PageReselect* PageReselect::create(QQmlEngine*, QJSEngine*) {
    PageReselect* channel = &instance();
    QQmlEngine::setObjectOwnership(channel, QQmlEngine::CppOwnership);
    return channel;
}

void PageReselect::reselect(PageId page) {
    // Direct emission: every listener runs before this returns.
    Q_EMIT taps(page);
    Q_EMIT tapped(pageName(page));
}

void PageReselect::reselect(const QString& page) {
    if (const auto known = pageByName(page))
        reselect(*known);
}

} // namespace harlune::ui

#include "moc_page_reselect.cpp"
