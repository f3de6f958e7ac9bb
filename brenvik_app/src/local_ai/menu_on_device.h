#pragma once

#include "harlune_model/llm/chat_message.h"

#include <QCoroTask>

#include <functional>
#include <optional>
#include <vector>

namespace brenvik {

class LocalAi;

// A chat function for the menu import: messages, whether JSON is wanted, the model name; the answer text.
using DeviceChat = std::function<QCoro::Task<QString>(std::vector<harlune::ChatMessage>, bool, QString)>;

// The menu import's on-device hook: a chat function running on the device when the person prefers the AI on
// this device and a picture-reading model is present; nothing otherwise (the menu is read elsewhere).
// `ai` is the shared instance when null.
QCoro::Task<std::optional<DeviceChat>> menuOnDevice(LocalAi* ai = nullptr);

// One prompt made of a conversation: the system text, the prompt and the pictures it carries.
struct DevicePrompt {
    std::optional<QString> system;
    QString prompt;
    std::vector<QByteArray> images;
};
DevicePrompt devicePromptOf(const std::vector<harlune::ChatMessage>& messages);

} // namespace brenvik
