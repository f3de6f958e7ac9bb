#pragma once

// A thread client whose answers the test gives: answered at once, or, while `hold` is set, held until the
// test releases that call with its answer or failure (to make fetches and actions overlap and end in any
// order). What each call asked for, and when it started and ended, is kept.

#include "brenvik_app/src/order_contact/order_contact_interfaces.h"
#include "brenvik_environment/api_exception.h"

#include <QCoroSignal>
#include <QObject>

#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace brenvik::order_contact_testing {

// One held call's door, opened once when the test releases that call.
class ScriptedContactGate : public QObject {
    Q_OBJECT
public:
    bool open = false;
    void release() {
        open = true;
        emit opened();
    }

signals:
    void opened();
};

struct ScriptedContactCall {
    std::string kind{};
    QString body{};
    std::optional<QString> templateWord{};
    qint64 messageId = 0;
    QString code{};
    bool ended = false;
};

class ScriptedOrderContact final : public OrderContactApi,
                                   public GuestOrderEmailApi,
                                   public GuestOrderPhoneApi {
public:
    bool hold = false;
    // The fetch's answer, and the acceptance's.
    Json thread = Json{{"messages", Json::array()}, {"can_contact", true}};
    Json acceptAnswer = Json{{"status", "applied"}};
    std::vector<ScriptedContactCall> calls{};
    // "fetch 1 start", "send 2 end", ... in the order they happened.
    std::vector<std::string> events{};
    // Failures by call number (from 1), set before the call or at its release.
    std::map<int, std::exception_ptr> failures{};

    void release(int call, std::optional<Json> answer = std::nullopt) {
        if (answer)
            _answers[call] = std::move(*answer);
        gate(call).release();
    }
    void fail(int call, std::exception_ptr failure) {
        failures[call] = std::move(failure);
        gate(call).release();
    }
    int count(const std::string& kind) const {
        int found = 0;
        for (const ScriptedContactCall& call : calls)
            found += call.kind == kind ? 1 : 0;
        return found;
    }
    // The position of the event in `events`, -1 when it did not happen.
    int at(const std::string& event) const {
        for (size_t i = 0; i < events.size(); ++i) {
            if (events[i] == event)
                return int(i);
        }
        return -1;
    }

    QCoro::Task<Json> fetch() override { return respond(ScriptedContactCall{"fetch"}); }
    QCoro::Task<void> send(QString body, std::optional<QString> templateWord) override {
        return discard(respond(ScriptedContactCall{"send", std::move(body), std::move(templateWord)}));
    }
    QCoro::Task<Json> acceptProposal(qint64 messageId) override {
        return respond(ScriptedContactCall{"accept", {}, {}, messageId});
    }
    QCoro::Task<void> requestEmailCode() override { return discard(respond(ScriptedContactCall{"email"})); }
    QCoro::Task<void> confirmEmailCode(QString code) override {
        return discard(respond(ScriptedContactCall{"email-confirm", {}, {}, 0, std::move(code)}));
    }
    QCoro::Task<void> requestPhoneCode() override { return discard(respond(ScriptedContactCall{"phone"})); }
    QCoro::Task<void> confirmPhoneCode(QString code) override {
        return discard(respond(ScriptedContactCall{"phone-confirm", {}, {}, 0, std::move(code)}));
    }

private:
    static QCoro::Task<void> discard(QCoro::Task<Json> task) { co_await std::move(task); }

    ScriptedContactGate& gate(int call) {
        std::unique_ptr<ScriptedContactGate>& door = _gates[call];
        if (!door)
            door = std::make_unique<ScriptedContactGate>();
        return *door;
    }

    QCoro::Task<Json> respond(ScriptedContactCall call) {
        const std::string kind = call.kind;
        calls.push_back(std::move(call));
        const int number = int(calls.size());
        const std::string name = kind + " " + std::to_string(number);
        events.push_back(name + " start");
        if (hold) {
            ScriptedContactGate& door = gate(number);
            if (!door.open)
                co_await qCoro(&door, &ScriptedContactGate::opened);
        }
        calls[size_t(number - 1)].ended = true;
        events.push_back(name + " end");
        if (const auto failure = failures.find(number); failure != failures.end())
            std::rethrow_exception(failure->second);
        if (const auto given = _answers.find(number); given != _answers.end())
            co_return given->second;
        if (kind == "fetch")
            co_return thread;
        if (kind == "accept")
            co_return acceptAnswer;
        co_return Json::object();
    }

    std::map<int, std::unique_ptr<ScriptedContactGate>> _gates{};
    std::map<int, Json> _answers{};
};

} // namespace brenvik::order_contact_testing
