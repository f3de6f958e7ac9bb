#pragma once

#include "platform/async/wakeup.h"

#include <QPointer>

#include <utility>

namespace brenvik {

// The answer of one open dialog: whoever opened it waits on it, the dialog leaves its result and wakes them.
// Owned by the dialog's model; a model destroyed first never wakes its waiter.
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
};

} // namespace brenvik
