/*
 * Asks the business service for the overview or for a change to it, and turns the JSON answer into
 * plain values. Reading the overview, switching the website and creating a business each return a
 * complete overview through BusinessOverview::fromJson, so a caller can replace what it holds
 * instead of patching it. Null fields get a default, while a wrongly typed count, list or optional
 * text throws a UserError that rejects the whole answer.
 */
#include "brenvik_app/src/cloud/business/hub/business_overview.h"

#include "platform/core/user_error.h"
#include "platform/json/json_fields.h"

#include <utility>

namespace brenvik {

namespace {

namespace fields = platform::fields;

[[noreturn]] void unreadable() {
    throw platform::UserError(QStringLiteral("The business overview couldn’t be read."));
}

std::optional<qint64> wholeOrNone(const Json& value) {
    if (value.is_null())
        return std::nullopt;
    if (!value.is_number())
        unreadable();
    return fields::truncatedInteger(value);
}

// Only null becomes zero; a value of another type still throws in wholeOrNone.
qint64 wholeOrZero(const Json& value) {
    return wholeOrNone(value).value_or(0);
}

std::optional<QString> textOrNone(const Json& value) {
    if (value.is_null())
        return std::nullopt;
    if (!value.is_string())
        unreadable();
    return platform::stringOf(value);
}

// Only the container is checked here; the entries are turned into text by textForm without a type
// check of their own.
QStringList textsOf(const Json& value) {
    QStringList texts;
    if (value.is_null())
        return texts;
    if (!value.is_array())
        unreadable();
    for (const Json& entry : value)
        texts << fields::textForm(entry);
    return texts;
}

} // namespace

// An answer without this group keeps the default counts and does not spoil the overview, but a
// count of the wrong type inside it still throws.
DishGapCounts DishGapCounts::fromJson(const Json& json) {
    DishGapCounts counts;
    if (!json.is_object())
        return counts;
    counts.allergy = wholeOrZero(fields::member(json, "allergy"));
    counts.diets = wholeOrZero(fields::member(json, "diets"));
    counts.photo = wholeOrZero(fields::member(json, "photo"));
    counts.any = wholeOrZero(fields::member(json, "any"));
    return counts;
}

BusinessOverview BusinessOverview::fromJson(const Json& json) {
    if (!json.is_object())
        unreadable();
    BusinessOverview overview;
    overview.app = wholeOrNone(fields::member(json, "app"));
    overview.name = fields::textForm(fields::member(json, "name"));
    // Comparing with true makes null, a number or the text "true" read as off, without throwing.
    overview.website = fields::member(json, "website") == Json(true);
    overview.websiteUrl = textOrNone(fields::member(json, "websiteUrl"));
    overview.address = textOrNone(fields::member(json, "address"));
    const QString open = fields::textForm(fields::member(json, "open"));
    overview.open = open.isEmpty() ? QStringLiteral("stopped") : open;
    overview.listed = fields::member(json, "listed") == Json(true);
    overview.missing = textsOf(fields::member(json, "missing"));
    overview.menuItems = wholeOrZero(fields::member(json, "menuItems"));
    overview.dishGaps = DishGapCounts::fromJson(fields::member(json, "dishGaps"));
    // The opposite default to the other switches: only an explicit false turns orders off, so a
    // null here leaves them on.
    overview.orders = fields::member(json, "orders") != Json(false);
    overview.delivery = fields::member(json, "delivery") == Json(true);
    overview.bookings = fields::member(json, "bookings") == Json(true);
    overview.steps = textsOf(fields::member(json, "steps"));
    overview.setup = textsOf(fields::member(json, "setup"));
    return overview;
}

bool BusinessOverview::setupDone() const {
    // Without the first test an overview that names no steps would count as finished, since
    // nothing is left of an empty list.
    return !steps.isEmpty() && stepsLeft().isEmpty();
}

// Keeps the order of steps and ignores entries of setup that are not among them: steps a, b, c
// with setup b, x leave a, c.
QStringList BusinessOverview::stepsLeft() const {
    QStringList left;
    for (const QString& step : steps) {
        if (!setup.contains(step))
            left << step;
    }
    return left;
}

// The api is taken by value so that the coroutine owns it while it is suspended; a reference could
// outlive the caller's object.
QCoro::Task<BusinessOverview> fetchOverview(RpcBusinessApi api) {
    QCoro::Task<Json> asking = api.callMap(QStringLiteral("business.overview"));
    const Json answer = co_await std::move(asking);
    co_return BusinessOverview::fromJson(answer);
}

QCoro::Task<BusinessOverview> setWebsite(RpcBusinessApi api, bool on) {
    auto request = api.call(QStringLiteral("business.setWebsite"), Json{{"on", on}});
    const Json answer = co_await std::move(request);
    co_return BusinessOverview::fromJson(answer);
}

QCoro::Task<QStringList> markSetup(RpcBusinessApi api, QStringList steps) {
    Json list = Json::array();
    for (const QString& step : std::as_const(steps))
        list.push_back(platform::toStdString(step));
    QCoro::Task<Json> asking = api.call(QStringLiteral("business.markSetup"), Json{{"steps", list}});
    const Json answer = co_await std::move(asking);
    QStringList marked;
    // The marked steps may come as a bare list or under "steps". An answer with neither gives an
    // empty list, not an error.
    const Json& done = answer.is_array() ? answer : fields::member(answer, "steps");
    if (done.is_array()) {
        for (const Json& step : done)
            marked << fields::textForm(step);
    }
    co_return marked;
}

QCoro::Task<BusinessOverview> createBusinessApp(RpcBusinessApi api, QList<QPair<QString, bool>> features,
                                                QString name, QString type) {
    Json named{{"type", platform::toStdString(type)}, {"name", platform::toStdString(name)}};
    // With no choices the field is left out of the request altogether, which is not the same as
    // sending an empty object. If an id occurs twice, its last value is sent.
    if (!features.isEmpty()) {
        Json map = Json::object();
        for (const auto& [id, on] : std::as_const(features))
            map[platform::toStdString(id)] = on;
        named["features"] = std::move(map);
    }
    QCoro::Task<Json> asking = api.callMap(QStringLiteral("business.create"), std::move(named));
    const Json answer = co_await std::move(asking);
    co_return BusinessOverview::fromJson(answer);
}

} // namespace brenvik
