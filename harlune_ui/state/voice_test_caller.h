#pragma once

#include "platform/core/user_error.h"

#include <QCoroTask>
#include <QString>

#include <chrono>

namespace harlune::ui {

// The voice test caller did not do what it was asked; the sentence says why.
class VoiceTestCallerError : public platform::UserError {
public:
    using UserError::UserError;
};

// A voice test call's room names the port its local test caller answers on ("..._vt-8931..."); 8925 when
// it names none in range.
quint16 voiceTestCallerPort(const QString& room);

// Asks the test caller of `room` to let the owner (`by`, left out when empty) speak in its place ("takeover")
// or to take its part back ("handback"). VoiceTestCallerError when it refuses, does not answer within
// `timeout` or is not running.
QCoro::Task<void> askVoiceTestCaller(QString path, QString room, QString by,
                                     std::chrono::milliseconds timeout = std::chrono::seconds(5));

} // namespace harlune::ui
