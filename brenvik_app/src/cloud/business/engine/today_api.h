#pragma once

#include "brenvik_remote_ui/services/engine_rpc.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace harlune::ui {
class AppModel;
}

namespace brenvik {

// Today's figures of the business's engine ("business.today"). Read leniently: a part that is not an
// object is missing, counts are whole numbers (numbers or numeric texts, 0 otherwise), texts by their text
// form, flags true only when exactly true.
struct Today {
    struct Orders {
        qint64 count = 0;
        qint64 waiting = 0;
        qint64 needsLook = 0;
        // Missing in answers of engines that do not track them; counted as 0.
        qint64 kitchen = 0;
        qint64 ready = 0;
        qint64 out = 0;
    };
    struct Booking {
        QString time{};
        QString name{};
        qint64 guests = 0;
    };
    struct Bookings {
        qint64 count = 0;
        qint64 guests = 0;
        std::optional<Booking> next{};
    };
    struct Calls {
        qint64 count = 0;
        qint64 missed = 0;
        qint64 minutes = 0;
    };

    QString name{};
    QString currency = QStringLiteral("£");
    QString status{};
    bool aiAnswering = false;
    std::optional<Orders> orders{};
    std::optional<Bookings> bookings{};
    std::optional<Calls> calls{};
    std::optional<qint64> messages{};

    // Fails with a platform::UserError when the answer is not an object.
    static Today fromJson(const Json& answer);
};

// Today's figures from the engine; pages reach them through `make` only.
class TodayApi {
public:
    virtual ~TodayApi() = default;
    // "business.today" without arguments, read by Today::fromJson.
    [[nodiscard]] virtual QCoro::Task<Today> today() const = 0;

    using Factory = std::function<std::unique_ptr<TodayApi>(harlune::ui::AppModel*)>;
    // Replaceable: tests put a fake in its place.
    static Factory make;
};

class RpcTodayApi : public TodayApi {
public:
    // `model` may be null; a call then fails with "The business isn’t connected.".
    explicit RpcTodayApi(harlune::ui::AppModel* model)
        : _rpc(model) {}

    [[nodiscard]] QCoro::Task<Today> today() const override;

private:
    EngineRpc _rpc;
};

} // namespace brenvik
