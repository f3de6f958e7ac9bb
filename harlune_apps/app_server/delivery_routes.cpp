/*
 * Answers the API calls for the delivery board, the drivers' pages and orders taken from receipts.
 * routes hands a claimed path to deliveryRoutes, which builds a Deliveries for that one request
 * and passes it to the board, driver or receipt handler. Each handler settles who may call before
 * it reads a body, then turns the inputs into calls on Deliveries and sends the result as JSON. A
 * DeliveryError thrown on the way travels up to routes, which makes it the answer, so the handlers
 * don't catch it for themselves.
 */
#include "harlune_apps/app_server/delivery_routes.h"

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/app_server/request_guards.h"
#include "harlune_apps/app_server/route_inputs.h"
#include "harlune_apps/app_server/site_responses.h"
#include "harlune_apps/deliveries/deliveries.h"
#include "harlune_apps/deliveries/delivery_services.h"
#include "harlune_apps/deliveries/receipt_draft.h"
#include "harlune_apps/deliveries/receipt_limits.h"

#include <QDebug>
#include <QRegularExpression>

#include <exception>
#include <utility>

namespace harlune {

namespace {

using route_inputs::decimalOf;
using route_inputs::memberOf;
using route_inputs::storeLiveLayout;
using route_inputs::wholeFromText;
using route_inputs::wholeOf;
using route_inputs::withSetting;

// Only sends the answer and doesn't leave the caller, so a handler has to co_return right after it
// or it would go on to answer twice.
void deliveryRefuse(const SiteReply& reply, int status, const char* sentence) {
    sendJson(reply, status, Json{{"error", sentence}});
}

// An order id as pages send it; -1 names no order.
qint64 deliveryOrderId(const Json& value) {
    return wholeOf(value).value_or(-1);
}

// Readers fail with texts such as "FormatException: bad data"; the class name means nothing to staff.
QString deliveryReaderSentence(const QString& text) {
    // Takes off one leading word that ends in Error or Exception: "FormatException: bad data"
    // becomes "bad data", while "Upload failed: bad data" stays whole.
    static const QRegularExpression lead(QStringLiteral("^\\w*(Error|Exception): "));
    QString sentence = text;
    sentence.remove(lead);
    return sentence;
}

// Gives one text per array element, in the same order; anything but an array counts as no photos.
QStringList deliveryPhotoTexts(const Json& photos) {
    QStringList texts;
    if (!photos.is_array())
        return texts;
    for (const Json& photo : photos)
        texts.append(route_inputs::textOf(photo));
    return texts;
}

} // namespace

// hooks and limits are kept as references, so both must outlive this object; the other arguments
// are moved in.
DeliveryRoutes::DeliveryRoutes(AppServerHooks& hooks, QString filesDir, Services services, SaveSpec saveSpec,
                               Announce announce, ReceiptLimits& limits, FailureLog log)
    : _hooks(hooks)
    , _filesDir(std::move(filesDir))
    , _services(std::move(services))
    , _saveSpec(std::move(saveSpec))
    , _announce(std::move(announce))
    , _limits(limits)
    , _log(std::move(log)) {}

bool DeliveryRoutes::claims(const QString& path) {
    // The first two prefixes carry no slash and so take in longer names such as "_deliveriesx".
    // deliveryRoutes sends those on to receiptRoutes, which refuses them.
    return path.startsWith(QLatin1String("_deliveries")) || path.startsWith(QLatin1String("_driver")) ||
           path.startsWith(QLatin1String("_receipts/"));
}

QCoro::Task<bool> DeliveryRoutes::routes(ApiRequest call) {
    if (!claims(call.path))
        co_return false;
    // Copied out first, because call is moved into deliveryRoutes and the handler below still
    // needs something to answer on.
    const SiteReply reply = call.reply;
    try {
        co_await deliveryRoutes(std::move(call));
    } catch (const DeliveryError& error) {
        // Other exceptions aren't caught here and pass on to the caller. The code joins the answer
        // only when the error carries one.
        Json answer{{"error", platform::toStdString(error.message())}};
        if (error.code())
            answer["code"] = platform::toStdString(*error.code());
        sendJson(reply, error.statusCode(), answer);
    }
    co_return true;
}

QCoro::Task<void> DeliveryRoutes::deliveryRoutes(ApiRequest call) {
    // Asked for anew at each request; without a provider Deliveries gets a null pointer.
    std::shared_ptr<DeliveryServices> services = _services ? _services() : nullptr;
    std::optional<QString> folder;
    // An empty directory is passed on as no folder at all, not as an empty path.
    if (!_filesDir.isEmpty())
        folder = _filesDir;
    // Lives in this coroutine's frame until the awaited handler is done, which is why the handlers
    // can take it by reference.
    Deliveries deliveries(*call.data, std::move(folder), std::move(services));
    // Refers into call, which the chosen branch moves away, so it may be read only in the
    // conditions and not after a handler has started.
    const QString& path = call.path;
    if (path == QLatin1String("_deliveries") || path.startsWith(QLatin1String("_deliveries/")))
        co_await boardRoutes(std::move(call), deliveries);
    else if (path == QLatin1String("_driver") || path.startsWith(QLatin1String("_driver/")))
        co_await driverRoutes(std::move(call), deliveries);
    else
        co_await receiptRoutes(std::move(call), deliveries);
}

QCoro::Task<void> DeliveryRoutes::boardRoutes(ApiRequest call, Deliveries& deliveries) {
    const SiteReply& reply = call.reply;
    // Comes before the method check, so anyone but a manager gets 403 whatever the method.
    if (!call.caller.manager) {
        deliveryRefuse(reply, 403, "Only the manager can do that.");
        co_return;
    }
    const QByteArray method = call.request.method();
    if (method == "GET" && call.path == QLatin1String("_deliveries")) {
        const Json board = co_await deliveries.board();
        sendJson(reply, 200, board);
        co_return;
    }
    // Also reached by a GET on a longer path such as "_deliveries/assign", because only the bare
    // path has a page to read.
    if (method != "POST") {
        deliveryRefuse(reply, 405, "Not allowed");
        co_return;
    }
    const Json body = co_await RequestGuards::readJson(call.request);
    // The last piece of the path, "assign" for "_deliveries/assign". A POST to the bare path gives
    // an empty action and ends in the 404 below.
    const QString action =
        call.path == QLatin1String("_deliveries") ? QString() : call.path.section(QLatin1Char('/'), -1);
    // Read before the action is known. Actions that don't concern one order ignore it, and a
    // missing or unusable id is -1.
    const qint64 order = deliveryOrderId(memberOf(body, "order"));
    const QString driver = route_inputs::textOf(memberOf(body, "driver"));
    Json answer;
    if (action == QLatin1String("assign")) {
        // An empty driver text is handed over as no driver, not as a driver with an empty name.
        std::optional<QString> to;
        if (!driver.isEmpty())
            to = driver;
        answer = co_await deliveries.assign(order, std::move(to), call.caller.byName);
    } else if (action == QLatin1String("reorder")) {
        // Keeps the sequence that was sent and drops entries that aren't whole numbers; without an
        // array the list stays empty.
        QList<qint64> ids;
        const Json& orders = memberOf(body, "orders");
        if (orders.is_array())
            for (const Json& each : orders)
                if (const std::optional<qint64> id = wholeOf(each))
                    ids.append(*id);
        answer = co_await deliveries.reorder(driver, std::move(ids));
    } else if (action == QLatin1String("optimise")) {
        answer = co_await deliveries.driverRun(driver);
    } else if (action == QLatin1String("locate")) {
        const std::optional<double> lat = decimalOf(memberOf(body, "lat"));
        const std::optional<double> lng = decimalOf(memberOf(body, "lng"));
        // Tests whether a number was given, not its value, so a latitude or longitude of 0 is
        // accepted.
        if (!lat || !lng) {
            deliveryRefuse(reply, 400, "Where on the map?");
            co_return;
        }
        // Left empty to tell Deliveries that no driver is behind this position; driverRoutes
        // passes the driver in the same place.
        const std::optional<DriverWho> nobody;
        answer = co_await deliveries.locate(order, *lat, *lng, nobody);
    } else if (action == QLatin1String("share")) {
        // Sharing is on unless switched off in so many words.
        const bool on = memberOf(body, "on") != Json(false);
        // The default passes no value and only switching off writes a text. A missing "on", or the
        // text "false", isn't a JSON false and leaves sharing on.
        std::optional<std::string> stored;
        if (!on)
            stored = "no";
        co_await changeSetting(*call.data, "share_driver_location", std::move(stored));
        answer = Json{{"share_driver_location", on}};
    } else if (action == QLatin1String("take")) {
        // Taking is off unless switched on in so many words.
        const bool on = memberOf(body, "on") == Json(true);
        // The mirror image of sharing: a missing "on", or the text "true", isn't a JSON true and
        // leaves taking off, which again passes no value.
        std::optional<std::string> stored;
        if (on)
            stored = "yes";
        co_await changeSetting(*call.data, "drivers_take", std::move(stored));
        answer = Json{{"drivers_take", on}};
    } else {
        deliveryRefuse(reply, 404, "Not found");
        co_return;
    }
    sendJson(reply, 200, answer);
}

QCoro::Task<void> DeliveryRoutes::driverRoutes(ApiRequest call, Deliveries& deliveries) {
    const SiteReply& reply = call.reply;
    // Asks for a driver identity, so a manager without one is refused here as well.
    if (!call.caller.driver) {
        deliveryRefuse(reply, 403, "This is for the drivers.");
        co_return;
    }
    const DriverWho who = *call.caller.driver;
    const QByteArray method = call.request.method();
    if (method == "GET" && call.path == QLatin1String("_driver")) {
        const Json home = co_await deliveries.driverHome(who);
        sendJson(reply, 200, home);
        co_return;
    }
    if (method != "POST") {
        deliveryRefuse(reply, 405, "Not allowed");
        co_return;
    }
    const Json body = co_await RequestGuards::readJson(call.request);
    // Cuts the 8 characters of "_driver/", so "_driver/take" gives "take". Unlike on the board the
    // whole rest counts: "_driver/take/x" gives "take/x" and ends in the 404.
    const QString action = call.path.mid(8);
    const qint64 order = deliveryOrderId(memberOf(body, "order"));
    Json answer;
    if (call.path.startsWith(QLatin1String("_driver/")) && action == QLatin1String("take")) {
        answer = co_await deliveries.take(order, who);
    } else if (call.path.startsWith(QLatin1String("_driver/")) && action == QLatin1String("status")) {
        QString step = route_inputs::textOf(memberOf(body, "step"));
        answer = co_await deliveries.markStep(order, std::move(step), who);
    } else if (call.path.startsWith(QLatin1String("_driver/")) && action == QLatin1String("locate")) {
        const std::optional<double> lat = decimalOf(memberOf(body, "lat"));
        const std::optional<double> lng = decimalOf(memberOf(body, "lng"));
        if (!lat || !lng) {
            deliveryRefuse(reply, 400, "Where on the map?");
            co_return;
        }
        // who goes along so that Deliveries knows which driver reports the position.
        answer = co_await deliveries.locate(order, *lat, *lng, who);
    } else {
        deliveryRefuse(reply, 404, "Not found");
        co_return;
    }
    sendJson(reply, 200, answer);
}

QCoro::Task<void> DeliveryRoutes::receiptRoutes(ApiRequest call, Deliveries& deliveries) {
    const SiteReply& reply = call.reply;
    const QByteArray method = call.request.method();
    // Has to stand before the receipts check below: a driver may look at a photo without having
    // been given the right to add orders.
    if (method == "GET" && call.path == QLatin1String("_receipts/photo")) {
        if (!call.caller.manager && !call.caller.driver) {
            deliveryRefuse(reply, 403, "Only the manager can do that.");
            co_return;
        }
        const qint64 order = wholeFromText(call.request.queryValue(QStringLiteral("order"))).value_or(-1);
        const QString number = call.request.queryValue(QStringLiteral("n"));
        // A missing "n" means photo 0, while one that isn't a whole number becomes -1 and so isn't
        // taken for the first photo.
        const qint64 n = number.isEmpty() ? 0 : wholeFromText(number).value_or(-1);
        // Empty for a manager, even one who also drives; a driver is named, so that Deliveries can
        // judge the request by who asks.
        std::optional<DriverWho> who;
        if (!call.caller.manager)
            who = call.caller.driver;
        // Awaited before the response is touched, so a DeliveryError can still be answered as JSON
        // by routes.
        const Deliveries::ReceiptPhoto photo = co_await deliveries.receiptPhoto(order, n, std::move(who));
        // The body is image bytes, so the steps from this check to markSent are done by hand
        // instead of through sendJson.
        reply.checkNotSent();
        platform::http::Response& response = reply.response();
        secureHeaders(response);
        response.setStatus(200);
        response.setHeader(QByteArrayLiteral("Content-Type"), photo.contentType.toUtf8());
        // If the address is opened as a page of its own, the browser runs no script from it and
        // loads nothing but images from the same origin.
        response.setHeader(
            QByteArrayLiteral("Content-Security-Policy"),
            QByteArrayLiteral("default-src 'none'; img-src 'self'; style-src 'unsafe-inline'; sandbox"));
        // Who may see the photo depends on the caller, so neither shared caches nor the browser
        // should keep a copy.
        response.setHeader(QByteArrayLiteral("Cache-Control"), QByteArrayLiteral("private, no-store"));
        response.setBody(photo.bytes);
        reply.markSent();
        co_return;
    }
    // Guards both reading and saving. A caller with the right who uses another method or path gets
    // the 404 at the end, not a 405.
    if (!call.caller.receipts) {
        deliveryRefuse(reply, 403, "Adding orders from receipts isn’t something you were given here.");
        co_return;
    }
    if (method == "POST" && call.path == QLatin1String("_receipts/read")) {
        co_await readReceipt(std::move(call), deliveries);
        co_return;
    }
    if (method == "POST" && call.path == QLatin1String("_receipts/save")) {
        co_await saveReceipt(std::move(call), deliveries);
        co_return;
    }
    deliveryRefuse(reply, 404, "Not found");
}

QCoro::Task<void> DeliveryRoutes::readReceipt(ApiRequest call, Deliveries& deliveries) {
    const SiteReply& reply = call.reply;
    // Checked at each request and before the body is read, so a large upload isn't parsed when
    // there is no reader.
    if (!_hooks.readReceipt) {
        deliveryRefuse(reply, 503, "Reading receipts needs the AI, which isn’t available here.");
        co_return;
    }
    const Json body = co_await RequestGuards::readJsonUpTo(call.request, maxReceiptBytes);
    QStringList photos = deliveryPhotoTexts(memberOf(body, "photos"));
    // Checks the photos (count, size, JPEG) before anything counts against the hour.
    static_cast<void>(deliveries.receiptPhotos(photos));
    // Counted per app and caller, under a key of its own for readings. It runs before the reader
    // is called, so an attempt that then fails has passed through it too.
    _limits.check(QStringLiteral("read"), call.data->appId(), call.caller.actor);
    ReceiptDraft draft;
    try {
        draft = co_await _hooks.readReceipt(std::move(photos));
    } catch (const DeliveryError&) {
        // Stands first so that neither handler below can take it; routes then answers with the
        // error's own status and code.
        throw;
    } catch (const platform::UserError& error) {
        // These texts are meant for people, so they are shown once the class name is cut off. The
        // temporary string lasts until the call returns, and the sentence is in the JSON by then.
        deliveryRefuse(reply, 400, platform::toStdString(deliveryReaderSentence(error.message())).c_str());
        co_return;
    } catch (const std::exception& error) {
        // Whatever else broke says nothing staff can act on and may show internals: log it, say little.
        const QString line = QStringLiteral("receipt reading failed: ") + QString::fromUtf8(error.what());
        // Falls back to the Qt log when no failure log was given, so the cause is kept in either
        // case.
        if (_log)
            _log(line);
        else
            qWarning().noquote() << line;
        deliveryRefuse(reply, 400, "The receipt couldn’t be read just now. Please try again.");
        co_return;
    }
    // Only hands the draft back to the page; this method stores no order, which takes a separate
    // call to "_receipts/save".
    sendJson(reply, 200, Json{{"draft", draft.toJson()}});
}

QCoro::Task<void> DeliveryRoutes::saveReceipt(ApiRequest call, Deliveries& deliveries) {
    const SiteReply& reply = call.reply;
    const Json body = co_await RequestGuards::readJsonUpTo(call.request, maxReceiptBytes);
    const Json& given = memberOf(body, "draft");
    // An empty object passes this test and is left to ReceiptDraft and Deliveries to judge.
    if (!given.is_object()) {
        deliveryRefuse(reply, 400, "The order is missing.");
        co_return;
    }
    // Built from what the page sends now, not from a remembered reading, so changes made to the
    // draft in between are what gets saved.
    ReceiptDraft draft = ReceiptDraft::fromJson(given);
    QStringList photos = deliveryPhotoTexts(memberOf(body, "photos"));
    QString section = call.caller.deliverySection();
    const Deliveries::ReceiptSaved saved = co_await deliveries.addFromReceipt(
        std::move(draft), std::move(photos), call.caller.byName, call.caller.actor, std::move(section));
    // An order that isn't new is not announced again, or its note and prints would go out twice.
    // With no announce hook, or no delivery shape in the spec, the order is saved without one.
    if (saved.isNew && _announce) {
        const std::optional<DeliveryShape> shape = DeliveryShape::of(call.data->spec());
        if (shape)
            co_await _announce(shape->table, saved.id, *call.data);
    }
    Json answer{{"order", saved.id}};
    // Tells the page that the id belongs to an order already there: a first save answers {"order":
    // 41}, a repeat {"order": 41, "again": true}.
    if (!saved.isNew)
        answer["again"] = true;
    sendJson(reply, 200, answer);
}

QCoro::Task<void> DeliveryRoutes::changeSetting(AppData& data, const char* key,
                                                std::optional<std::string> value) {
    // Works on a copy, so the live spec isn't edited in place; the changed copy is handed over
    // whole, together with the save hook.
    AppSpec spec = data.spec();
    spec.site = withSetting(std::move(spec.site), key, std::move(value));
    co_await storeLiveLayout(data, std::move(spec), _saveSpec);
}

} // namespace harlune
