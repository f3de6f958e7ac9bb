/*
 * Sends the small requests of the account and business pages and turns their JSON answers into
 * plain structs. A request function builds a path and perhaps a body, awaits ControlApi, and hands
 * the answer to a fromJson() or to a field reader. The functions are coroutines: texts are taken
 * by value so that they outlast a suspension, but the ControlApi is held by reference and must
 * live until the task is done. Nothing is cached here, and an exception from the request or from
 * reading the answer passes on to the awaiting caller.
 */
#include "brenvik_app/src/cloud/business_requests.h"

#include "brenvik_app/src/cloud/answer_fields.h"
#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/signed_in.h"
#include "brenvik_environment/api_exception.h"
#include "platform/json/json_fields.h"

#include <limits>

namespace brenvik {

namespace {
// Named, so that these helpers meet no namesake of a file built beside this one.
namespace business_fields {

// Written as a whole number: 2.0 is refused like any other real number, and so is one beyond 64 bits.
std::optional<qint64> wholeNumberOrNone(const Json& json, const char* key) {
    const Json& value = platform::fields::member(json, key);
    if (value.is_null())
        return std::nullopt;
    // This test must come before the read below: an unsigned value also counts as an integer, and
    // 9223372036854775808 would turn negative when read as qint64.
    if (value.is_number_unsigned() && value.get<quint64>() > quint64(std::numeric_limits<qint64>::max()))
        throw SignedIn::invalidAnswer();
    // Refuses texts, booleans and real numbers. An integer too long for 64 bits is parsed as a
    // real number, so it ends here too.
    if (!value.is_number_integer())
        throw SignedIn::invalidAnswer();
    return value.get<qint64>();
}

// `rest` starts with its own slash: site 7 with "/design" gives "/sites/7/design" below the
// tenant's path.
QString sitePath(const QString& tenantId, qint64 siteId, const char* rest) {
    return tenantPath(tenantId, QStringLiteral("/sites/") + QString::number(siteId) + QLatin1String(rest));
}

// Path and options are moved into the coroutine, so a caller may pass temporaries and await the
// task later.
QCoro::Task<Json> getAnswer(ControlApi& api, QString path, RequestOptions options = {}) {
    auto request = api._request(QByteArrayLiteral("GET"), std::move(path), std::move(options));
    Json answer = co_await std::move(request);
    co_return answer;
}

// Only an http or https address is ever handed to a page to open.
QString webAddress(const QUrl& base, const QString& reference) {
    if (reference.isEmpty())
        return QString();
    const QUrl relative(reference, QUrl::StrictMode);
    if (!relative.isValid())
        return QString();
    // A path such as "/preview/7" takes the scheme and host of `base`, while a full address keeps
    // its own. The scheme can therefore be judged only after resolving, since a path has none.
    const QUrl resolved = base.resolved(relative);
    const QString scheme = resolved.scheme().toLower();
    if ((scheme != QStringLiteral("http") && scheme != QStringLiteral("https")) || resolved.host().isEmpty())
        return QString();
    // Spaces and non-ASCII characters come out percent-encoded, so the text can be used as an
    // address without further encoding.
    return resolved.toString(QUrl::FullyEncoded);
}

} // namespace business_fields
} // namespace

Handover Handover::fromJson(const Json& json) {
    Handover handover;
    handover.id = answer_fields::textOr(json, "id", QStringLiteral("null"));
    handover.target = answer_fields::textOr(json, "target", {});
    handover.how = answer_fields::textOr(json, "how", {});
    // The fallback is the member's own default, "requested", so a hand-over without a status
    // counts as open in handoverOpen().
    handover.status = answer_fields::textOr(json, "status", handover.status);
    handover.note = answer_fields::optionalString(json, "note");
    handover.createdAt = answer_fields::localDate(json, "createdAt");
    handover.code = answer_fields::optionalString(json, "code");
    handover.gainingAccount = answer_fields::optionalString(json, "gainingAccount");
    // `port` stays empty unless the answer holds such an object, which is how a page tells a move
    // to another carrier from other hand-overs.
    if (const Json& port = answer_fields::objectOrNull(json, "port"); !port.is_null()) {
        Port moving;
        moving.accountNumber = answer_fields::textOr(port, "accountNumber", {});
        moving.accountNumberDigits = answer_fields::textOr(port, "accountNumberDigits", {});
        moving.carrier = answer_fields::textOr(port, "carrier", moving.carrier);
        // Compares with the JSON value true, so the number 1, the text "true" and an absent key
        // all mean that no PIN is needed.
        moving.pinNeeded = platform::fields::member(port, "pinNeeded") == Json(true);
        handover.port = moving;
    }
    return handover;
}

QString BusinessTransfer::id() const {
    // An absent id is passed to textForm() as it is, instead of becoming empty as in text().
    return platform::fields::textForm(platform::fields::member(offer, "id"));
}

QString BusinessTransfer::text(const char* key) const {
    const Json& value = platform::fields::member(offer, key);
    return value.is_null() ? QString() : platform::fields::textForm(value);
}

bool BusinessTransfer::flag(const char* key) const {
    return platform::fields::member(offer, key) == Json(true);
}

std::optional<QDateTime> BusinessTransfer::date(const char* key) const {
    // An absent key gives an empty text, which does not parse, so it ends as none just like a
    // malformed date.
    const QDateTime at = QDateTime::fromString(text(key), Qt::ISODateWithMs);
    if (!at.isValid())
        return std::nullopt;
    // A time written as 12:00Z reads 13:00 on a device one hour ahead of UTC. A text without an
    // offset is already taken as local time and stays unchanged.
    return at.toLocalTime();
}

bool BusinessTransfer::finished() const {
    return flag("completed") || status() == u"done";
}

qint64 BusinessTransfer::staffHelpDays() const {
    const Json& value = platform::fields::member(offer, "staffHelpDays");
    // Lenient, unlike wholeNumberOrNone(): 14.0 or the text "14" gives 30 here instead of
    // throwing.
    return value.is_number_integer() ? value.get<qint64>() : 30;
}

SiteDesign SiteDesign::fromJson(const Json& json, const QUrl& base) {
    SiteDesign design;
    // An absent palette keeps the struct's default of 1, while an absent theme stays empty, so a
    // page can tell that none was named.
    design.palette = business_fields::wholeNumberOrNone(json, "palette").value_or(design.palette);
    // A missing preview path becomes an empty text, for which webAddress() gives an empty address.
    design.previewUrl = business_fields::webAddress(
        base, answer_fields::optionalString(json, "previewPath").value_or(QString()));
    design.theme = business_fields::wholeNumberOrNone(json, "theme");
    return design;
}

TalkRoom TalkRoom::fromJson(const Json& json, const QString& askedMode) {
    // A missing room, token or url becomes the text "null", not an empty one, so isEmpty() does
    // not reveal that it was absent.
    const QString none = QStringLiteral("null");
    TalkRoom room;
    room.mode = answer_fields::textOr(json, "mode", askedMode);
    room.room = answer_fields::textOr(json, "room", none);
    room.token = answer_fields::textOr(json, "token", none);
    room.url = answer_fields::textOr(json, "url", none);
    return room;
}

Transaction Transaction::fromJson(const Json& json) {
    Transaction row;
    // The keys mix two spellings, such as "platform_refunded" and "feeLabel". They must match the
    // answer letter by letter, because a misspelt key reads as absent and silently gives the
    // default.
    row.at = answer_fields::localDate(json, "at");
    row.kind = answer_fields::textOr(json, "kind", row.kind);
    row.description = answer_fields::textOr(json, "description", {});
    row.currency = answer_fields::textOr(json, "currency", row.currency);
    row.status = answer_fields::textOr(json, "status", {});
    row.amount = answer_fields::integerOrZero(json, "amount");
    row.refunded = answer_fields::integerOrZero(json, "refunded");
    row.platformRefunded = answer_fields::integerOrZero(json, "platform_refunded");
    row.recoveryPending = answer_fields::integerOrZero(json, "recovery_pending");
    row.fee = answer_fields::integerOrZero(json, "fee");
    row.staffTipPence = answer_fields::integerOrZero(json, "staff_tip_pence");
    row.serviceChargePence = answer_fields::integerOrZero(json, "service_charge_pence");
    row.paymentFee = answer_fields::integerOrZero(json, "payment_fee");
    row.feeAdjustment = answer_fields::integerOrZero(json, "fee_adjustment");
    // Kept apart from the amounts above: a missing net or order number is none, so it cannot be
    // mistaken for a real 0.
    row.net = answer_fields::integerOrNone(json, "net");
    row.order = answer_fields::integerOrNone(json, "order");
    row.url = answer_fields::optionalString(json, "url");
    row.pdf = answer_fields::optionalString(json, "pdf");
    row.number = answer_fields::optionalString(json, "number");
    row.feeLabel = answer_fields::optionalString(json, "feeLabel");
    row.feeBasis = answer_fields::optionalString(json, "feeBasis");
    row.paymentFeeLabel = answer_fields::optionalString(json, "payment_fee_label");
    row.paymentFeeRate = answer_fields::optionalString(json, "payment_fee_rate");
    return row;
}

Transactions Transactions::fromJson(const Json& json) {
    Transactions statement;
    // Compared with false rather than true, so an answer that leaves the key out counts as
    // complete.
    statement.complete = platform::fields::member(json, "complete") != Json(false);
    statement.minimum = MinimumStatement::fromJson(platform::fields::member(json, "minimum"));
    // Rows keep the answer's order. One row that throws fails the whole statement; no shortened
    // list is returned.
    for (const Json& row : answer_fields::objectListOrNull(json, "transactions"))
        statement.rows.push_back(Transaction::fromJson(row));
    const Json& vat = platform::fields::member(json, "vat");
    // A "vat" of another kind is handed on as null, so it is treated like an absent one.
    statement.vat = Vat::fromJson(vat.is_object() ? vat : Json());
    return statement;
}

QCoro::Task<SiteDesign> siteDesign(ControlApi& api, QString tenantId, qint64 siteId) {
    auto request = business_fields::getAnswer(api, business_fields::sitePath(tenantId, siteId, "/design"));
    const Json answer = co_await std::move(request);
    // The base address is read after the await, so `api` is still needed once the answer has
    // arrived.
    co_return SiteDesign::fromJson(answer, api.baseUri());
}

QCoro::Task<void> setSiteDesign(ControlApi& api, QString tenantId, qint64 siteId, qint64 theme,
                                qint64 palette) {
    RequestOptions options;
    // Inner pairs that begin with a text make a JSON object: theme 4 and palette 2 give {"theme":
    // 4, "palette": 2}.
    options.body = Json{{"theme", theme}, {"palette", palette}};
    auto request = api._request(QByteArrayLiteral("PUT"),
                                business_fields::sitePath(tenantId, siteId, "/design"), options);
    co_await std::move(request);
}

QCoro::Task<void> setSiteLevel(ControlApi& api, QString tenantId, qint64 siteId, qint64 level) {
    RequestOptions options;
    // The double braces matter: {{"level", 3}} is an object with one key, while {"level", 3} would
    // be an array of two values.
    options.body = Json{{"level", level}};
    auto request = api._request(QByteArrayLiteral("PUT"),
                                business_fields::sitePath(tenantId, siteId, "/level"), options);
    co_await std::move(request);
}

QCoro::Task<qint64> siteLevel(ControlApi& api, QString tenantId, qint64 siteId) {
    auto request = business_fields::getAnswer(api, business_fields::sitePath(tenantId, siteId, "/level"));
    const Json answer = co_await std::move(request);
    co_return business_fields::wholeNumberOrNone(answer, "level").value_or(0);
}

QCoro::Task<std::optional<EmailChange>> emailChange(ControlApi& api) {
    auto request = business_fields::getAnswer(api, QStringLiteral("/api/me/email-change"));
    const Json answer = co_await std::move(request);
    const Json& change = platform::fields::member(answer, "change");
    if (!change.is_object())
        co_return std::nullopt;
    // `change` refers into `answer`, which ends with this coroutine, so the result takes its own
    // copy.
    co_return EmailChange{change};
}

QCoro::Task<QMap<QString, Handover>> numberHandovers(ControlApi& api, QString tenantId) {
    auto request =
        business_fields::getAnswer(api, tenantPath(tenantId, QStringLiteral("/handovers/numbers")));
    const Json answer = co_await std::move(request);
    QMap<QString, Handover> handovers;
    const Json& numbers = answer_fields::objectOrNull(answer, "numbers");
    // No "numbers" object means no hand-overs: the caller gets an empty map, not an error.
    if (numbers.is_null())
        co_return handovers;
    for (auto entry = numbers.begin(); entry != numbers.end(); ++entry) {
        // Only the entry itself is treated leniently. A field of the wrong kind inside an object
        // still throws and loses the whole map.
        if (entry.value().is_object())
            handovers.insert(platform::toQString(entry.key()), Handover::fromJson(entry.value()));
    }
    co_return handovers;
}

QCoro::Task<void> deleteHandover(ControlApi& api, QString tenantId, QString handoverId) {
    // The id goes through pathSegment() by itself, because the slashes of the fixed part must stay
    // separators.
    const QString path = tenantPath(tenantId, QStringLiteral("/handovers/") + pathSegment(handoverId));
    QCoro::Task<Json> withdrawing = api._request(QByteArrayLiteral("DELETE"), path);
    co_await std::move(withdrawing);
}

bool handoverOpen(const Handover& handover) {
    // Any other status, including one unknown here, counts as closed. The comparison is exact, so
    // "Ready" is not open.
    return handover.status == u"requested" || handover.status == u"ready";
}

QCoro::Task<qint64> refundPolicy(ControlApi& api, QString tenantId) {
    auto request =
        business_fields::getAnswer(api, tenantPath(tenantId, QStringLiteral("/market/refund-policy")));
    const Json answer = co_await std::move(request);
    // Absence reads as 0 here, while setRefundPolicy() refuses an answer without the share, since
    // a 0 there would look like a confirmed policy.
    co_return business_fields::wholeNumberOrNone(answer, "preparing_percent").value_or(0);
}

QCoro::Task<qint64> setRefundPolicy(ControlApi& api, QString tenantId, qint64 percent) {
    RequestOptions options;
    options.body = Json{{"preparing_percent", percent}};
    auto request =
        api._request(QByteArrayLiteral("PUT"), tenantPath(tenantId, QStringLiteral("/market/refund-policy")),
                     std::move(options));
    const Json answer = co_await std::move(request);
    const std::optional<qint64> kept = business_fields::wholeNumberOrNone(answer, "preparing_percent");
    // The share in force is the answer's: one without it is no answer.
    if (!kept)
        throw SignedIn::invalidAnswer();
    co_return *kept;
}

QCoro::Task<TalkRoom> talk(ControlApi& api, QString tenantId, std::optional<QString> as,
                           std::optional<QString> callerNumber, QString mode) {
    Json body = Json::object();
    body["mode"] = platform::toStdString(mode);
    body["language"] = "auto";
    // Sent whenever it is given, even when empty; the caller number below is dropped when blank.
    if (as)
        body["as"] = platform::toStdString(*as);
    // No number and a number of spaces both become empty here, so they lead to the same request.
    const QString number = platform::fields::trimmed(callerNumber.value_or(QString()));
    if (!number.isEmpty())
        body["callerNumber"] = platform::toStdString(number);
    RequestOptions options;
    options.body = std::move(body);
    auto request = api._request(QByteArrayLiteral("POST"), tenantPath(tenantId, QStringLiteral("/talk")),
                                std::move(options));
    const Json answer = co_await std::move(request);
    // `mode` was converted for the body, not moved, so it is still whole as the fallback for an
    // answer that names no mode.
    co_return TalkRoom::fromJson(answer, mode);
}

QCoro::Task<Transactions> platformStatement(ControlApi& api, QString tenantId, std::optional<QString> mode) {
    RequestOptions options;
    // Without a mode the options keep their default query, which leaves the choice of statement to
    // the cloud.
    if (mode)
        options.query = QMap<QString, QString>{{QStringLiteral("mode"), *mode}};
    auto request = business_fields::getAnswer(
        api, tenantPath(tenantId, QStringLiteral("/transactions/brenvik")), std::move(options));
    const Json answer = co_await std::move(request);
    co_return Transactions::fromJson(answer);
}

QCoro::Task<std::vector<BusinessTransfer>> transferOffers(ControlApi& api) {
    auto request = business_fields::getAnswer(api, QStringLiteral("/api/me/transfers"));
    const Json answer = co_await std::move(request);
    std::vector<BusinessTransfer> offers;
    for (const Json& offer : answer_fields::objectListOrNull(answer, "offers"))
        offers.push_back(BusinessTransfer{offer});
    co_return offers;
}

QCoro::Task<TotpSetup> totpSetup(ControlApi& api) {
    auto request = api._request(QByteArrayLiteral("POST"), QStringLiteral("/api/auth/totp/setup"));
    const Json answer = co_await std::move(request);
    // Missing keys give empty texts here, unlike the "null" of a TalkRoom, so a dialog can test
    // for them with isEmpty().
    co_return TotpSetup{answer_fields::textOr(answer, "secret", {}),
                        answer_fields::textOr(answer, "uri", {})};
}

QString queryDay(const QDate& date) {
    // Month and day are padded to two digits, so 5 March ends in "-03-05". Plain %1 markers ignore
    // the locale, which keeps the digits Latin in a Persian interface too.
    return QStringLiteral("%1-%2-%3")
        .arg(date.year())
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

} // namespace brenvik
