/*
 * Turns the engine's answers about orders into JSON of a known form. The read functions check an
 * answer and throw SectionAnswerError at the first wrong kind, so nothing half-read is passed on.
 * ManagerOrdersApi gives the answer of "business.orders" the form of a section with one app. Its
 * load keeps the answer for the following appOrders, so opening the page takes one call instead of
 * two.
 */
#include "brenvik_app/src/cloud/pages/sections/section_api.h"

#include "platform/json/json_fields.h"

namespace brenvik {

namespace {

namespace fields = platform::fields;

// 3, 3.0 and " 3 " all give 3; 3.5 gives nothing, as do null, a flag, a list or a map.
std::optional<qint64> wholeNumber(const Json& value) {
    if (value.is_number_integer())
        return value.get<qint64>();
    if (value.is_number_float()) {
        const double number = value.get<double>();
        if (number == static_cast<double>(static_cast<qint64>(number)))
            return static_cast<qint64>(number);
        return std::nullopt;
    }
    if (value.is_string())
        return fields::parseInteger(fields::trimmed(fields::textForm(value)));
    return std::nullopt;
}

// A shape of orders or bookings: a map whose "statuses" (missing = none) is a list of texts.
Json readShape(const Json& shape) {
    if (!shape.is_object())
        throw SectionAnswerError();
    const Json& statuses = fields::member(shape, "statuses");
    if (!statuses.is_null()) {
        if (!statuses.is_array())
            throw SectionAnswerError();
        for (const Json& status : statuses) {
            if (!status.is_string())
                throw SectionAnswerError();
        }
    }
    return shape;
}

// A missing list counts as empty, but one record that is not a map fails the whole answer.
Json readRecords(const Json& list) {
    if (list.is_null())
        return Json::array();
    if (!list.is_array())
        throw SectionAnswerError();
    for (const Json& record : list) {
        if (!record.is_object())
            throw SectionAnswerError();
    }
    return list;
}

} // namespace

SectionAnswerError::SectionAnswerError()
    : platform::UserError(QStringLiteral("The orders couldn’t be read. Try again.")) {}

// 0 stands for an id that can't be read, and it is also the id that ManagerOrdersApi gives its one
// app.
qint64 appIdOf(const Json& app) {
    return wholeNumber(fields::member(app, "id")).value_or(0);
}

// Works on a copy, so keys that are not handled here come through unchanged. A missing section
// reads as "manager" and a missing app list as empty.
Json readSectionDescription(const Json& answer) {
    if (!answer.is_object())
        throw SectionAnswerError();
    Json description = answer;
    const Json& section = fields::member(answer, "section");
    description["section"] =
        section.is_null() ? Json("manager") : Json(fields::textForm(section).toStdString());
    description["label"] = fields::textForm(fields::member(answer, "label")).toStdString();
    const Json& apps = fields::member(answer, "apps");
    Json read = Json::array();
    if (!apps.is_null()) {
        if (!apps.is_array())
            throw SectionAnswerError();
        for (const Json& app : apps) {
            // The id is tested before appIdOf is used, because the 0 it falls back to would look
            // like a real id.
            if (!app.is_object() || !wholeNumber(fields::member(app, "id")))
                throw SectionAnswerError();
            Json entry = app;
            entry["id"] = appIdOf(app);
            for (const char* shape : {"orders", "bookings"}) {
                // A null shape is taken out, so afterwards the presence of the key alone tells
                // that the app has orders or bookings.
                if (fields::member(app, shape).is_null())
                    entry.erase(shape);
                else
                    entry[shape] = readShape(app[shape]);
            }
            read.push_back(std::move(entry));
        }
    }
    description["apps"] = std::move(read);
    return description;
}

// Both lists are present in the result, empty when the answer left them out, so a reader can go
// through them without a test.
Json readOrdersAnswer(const Json& answer) {
    if (!answer.is_object())
        throw SectionAnswerError();
    Json read = answer;
    read["orders"] = readRecords(fields::member(answer, "orders"));
    read["bookings"] = readRecords(fields::member(answer, "bookings"));
    return read;
}

QCoro::Task<Json> ManagerOrdersApi::load() {
    auto asking = _business.callMap(QStringLiteral("business.orders"));
    Json answer = co_await std::move(asking);
    // A copy, since the answer is still read below.
    _cached = answer;
    const Json& given = fields::member(answer, "shape");
    const Json shape = given.is_object() ? given : Json::object();
    Json app{{"id", 0}, {"name", fields::textForm(fields::member(answer, "app")).toStdString()}};
    // The null test also guards the lookup: `shape` is const, and operator[] on a const map
    // requires the key to exist.
    if (!_bookingsOnly && !fields::member(shape, "orders").is_null())
        app["orders"] = shape["orders"];
    if (!fields::member(shape, "bookings").is_null())
        app["bookings"] = shape["bookings"];
    co_return Json{{"section", "manager"},
                   {"label", _bookingsOnly ? "Bookings" : "Orders"},
                   {"apps", Json::array({std::move(app)})}};
}

// The kept answer serves once. After load, the first call uses it and later ones ask the engine
// again, so a refresh that calls only this gets new orders. The app id is ignored because there is
// one app.
QCoro::Task<Json> ManagerOrdersApi::appOrders(qint64) {
    Json answer;
    if (_cached) {
        answer = std::move(*_cached);
        // The optional still holds a value after the move; without the reset the next call would
        // take the moved-from remains as an answer.
        _cached.reset();
    } else {
        auto asking = _business.callMap(QStringLiteral("business.orders"));
        answer = co_await std::move(asking);
    }
    // Done after both branches, so a bookings page shows no orders whether the answer was kept or
    // new.
    if (_bookingsOnly)
        answer["orders"] = Json::array();
    co_return answer;
}

} // namespace brenvik
