#pragma once

#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>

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

// The engine's "business.today" over the app model's remote link.
class RpcTodayApi {
public:
    // `model` may be null; a call then fails with "The business isn’t connected.".
    explicit RpcTodayApi(harlune::ui::AppModel* model)
        : _model(model) {}

    [[nodiscard]] QCoro::Task<Today> today() const;

private:
    harlune::ui::AppModel* _model = nullptr;
};

} // namespace brenvik
