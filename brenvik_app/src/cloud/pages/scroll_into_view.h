#pragma once

class QQuickItem;

namespace brenvik {

// Scrolls the nearest flickable above `item` so that the item's top comes to the flickable's top, as far as
// the flickable's content allows, over `milliseconds`; a scroll still running there is replaced. False when
// there is no item or no flickable above it.
bool scrollIntoView(QQuickItem* item, int milliseconds);

} // namespace brenvik
