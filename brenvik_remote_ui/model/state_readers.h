#pragma once

#include "harlune_core/services/auth/user.h"
#include "harlune_core/services/llm/tool_binding.h"
#include "harlune_core/services/llm/tool_event.h"
#include "harlune_core/services/ollama/ollama_records.h"
#include "harlune_core/services/sip_gateway/sip_line_status.h"
#include "harlune_model/llm/chat_message.h"
#include "harlune_model/llm/live_line.h"
#include "harlune_ui/state/app_model.h"
#include "platform/json/json.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <map>
#include <optional>

// Readers of the engine state's shapes as the link carries them. They never throw: a value of the wrong
// type reads as its default and sets `bad`, so the caller can log the engine's mistake.
namespace brenvik::state_read {

QString text(const Json& value, bool& bad);
// A time in milliseconds since 1970 as this device's wall-clock time (its local offset at that moment).
QDateTime localTime(const Json& millis, bool& bad);

harlune::User user(const Json& object, bool& bad);
harlune::LiveLine liveLine(const Json& object, bool& bad);
QList<harlune::LiveLine> liveLines(const Json& array, bool& bad);
std::map<QString, harlune::ui::LiveCallInfo> liveCalls(const Json& object, bool& bad);
std::map<QString, QList<harlune::LiveLine>> liveText(const Json& object, bool& bad);
QList<harlune::ui::RecentLiveCall> recentLive(const Json& array, bool& bad);
QList<harlune::OllamaModel> installedModels(const Json& array, bool& bad);

// {"serverId", "serverName", "fnName", "tool"}; none when it cannot be read.
harlune::ToolBindingPtr toolBinding(const Json& object);
// {"binding", "args", "result", "ok", "denied"}; none when the binding cannot be read.
std::optional<harlune::ToolEvent> toolEvent(const Json& object);

// {"role", "content"} and "images" when the message has pictures.
Json chatMessage(const harlune::ChatMessage& message);
Json chatMessages(const QList<harlune::ChatMessage>& messages);

// The text form of an answer: a text as it is, another value as JSON, null as empty.
QString answerText(const Json& value);

} // namespace brenvik::state_read
