#pragma once

#include "platform/async/wakeup.h"

#include <QPointer>

#include <utility>

namespace brenvik {

// The answer of one open dialog. It lives in the frame of whoever opened the dialog and waits on it; the
// dialog's model points at it, leaves its result and wakes the waiter. A model that goes while its dialog
// is open gives the empty result, so the waiting frame ends instead of staying suspended for good.
template <typename T>
class DialogAnswer : public platform::Wakeup {
public:
    using platform::Wakeup::Wakeup;
    T result{};

    // Leaves the result and wakes the waiter.
    void give(T value) {
        result = std::move(value);
        wake();
    }

    // Gives `value` to the answer `waiting` points at and forgets it; nothing when nobody waits (or the
    // waiting frame has gone).
    static void giveTo(QPointer<platform::Wakeup>& waiting, T value) {
        if (auto* answer = static_cast<DialogAnswer*>(std::exchange(waiting, nullptr).data()))
            answer->give(std::move(value));
    }
};

} // namespace brenvik
