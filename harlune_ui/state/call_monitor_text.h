#pragma once

#include "platform/core/user_error.h"

#include <QString>

#include <exception>

namespace harlune::ui {

// A failure the call monitor raises itself; its sentence is shown as it stands.
class CallMonitorError : public platform::UserError {
public:
    using UserError::UserError;
};

// How a failure of joining or handing back a call is worded for the owner: the monitor's own sentence, a
// time-out or a media-client failure in plain words, anything else without its type prefix. No trailing
// dots or spaces, so that it reads inside a sentence.
QString callFailureText(const std::exception_ptr& failure);

} // namespace harlune::ui
