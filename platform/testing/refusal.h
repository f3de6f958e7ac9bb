#pragma once

#include "platform/core/method_channel.h"
#include "platform/core/user_error.h"

#include <QString>

namespace platform::testing {

// The sentence that `action` was refused with, or an empty text when it went through. Errors of other
// types than Error pass on to the test.
template <typename Error = platform::UserError, typename Action>
QString refusalOf(Action&& action) {
    try {
        action();
    } catch (const Error& error) {
        return error.message();
    }
    return QString();
}

// The code of the PlatformException that `action` raised, or an empty text when it went through.
template <typename Action>
QString platformCodeOf(Action&& action) {
    try {
        action();
    } catch (const platform::PlatformException& error) {
        return error.code();
    }
    return QString();
}

} // namespace platform::testing
