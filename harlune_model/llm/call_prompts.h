#pragma once

#include "harlune_model/llm/chat_message.h"
#include "platform/json/json.h"

#include <QList>
#include <QString>

// The words that give an assistant its voice on a phone call. An agent is an agents row as a JSON object;
// null stands for no agent.
namespace harlune {

// The system prompt every call starts with.
QString agentSystemPrompt(const Json& agent);

// The agent's greeting, or "Hello, how can I help?".
QString agentGreeting(const Json& agent);

// The system prompt and the assistant's greeting, both without pictures.
QList<ChatMessage> callOpeningMessages(const Json& agent);

} // namespace harlune
