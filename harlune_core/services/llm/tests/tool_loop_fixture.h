/*
 * Replaces the model, the tool server and the approving user with scripts, so that ToolLoop can be
 * tested without a network. ToolLoopTest::run hands the loop approve and call functions backed by
 * FakeBackend, while fakeLoops puts fakeLoop in place of each provider. A test fills in the
 * FakeModel and FakeBackend, calls run, and then reads what both recorded. Both are held by
 * shared_ptr, so the callbacks and coroutines work on the same objects as the test.
 */
#pragma once

#include "harlune_core/services/llm/cancelled.h"
#include "harlune_core/services/llm/not_yet.h"
#include "harlune_core/services/llm/tool_loop.h"
#include "platform/async/clock.h"
#include "platform/http/http_client.h"
#include "platform/testing/run_task.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace harlune::testing {

using Calls = std::vector<std::pair<QString, Json>>;

// A model that makes scripted tool calls round by round, then answers; it records what the loop gave it.
struct FakeModel {
    // Outer entries are rounds, inner ones the calls of a round. They are not used up: another
    // main loop on the same model plays them again from the start.
    std::vector<Calls> rounds;
    QString answer = QStringLiteral("All done.");
    // What a helper agent does: its calls, then it answers "Report: " and its instructions.
    Calls helperCalls;
    // A helper's model request fails with this sentence.
    QString helperFailure;

    // Holds the conversation of the latest main loop; a later one overwrites it, while offered and
    // outcomes keep growing. Helper runs leave all three alone.
    std::vector<ChatMessage> messages;
    std::vector<QStringList> offered;
    std::vector<ToolOutcome> outcomes;
    QStringList nudges;
    std::vector<ToolOutcome> helperOutcomes;
    int helperRuns = 0;
    int requests = 0;
};

inline QStringList namesOf(const ToolBindings& bindings) {
    QStringList names;
    for (const ToolBindingPtr& binding : bindings)
        names << binding->fnName;
    return names;
}

inline QCoro::Task<QString> fakeLoop(ProviderLoopContext context, std::shared_ptr<FakeModel> model) {
    ++model->requests;
    // A helper shares this function with the main model and is known by the opening words of its
    // first message. If the helper prompt's opening changes, helpers would be played as the main
    // model and run its rounds.
    if (context.messages.front().content().startsWith(QLatin1String("You are a helper agent"))) {
        ++model->helperRuns;
        if (!model->helperFailure.isEmpty())
            throw platform::UserError(model->helperFailure);
        for (const auto& [name, args] : model->helperCalls) {
            const ToolOutcome outcome = co_await context.exec(name, args);
            model->helperOutcomes.push_back(outcome);
        }
        // Reports just the first line of the last message: "Count stock\nBe brief" gives "Report:
        // Count stock".
        co_return QStringLiteral("Report: ") + context.messages.back().content().section(u'\n', 0, 0);
    }
    model->messages = context.messages;
    for (const Calls& round : model->rounds) {
        // The tools are asked for again in each round, so a test can see the offer change after a
        // call. With the entry added after the last round, two rounds leave three lists.
        model->offered.push_back(namesOf(context.tools()));
        for (const auto& [name, args] : round) {
            const ToolOutcome outcome = co_await context.exec(name, args);
            model->outcomes.push_back(outcome);
        }
    }
    model->offered.push_back(namesOf(context.tools()));
    // Offers the same answer after each nudge until the loop has no more to say. The size check
    // ends a run that would nudge forever: it breaks once the eleventh nudge is recorded.
    while (const std::optional<QString> nudge = context.nudge(model->answer)) {
        model->nudges << *nudge;
        if (model->nudges.size() > 10)
            break;
    }
    // A copy: the model answers every loop it runs.
    co_return std::as_const(model->answer);
}

// The caller's side: records tool calls and approvals and answers from a table.
struct FakeBackend {
    QHash<QString, ToolOutcome> answers;
    QSet<QString> cancelOn;
    QSet<QString> throwOn;
    // Approval answers by function name: missing means yes.
    QHash<QString, QString> approval;
    std::vector<std::pair<QString, Json>> called;
    QStringList approvalsAsked;
    int running = 0;
    int mostAtOnce = 0;
};

inline QCoro::Task<ToolOutcome> fakeCall(ToolBindingPtr binding, Json args,
                                         std::shared_ptr<FakeBackend> backend) {
    // Recorded before either throw, so cancelled and failing calls count as made. A name in both
    // sets is cancelled, because that set is checked first.
    backend->called.emplace_back(binding->fnName, args);
    if (backend->cancelOn.contains(binding->fnName))
        throw Cancelled();
    if (backend->throwOn.contains(binding->fnName))
        throw platform::UserError(QStringLiteral("HTTP 500 on GET /things: database locked"));
    co_return backend->answers.value(binding->fnName, ToolOutcome{QStringLiteral("ok"), false});
}

// Turns a table entry into the possible outcomes of asking: "yes" or no entry approves, "notyet"
// and "cancel" throw, and other text, such as "no", refuses.
inline QCoro::Task<bool> fakeApprove(ToolBindingPtr binding, Json, std::shared_ptr<FakeBackend> backend) {
    backend->approvalsAsked << binding->fnName;
    const QString answer = backend->approval.value(binding->fnName, QStringLiteral("yes"));
    if (answer == QLatin1String("notyet"))
        throw NotYet(QStringLiteral("Ask first."));
    if (answer == QLatin1String("cancel"))
        throw Cancelled();
    co_return answer == QLatin1String("yes");
}

inline ToolBindingPtr tool(const QString& name, bool readOnly, Json schema = Json::object(),
                           bool autoApprove = false, const QString& server = QStringLiteral("Shop")) {
    return makeBinding(
        7, server,
        McpTool::make(name, QStringLiteral("Tool ") + name, std::move(schema), readOnly, autoApprove), name);
}

class ToolLoopTest : public ::testing::Test {
protected:
    // The loop is built from http, model and clock, so these members must stay declared above it;
    // members are initialised in declaration order, not in the order of this list.
    ToolLoopTest()
        : model(std::make_shared<FakeModel>())
        , backend(std::make_shared<FakeBackend>())
        , loop(http, fakeLoops(model), clock) {}

    static ProviderLoops fakeLoops(std::shared_ptr<FakeModel> model) {
        ProviderLoops loops;
        loops.local = [model](ProviderLoopContext context, LocalTarget) {
            return fakeLoop(std::move(context), model);
        };
        loops.openAiCompat = [model](ProviderLoopContext context, OpenAiServer) {
            return fakeLoop(std::move(context), model);
        };
        auto cloud = [model](ProviderLoopContext context, CloudConfig) {
            return fakeLoop(std::move(context), model);
        };
        loops.openAi = cloud;
        loops.anthropic = cloud;
        loops.gemini = cloud;
        return loops;
    }

    // Plays one user question through the loop and returns the answer. The default cloud target
    // ends in the same fakeLoop as the others, so the target matters just to what ToolLoop itself
    // makes of it.
    QString run(const QString& question, ToolBindings tools, ToolRunOptions options = {},
                ModelTarget target = CloudTarget{}) {
        auto state = backend;
        ToolLoop::Approve approve = [state](ToolBindingPtr binding, Json args) {
            return fakeApprove(std::move(binding), std::move(args), state);
        };
        ToolLoop::Call call = [state](ToolBindingPtr binding, Json args) {
            return fakeCall(std::move(binding), std::move(args), state);
        };
        std::vector<ChatMessage> messages;
        messages.emplace_back(QStringLiteral("user"), question);
        // A test that brings its own onEvent keeps it, and events then stays empty.
        if (!options.onEvent)
            options.onEvent = [this](const ToolEvent& event) { events.push_back(event); };
        return platform::testing::runTask(loop.run(std::move(approve), std::move(messages), std::move(call),
                                                   std::move(target), std::move(tools), std::move(options)));
    }

    platform::ManualClock clock{1'781'611'200'000}; // 2026-06-16, a Tuesday, 12:00 UTC
    platform::http::HttpClient http;
    std::shared_ptr<FakeModel> model;
    std::shared_ptr<FakeBackend> backend;
    ToolLoop loop;
    std::vector<ToolEvent> events;
};

} // namespace harlune::testing
