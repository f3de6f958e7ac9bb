/*
 * Supplies the state of one turn, hooks that record instead of acting, and small builders for
 * conversations, tools and agent rows. A test usually calls converse() and offer(), adjusts turn,
 * runs the code under test and then reads sent, stages and logged.
 */
#pragma once

#include "harlune_engine/caller/call_memory.h"
#include "harlune_engine/engine/after_reply_hooks.h"
#include "harlune_engine/engine/turn_callbacks.h"
#include "harlune_engine/engine/turn_context.h"
#include "platform/testing/run_task.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

namespace harlune::testing {

using platform::testing::runTask;

// A conversation written as alternating lines of the caller ('u') and the assistant ('a').
inline Conversation lines(std::initializer_list<std::pair<char, QString>> said) {
    Conversation out;
    // Any letter other than 'u' counts as the assistant, so a mistyped one does not fail.
    for (const auto& [who, text] : said)
        out.emplace_back(who == 'u' ? QStringLiteral("user") : QStringLiteral("assistant"), text);
    return out;
}

// The binding carries the name with the "shop__" prefix while the tool keeps the plain one, which
// is what tests compare.
inline ToolBindingPtr shopTool(const QString& name, qint64 server = 7) {
    return makeBinding(server, QStringLiteral("Shop"), McpTool::make(name, {}, Json::object(), false, false),
                       QStringLiteral("shop__") + name);
}

// The abilities go into the JSON as they are, so they must be valid JSON themselves; the default
// gives {"abilities":[]}.
inline DbRow agentRow(const QString& name, const QString& abilities = QStringLiteral("[]")) {
    return DbRow{{QStringLiteral("id"), 1},
                 {QStringLiteral("name"), name},
                 {QStringLiteral("access"), QStringLiteral("{\"abilities\":") + abilities + u'}'}};
}

// One caller turn's state, memory and hooks that record what the caller was sent, the stages and the
// activity log.
class AfterReplyTest : public ::testing::Test {
protected:
    AfterReplyTest() {
        turn.room = QStringLiteral("pstn-in-1-_+447700900123_");
        turn.callerNumber = QStringLiteral("+447700900123");
        turn.scopes = {QStringLiteral("all")};
        hooks.chunk = [this](const QString& delta) { sent.append(delta); };
        hooks.mark = [this](const QString& stage) { stages.append(stage); };
        hooks.log = [this](QString what) -> QCoro::Task<void> {
            logged.append(what);
            co_return;
        };
    }

    // The caller's conversation, with its last user message as the turn's caller text.
    void converse(Conversation conversation) {
        turn.conversation = std::move(conversation);
        // Assigned afresh, so a second call does not add to the first. Without a user message the
        // caller text keeps its earlier value.
        turn.modelMessages = {
            ChatMessage(QStringLiteral("system"), QStringLiteral("You answer for Luigi's."))};
        for (const ChatMessage& message : turn.conversation) {
            turn.modelMessages.push_back(message);
            if (message.role() == QStringLiteral("user"))
                turn.callerText = message.content();
        }
    }

    void offer(ToolBindings tools) {
        // The captured tools live in the lambda, not in the coroutine, so the hook must stay in
        // place until a listing has finished.
        hooks.customerAppTools = [tools](QSet<QString>, std::optional<QString>) -> QCoro::Task<ToolBindings> {
            ToolBindings offered = tools;
            co_return offered;
        };
    }

    TurnContext turn;
    CallMemory memory;
    AfterReplyHooks hooks;
    // Built from turn and memory, so it has to be declared after them. The lambda touches sent
    // only when called, by which time sent exists.
    TurnCallbacks callbacks{turn, memory, [this](const QString& delta) { sent.append(delta); }};
    QStringList sent;
    QStringList stages;
    QStringList logged;
};

} // namespace harlune::testing
