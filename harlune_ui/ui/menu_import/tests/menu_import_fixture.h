#pragma once

#include "harlune_apps/app_server/no_vision.h"
#include "harlune_ui/ui/menu_import/menu_draft.h"
#include "platform/core/user_error.h"

#include <QCoroSignal>
#include <QObject>

#include <deque>
#include <functional>
#include <memory>
#include <variant>
#include <vector>

namespace harlune::ui::testing {

// Lets a test hold a reading step until it says so.
class StepGate : public QObject {
    Q_OBJECT
public:
    void release() { Q_EMIT released(); }
Q_SIGNALS:
    void released();
};

// A reader that records each call and answers from a queue: dishes, or a failure.
struct ScriptedReader {
    struct Call {
        int first{0};
        QStringList photos{};
        QString text{};
        int total{0};
    };
    enum class Fail { None, NoVision, Connection, Plain };
    struct Answer {
        std::vector<Json> dishes{};
        Fail fail{Fail::None};
        QString message{};
        StepGate* hold{nullptr};
    };
    std::shared_ptr<std::vector<Call>> calls = std::make_shared<std::vector<Call>>();
    std::shared_ptr<std::deque<Answer>> answers = std::make_shared<std::deque<Answer>>();
    // Calls that have given their answer (a held one only once its gate was released and the release
    // reached it: the gate's signal resumes the call on a later turn of the event loop).
    std::shared_ptr<int> answered = std::make_shared<int>(0);

    MenuReading reading() const {
        return [calls = calls, answers = answers, answered = answered](
                   int first, QStringList photos, QString text, int total) -> QCoro::Task<std::vector<Json>> {
            calls->push_back(Call{first, photos, text, total});
            Answer answer;
            if (!answers->empty()) {
                answer = answers->front();
                answers->pop_front();
            }
            if (answer.hold) {
                auto waiting = qCoro(answer.hold, &StepGate::released);
                co_await std::move(waiting);
            }
            ++*answered;
            switch (answer.fail) {
            case Fail::NoVision:
                throw NoVision();
            case Fail::Connection:
                throw platform::UserError(QStringLiteral("SocketException: Connection refused"));
            case Fail::Plain:
                throw platform::UserError(answer.message);
            case Fail::None:
                break;
            }
            co_return answer.dishes;
        };
    }
};

inline Json dishJson(const std::string& category, const std::string& name, std::optional<double> price) {
    Json dish = {{"category", category}, {"name", name}};
    if (price)
        dish["price"] = *price;
    return dish;
}

inline MenuDish dish(const std::string& category, const std::string& name, std::optional<std::int64_t> price,
                     bool keep = true) {
    MenuDish d;
    d.category = category;
    d.name = name;
    d.price = price;
    d.keep = keep;
    return d;
}

} // namespace harlune::ui::testing
