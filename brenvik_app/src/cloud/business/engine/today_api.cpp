#include "brenvik_app/src/cloud/business/engine/today_api.h"

#include "platform/core/user_error.h"

#include <cmath>

namespace brenvik {

// Named rather than anonymous: the folder's files share unity batches.
namespace today_reading {

qint64 wholeOf(const Json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end())
        return 0;
    if (found->is_number_integer())
        return found->get<qint64>();
    if (found->is_number_float()) {
        const double number = found->get<double>();
        // Far outside any count; kept out of the cast, which would overflow.
        if (std::isfinite(number) && number == std::floor(number) && std::abs(number) < 9.0e15)
            return static_cast<qint64>(number);
        return 0;
    }
    if (found->is_string()) {
        bool ok = false;
        const qint64 number = platform::toQString(found->get<std::string>()).trimmed().toLongLong(&ok);
        return ok ? number : 0;
    }
    return 0;
}

QString textOf(const Json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || found->is_null())
        return {};
    if (found->is_string())
        return platform::toQString(found->get<std::string>());
    if (found->is_number() || found->is_boolean())
        return platform::dumpJsonQ(*found);
    return {};
}

const Json* partOf(const Json& answer, const char* key) {
    const auto found = answer.find(key);
    return found != answer.end() && found->is_object() ? &*found : nullptr;
}

} // namespace today_reading

Today Today::fromJson(const Json& answer) {
    if (!answer.is_object())
        throw platform::UserError(
            QStringLiteral("Brenvik sent an answer this app cannot read. Please try again."));
    Today today;
    today.name = today_reading::textOf(answer, "name");
    if (const QString currency = today_reading::textOf(answer, "currency"); !currency.isEmpty())
        today.currency = currency;
    today.status = today_reading::textOf(answer, "status");
    today.aiAnswering = answer.value("ai_answering", Json()) == Json(true);
    if (const Json* orders = today_reading::partOf(answer, "orders")) {
        today.orders = Orders{.count = today_reading::wholeOf(*orders, "count"),
                              .waiting = today_reading::wholeOf(*orders, "waiting"),
                              .needsLook = today_reading::wholeOf(*orders, "needs_look"),
                              .kitchen = today_reading::wholeOf(*orders, "kitchen"),
                              .ready = today_reading::wholeOf(*orders, "ready"),
                              .out = today_reading::wholeOf(*orders, "out")};
    }
    if (const Json* bookings = today_reading::partOf(answer, "bookings")) {
        Bookings read{.count = today_reading::wholeOf(*bookings, "count"),
                      .guests = today_reading::wholeOf(*bookings, "guests")};
        if (const Json* next = today_reading::partOf(*bookings, "next"))
            read.next = Booking{.time = today_reading::textOf(*next, "time"),
                                .name = today_reading::textOf(*next, "name"),
                                .guests = today_reading::wholeOf(*next, "guests")};
        today.bookings = std::move(read);
    }
    if (const Json* calls = today_reading::partOf(answer, "calls")) {
        today.calls = Calls{.count = today_reading::wholeOf(*calls, "count"),
                            .missed = today_reading::wholeOf(*calls, "missed"),
                            .minutes = today_reading::wholeOf(*calls, "minutes")};
    }
    // A number, or a numeric text; anything else leaves the messages out.
    if (const auto messages = answer.find("messages"); messages != answer.end()) {
        if (messages->is_number() || messages->is_string()) {
            bool numeric = messages->is_number();
            if (messages->is_string())
                static_cast<void>(
                    platform::toQString(messages->get<std::string>()).trimmed().toLongLong(&numeric));
            if (numeric)
                today.messages = today_reading::wholeOf(answer, "messages");
        }
    }
    return today;
}

TodayApi::Factory TodayApi::make = [](harlune::ui::AppModel* model) {
    return std::unique_ptr<TodayApi>(new RpcTodayApi(model));
};

namespace today_reading {

// The link is copied, so the task may outlive the front that started it.
QCoro::Task<Today> loadToday(EngineRpc rpc) {
    auto task = rpc.call(QStringLiteral("business.today"));
    const Json answer = co_await std::move(task);
    co_return Today::fromJson(answer);
}

} // namespace today_reading

QCoro::Task<Today> RpcTodayApi::today() const {
    return today_reading::loadToday(_rpc);
}

} // namespace brenvik
