#pragma once

class QQuickItem;

namespace brenvik {

class CloudSession;

// The cloud session of the nearest view at or above `item` that holds one in its `session` property; null
// when none does. Pages opened over the window take the session of the view they were opened from.
CloudSession* sessionAbove(const QQuickItem* item);

} // namespace brenvik
