#pragma once

#include "platform/json/json.h"

#include <QCoroTask>
#include <QLoggingCategory>
#include <QString>

#include <optional>

namespace harlune {
class AppEngine;
}

namespace harlune::desk {

Q_DECLARE_LOGGING_CATEGORY(lcRemote)

// Shown when the main computer's answer is not what the page can read.
inline const QString unreadableAnswer = QStringLiteral("The computer’s answer could not be read.");

// Sends one of the main computer's commands over the companion link: a GET without a body, a POST with
// one. The host's answer; its refusal, a time-out or a lost connection as the failure. Fails too when the
// device has no link.
QCoro::Task<Json> askHost(AppEngine* engine, QString command, std::optional<Json> body = std::nullopt);

// A value of an answer as a page shows it: a text as it is, a number as its digits, anything else as
// nothing.
QString answerText(const Json& answer, const char* key);

} // namespace harlune::desk
