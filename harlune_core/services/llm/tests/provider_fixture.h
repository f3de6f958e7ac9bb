/*
 * Gives tests of a single provider loop what the loop needs from outside, without the surrounding
 * tool loop. context() wires a ProviderLoopContext to the fixture's members: the loop takes
 * scripted outcomes and nudges from the queues, and its calls and texts land in the vectors. A
 * test fills the queues first, runs a loop, then reads the vectors and the requests the peer has
 * seen.
 */
#pragma once

#include "harlune_core/services/llm/provider_loops.h"
#include "platform/http/http_client.h"
#include "platform/testing/http_peer.h"

#include <gtest/gtest.h>

#include <deque>

namespace harlune::testing {

using platform::testing::HttpPeer;

// A provider loop's surroundings: a local model peer, tools to offer, and recorded tool calls.
class ProviderLoopTest : public ::testing::Test {
protected:
    // The three cloud hosts share one peer, so requests to any of them are answered from the same
    // queue and counted in the same list.
    ProviderLoopTest() {
        settings.hosts.openAi = peer.url();
        settings.hosts.anthropic = peer.url();
        settings.hosts.gemini = peer.url();
        settings.timeouts.answer = std::chrono::seconds(5);
    }

    static ToolBindingPtr tool(const QString& name, bool readOnly = true,
                               Json schema = Json{{"type", "object"}}) {
        Json json = {{"name", name.toStdString()}, {"description", "Does " + name.toStdString()}};
        json["inputSchema"] = std::move(schema);
        json["annotations"] = Json{{"readOnlyHint", readOnly}};
        return makeBinding(1, "Shop", McpTool::fromJson(json), name);
    }

    // The callbacks capture this and the context points at http and offered, so it must not be
    // used after the fixture is gone. Changes a test makes to offered later are seen through the
    // pointer.
    ProviderLoopContext context(std::vector<ChatMessage> messages = {ChatMessage("user", "hi")}) {
        ProviderLoopContext c;
        c.http = &http;
        c.messages = std::move(messages);
        c.offered = &offered;
        c.exec = [this](QString name, Json args) -> QCoro::Task<ToolOutcome> {
            executed.push_back(name + " " + platform::dumpJsonQ(args));
            ToolOutcome outcome;
            // Scripted outcomes are used up in order, whatever tool is called; once they run out,
            // a call gets "result of " and its name.
            if (!outcomes.empty()) {
                outcome = outcomes.front();
                outcomes.pop_front();
            } else {
                outcome.text = "result of " + name;
            }
            co_return outcome;
        };
        c.nudge = [this](const QString& text) -> std::optional<QString> {
            // Recorded before the queue is checked, so the text that gets no nudge is in the list
            // too.
            nudgedWith.push_back(text);
            if (nudges.empty())
                return std::nullopt;
            QString next = nudges.front();
            nudges.pop_front();
            return next;
        };
        c.onText = [this](const QString& text) { shown.push_back(text); };
        c.maxTokens = 321;
        return c;
    }

    Json body(std::size_t request) const { return peer.seen().at(request).json(); }
    std::string sent(std::size_t request, const char* key) const {
        return platform::dumpJson(body(request)[key]);
    }

    HttpPeer peer;
    platform::http::HttpClient http;
    ProviderSettings settings;
    ToolBindings offered;
    std::vector<QString> executed;
    std::deque<ToolOutcome> outcomes;
    std::deque<QString> nudges;
    std::vector<QString> nudgedWith;
    std::vector<QString> shown;
};

} // namespace harlune::testing
