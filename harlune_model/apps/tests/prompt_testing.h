#pragma once

#include "harlune_model/llm/build_error.h"
#include "harlune_model/llm/tests/scripted_model.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/run_task.h"

#include <QFile>
#include <QList>
#include <QString>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

// What the builder prompt tests share: the hand-written prompts, the conversation a request carried and the
// sentence a prompt gave up with.
namespace harlune::testing {

inline const QString& builderSystemMessage() {
    static const QString text =
        QStringLiteral("You help a non-technical person build a simple app for their business. "
                       "You answer with one JSON object only: no explanations, no markdown.");
    return text;
}

inline const QString& copySystemMessage() {
    static const QString text = QStringLiteral(
        "You copy text out of pictures exactly. You never add, guess, correct or translate anything.");
    return text;
}

// What follows every complaint to the model.
inline const QString& answerAgain() {
    static const QString text = QStringLiteral(" Answer again with only the corrected JSON object.");
    return text;
}

// The prompt written by hand in tests/fixtures/prompts/<name>.txt; the file's final line break, as text
// files end, is not part of it.
inline QString promptFixture(const char* name) {
    QFile file(platform::testing::sourcePath(QStringLiteral(__FILE__)).section(QLatin1Char('/'), 0, -2) +
               QStringLiteral("/fixtures/prompts/") + QString::fromUtf8(name) + QStringLiteral(".txt"));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(std::string("missing fixture ") + name);
    QString text = QString::fromUtf8(file.readAll());
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text;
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
inline Conversation asked(const QString& prompt) {
    return {{QStringLiteral("system"), builderSystemMessage()}, {QStringLiteral("user"), prompt}};
}

// The first request of a builder prompt, for JSON, from the current model, with no pictures.
inline void expectFirstRequest(const ScriptedModel::Request& request, const QString& prompt) {
    EXPECT_EQ(conversation(request), asked(prompt));
    EXPECT_TRUE(request.json);
    EXPECT_EQ(request.model, std::nullopt);
    for (const ChatMessage& message : request.messages)
        EXPECT_TRUE(message.images().isEmpty());
}

// The request after a refused reply: the earlier conversation, the reply and the complaint.
inline void expectRetry(const ScriptedModel::Request& before, const ScriptedModel::Request& retry,
                        const QString& reply, const QString& complaint) {
    Conversation expected = conversation(before);
    expected.append({QStringLiteral("assistant"), reply});
    expected.append({QStringLiteral("user"), complaint + answerAgain()});
    EXPECT_EQ(conversation(retry), expected);
}

// The sentence of the BuildError a task ends with, or "(no error)". Generous time: some replies are
// megabytes long, and the tests also run under the sanitizers.
template <typename T>
QString buildRefusal(QCoro::Task<T> task) {
    try {
        platform::testing::runTask(std::move(task), std::chrono::seconds(60));
    } catch (const BuildError& error) {
        return error.message();
    }
    return QStringLiteral("(no error)");
}

} // namespace harlune::testing
