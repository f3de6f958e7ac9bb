#pragma once

#include "harlune_model/llm/chat_message.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace harlune {

// The chat function of the current model: messages in, reply text out, with a flag asking for JSON
// output and an optional model name.
using AskFunction =
    std::function<QCoro::Task<QString>(QList<ChatMessage> messages, bool json, std::optional<QString> model)>;

// A check of the model's object: a sentence saying what is wrong, or nothing (or an empty text) when
// the object is fine.
using JsonCheck = std::function<std::optional<QString>(const Json& object)>;

struct AskForJsonOptions {
    JsonCheck check = nullptr;
    // Pictures sent with the prompt, base64.
    QStringList images = {};
    std::optional<QString> model = std::nullopt;
    int tries = 3;
};

// Asks the model for one JSON object and returns it once it decodes and passes the check, telling the
// model what was wrong between tries. Throws BuildError with the last complaint when no try passes.
QCoro::Task<Json> askForJson(AskFunction ask, QString prompt, AskForJsonOptions options);
// The same with no check, no pictures, the current model and three tries. (An overload rather than a
// defaulted "{}", which would put an aggregate temporary into the caller's co_await expression.)
QCoro::Task<Json> askForJson(AskFunction ask, QString prompt);

} // namespace harlune
