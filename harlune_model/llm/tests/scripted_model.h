#pragma once

#include "harlune_model/llm/ask_for_json.h"

#include <QCoroTimer>
#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>
#include <utility>

namespace harlune::testing {

// A language model for tests: it remembers every request (messages, JSON flag, model name) and answers
// from a queue, or from a function of the request; an answer can be held back for a while so that
// requests sent together finish in another order.
struct ScriptedModel {
    struct Request {
        QList<ChatMessage> messages;
        bool json = false;
        std::optional<QString> model;

        // The text of the last user message: the prompt, or the latest complaint.
        QString lastUserText() const {
            for (auto it = messages.crbegin(); it != messages.crend(); ++it)
                if (it->role() == QStringLiteral("user"))
                    return it->content();
            return {};
        }
    };

    // Answers in order; an empty text once they run out.
    QStringList replies;
    // When set, answers every request instead of the queue. It may throw to make the model fail.
    std::function<QString(const Request&)> answerFor;
    // When set, how long the answer to a request is held back.
    std::function<std::chrono::milliseconds(const Request&)> delayFor;
    // Every request, in the order it was sent.
    QList<Request> requests;
    // Requests sent and not yet answered.
    int open = 0;
    // The most requests open at one time.
    int mostOpen = 0;

    // The ask function; the model must outlive every task that calls it.
    AskFunction ask() {
        return [this](QList<ChatMessage> messages, bool json,
                      std::optional<QString> model) -> QCoro::Task<QString> {
            Request request{std::move(messages), json, std::move(model)};
            requests.append(request);
            ++open;
            mostOpen = std::max(mostOpen, open);
            if (delayFor) {
                const std::chrono::milliseconds delay = delayFor(request);
                if (delay.count() > 0)
                    co_await QCoro::sleepFor(delay);
            }
            --open;
            if (answerFor)
                co_return answerFor(request);
            co_return replies.isEmpty() ? QString() : replies.takeFirst();
        };
    }
};

} // namespace harlune::testing
