/*
 * Finds out how a delivery is to be handed over and runs the matching flow. collectHandover asks
 * the engine for the state, prepares the bill, builds a doorstep or a code hand-over and passes
 * everything to HandoverFlow::open. The doorstep variant carries callbacks that may run after
 * collectHandover has ended, so they hold their own copies of the order and the tenant, and
 * reports check the owner before they use the engine. The context and owner are QPointers tested
 * again after waits, because the page can close during any of them.
 */
#include "brenvik_app/src/cloud/deliveries/handover/collect_handover.h"

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/deliveries/deliveries_api.h"
#include "brenvik_app/src/cloud/deliveries/delivery_rules.h"
#include "brenvik_app/src/cloud/deliveries/handover/handover_seams.h"
#include "brenvik_app/src/cloud/deliveries/handover/handover_words.h"
#include "brenvik_app/src/cloud/pay_in_person/order_bill_opener.h"
#include "brenvik_app/src/views/dialogs.h"
#include "harlune_ui/ui/widgets/snack_messenger.h"
#include "platform/core/user_error.h"
#include "platform/json/json_fields.h"

#include <QLoggingCategory>
#include <QQuickItem>

#include <exception>
#include <utility>

namespace brenvik {

namespace {

Q_LOGGING_CATEGORY(lcCollect, "brenvik.deliveries.handover")

int defaultPort(const QString& scheme) {
    // Lets an address with its port written out match one without: https with no port and https
    // with port 443 both compare as 443. Other schemes give -1, QUrl's own value for no port.
    if (scheme == u"https")
        return 443;
    return scheme == u"http" ? 80 : -1;
}

// The order number a bill is opened for: the id read as a whole number, none for a text id.
std::optional<qint64> wholeOrderNumber(const Delivery& delivery) {
    if (delivery.id.is_number_integer())
        return delivery.id.get<qint64>();
    if (!delivery.id.is_string())
        return std::nullopt;
    bool whole = false;
    const QString text = deliveryIdText(delivery);
    const qint64 number = text.toLongLong(&whole);
    // toLongLong accepts spaces around the digits, so the text must also equal its trimmed form:
    // "42" gives 42, while " 42" and "A42" give none.
    if (!whole || text.trimmed() != text)
        return std::nullopt;
    return number;
}

std::optional<QByteArray> photoOfText(const Json& value) {
    if (!value.is_string())
        return std::nullopt;
    // Strict decoding: one illegal character makes the whole photo none instead of yielding
    // damaged bytes. Empty text decodes to no bytes and also counts as none.
    auto decoded = QByteArray::fromBase64Encoding(QByteArray::fromStdString(value.get<std::string>()),
                                                  QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty())
        return std::nullopt;
    return std::move(decoded.decoded);
}

// The record sent back under "handover": {"without_code", "accept_responsibility"} for a hand-over without
// the code, "fix" while the driver's position is known, and the note. A report sent again after the page that
// owned the engine client has gone reaches nothing: it fails before calling.
QCoro::Task<void> reportHandover(DeliveriesApi* engine, QPointer<QObject> owner, Json order, QString note,
                                 bool withoutCode) {
    if (!owner)
        throw platform::UserError(QStringLiteral("The deliveries page has closed."));
    // Copied into this frame so that replacing the global during the wait cannot destroy the
    // function, or its captures, while its task is suspended.
    const DutyPositionSource position = dutyPosition;
    auto locating = position();
    const std::optional<Json> fix = co_await std::move(locating);
    Json record = Json::object();
    // Both keys are left out of a plain note report, not sent as false.
    if (withoutCode) {
        record["without_code"] = true;
        record["accept_responsibility"] = true;
    }
    if (fix)
        record["fix"] = *fix;
    record["note"] = note.toStdString();
    // The position may take seconds; the page may have gone meanwhile.
    if (!owner)
        throw platform::UserError(QStringLiteral("The deliveries page has closed."));
    // Nothing suspends between the second owner check and this call, so the check still holds when
    // the engine is used.
    auto sending = engine->handover(std::move(order), std::move(record));
    co_await std::move(sending);
}

QCoro::Task<void> keepDoorstepPhoto(ControlApi* api, QString tenant, qint64 app, Json order,
                                    QByteArray photo) {
    // Copied for the same reason as the position source. The client is used without an owner
    // check, so it must outlive the upload.
    const KeepEvidencePhoto keep = keepEvidencePhoto;
    auto keeping = keep(*api, std::move(tenant), app, std::move(order), std::move(photo));
    co_await std::move(keeping);
}

QCoro::Task<Bill> openBillOf(ControlApi* api, QString tenant, qint64 app, qint64 order, QQuickItem* item) {
    // The parameters are copies in this frame, so the bill's open function may be destroyed while
    // the opening is still suspended.
    auto opening = openOrderBill(item, *api, tenant, app, order);
    Bill bill = co_await std::move(opening);
    co_return bill;
}

QCoro::Task<Handover> doorstepHandover(ControlApi* api, DeliveriesApi* engine, QPointer<QObject> owner,
                                       qint64 app, Json order, QString tenant, Json state) {
    DoorstepHandover door;
    door.photo = photoOfText(platform::fields::member(state, "photo"));
    // A photo inside the state wins; the cloud is asked only when there is none and the state says
    // exactly true. A failed fetch leaves the photo empty and the hand-over goes on.
    if (!door.photo && platform::fields::member(state, "photo_recorded") == Json(true)) {
        auto fetching = recordedHandoverPhoto(*api, tenant, app, order);
        door.photo = co_await std::move(fetching);
    }
    // Only an explicit false turns this off; a missing value reads as imported.
    door.imported = platform::fields::member(state, "imported") != Json(false);
    // These callbacks outlive this coroutine, so they capture by value. The order is copied again
    // on each call, which lets the same callback run more than once.
    door.savePhoto = [api, tenant, app, order](QByteArray photo) {
        return keepDoorstepPhoto(api, tenant, app, order, std::move(photo));
    };
    door.reportNote = [engine, owner, order](QString note) {
        return reportHandover(engine, owner, order, std::move(note), false);
    };
    door.reportWithoutCode = [engine, owner, order](QString note) {
        return reportHandover(engine, owner, order, std::move(note), true);
    };
    // The same test reportHandover makes, so a caller can tell beforehand whether a report could
    // still go out.
    door.engineAlive = [owner] { return !owner.isNull(); };
    co_return Handover(std::move(door));
}

} // namespace

std::optional<QString> apiPathAndQuery(const QUrl& base, const QString& address) {
    // Strict parsing refuses a malformed address instead of repairing it.
    const QUrl given(address, QUrl::StrictMode);
    if (address.isEmpty() || !given.isValid())
        return std::nullopt;
    // Resolving also takes out "." and ".." segments, so the path cannot climb above the base.
    const QUrl url = base.resolved(given);
    // An absolute address keeps its own scheme, host and port when resolved, so an outside one is
    // caught here. An address carrying a user name or password is refused even on the right host.
    if (url.scheme() != base.scheme() || url.host() != base.host() || !url.userInfo().isEmpty() ||
        url.port(defaultPort(url.scheme())) != base.port(defaultPort(base.scheme())))
        return std::nullopt;
    QString basePath = base.path(QUrl::FullyEncoded);
    // With the slash removed, "/api" and "/api/" give the same prefix, and the result below keeps
    // its leading slash.
    if (basePath.endsWith(QLatin1Char('/')))
        basePath.chop(1);
    QString path = url.path(QUrl::FullyEncoded);
    // The added slash stops "/apiother" from passing as a path below "/api".
    if (!path.startsWith(basePath + QLatin1Char('/')))
        return std::nullopt;
    // Encoded dots a server would decode into the same climb.
    for (const QString& segment : url.path(QUrl::FullyDecoded).split(QLatin1Char('/'))) {
        if (segment == u"." || segment == u"..")
            return std::nullopt;
    }
    // For a base path of "/api", "/api/photos/7?s=1" comes out as "/photos/7?s=1". A fragment is
    // dropped.
    path = path.mid(basePath.size());
    if (url.hasQuery())
        path += QLatin1Char('?') + url.query(QUrl::FullyEncoded);
    return path;
}

QCoro::Task<std::optional<QByteArray>> fetchHandoverPhoto(ControlApi& api, QString tenant, qint64 app,
                                                          Json order) {
    ControlApi* client = &api;
    RequestOptions options;
    options.body = Json{{"app", app}, {"order", order}};
    auto asking = client->send(QByteArrayLiteral("POST"),
                               tenantPath(tenant, QStringLiteral("/delivery-evidence")), std::move(options));
    const Json answer = co_await std::move(asking);
    const Json& url = platform::fields::member(answer, "photo_url");
    if (!url.is_string())
        co_return std::nullopt;
    const std::optional<QString> path =
        apiPathAndQuery(client->baseUri(), QString::fromStdString(url.get<std::string>()));
    if (!path) {
        qCWarning(lcCollect) << "A hand-over photo address off the API's host was not fetched.";
        co_return std::nullopt;
    }
    auto fetching = client->getBytes(*path);
    QByteArray photo = co_await std::move(fetching);
    // An empty body counts as no photo, so a returned value has at least one byte.
    if (photo.isEmpty())
        co_return std::nullopt;
    co_return photo;
}

QCoro::Task<std::optional<QByteArray>> recordedHandoverPhoto(ControlApi& api, QString tenant, qint64 app,
                                                             Json order) {
    try {
        // Awaited inside the try, so a failure during the request is caught here as well as one at
        // the start.
        auto fetching = fetchHandoverPhoto(api, std::move(tenant), app, std::move(order));
        std::optional<QByteArray> photo = co_await std::move(fetching);
        co_return photo;
    } catch (const std::exception& failure) {
        // Without the photo the hand-over starts as if none was recorded.
        qCInfo(lcCollect) << "The recorded hand-over photo could not be fetched:" << failure.what();
    }
    co_return std::nullopt;
}

QCoro::Task<bool> collectHandover(QPointer<QQuickItem> context, ControlApi& api, qint64 app,
                                  DeliveriesApi& deliveries, Delivery delivery, QString tenant,
                                  QPointer<QObject> engineOwner) {
    ControlApi* client = &api;
    DeliveriesApi* engine = &deliveries;
    // Without an engine owner the context stands in, so from here on a null owner means that the
    // page has gone.
    const QPointer<QObject> owner = engineOwner ? engineOwner : QPointer<QObject>(context.data());
    try {
        const FlushEvidence flush = flushEvidence;
        // This hook may be unset, unlike the other replaceable functions here, and the check does
        // not wait for it.
        if (flush)
            flush(*client);

        auto asking = engine->handover(delivery.id);
        const Json state = asJsonMap(co_await std::move(asking));
        const OrderPayment payment = OrderPayment::fromJson(platform::fields::member(state, "payment_state"));

        std::optional<BillToCollect> bill;
        // A delivery without a whole order number gets no bill, yet the hand-over itself still
        // runs.
        if (const std::optional<qint64> order = wholeOrderNumber(delivery)) {
            bill.emplace();
            bill->api = client;
            bill->tenant = tenant;
            if (!delivery.phone.isEmpty())
                bill->customerPhone = delivery.phone;
            // The number is copied out of the optional, which ends with this block, while the
            // function may be called much later in the flow.
            bill->open = [client, tenant, app, number = *order](QQuickItem* item) {
                return openBillOf(client, tenant, app, number, item);
            };
        }
        if (!context)
            co_return false;

        std::optional<Handover> handover;
        // Only an explicit false leads to the doorstep hand-over. A missing or null "required"
        // takes the code path, so an unclear answer never skips the code.
        if (platform::fields::member(state, "required") == Json(false)) {
            auto building = doorstepHandover(client, engine, owner, app, delivery.id, tenant, state);
            handover = co_await std::move(building);
        } else {
            CodeHandover code;
            code.api = client;
            code.tenant = tenant;
            code.app = app;
            code.order = delivery.id;
            code.contactless = platform::fields::member(state, "contactless") == Json(true);
            handover = Handover(std::move(code));
        }
        // Building the doorstep variant may have waited for a photo, so the context is tested once
        // more before the flow opens on it.
        if (!context)
            co_return false;

        // Both branches above set the hand-over, so it can be dereferenced. The delivery and the
        // bill are moved away here and must not be read below.
        HandoverFlow::Request request{std::move(*handover), std::move(delivery), payment, std::move(bill),
                                      false};
        const HandoverFlow::Opener open = HandoverFlow::open;
        auto running = open(context, std::move(request));
        const std::optional<bool> done = co_await std::move(running);
        // A flow that ends without an answer counts as not completed.
        co_return done.value_or(false);
    } catch (const std::exception& failure) {
        qCWarning(lcCollect) << "The hand-over check failed:" << failure.what();
    } catch (...) {
        qCWarning(lcCollect) << "The hand-over check failed.";
    }
    // Both handlers fall through to here, so the user sees one message whatever failed, and a
    // closed page sees none.
    if (context)
        harlune::ui::showSnack(context.data(),
                               handoverWord(QStringLiteral("check-failed"), wordingAt(context)));
    co_return false;
}

} // namespace brenvik
