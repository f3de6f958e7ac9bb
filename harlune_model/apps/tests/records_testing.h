#pragma once

#include "harlune_model/llm/build_error.h"
#include "harlune_model/llm/tests/scripted_model.h"
#include "platform/testing/run_task.h"

#include <QFile>

#include <chrono>
#include <stdexcept>
#include <string>
#include <utility>

// What the record and menu reading tests share: hand-written prompt fixtures and the conversation a
// request carried.
namespace harlune::records_testing {

using testing::ScriptedModel;

inline const QString kBuilderSystem = QStringLiteral(
    "You help a non-technical person build a simple app for their business. You answer with one "
    "JSON object only: no explanations, no markdown.");
inline const QString kCopySystem = QStringLiteral(
    "You copy text out of pictures exactly. You never add, guess, correct or translate anything.");
inline const QString kAgain = QStringLiteral(" Answer again with only the corrected JSON object.");

// A prompt exactly as written in tests/fixtures/prompts/<name>.txt.
inline QString prompt(const char* name) {
    QFile file(QStringLiteral(__FILE__).section(QLatin1Char('/'), 0, -2) +
               QStringLiteral("/fixtures/prompts/") + QString::fromUtf8(name) + QStringLiteral(".txt"));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(std::string("missing fixture ") + name);
    return QString::fromUtf8(file.readAll());
}

using Conversation = QList<std::pair<QString, QString>>;

// Roles and texts of a request's messages, in order.
inline Conversation conversation(const ScriptedModel::Request& request) {
    Conversation messages;
    for (const ChatMessage& message : request.messages)
        messages.append({message.role(), message.content()});
    return messages;
}

// The first request of a builder prompt: its system message and the prompt.
inline Conversation asked(const QString& text) {
    return {{QStringLiteral("system"), kBuilderSystem}, {QStringLiteral("user"), text}};
}

// The sentence of the BuildError a task ends with, or "(no error)". Generous time: some replies are
// megabytes long, and the tests also run under the sanitizers.
template <typename T>
QString refusal(QCoro::Task<T> task) {
    try {
        platform::testing::runTask(std::move(task), std::chrono::seconds(60));
    } catch (const BuildError& error) {
        return error.message();
    }
    return QStringLiteral("(no error)");
}

} // namespace harlune::records_testing
