/*
 * Answers the HTTP requests that change what a menu offers: marking dishes or categories
 * unavailable, editing a dish's option groups, and taking dishes or table rows from text or
 * pictures. Two routers each look at the path and return false when it is not theirs, so the
 * caller can try the next one. The handlers go through the same stages: check the caller, check
 * that the work is possible, read the input, do the work, send one answer. Reading and saving
 * menus is done by callbacks in the shared hooks, whose failures are turned into a sentence for
 * the page.
 */
#include "harlune_apps/app_server/menu_routes.h"

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/app_server/api_access.h"
#include "harlune_apps/app_server/app_server_hooks.h"
#include "harlune_apps/app_server/no_vision.h"
#include "harlune_apps/app_server/request_guards.h"
#include "harlune_apps/app_server/site_responses.h"
#include "harlune_apps/order_apps/menu_availability.h"
#include "harlune_apps/orders/market_catalog.h"
#include "harlune_model/apps/dish_options.h"
#include "platform/http/body_read_error.h"
#include "platform/json/json_fields.h"
#include "platform/json/record_error.h"

#include <QStringList>

#include <cmath>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace harlune {

namespace {

const QString menuOnlyKitchen = QStringLiteral("Only the manager, the kitchen or the counter can do that.");
const QString menuWhichDish = QStringLiteral("Which dish (item) or category?");
const QString menuOnlyManagerOptions = QStringLiteral("Only the manager can edit dish options.");
const QString menuNoMenu = QStringLiteral("No menu here.");
const QString menuNoSuchDish = QStringLiteral("No such dish.");
const QString menuBadGroups =
    QStringLiteral("Check option names, minimum/maximum choices and price changes.");
const QString menuPreviewOpen =
    QStringLiteral("Close the preview of your changes first: the menu goes on the website itself.");
const QString menuNoReader = QStringLiteral("Reading menus needs the AI, which isn’t available here.");
// The number in this sentence is written by hand and has to follow MenuRoutes::maxPages.
const QString menuTooManyPages = QStringLiteral("At most 4 pages at a time.");
const QString menuNoVisionSentence =
    QStringLiteral("The AI here can’t read photos. Paste your menu as text instead.");
const QString menuNotAvailableHere = QStringLiteral("Not available here.");
// The number here has to follow MenuRoutes::maxDishes, which is what the code compares with.
const QString menuTooManyDishes = QStringLiteral("That’s more than 600 dishes: save them in two goes.");
const QString menuNoTable = QStringLiteral("Not available.");
const QString menuPictureTooBig = QStringLiteral("The picture is too big.");
// Shown for failures of the callbacks that carry no sentence for people.
const QString menuReadFailed = QStringLiteral("The menu couldn’t be read just now. Please try again.");
const QString menuSaveFailed = QStringLiteral("The dishes couldn’t be saved just now. Please try again.");
const QString menuPictureFailed = QStringLiteral("The picture couldn’t be read just now. Please try again.");

// Puts the sentence under "error", the same key the other refusals here use, so a page can show it
// whatever the status.
void menuRefuse(const SiteReply& reply, int status, const QString& sentence) {
    sendJson(reply, status, Json{{"error", platform::toStdString(sentence)}});
}

// An id given as a number or as its text; none for anything else (fractions, huge numbers, words).
std::optional<qint64> menuIdOf(const Json& value) {
    // Unsigned first: every unsigned number is also an integer, and past the largest qint64 it would wrap.
    if (value.is_number_unsigned()) {
        const auto unsignedValue = value.get<std::uint64_t>();
        // 9223372036854775807 is the largest id taken; one more gives none instead of turning
        // negative in the cast.
        if (unsignedValue <= static_cast<std::uint64_t>(std::numeric_limits<qint64>::max()))
            return static_cast<qint64>(unsignedValue);
        return std::nullopt;
    }
    if (value.is_number_integer())
        return value.get<qint64>();
    if (value.is_null())
        return std::nullopt;
    // Texts are trimmed first, so " 12 " gives the same id as the number 12. Fractions come this
    // way too, as neither test above accepts them.
    return platform::fields::parseInteger(platform::fields::trimmed(platform::fields::textForm(value)));
}

// A count given as a number (fractions cut off) or its text, held within an int; none otherwise.
std::optional<int> menuCountOf(const Json& value) {
    std::optional<qint64> whole;
    if (value.is_number_float()) {
        // An infinity or NaN has no whole part, so it is turned away before the truncation.
        if (!std::isfinite(value.get<double>()))
            return std::nullopt;
        whole = platform::fields::truncatedInteger(value);
    } else {
        whole = menuIdOf(value);
    }
    if (!whole)
        return std::nullopt;
    // Held at the limits rather than refused: 3000000000 becomes 2147483647, where a bare cast
    // would give -1294967296. Small and negative counts pass unchanged.
    return static_cast<int>(
        std::clamp<qint64>(*whole, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Keeps a missing field apart from one sent empty: the first gives none, the second an empty text.
// The caller decides whether that difference matters, as it does for "kind" but not for "until".
std::optional<QString> menuTextOrNone(const Json& body, const char* key) {
    if (!platform::fields::has(body, key))
        return std::nullopt;
    return platform::fields::textForm(platform::fields::member(body, key));
}

} // namespace

// Returns true once an answer has been sent, refusals included, and false only for another path.
// The call is taken by value, so the request, the data pointer and the reply stay in the
// coroutine's frame while it waits.
QCoro::Task<bool> MenuAvailabilityRoutes::routes(ApiRequest call) {
    if (call.path != QStringLiteral("_availability"))
        co_return false;
    const ApiAccess access(call.data->spec(), call.caller);
    // Checked before the method, so a caller without this access gets 403 whatever the method, and
    // no body is read for them.
    if (!access.allows(ApiGroup::Availability)) {
        menuRefuse(call.reply, 403, menuOnlyKitchen);
        co_return true;
    }
    const QByteArray method = call.request.method();
    MenuAvailability menu(*call.data);
    if (method == "GET") {
        const Json view = co_await menu.view();
        sendJson(call.reply, 200, view);
        co_return true;
    }
    if (method != "POST") {
        menuRefuse(call.reply, 405, QStringLiteral("GET or POST."));
        co_return true;
    }
    const Json body = co_await RequestGuards::readJson(call.request);
    std::optional<QString> kind = menuTextOrNone(body, "kind");
    QString until = menuTextOrNone(body, "until").value_or(QString());
    const std::optional<qint64> dish = menuIdOf(platform::fields::member(body, "item"));
    const Json& category = platform::fields::member(body, "category");
    // A usable "item" wins over "category": {"item": 12, "category": "Pizza"} marks dish 12 only.
    // The category counts when no id can be read from "item", and then it has to be a text.
    if (!dish && !category.is_string()) {
        menuRefuse(call.reply, 400, menuWhichDish);
        co_return true;
    }

    // Filled in the handler and sent after the try, so sending stays outside the part whose errors
    // are caught and a single answer goes out.
    std::optional<QString> refusal;
    Json view;
    try {
        QString by = call.caller.byName;
        if (dish) {
            view = co_await menu.dish(*dish, std::move(by), std::move(kind), std::move(until));
        } else {
            QString name = platform::stringOf(category);
            view =
                co_await menu.setCategory(std::move(name), std::move(by), std::move(kind), std::move(until));
        }
    } catch (const MenuAvailabilityError& error) {
        // Only this error carries a sentence for the page. Others are not caught here and leave
        // through the awaiting caller.
        refusal = error.message();
    }
    if (refusal)
        menuRefuse(call.reply, 400, *refusal);
    else
        sendJson(call.reply, 200, view);
    co_return true;
}

// The hooks are kept by reference, so they have to outlive this object.
MenuRoutes::MenuRoutes(AppServerHooks& hooks, FailureLog log)
    : _hooks(hooks)
    , _failures(std::move(log)) {}

// Hands the whole call on by move, so nothing may use it after a handler has started. The manager
// check and the preview check for "_menu/" are made here for both of its handlers, while
// "_import/" and "_dish-options" check the caller themselves. Another method on the first two
// prefixes falls through to false.
QCoro::Task<bool> MenuRoutes::routes(ApiRequest call) {
    const bool post = call.request.method() == "POST";
    if (post && call.path.startsWith(QStringLiteral("_import/"))) {
        co_await rowsFromPicture(std::move(call));
        co_return true;
    }
    if (post && call.path.startsWith(QStringLiteral("_menu/"))) {
        if (!call.caller.manager) {
            menuRefuse(call.reply, 403, kOnlyManagerSentence);
            co_return true;
        }
        // A preview's data is a copy: a menu saved there would never reach the website.
        if (call.request.hasHeader("x-preview")) {
            menuRefuse(call.reply, 409, menuPreviewOpen);
            co_return true;
        }
        if (call.path == QStringLiteral("_menu/read"))
            co_await menuRead(std::move(call));
        else if (call.path == QStringLiteral("_menu/save"))
            co_await menuSave(std::move(call));
        else
            menuRefuse(call.reply, 404, QStringLiteral("Not found"));
        co_return true;
    }
    if (call.path == QStringLiteral("_dish-options")) {
        co_await dishOptions(std::move(call));
        co_return true;
    }
    co_return false;
}

// GET shows the option groups of one dish and PUT replaces them as a whole. Both load the stored
// record first, so an unknown dish gets the same 404 either way and PUT can try the new groups on
// the real record before saving.
QCoro::Task<void> MenuRoutes::dishOptions(ApiRequest call) {
    if (!call.caller.manager) {
        menuRefuse(call.reply, 403, menuOnlyManagerOptions);
        co_return;
    }
    AppData& data = *call.data;
    const TableSpec* found = MarketCatalog::menuTable(data.spec());
    if (!found) {
        menuRefuse(call.reply, 404, menuNoMenu);
        co_return;
    }
    // Kept whole: the layout may change while the record is read.
    const TableSpec menu = *found;
    const QByteArray method = call.request.method();
    const bool put = method == "PUT";
    if (!put && method != "GET") {
        menuRefuse(call.reply, 405, QStringLiteral("Use GET or PUT."));
        co_return;
    }
    // Stays an empty object for GET, so the id below is then looked for in the query string.
    Json body = Json::object();
    if (put)
        body = co_await RequestGuards::readJson(call.request);
    // An "id" in the body has the last word even when it is unusable: a PUT with {"id": "abc"} and
    // ?id=7 answers 404 and does not fall back to dish 7.
    std::optional<qint64> id = menuIdOf(platform::fields::member(body, "id"));
    if (!platform::fields::has(body, "id"))
        id = platform::fields::parseInteger(
            platform::fields::trimmed(call.request.queryValue(QStringLiteral("id"))));

    // Stays empty both when no id could be read and when no row has it, so one test further down
    // covers the two cases.
    std::optional<Json> stored;
    if (id) {
        RowQuery query;
        query.table = platform::toQString(menu.id);
        query.id = *id;
        query.limit = 1;
        LiveRows rows = data.liveRows();
        const QList<DbRow> dishRows = co_await rows.query(data.appId(), std::move(query));
        if (!dishRows.isEmpty()) {
            std::optional<Json> parsed = platform::parseJson(dishRows.first().text(QStringLiteral("data")));
            // A row whose text is not a JSON object still counts as found and is treated as a dish
            // without fields, so it does not end in the 404 meant for missing dishes.
            stored = parsed && parsed->is_object() ? std::move(*parsed) : Json::object();
        }
    }
    if (!stored) {
        menuRefuse(call.reply, 404, menuNoSuchDish);
        co_return;
    }
    Json record = std::move(*stored);
    // The id of the row replaces whatever "id" the stored text may hold, so the catalog sees the
    // dish that was asked for.
    record["id"] = *id;

    if (!put) {
        // The groups are read through the catalog, not straight from the stored field. A record it
        // makes no item of, or an item without a list of groups, answers with an empty array, so
        // the page can loop over it unchecked.
        const std::optional<Json> item = MarketCatalog::item(menu, record, data.now());
        Json groups = item ? platform::fields::member(*item, "option_groups") : Json::array();
        sendJson(call.reply, 200, Json{{"groups", groups.is_array() ? groups : Json::array()}});
        co_return;
    }

    bool bad = false;
    // Collects the groups as DishOptions wrote them back, not as they were sent. This same list is
    // tried, saved and returned, so the page ends up with what is stored.
    Json list = Json::array();
    try {
        for (const DishOptionGroup& group : DishOptions::parse(platform::fields::member(body, "groups")))
            list.push_back(group.toJson());
        // A trial run on the local copy: the catalog's result is dropped, but if it throws on
        // these groups the patch below is not reached and the stored dish stays as it was.
        record["_option_groups"] = list;
        (void)MarketCatalog::item(menu, record, data.now());
        // Only the groups go into the patch, not the record read earlier, so a price changed in
        // the meantime is not overwritten with the older one.
        QString table = platform::toQString(menu.id);
        Json parts{{"_option_groups", list}};
        co_await data.patch(std::move(table), *id, std::move(parts));
    } catch (const platform::RecordError&) {
        bad = true;
    } catch (const Json::type_error&) {
        bad = true;
    }
    if (bad)
        menuRefuse(call.reply, 400, menuBadGroups);
    else
        sendJson(call.reply, 200, Json{{"groups", list}});
}

// Passes photos and text to the reading hook and returns the dishes it found. Nothing is saved
// here: the dishes go to the page, and storing them takes a separate "_menu/save".
QCoro::Task<void> MenuRoutes::menuRead(ApiRequest call) {
    // Checked before the body is read, so up to 16 MiB of photos are not taken in for a reader
    // that isn't there.
    if (!_hooks.readMenu) {
        menuRefuse(call.reply, 503, menuNoReader);
        co_return;
    }
    const Json body = co_await RequestGuards::readJsonUpTo(call.request, maxMenuReadBytes);
    QStringList photos;
    const Json& given = platform::fields::member(body, "photos");
    // Anything but a list counts as no photos, which leaves requests with text alone valid.
    if (given.is_array())
        for (const Json& photo : given)
            photos << platform::fields::textForm(photo);
    if (photos.size() > maxPages) {
        menuRefuse(call.reply, 400, menuTooManyPages);
        co_return;
    }
    QString text = platform::fields::textForm(platform::fields::member(body, "text"));
    // "first" and "total" may come from the page; otherwise two photos give first 1 and total 2.
    // Both are worked out before the hook call, since that call moves the photos away and their
    // number with them.
    const int first = menuCountOf(platform::fields::member(body, "first")).value_or(1);
    const int total =
        menuCountOf(platform::fields::member(body, "total")).value_or(static_cast<int>(photos.size()));

    bool noVision = false;
    std::exception_ptr failure;
    std::vector<MenuDish> dishes;
    try {
        // The hook is called inside the try as well as awaited there, because it can throw before
        // it has returned a task.
        QCoro::Task<std::vector<MenuDish>> reading =
            _hooks.readMenu(std::move(photos), std::move(text), first, total);
        dishes = co_await std::move(reading);
    } catch (const NoVision&) {
        // Has to be caught before the catch-all, which would turn it into the general reading
        // failure.
        noVision = true;
    } catch (...) {
        failure = std::current_exception();
    }
    if (noVision) {
        // The hook's missing and the model's lack of sight both answer 503; the code "no_vision"
        // is what lets the page tell them apart.
        sendJson(call.reply, 503,
                 Json{{"error", platform::toStdString(menuNoVisionSentence)}, {"code", "no_vision"}});
        co_return;
    }
    if (failure) {
        menuRefuse(
            call.reply, 400,
            _failures.sentence(call, failure, CallbackFailures::TypeWord::ErrorOrException, menuReadFailed));
        co_return;
    }
    Json list = Json::array();
    for (const MenuDish& dish : dishes)
        list.push_back(dish.toJson());
    sendJson(call.reply, 200, Json{{"dishes", std::move(list)}});
}

QCoro::Task<void> MenuRoutes::menuSave(ApiRequest call) {
    if (!_hooks.saveMenu) {
        menuRefuse(call.reply, 503, menuNotAvailableHere);
        co_return;
    }
    const Json body = co_await RequestGuards::readJsonUpTo(call.request, maxMenuSaveBytes);
    std::vector<MenuDish> dishes;
    const Json& given = platform::fields::member(body, "dishes");
    if (given.is_array()) {
        for (const Json& dish : given) {
            // Entries that are not objects are passed over and do not count towards the limit.
            if (!dish.is_object())
                continue;
            // Tested before adding, so 600 dishes pass and the 601st ends the request. The hook
            // has not been called by then, so none of the dishes are saved.
            if (static_cast<int>(dishes.size()) == maxDishes) {
                menuRefuse(call.reply, 400, menuTooManyDishes);
                co_return;
            }
            dishes.push_back(MenuDish::fromJson(dish));
        }
    }
    // Only a JSON true asks for replacing. A missing field, 1 or "true" all hand the hook false.
    const bool replace = platform::fields::member(body, "replace") == Json(true);

    std::exception_ptr failure;
    int added = 0;
    try {
        QCoro::Task<int> saving = _hooks.saveMenu(std::move(dishes), replace);
        added = co_await std::move(saving);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        menuRefuse(
            call.reply, 400,
            _failures.sentence(call, failure, CallbackFailures::TypeWord::ErrorOrException, menuSaveFailed));
        co_return;
    }
    sendJson(call.reply, 200, Json{{"added", added}});
}

QCoro::Task<void> MenuRoutes::rowsFromPicture(ApiRequest call) {
    // routes sends "_import/" here without looking at the caller, so this test is what keeps the
    // import to managers.
    if (!call.caller.manager) {
        menuRefuse(call.reply, 403, kOnlyManagerSentence);
        co_return;
    }
    // "_import/menu" gives "menu". A bare "_import/" gives an empty name, which is looked up like
    // any other.
    const QString table = call.path.mid(QStringLiteral("_import/").size());
    if (!call.data->spec().table(platform::toStdString(table))) {
        menuRefuse(call.reply, 404, menuNoTable);
        co_return;
    }
    if (!_hooks.rowsFromPicture) {
        menuRefuse(call.reply, 503, menuNotAvailableHere);
        co_return;
    }
    // Counted while it streams: reading stops as soon as the limit is passed, so no more is ever kept.
    bool tooBig = false;
    QByteArray picture;
    try {
        picture = co_await call.request.readBody(maxPictureBytes);
    } catch (const platform::http::BodyReadError& error) {
        // Only a body over the limit becomes the 413 below. Other read errors are passed on to the
        // awaiting caller, as the picture is then incomplete for another reason.
        if (error.reason() != platform::http::BodyReadError::Reason::TooLarge)
            throw;
        tooBig = true;
    }
    if (tooBig) {
        menuRefuse(call.reply, 413, menuPictureTooBig);
        co_return;
    }

    std::exception_ptr failure;
    std::vector<Json> rows;
    try {
        // A copy to give away: the hook gets its own text while table stays const.
        QString tableId = table;
        QCoro::Task<std::vector<Json>> reading =
            _hooks.rowsFromPicture(std::move(tableId), std::move(picture));
        rows = co_await std::move(reading);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        menuRefuse(call.reply, 400,
                   _failures.sentence(call, failure, CallbackFailures::TypeWord::None, menuPictureFailed));
        co_return;
    }
    Json list = Json::array();
    for (Json& row : rows)
        list.push_back(std::move(row));
    sendJson(call.reply, 200, Json{{"rows", std::move(list)}});
}

} // namespace harlune
