/*
 * Turns a payment link into a started card payment or an order to be paid on collection.
 * payRoute() limits tries, checks the link's key and then picks the way; the key is computed again
 * from the secret, table and id, so no list of links is kept. startPayment() does only the card
 * steps, for a caller that already holds the table, id and provider, and checks no key. Both mark
 * the order as awaiting before they call start().
 */
#include "harlune_apps/app_server/pay_routes.h"

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/app_data/site_pay.h"
#include "harlune_apps/app_server/order_pay_state.h"
#include "harlune_apps/app_server/record_saver.h"
#include "harlune_apps/app_server/request_guards.h"
#include "harlune_apps/app_server/route_inputs.h"
#include "harlune_apps/app_server/site_responses.h"
#include "platform/crypto/same_secret.h"
#include "platform/json/json_fields.h"

#include <QMessageAuthenticationCode>

#include <cmath>
#include <limits>
#include <optional>

namespace harlune {

namespace {

// At 6 bits a character, 22 characters carry 132 of the 256 bits of the SHA-256 result.
constexpr qsizetype kPayKeyChars = 22;

// Other values become their JSON text, so the number 7 gives "7"; null gives empty text.
QString payText(const Json& value) {
    if (value.is_string())
        return platform::stringOf(value);
    if (value.is_null())
        return {};
    return platform::toQString(value.dump());
}

Json payError(const QString& sentence) {
    return Json{{"error", platform::toStdString(sentence)}};
}

} // namespace

std::shared_ptr<CardPayments> sitePayProvider(const AppSpec& spec, bool cardOnly) {
    // Looked up as a provider would be, and none in any case: no card-payment provider is part of this
    // system.
    (void)spec.payOnline(cardOnly);
    (void)SitePay::of(spec);
    return nullptr;
}

// An empty `provider` is replaced by sitePayProvider, so _provider can be called later without a
// check.
PayRoutes::PayRoutes(RecordSaver& saver, RequestGuards& guards, Secret secret, PayProvider provider)
    : _saver(saver)
    , _guards(guards)
    , _secret(std::move(secret))
    , _provider(provider ? std::move(provider) : PayProvider(sitePayProvider)) {}

// The same secret, table and id give the same key each time, so changing how the text is built
// ends every link already sent. The '|' keeps table and id apart: table "a1" with id 2 signs
// "a1|2" after the label and table "a" with id 12 signs "a|12", where plain joining would give
// "a12" for both.
QString PayRoutes::payKey(const QString& secret, const QString& table, qint64 id) {
    const QByteArray text = QByteArray(kPayLinkLabel) + table.toUtf8() + '|' + QByteArray::number(id);
    const QByteArray mac =
        QMessageAuthenticationCode::hash(text, secret.toUtf8(), QCryptographicHash::Sha256);
    return QString::fromLatin1(mac.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals))
        .left(kPayKeyChars);
}

std::shared_ptr<CardPayments> PayRoutes::provider(const AppSpec& spec, bool cardOnly) const {
    return _provider(spec, cardOnly);
}

QCoro::Task<bool> PayRoutes::routes(ApiRequest call) {
    if (call.path != QLatin1String("_pay") || call.request.method() != "POST")
        co_return false;
    co_await payRoute(std::move(call));
    co_return true;
}

QCoro::Task<void> PayRoutes::payRoute(ApiRequest call) {
    // Asked before the body is read, so a limited client is refused whatever key it holds.
    if (_guards.limited(RequestGuards::payLinks, RequestGuards::clientOf(call.request))) {
        sendJson(call.reply, 429, payError(QStringLiteral("Too many tries. Please wait a few minutes.")));
        co_return;
    }
    const Json body = co_await RequestGuards::readJson(call.request);
    AppData& data = *call.data;
    const AppSpec& spec = data.spec();
    const QString tableId = payText(platform::fields::member(body, "table"));
    const std::optional<qint64> id = route_inputs::wholeOf(platform::fields::member(body, "id"));
    const TableSpec* payTable = SitePay::of(spec);
    const QString secret = _secret ? _secret() : QString();
    const Json& given = platform::fields::member(body, "k");
    const QString key = given.is_string() ? platform::stringOf(given) : QString();
    // The order matters: && stops at the first false, so *id is read only when there is an id. The
    // table must be the very one SitePay::of() gives, and an empty secret refuses every link. All
    // these failures share one 403, which does not tell which check failed.
    const bool holds = id && payTable && spec.table(platform::toStdString(tableId)) == payTable &&
                       !secret.isEmpty() && platform::sameSecret(key, payKey(secret, tableId, *id));
    if (!holds) {
        sendJson(call.reply, 403,
                 payError(QStringLiteral("This payment link doesn’t work any more. Please call us.")));
        co_return;
    }
    // A copy, so the steps after the awaits below do not depend on the pointer into the spec.
    const TableSpec table = *payTable;
    // Only the JSON value true counts; "true" or 1 goes on to the card payment.
    if (platform::fields::member(body, "later") == Json(true)) {
        const bool later = co_await data.payOnCollection(tableId, *id, false);
        if (!later) {
            sendJson(call.reply, 409, payError(QStringLiteral("This order can only be paid by card.")));
            co_return;
        }
        // Reached only when payOnCollection() agreed; a refused order has returned above and is
        // not noted.
        co_await _saver.noteNew(data, table, *id);
        sendJson(call.reply, 200, Json{{"id", *id}, {"later", true}});
        co_return;
    }
    // Looked up before markAwaiting(), so without a provider the order's payment state stays as it
    // was.
    const std::shared_ptr<CardPayments> cards = provider(spec, false);
    if (!cards) {
        sendJson(call.reply, 503,
                 payError(QStringLiteral("Card payments aren’t available right now. Please call us.")));
        co_return;
    }
    co_await OrderPayState::markAwaiting(data, tableId, *id);
    std::optional<QString> refused;
    Json pay;
    // Only PaymentError becomes an answer; any other exception goes on to whoever awaits this
    // route.
    try {
        pay = co_await cards->start(data, table, *id);
    } catch (const PaymentError& error) {
        refused = error.message();
    }
    if (refused) {
        sendJson(call.reply, 409, payError(*refused));
        co_return;
    }
    sendJson(call.reply, 200, Json{{"id", *id}, {"pay", pay}});
}

// `cards` must not be null, as it is used without a check. The order must have been saved already,
// since its id goes into the answer either way.
QCoro::Task<void> PayRoutes::startPayment(ApiRequest call, TableSpec table, qint64 id,
                                          std::shared_ptr<CardPayments> cards) {
    AppData& data = *call.data;
    co_await OrderPayState::markAwaiting(data, platform::toQString(table.id), id);
    std::optional<QString> refused;
    Json pay;
    try {
        pay = co_await cards->start(data, table, id);
    } catch (const PaymentError& error) {
        refused = error.message();
    }
    if (refused) {
        // The refusal carries the id and says the order exists, so the customer need not place it
        // again: "Card refused." for id 57 becomes "Card refused. Your order #57 is saved but not
        // paid."
        const QString sentence = *refused + QStringLiteral(" Your order #") + QString::number(id) +
                                 QStringLiteral(" is saved but not paid.");
        sendJson(call.reply, 502, Json{{"id", id}, {"error", platform::toStdString(sentence)}});
        co_return;
    }
    sendJson(call.reply, 200, Json{{"id", id}, {"pay", pay}});
}

} // namespace harlune
