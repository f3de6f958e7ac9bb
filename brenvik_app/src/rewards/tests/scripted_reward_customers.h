#pragma once

// Reads of the reward customer pages whose answers the test gives: answered at once from `answer`, or held
// until the test releases one call with its answer or failure (to make loads overlap and answer in any
// order). What each call asked for is kept.

#include "brenvik_app/src/rewards/reward_customers_page.h"
#include "brenvik_environment/api_exception.h"

#include <QCoroSignal>
#include <QObject>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace brenvik::rewards_testing {

// One held call's door, opened once when the test releases that call.
class ScriptedCustomersGate : public QObject {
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

struct ScriptedCustomersCall {
    QString filter{};
    qint64 offset = 0;
    QString search{};
    QString source{};
    QString customerId{};
};

class ScriptedRewardCustomers : public QObject {
    Q_OBJECT
public:
    Json answer = Json{{"customers", Json::array()}};
    QString failure{};
    bool hold = false;
    std::vector<ScriptedCustomersCall> calls{};

    // Call numbers start at 1.
    void release(int call, Json given) {
        _released[call] = Outcome{std::move(given), {}};
        gate(call).release();
    }
    void fail(int call, QString message) {
        _released[call] = Outcome{std::nullopt, std::move(message)};
        gate(call).release();
    }

    RewardCustomersOps ops() {
        RewardCustomersOps ops;
        QPointer<ScriptedRewardCustomers> self(this);
        ops.customers = [self](QString filter, qint64 offset, QString search, QString source) {
            return self->respond(ScriptedCustomersCall{filter, offset, search, source, {}});
        };
        ops.detail = [self](QString customerId, qint64 offset) {
            return self->respond(ScriptedCustomersCall{{}, offset, {}, {}, customerId});
        };
        return ops;
    }

private:
    struct Outcome {
        std::optional<Json> answer{};
        QString failure{};
    };

    QCoro::Task<Json> respond(ScriptedCustomersCall call) {
        calls.push_back(call);
        const int number = static_cast<int>(calls.size());
        Outcome outcome{answer, failure};
        if (!failure.isEmpty())
            outcome.answer.reset();
        if (hold) {
            ScriptedCustomersGate* door = &gate(number);
            if (!door->open)
                co_await qCoro(door, &ScriptedCustomersGate::opened);
            outcome = _released[number];
        }
        if (!outcome.answer)
            throw ApiException(400, QStringLiteral("refused"), outcome.failure);
        co_return *outcome.answer;
    }

    ScriptedCustomersGate& gate(int call) {
        std::unique_ptr<ScriptedCustomersGate>& door = _gates[call];
        if (!door)
            door = std::make_unique<ScriptedCustomersGate>();
        return *door;
    }

    std::map<int, Outcome> _released{};
    std::map<int, std::unique_ptr<ScriptedCustomersGate>> _gates{};
};

// `count` customers numbered from `first`: "c<n>", "Customer <n>".
inline Json scriptedCustomers(int count, int first = 1) {
    Json customers = Json::array();
    for (int i = first; i < first + count; ++i) {
        customers.push_back(Json{{"customer_id", "c" + std::to_string(i)},
                                 {"name", "Customer " + std::to_string(i)},
                                 {"order_count", i % 7},
                                 {"visits", i % 5},
                                 {"total_pence", i * 125}});
    }
    return Json{{"customers", customers}};
}

} // namespace brenvik::rewards_testing
