/*
 * Answers the customer-account requests of a site by checking who is asking, calling the customer
 * store and writing a JSON, cookie or redirect reply. routes() claims the path, applies the switch
 * for customer accounts and passes the call to the manager's or the customers' branch. The
 * customers' branch first serves the paths that work without a session, then loads the customer
 * from the cookie and hands it to the remaining handlers. Rate limits come from the shared guards,
 * keyed by client, email or customer id, and a session cookie is put on a reply before that reply
 * is sent.
 */
#include "harlune_apps/app_server/customer_routes.h"

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/app_data/customer_store.h"
#include "harlune_apps/app_server/app_description.h"
#include "harlune_apps/app_server/customer_view.h"
#include "harlune_apps/app_server/request_guards.h"
#include "harlune_apps/app_server/site_responses.h"
#include "harlune_apps/offers/customer_counts.h"
#include "harlune_apps/offers/offers.h"
#include "harlune_apps/orders/staff_access.h"
#include "platform/async/clock.h"
#include "platform/json/json_fields.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <utility>

namespace harlune {
namespace {

using platform::fields::member;
using platform::fields::textForm;

// Compared with the trimmed name's QString size, so it counts UTF-16 units: a character outside
// the basic plane takes two.
constexpr qsizetype kCustomerNameMax = 80;
constexpr qint64 kAccountPageMax = 10000;

void sendCustomerError(const SiteReply& reply, int status, const char* sentence) {
    sendJson(reply, status, Json{{"error", sentence}});
}

// A text input: a string as it is, a number or boolean as written; a list or object is no text at all, so
// it is refused like an empty one instead of being stored as JSON.
QString customerTextOf(const Json& body, const char* key) {
    const Json& value = member(body, key);
    if (value.is_array() || value.is_object())
        return QString();
    return textForm(value);
}

// A password counts only when it came as a JSON string.
QString customerSecretText(const Json& body, const char* key) {
    return platform::stringOf(member(body, key));
}

// Keeps "not sent as text" apart from "sent empty": in changeAccount() nullopt skips the check of
// that field, while an empty name is a value and is refused.
std::optional<QString> customerStringOnly(const Json& body, const char* key) {
    const Json& value = member(body, key);
    if (!value.is_string())
        return std::nullopt;
    return platform::stringOf(value);
}

// Only the JSON value true counts; the string "true" or the number 1 does not, so neither can give
// consent or end every session.
bool customerIsTrue(const Json& body, const char* key) {
    const Json& value = member(body, key);
    return value.is_boolean() && value.get<bool>();
}

// Address ids are made by the store as base64url text; anything else (a broken escape left in the path,
// bytes that were not UTF-8) names no address.
bool customerAddressIdReadable(const QString& id) {
    // The pattern is anchored at both ends; without that, "ab/cd" would pass because a part of it
    // fits.
    static const QRegularExpression shape(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9_-]{1,64}")));
    return shape.match(id).hasMatch();
}

// A Location header holds visible ASCII only; other characters of a safe path go percent-encoded.
QString customerLocation(const QString& path) {
    QByteArray out;
    for (const char byte : path.toUtf8()) {
        // Plain char may be signed, and a byte such as 0xC3 would then compare as a negative
        // number and be written wrongly in hex.
        const auto code = static_cast<unsigned char>(byte);
        // A "%" is left as it is, so escapes already in the path are not encoded twice. "/menu é"
        // becomes "/menu%20%C3%A9", one escape for each UTF-8 byte.
        if (code <= 0x20 || code >= 0x7F) {
            out += '%';
            out += QByteArray::number(code, 16).toUpper().rightJustified(2, '0');
        } else {
            out += byte;
        }
    }
    return QString::fromLatin1(out);
}

// The request is taken by value, so the coroutine owns what it reads across a suspension; the
// store is only referred to and must outlive the task.
QCoro::Task<std::optional<Customer>> sessionCustomerOf(platform::http::Request request, CustomerStore& store,
                                                       bool accountsOn) {
    // While accounts are off the cookie is not even looked at, so an old session signs nobody in.
    if (!accountsOn)
        co_return std::nullopt;
    QString token = request.cookie(QStringLiteral("hl_cust"));
    if (token.isEmpty())
        co_return std::nullopt;
    co_return co_await store.fromSession(std::move(token));
}

} // namespace

// Works out the accounts switch from the spec and secret itself; routes() already has that answer
// and calls sessionCustomerOf() directly.
QCoro::Task<std::optional<Customer>> customerOf(platform::http::Request request, CustomerStore& store,
                                                AppSpec spec, QString signingSecret) {
    const bool on = customersOn(spec, signingSecret);
    co_return co_await sessionCustomerOf(std::move(request), store, on);
}

QString safeReturnPath(const QString& text) {
    const QString path = text.trimmed();
    // Browsers read "//host" as another site and may treat a backslash like a slash, so both fall
    // back to "/". " /menu " gives "/menu", and a full web address gives "/" because it does not
    // begin with a slash.
    if (path.isEmpty() || path.size() > 300 || !path.startsWith(QLatin1Char('/')) ||
        path.startsWith(QLatin1String("//")) || path.contains(QLatin1Char('\\')))
        return QStringLiteral("/");
    // Trimming removes tabs and line breaks at the ends only; one in the middle of the path is
    // caught here.
    for (const QChar c : path)
        if (c.unicode() < 0x20)
            return QStringLiteral("/");
    return path;
}

CustomerRoutes::CustomerRoutes(RequestGuards& guards, CustomerStore& store, const platform::Clock& clock,
                               SecretSource secret, Pause pause)
    : _guards(guards)
    , _store(store)
    , _clock(clock)
    , _secret(std::move(secret))
    , _pause(std::move(pause)) {}

QCoro::Task<bool> CustomerRoutes::routes(ApiRequest call) {
    // This refers into call, so it must not be read once call has been moved; the branches below
    // that move call return without touching it again.
    const QString& path = call.path;
    // The exact names and the names with a slash are tested separately, so a path such as
    // "_customersold" is not claimed.
    const bool own = path == QLatin1String("_me/customer") || path == QLatin1String("_customer") ||
                     path.startsWith(QLatin1String("_customer/")) || path == QLatin1String("_customers") ||
                     path.startsWith(QLatin1String("_customers/"));
    if (!own)
        co_return false;
    // The secret is fetched anew for each claimed request, so the switch follows the key and spec
    // as they are now.
    const bool on = customersOn(call.data->spec(), _secret());
    // Answered before the switch is enforced, so a page can learn that accounts are off from "on":
    // false instead of a 403. "me" is left out when nobody is signed in.
    if (path == QLatin1String("_me/customer") && call.request.method() == "GET") {
        Json answer{{"on", on}};
        const std::optional<Customer> me = co_await sessionCustomerOf(call.request, _store, on);
        if (me)
            answer["me"] = me->toFullJson();
        sendJson(call.reply, 200, answer);
        co_return true;
    }
    // From here on every claimed path needs accounts to be on; both branches below rely on this
    // and do not test it again.
    if (!on) {
        sendCustomerError(call.reply, 403, "Customer accounts aren’t available on this website.");
        co_return true;
    }
    if (path == QLatin1String("_customers") || path.startsWith(QLatin1String("_customers/"))) {
        co_await managerRoutes(std::move(call));
        co_return true;
    }
    co_await customerPaths(std::move(call));
    co_return true;
}

QCoro::Task<void> CustomerRoutes::managerRoutes(ApiRequest call) {
    // Stands ahead of every manager path, the list included, so nothing is read from the store for
    // other callers.
    if (!call.caller.manager) {
        sendCustomerError(call.reply, 403, "Only the manager can do that.");
        co_return;
    }
    const QByteArray method = call.request.method();
    if (call.path == QLatin1String("_customers") && method == "GET") {
        Offers offers(*call.data);
        Json members = co_await listWithCounts(_store, offers);
        sendJson(call.reply, 200, Json{{"members", std::move(members)}});
        co_return;
    }
    // "_customers/17/password" splits into "_customers", "17" and "password"; the id is the second
    // part and the action the third.
    const QStringList parts = call.path.split(QLatin1Char('/'));
    // The size test covers a bare "_customers" with a method other than GET, which has no second
    // part and ends in the 404 below.
    const std::optional<qint64> id =
        parts.size() >= 2 ? platform::fields::parseInteger(parts[1]) : std::nullopt;
    std::optional<Customer> customer;
    if (id)
        customer = co_await _store.get(*id);
    // The account is looked up before the method is judged, so an unknown or unreadable id gives
    // 404 for any method and 405 is kept for accounts that exist.
    if (!customer) {
        sendCustomerError(call.reply, 404, "That account isn’t here any more.");
        co_return;
    }
    if (parts.size() == 3 && parts[2] == QLatin1String("password") && method == "POST") {
        const Json body = co_await RequestGuards::readJson(call.request);
        // Read as a general text input, so a password sent as the number 123456 counts as those
        // six digits; the customers' own handlers accept strings only.
        QString password = customerTextOf(body, "password");
        const std::optional<QString> refusal = co_await _store.setPassword(*customer, std::move(password));
        if (refusal) {
            sendJson(call.reply, 400, Json{{"error", platform::toStdString(*refusal)}});
            co_return;
        }
        sendJson(call.reply, 200, Json{{"ok", true}});
        co_return;
    }
    if (parts.size() == 2 && method == "DELETE") {
        co_await _store.remove(customer->id);
        sendJson(call.reply, 200, Json{{"ok", true}});
        co_return;
    }
    sendCustomerError(call.reply, 405, "Not allowed");
}

// The order of the tests matters: single sign-on, sign-up, sign-in and sign-out come before the
// session lookup, because a browser without a valid session must be able to reach them.
QCoro::Task<void> CustomerRoutes::customerPaths(ApiRequest call) {
    const QString& path = call.path;
    const QByteArray method = call.request.method();
    // Sends the browser straight on to its return path; no session is looked up or made here.
    if (path == QLatin1String("_customer/sso/start") && method == "GET") {
        redirect(call.reply, customerLocation(safeReturnPath(call.request.queryValue(QStringLiteral("r")))));
        co_return;
    }
    if (path == QLatin1String("_customer/sso") && method == "GET") {
        std::optional<Customer> found;
        // The limit is tested before the code is redeemed, so a request over the limit never
        // reaches the store with its code.
        if (!_guards.limited(RequestGuards::customerSso, RequestGuards::clientOf(call.request))) {
            QString code = call.request.queryValue(QStringLiteral("c"));
            found = co_await _store.redeemCode(std::move(code));
        }
        if (found)
            setSession(call.reply, *found);
        // This is a page visit, not a script call, so a failed or limited code also ends in a
        // redirect, to the account section, and not in a JSON error.
        const QString to = found ? safeReturnPath(call.request.queryValue(QStringLiteral("r")))
                                 : QStringLiteral("/#account");
        redirect(call.reply, customerLocation(to));
        co_return;
    }
    if (path == QLatin1String("_customer/signup") && method == "POST") {
        co_await signUp(std::move(call));
        co_return;
    }
    if (path == QLatin1String("_customer/login") && method == "POST") {
        co_await signIn(std::move(call));
        co_return;
    }
    if (path == QLatin1String("_customer/logout") && method == "POST") {
        co_await signOut(std::move(call));
        co_return;
    }

    // The switch is passed as true because routes() has already refused the request when accounts
    // are off.
    std::optional<Customer> customer = co_await sessionCustomerOf(call.request, _store, true);
    if (!customer) {
        sendCustomerError(call.reply, 401, "Please sign in first.");
        co_return;
    }
    if (path == QLatin1String("_customer/addresses") ||
        path.startsWith(QLatin1String("_customer/addresses/"))) {
        co_await addressRoutes(std::move(call), std::move(*customer));
        co_return;
    }
    if (path == QLatin1String("_customer") && method == "DELETE") {
        co_await closeAccount(std::move(call), std::move(*customer));
        co_return;
    }
    if (path == QLatin1String("_customer") && method == "PUT") {
        co_await changeAccount(std::move(call), std::move(*customer));
        co_return;
    }
    // At most 12 digits are accepted, which always fit in a qint64, so the conversion below cannot
    // overflow.
    static const QRegularExpression trackPath(
        QRegularExpression::anchoredPattern(QStringLiteral("_customer/orders/(\\d{1,12})/track")));
    if (const QRegularExpressionMatch match = trackPath.match(path); match.hasMatch() && method == "GET") {
        // The number is taken out before call is moved into track().
        const qint64 orderId = match.captured(1).toLongLong();
        co_await track(std::move(call), std::move(*customer), orderId);
        co_return;
    }
    if (path == QLatin1String("_customer/orders") && method == "GET") {
        // A missing or unreadable page becomes 0, -3 becomes 0 and 20000 becomes 10000, so
        // customerView() gets a page within these bounds.
        const qint64 page = std::clamp<qint64>(
            platform::fields::parseInteger(call.request.queryValue(QStringLiteral("page"))).value_or(0), 0,
            kAccountPageMax);
        Json view = co_await customerView(*call.data, _store, std::move(*customer), page);
        sendJson(call.reply, 200, view);
        co_return;
    }
    // Reached only with a valid session; without one, the same unknown path is answered with 401
    // above.
    sendCustomerError(call.reply, 404, "Not found");
}

QCoro::Task<void> CustomerRoutes::signUp(ApiRequest call) {
    const Json body = co_await RequestGuards::readJson(call.request);
    // Keyed by client, as there is no account yet to count against.
    if (_guards.limited(RequestGuards::customerSignUps, RequestGuards::clientOf(call.request))) {
        sendCustomerError(call.reply, 429,
                          "Too many new accounts from here just now. Please try again later.");
        co_return;
    }
    QString email = customerTextOf(body, "email");
    QString name = customerTextOf(body, "name");
    QString password = customerSecretText(body, "password");
    QString phone = customerTextOf(body, "phone");
    CustomerStore::SignUpResult made =
        co_await _store.signUp(std::move(email), std::move(name), std::move(password), std::move(phone));
    // The store's own sentence is preferred; the general one covers a refusal that came without
    // any.
    if (!made.customer) {
        const QString sentence =
            made.error.value_or(QStringLiteral("Accounts can’t be made here right now. Please call us."));
        sendJson(call.reply, 400, Json{{"error", platform::toStdString(sentence)}});
        co_return;
    }
    Customer customer = std::move(*made.customer);
    // Consent is noted only for a clear yes. Without it nothing is recorded, which noteConsent()
    // treats as different from a stored no.
    if (customerIsTrue(body, "marketing")) {
        Customer told = customer;
        // The returned customer replaces the local one, so the cookie and "me" are made from the
        // record that includes the consent.
        customer = co_await noteConsent(std::move(told), true, QStringLiteral("signup"));
    }
    setSession(call.reply, customer);
    sendJson(call.reply, 200, Json{{"ok", true}, {"me", customer.toFullJson()}});
}

QCoro::Task<void> CustomerRoutes::signIn(ApiRequest call) {
    const Json body = co_await RequestGuards::readJson(call.request);
    // Normalised before the limit is tested, so spellings that differ only in case or outer spaces
    // share one limit.
    QString email = lowerTrim(customerTextOf(body, "email"));
    const QString client = RequestGuards::clientOf(call.request);
    // Two separate limits: one for many tries from a single client, one for tries on a single
    // email from many clients. The second is not consulted when the first already refuses.
    if (_guards.limited(RequestGuards::customerSignIns, client) ||
        _guards.limited(RequestGuards::customerSignInEmails, email)) {
        sendCustomerError(call.reply, 429, "Too many tries. Please wait 15 minutes and try again.");
        co_return;
    }
    QString password = customerSecretText(body, "password");
    const std::optional<Customer> customer = co_await _store.signIn(std::move(email), std::move(password));
    if (!customer) {
        // The wait makes guessing slow. The sentence below is the same for an unknown email and a
        // wrong password, so it does not tell which emails have accounts.
        co_await pauseBeforeRefusal(_pause, refusedSignInPause);
        sendCustomerError(call.reply, 403, "That email and password don’t match an account here.");
        co_return;
    }
    setSession(call.reply, *customer);
    sendJson(call.reply, 200, Json{{"ok", true}, {"me", customer->toFullJson()}});
}

QCoro::Task<void> CustomerRoutes::signOut(ApiRequest call) {
    const Json body = co_await RequestGuards::readJson(call.request);
    if (customerIsTrue(body, "everywhere")) {
        // Looked up here because sign-out runs ahead of the session check in customerPaths(); an
        // expired or missing session simply ends nothing.
        std::optional<Customer> customer = co_await sessionCustomerOf(call.request, _store, true);
        if (customer)
            co_await _store.endSessions(*customer);
    }
    // An empty value with a lifetime of 0 makes the browser drop the cookie. This happens without
    // a valid session too, so signing out never fails for lack of one.
    customerCookie(call.reply, QString(), 0);
    sendJson(call.reply, 200, Json{{"ok", true}});
}

QCoro::Task<void> CustomerRoutes::addressRoutes(ApiRequest call, Customer customer) {
    static const QString prefix = QStringLiteral("_customer/addresses/");
    // Both "_customer/addresses" and the same path with a bare trailing slash give an empty id and
    // so mean the whole address book.
    const QString id = call.path.startsWith(prefix) ? call.path.mid(prefix.size()) : QString();
    const bool hasId = !id.isEmpty();
    const QByteArray method = call.request.method();
    // Reading is not limited; adding, changing and removing share one limit for each customer.
    if (method != "GET" &&
        _guards.limited(RequestGuards::customerAddressChanges, QString::number(customer.id))) {
        sendCustomerError(call.reply, 429, "That’s a lot of changes just now. Please wait a few minutes.");
        co_return;
    }
    if (!hasId && method == "GET") {
        sendJson(call.reply, 200, Json{{"addresses", CustomerStore::addresses(customer)}});
        co_return;
    }
    // Stays empty when the change went through. The store's sentence for a refused add or update
    // is sent with a 400 below.
    std::optional<QString> refusal;
    if (!hasId && method == "POST") {
        Json body = co_await RequestGuards::readJson(call.request);
        refusal = co_await _store.addAddress(customer, std::move(body));
    } else if (hasId && (method == "PUT" || method == "DELETE")) {
        // An id of the wrong shape is refused before the body is read or the store is asked.
        if (!customerAddressIdReadable(id)) {
            sendCustomerError(call.reply, 400, "That address isn’t in your account any more.");
            co_return;
        }
        if (method == "PUT") {
            Json body = co_await RequestGuards::readJson(call.request);
            refusal = co_await _store.updateAddress(customer, id, std::move(body));
        } else {
            co_await _store.removeAddress(customer, id);
        }
    } else {
        // Covers POST with an id, PUT or DELETE without one, and every other method.
        sendCustomerError(call.reply, 405, "Not allowed");
        co_return;
    }
    if (refusal) {
        sendJson(call.reply, 400, Json{{"error", platform::toStdString(*refusal)}});
        co_return;
    }
    // The whole list and profile go back after a change, made from the same customer object the
    // store was given, so the page needs no second request.
    sendJson(
        call.reply, 200,
        Json{{"ok", true}, {"addresses", CustomerStore::addresses(customer)}, {"me", customer.toFullJson()}});
}

QCoro::Task<void> CustomerRoutes::closeAccount(ApiRequest call, Customer customer) {
    const Json body = co_await RequestGuards::readJson(call.request);
    bool matched = false;
    // Over the limit the password is not checked at all, and matched stays false: the caller gets
    // the same 403 as for a wrong one.
    if (!_guards.limited(RequestGuards::customerPasswords, QString::number(customer.id))) {
        QString password = customerSecretText(body, "password");
        const std::optional<Customer> checked = co_await _store.signIn(customer.email(), std::move(password));
        // Sign-in goes by email, so the id is compared as well to be sure that the password opened
        // this very account.
        matched = checked && checked->id == customer.id;
    }
    if (!matched) {
        sendCustomerError(call.reply, 403, "Your password isn’t right.");
        co_return;
    }
    co_await _store.remove(customer.id);
    customerCookie(call.reply, QString(), 0);
    sendJson(call.reply, 200, Json{{"ok", true}});
}

// Changes name, phone, password and marketing consent in one PUT. The steps run from limit and
// input checks to password, profile and consent, and each refusal returns at once, so later steps
// can rely on the earlier ones having passed.
QCoro::Task<void> CustomerRoutes::changeAccount(ApiRequest call, Customer customer) {
    const Json body = co_await RequestGuards::readJson(call.request);
    const QString customerKey = QString::number(customer.id);
    if (_guards.limited(RequestGuards::customerProfileChanges, customerKey)) {
        sendCustomerError(call.reply, 429, "That’s a lot of changes just now. Please wait a few minutes.");
        co_return;
    }
    std::optional<QString> name = customerStringOnly(body, "name");
    std::optional<QString> phone = customerStringOnly(body, "phone");
    // Name and phone are checked before a new password is stored, so a refused PUT changes nothing.
    if (name) {
        // The length is judged on the trimmed name, but the name as it was sent goes on to
        // updateProfile().
        const QString cleanName = platform::fields::trimmed(*name);
        if (cleanName.isEmpty() || cleanName.size() > kCustomerNameMax) {
            sendCustomerError(call.reply, 400, "Give your name (up to 80 letters).");
            co_return;
        }
    }
    // The cleaned number is used here only as a test; updateProfile() receives the phone as sent.
    if (phone && !CustomerStore::cleanPhone(*phone)) {
        sendCustomerError(call.reply, 400, "That phone number doesn’t look right.");
        co_return;
    }
    const QString password = customerSecretText(body, "password");
    bool freshSession = false;
    // An empty or missing password, or one that is not a string, means that no change of password
    // is wanted, and "current" is then not needed.
    if (!password.isEmpty()) {
        bool matched = false;
        // The same limit, with the same key, as in closeAccount(), so tries at the current
        // password add up across both ways.
        if (!_guards.limited(RequestGuards::customerPasswords, customerKey)) {
            QString current = customerSecretText(body, "current");
            const std::optional<Customer> checked =
                co_await _store.signIn(customer.email(), std::move(current));
            matched = checked && checked->id == customer.id;
        }
        if (!matched) {
            sendCustomerError(call.reply, 403, "Your current password isn’t right.");
            co_return;
        }
        const std::optional<QString> refusal = co_await _store.setPassword(customer, password);
        if (refusal) {
            sendJson(call.reply, 400, Json{{"error", platform::toStdString(*refusal)}});
            co_return;
        }
        // From here on both ways out send a new session cookie, made after the password change.
        freshSession = true;
    }
    const std::optional<QString> refusal =
        co_await _store.updateProfile(customer, std::move(name), std::move(phone));
    if (refusal) {
        // The new password is already stored at this point, so the browser gets its new session
        // even though the profile part is refused.
        if (freshSession)
            setSession(call.reply, customer);
        sendJson(call.reply, 400, Json{{"error", platform::toStdString(*refusal)}});
        co_return;
    }
    // Anything but a JSON boolean leaves the consent alone. Unlike at sign-up, false is passed on
    // too, so consent can be withdrawn here.
    if (const Json& marketing = member(body, "marketing"); marketing.is_boolean()) {
        Customer told = customer;
        customer = co_await noteConsent(std::move(told), marketing.get<bool>(), QStringLiteral("account"));
    }
    // Done last, so the cookie is made from the customer as it stands after all changes.
    if (freshSession)
        setSession(call.reply, customer);
    sendJson(call.reply, 200, Json{{"ok", true}, {"me", customer.toFullJson()}});
}

QCoro::Task<void> CustomerRoutes::track(ApiRequest call, Customer customer, qint64 orderId) {
    if (_guards.limited(RequestGuards::orderTracking, QString::number(customer.id))) {
        sendCustomerError(call.reply, 429, "Please wait a moment.");
        co_return;
    }
    // A site without an orders table gives a null pointer; mine then stays false and the answer is
    // 404.
    const TableSpec* orders = StaffAccess(call.data->spec()).ordersTable();
    bool mine = false;
    if (orders) {
        QString table = platform::toQString(orders->id);
        const std::vector<qint64> ids = co_await _store.rowIdsOf(std::move(table), customer.id);
        // The order must be among the customer's own rows. Someone else's order and one that does
        // not exist get the same 404, so order numbers cannot be probed.
        mine = std::find(ids.begin(), ids.end(), orderId) != ids.end();
    }
    if (!mine) {
        sendCustomerError(call.reply, 404, "Not found");
        co_return;
    }
    // The website never shares a driver's position here.
    sendJson(call.reply, 200, Json{{"sharing", false}});
}

QCoro::Task<Customer> CustomerRoutes::noteConsent(Customer customer, bool on, QString source) {
    // Read again so that the comparison uses what is stored now and not the caller's possibly
    // older copy, which serves only when the account is no longer found.
    std::optional<Customer> fresh = co_await _store.get(customer.id);
    Customer current = fresh ? std::move(*fresh) : std::move(customer);
    // These two refer into current.data, so they are read before current is handed to the store
    // for the change.
    const Json& marketing = member(current.data, "marketing");
    const Json& stored = member(marketing, "on");
    // Repeating the stored choice changes nothing: the first time and source are kept and the hook
    // is not told. With no stored choice, both true and false go on to be recorded.
    if (marketing.is_object() && stored.is_boolean() && stored.get<bool>() == on)
        co_return current;
    const QString at = QDateTime::fromMSecsSinceEpoch(_clock.nowMs()).toUTC().toString(Qt::ISODate);
    Json consent{{"on", on}, {"at", platform::toStdString(at)}, {"source", platform::toStdString(source)}};
    co_await _store.setMarketing(current, std::move(consent));
    // Told only after the store call has finished, so the hook never hears of a change that failed
    // to save. Calling an empty std::function would throw, hence the test.
    if (consentHook) {
        QCoro::Task<void> told = consentHook(current, on, source);
        co_await std::move(told);
    }
    co_return current;
}

// Asks the store for a new session token for this customer and sets it as the cookie. Callers use
// it before sending the reply, since headers go out ahead of the body.
void CustomerRoutes::setSession(const SiteReply& reply, const Customer& customer) const {
    customerCookie(reply, _store.session(customer), kCustomerCookieSeconds);
}

} // namespace harlune
