/*
 * Clamps the reported depth at zero and signals only when the stored count changes.
 */
#include "brenvik_app/src/views/page_observer.h"

#include <algorithm>

namespace brenvik {

void PageObserver::follow(int depth) {
    const int next = std::max(depth, 0);
    if (next == _count)
        return;
    _count = next;
    Q_EMIT countChanged();
}

} // namespace brenvik

#include "moc_page_observer.cpp"
