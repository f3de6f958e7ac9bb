#pragma once

#include "brenvik_remote_ui/services/engine_rpc.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace harlune::ui {
class AppModel;
}

namespace brenvik {

// The opening state of today in "business.today": each flag absent when the engine did not say.
struct HomeStatus {
    std::optional<bool> openNow{};
    std::optional<bool> takingOrders{};
    QString todayHours = QStringLiteral("Hours unavailable");
    std::optional<QString> closedReason{};

    static HomeStatus fromJson(const Json& status);
};

// Today's figures of the business's engine ("business.today"). Read leniently: a part that is not an
// object is missing; a count is a JSON number cut to a whole number (0 when absent or no number, so a
// numeric text is no count either); texts by their text form; flags only when true or false.
struct Today {
    struct Dish {
        QString name{};
        qint64 qty = 0;

        bool operator==(const Dish&) const = default;
    };
    struct Orders {
        qint64 count = 0;
        qint64 waiting = 0;
        qint64 needsLook = 0;
        // Missing in answers of engines that do not track them; counted as 0.
        qint64 kitchen = 0;
        qint64 ready = 0;
        qint64 out = 0;
        // The engine sends major units as a JSON number; kept once as whole minor units (pence), rounded
        // half away from zero on the number's decimal text, so 0.125 is 13 and 1.005 is 101.
        std::optional<qint64> takings{};
        std::optional<qint64> unpaidTotal{};
        // One count per hour of the day, as sent (an entry that is no number counts 0).
        QList<qint64> hours{};
        // Source wire key and its count, in the answer's order.
        std::vector<std::pair<QString, qint64>> sources{};
        std::vector<Dish> top{};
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
    std::optional<HomeStatus> status{};
    std::optional<bool> aiAnswering{};
    std::optional<Orders> orders{};
    std::optional<Bookings> bookings{};
    std::optional<Calls> calls{};
    std::optional<qint64> messages{};

    // Fails with a platform::UserError when the answer is not an object.
    static Today fromJson(const Json& answer);
};

// A whole number from a JSON number, cut towards zero; none for anything else, for NaN and infinities and
// for numbers far beyond any count.
std::optional<qint64> todayWholeOf(const Json& value);
// Major units (a JSON number) as whole minor units, rounded half away from zero on the number's shortest
// decimal text; none for anything that is no finite number of a sane size.
std::optional<qint64> minorUnitsOf(const Json& value);
// A finite number scaled by 10^places and rounded half away from zero on its shortest decimal text (what
// the JSON text said, not the nearest binary fraction); none for NaN, infinities and |number| >= 1e15.
std::optional<qint64> scaledDecimal(double number, int places);
// scaledDecimal written back with exactly `places` decimals ("-" only when the rounded value is below 0).
std::optional<QString> fixedDecimalText(double number, int places);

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
