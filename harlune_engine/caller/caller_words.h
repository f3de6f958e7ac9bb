#pragma once

#include "harlune_model/llm/chat_message.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace harlune {

using Conversation = std::vector<ChatMessage>;

// A message the caller sent (role "user").
bool isCallerMessage(const ChatMessage& message);

// What the caller said in a user message: the text before the engine's first appended note, and of that only
// what follows the last "\n\nQuestion: " marker. Not trimmed.
QString callerWords(const QString& content);

// The caller words of every user message, oldest first.
QStringList callerTexts(const Conversation& conversation);

} // namespace harlune
