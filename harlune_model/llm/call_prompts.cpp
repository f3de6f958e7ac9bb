/*
 * Builds the opening of a call from an agent's JSON, with a default for each value that is
 * missing. The system prompt sets the rules, and the greeting is recorded as something the
 * assistant has already said, so the model continues after it.
 */
#include "harlune_model/llm/call_prompts.h"

#include "platform/json/json_fields.h"

namespace harlune {

namespace {

// The agent's value under key as text, or fallback when there is no agent or no such value.
QString agentText(const Json& agent, const char* key, const QString& fallback) {
    const Json& value = platform::fields::member(agent, key);
    // Only null selects the fallback: an empty greeting is a value and does not bring back the
    // default.
    return value.is_null() ? fallback : platform::fields::textForm(value);
}

} // namespace

QString agentSystemPrompt(const Json& agent) {
    // Without instructions the prompt simply begins with the line break.
    return agentText(agent, "instructions", QString()) + QStringLiteral("\nYour name is ") +
           agentText(agent, "name", QStringLiteral("Duz")) +
           QStringLiteral(". You are on a phone call with a caller. Reply in ") +
           agentText(agent, "language", QStringLiteral("English")) +
           QString::fromUtf16(u". Keep replies short and spoken \u2014 no lists, no markdown.");
}

QString agentGreeting(const Json& agent) {
    return agentText(agent, "greeting", QStringLiteral("Hello, how can I help?"));
}

QList<ChatMessage> callOpeningMessages(const Json& agent) {
    return {ChatMessage(QStringLiteral("system"), agentSystemPrompt(agent)),
            ChatMessage(QStringLiteral("assistant"), agentGreeting(agent))};
}

} // namespace harlune
