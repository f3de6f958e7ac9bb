/*
 * Turns the "business.today" answer into a Today and does the exact decimal arithmetic its money
 * needs. RpcTodayApi::today starts loadToday, which waits for the answer and hands it to
 * Today::fromJson; that splits it into parts and reads them with the today_reading helpers. Counts
 * go through todayWholeOf, money through minorUnitsOf and scaledDecimal. Only an answer that is no
 * object fails the reading; a bad value inside it becomes a default or stays unset.
 */
#include "brenvik_app/src/cloud/business/engine/today_api.h"

#include "platform/core/user_error.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string_view>

namespace brenvik {

// Named rather than anonymous: the folder's files share unity batches.
namespace today_reading {

qint64 wholeOf(const Json& object, const char* key) {
    const auto found = object.find(key);
    return found == object.end() ? 0 : todayWholeOf(*found).value_or(0);
}

// Unlike wholeOf, keeps "not sent" apart from a real 0.
std::optional<qint64> optionalWholeOf(const Json& object, const char* key) {
    const auto found = object.find(key);
    return found == object.end() ? std::nullopt : todayWholeOf(*found);
}

// No conversion is tried: 1 or "true" gives none, the same as a missing key.
std::optional<bool> flagOf(const Json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_boolean())
        return std::nullopt;
    return found->get<bool>();
}

// Numbers and booleans are written as JSON text; a list or an object gives an empty text, so raw
// JSON structure does not end up in a name.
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

// The pointer looks into `answer` and holds only while that object lives unchanged.
const Json* partOf(const Json& answer, const char* key) {
    const auto found = answer.find(key);
    return found != answer.end() && found->is_object() ? &*found : nullptr;
}

Today::Orders ordersOf(const Json& orders) {
    Today::Orders read{.count = wholeOf(orders, "count"),
                       .waiting = wholeOf(orders, "waiting"),
                       .needsLook = wholeOf(orders, "needs_look"),
                       .kitchen = wholeOf(orders, "kitchen"),
                       .ready = wholeOf(orders, "ready"),
                       .out = wholeOf(orders, "out")};
    // Takings stay unset both when the key is missing and when minorUnitsOf cannot read the value,
    // so an unknown sum is not shown as 0.
    if (const auto takings = orders.find("takings"); takings != orders.end())
        read.takings = minorUnitsOf(*takings);
    if (const auto unpaid = orders.find("unpaid_total"); unpaid != orders.end())
        read.unpaidTotal = minorUnitsOf(*unpaid);
    if (const auto hours = orders.find("hours"); hours != orders.end() && hours->is_array()) {
        // A bad entry is counted as 0 rather than skipped, because the position in the list is the
        // hour: dropping entry 9 would move every later count one hour earlier.
        for (const Json& hour : *hours)
            read.hours.append(todayWholeOf(hour).value_or(0));
    }
    if (const Json* sources = partOf(orders, "sources")) {
        for (auto source = sources->begin(); source != sources->end(); ++source)
            read.sources.emplace_back(platform::toQString(source.key()),
                                      todayWholeOf(source.value()).value_or(0));
    }
    if (const auto top = orders.find("top"); top != orders.end() && top->is_array()) {
        // Position carries no hour here, so an entry that is no object is simply left out.
        for (const Json& dish : *top) {
            if (dish.is_object())
                read.top.push_back({textOf(dish, "name"), wholeOf(dish, "qty")});
        }
    }
    return read;
}

} // namespace today_reading

std::optional<qint64> todayWholeOf(const Json& value) {
    if (value.is_number_integer()) {
        // An unsigned number beyond qint64 is no count.
        if (value.is_number_unsigned() && value.get<quint64>() > quint64(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return value.get<qint64>();
    }
    if (value.is_number_float()) {
        const double number = value.get<double>();
        // Kept out of the cast, which would overflow.
        if (!std::isfinite(number) || std::abs(number) >= 9.0e15)
            return std::nullopt;
        // Cuts towards zero: 2.9 gives 2 and -2.9 gives -2.
        return static_cast<qint64>(std::trunc(number));
    }
    return std::nullopt;
}

// Works on decimal digits because multiplying the double would round wrongly. With 2.675 and two
// places the text is "2.675": the whole part gives 2, the places give 26 and 267, and the next
// digit, 5, lifts it to 268. The double itself lies slightly below 2.675 and would suggest 267.
std::optional<qint64> scaledDecimal(double number, int places) {
    // The two limits belong together: a number under 1e15 with at most three places stays near
    // 1e18, within qint64. Raising either one can overflow the sums below.
    if (!std::isfinite(number) || std::abs(number) >= 1.0e15 || places < 0 || places > 3)
        return std::nullopt;
    // The shortest text that reads back as the same number: the decimal the sender wrote.
    char buffer[512];
    // Fixed format keeps exponents out, and abs keeps the sign out, so the loops below meet digits
    // only. Even the tiniest double, with over 300 decimals, fits the buffer.
    const auto written =
        std::to_chars(buffer, buffer + sizeof buffer, std::abs(number), std::chars_format::fixed);
    if (written.ec != std::errc())
        return std::nullopt;
    const std::string_view text(buffer, static_cast<std::size_t>(written.ptr - buffer));
    const std::size_t point = text.find('.');
    // Without a point, `point` is npos and substr takes the whole text.
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    qint64 scaled = 0;
    for (const char digit : whole)
        scaled = scaled * 10 + (digit - '0');
    // Places the text does not have count as 0: 3.5 with two places goes 3, 35, 350.
    for (int place = 0; place < places; ++place)
        scaled =
            scaled * 10 + (std::size_t(place) < fraction.size() ? fraction[std::size_t(place)] - '0' : 0);
    // The first dropped digit alone decides: 0.1249 gives 12, 0.125 gives 13.
    if (std::size_t(places) < fraction.size() && fraction[std::size_t(places)] >= '5')
        ++scaled;
    // The sign returns after rounding, which makes halves go away from zero on both sides: -0.125
    // gives -13.
    return number < 0 ? -scaled : scaled;
}

std::optional<QString> fixedDecimalText(double number, int places) {
    const std::optional<qint64> scaled = scaledDecimal(number, places);
    if (!scaled)
        return std::nullopt;
    qint64 unit = 1;
    for (int place = 0; place < places; ++place)
        unit *= 10;
    // Division and remainder run on the magnitude, since a negative remainder would put a second
    // minus after the point.
    const qint64 magnitude = *scaled < 0 ? -*scaled : *scaled;
    QString text = QString::number(magnitude / unit);
    // Padding keeps the leading zeros of the fraction: 5 with two places is 0 and 5, written
    // "0.05" and not "0.5".
    if (places > 0)
        text += QLatin1Char('.') + QStringLiteral("%1").arg(magnitude % unit, places, 10, QLatin1Char('0'));
    // The sign comes from the scaled value: -0.05 keeps its minus although its whole part is 0,
    // while -0.001 rounds to 0 and reads "0.00".
    return *scaled < 0 ? QLatin1Char('-') + text : text;
}

std::optional<qint64> minorUnitsOf(const Json& value) {
    if (value.is_number_integer()) {
        const std::optional<qint64> whole = todayWholeOf(value);
        // Keeps the product below 1e15, so multiplying by 100 cannot overflow.
        if (!whole || std::abs(*whole) >= 10'000'000'000'000)
            return std::nullopt;
        return *whole * 100;
    }
    if (!value.is_number_float())
        return std::nullopt;
    return scaledDecimal(value.get<double>(), 2);
}

HomeStatus HomeStatus::fromJson(const Json& status) {
    HomeStatus read;
    if (!status.is_object())
        return read;
    read.openNow = today_reading::flagOf(status, "open_now");
    read.takingOrders = today_reading::flagOf(status, "taking_orders");
    // A missing or null value must skip the assignment, or an empty text would replace the default
    // wording.
    if (const auto hours = status.find("today_hours"); hours != status.end() && !hours->is_null())
        read.todayHours = today_reading::textOf(status, "today_hours");
    if (const auto reason = status.find("closed_reason"); reason != status.end() && !reason->is_null())
        read.closedReason = today_reading::textOf(status, "closed_reason");
    return read;
}

Today Today::fromJson(const Json& answer) {
    if (!answer.is_object())
        throw platform::UserError(
            QStringLiteral("Brenvik sent an answer this app cannot read. Please try again."));
    Today today;
    today.name = today_reading::textOf(answer, "name");
    // An empty currency counts as not sent and leaves the default sign in place.
    if (const QString currency = today_reading::textOf(answer, "currency"); !currency.isEmpty())
        today.currency = currency;
    if (const Json* status = today_reading::partOf(answer, "status"))
        today.status = HomeStatus::fromJson(*status);
    today.aiAnswering = today_reading::flagOf(answer, "ai_answering");
    if (const Json* orders = today_reading::partOf(answer, "orders"))
        today.orders = today_reading::ordersOf(*orders);
    // The part is built only when the engine sent it, so an unset `bookings` differs from one with
    // a count of 0.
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
    today.messages = today_reading::optionalWholeOf(answer, "messages");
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
    // Not a coroutine itself: `_rpc` is copied into loadToday's parameter during this call, and
    // `this` is not needed afterwards.
    return today_reading::loadToday(_rpc);
}

} // namespace brenvik
