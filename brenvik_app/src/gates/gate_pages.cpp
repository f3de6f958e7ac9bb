/*
 * Maps the root's two gate screen names to the QML pages that draw them.
 */
#include "brenvik_app/src/gates/gate_pages.h"

#include "brenvik_app/src/root/root_pages.h"

#include <QUrl>

namespace brenvik {

void registerGatePages() {
    RootPages::add(RootPages::joinAppScreen, QUrl(joinAppPage));
    RootPages::add(RootPages::termsScreen, QUrl(termsPage));
}

} // namespace brenvik
