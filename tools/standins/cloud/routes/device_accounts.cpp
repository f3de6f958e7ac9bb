// A business's device accounts ("/api/t/{tenant}/device-accounts") and the page a device signs in on with its
// setup link or code ("/device"). A setup works once and for 15 minutes of the stand-in's clock; a new one
// for the same device replaces it. Only the hashes of the link's token and of the code are kept.

#include "tools/standins/cloud/cloud_error.h"
#include "tools/standins/cloud/cloud_routes.h"
#include "tools/standins/cloud/cloud_state.h"
#include "tools/standins/cloud/control/standin_gate.h"
#include "tools/standins/cloud/outbox.h"
#include "tools/standins/cloud/routes/routes.h"
#include "tools/standins/cloud/secrets.h"
#include "tools/standins/cloud/sessions.h"
#include "tools/standins/cloud/sqlite_file.h"

#include "platform/http/request.h"
#include "platform/http/response.h"
#include "platform/http/router.h"
#include "platform/json/json_fields.h"

#include <QByteArray>
#include <QRandomGenerator>
#include <QUrlQuery>

namespace cloud_standin {

namespace device_accounts_routes {
namespace {

using platform::http::Request;
using platform::http::Response;

constexpr qint64 kSetupMs = 15 * 60 * 1000;
// A signed-in device seen this recently counts as online.
constexpr qint64 kOnlineMs = 2 * 60 * 1000;
// This limit and the next are compared with QString::size() after trimming, so they count UTF-16
// units: an emoji outside the basic plane takes two of the 80.
constexpr qsizetype kMaxName = 80;
constexpr qsizetype kMaxEmail = 254;
// Put before the row number to form the id callers see, so row 7 is "da_7". deviceJson adds it and
// requiredDevice takes it off again; the two must change together.
const QString kIdPrefix = QStringLiteral("da_");
// Codes are typed on a device: no 0/O or 1/I to mix up.
constexpr char kCodeLetters[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";

// The table lists the exceptions: a business without a row there is offered device accounts, so a
// new business has them until controlOffer adds its row.
bool offered(CloudState& state, const QString& business) {
    return !state.file().row("SELECT 1 FROM device_accounts_off WHERE business = ?", {business});
}

// Owners and admins of a business that offers device accounts.
Member deviceManager(CloudState& state, const Request& request) {
    // Membership comes first because the business is read from the member. The offer is checked
    // before the role, so a member of any role gets the same 404 where device accounts are
    // switched off.
    Member member = requireMember(state, request);
    if (!offered(state, member.business().id))
        throw CloudError(404, QStringLiteral("not_found"),
                         QStringLiteral("Device accounts aren't available for this business."));
    requireRole(member, {"owner", "admin"});
    return member;
}

// Reads the row by position, so the indexes below must follow the column order of kDeviceColumns.
// A column added in the middle there would shift the values here without any compile error.
Json deviceJson(CloudState& state, const QVariantList& row) {
    // id, name, device_type, app_id, email, signed_in, last_seen_ms
    const bool signedIn = row[5].toLongLong() != 0;
    const bool seen = !row[6].isNull();
    Json device = Json::object();
    device["id"] = platform::toStdString(kIdPrefix + row[0].toString());
    device["name"] = platform::toStdString(row[1].toString());
    device["device_type"] = platform::toStdString(row[2].toString());
    device["app_id"] = row[3].toLongLong();
    device["email"] = row[4].isNull() ? Json() : Json(platform::toStdString(row[4].toString()));
    device["signed_in"] = signedIn;
    // Needs all three: signed in, seen at least once, and seen no more than two minutes ago. Last
    // seen at 1,000,000 ms, a device is online up to and including 1,120,000. Signing out makes it
    // offline at once, though last_seen_at still shows the old time.
    device["online"] = signedIn && seen && state.nowMs() - row[6].toLongLong() <= kOnlineMs;
    device["last_seen_at"] = seen ? Json(platform::toStdString(isoTimeText(row[6].toLongLong()))) : Json();
    return device;
}

// Ends in a space because callers append their own WHERE clause directly. Shared by the list and
// by newSetup so that both give deviceJson the same columns.
constexpr const char* kDeviceColumns =
    "SELECT id, name, device_type, app_id, email, signed_in, last_seen_ms FROM device_accounts ";

// Lists the devices of the member's own business, taken from the session's membership and not from
// a parameter. Ordering by id keeps the answer stable between calls. No devices gives an empty
// array.
Response listDevices(CloudState& state, const Request& request) {
    const Member member = deviceManager(state, request);
    Json devices = Json::array();
    const QByteArray sql = QByteArray(kDeviceColumns) + "WHERE business = ? ORDER BY id";
    for (const QVariantList& row : state.file().rows(sql.constData(), {member.business().id}))
        devices.push_back(deviceJson(state, row));
    return Response::json(Json{{"devices", std::move(devices)}});
}

// Trims before checking, so a name of blanks alone is refused as empty and surrounding blanks
// don't count towards the limit. Callers store the trimmed text that is returned.
QString requiredName(const Json& body) {
    const Json& value = platform::fields::member(body, "name");
    if (!value.is_string())
        throw badRequest(QStringLiteral("\"name\" must be a text."), "name");
    const QString name = platform::toQString(value.get<std::string>()).trimmed();
    if (name.isEmpty())
        throw badRequest(QStringLiteral("Give the device a name."), "name");
    if (name.size() > kMaxName)
        throw badRequest(QStringLiteral("A device name has at most 80 characters."), "name");
    return name;
}

// The business's device named by the body's "id"; 404 for any other.
qint64 requiredDevice(CloudState& state, const Member& member, const Json& body) {
    // Returns the bare row number, which the callers then use in statements that filter by id
    // alone. The check of the business here is therefore what keeps one business from changing
    // another's devices.
    const Json& value = platform::fields::member(body, "id");
    if (!value.is_string())
        throw badRequest(QStringLiteral("\"id\" must be a device id."), "id");
    const QString id = platform::toQString(value.get<std::string>());
    bool number = false;
    // Without the prefix the conversion is skipped and number stays false; "da_" or "da_x" fails
    // in toLongLong and leaves it false too. Each ends in the same 404 as an unknown id, while
    // "da_7" gives 7.
    const qint64 row = id.startsWith(kIdPrefix) ? id.mid(kIdPrefix.size()).toLongLong(&number) : 0;
    if (!number || !state.file().row("SELECT 1 FROM device_accounts WHERE id = ? AND business = ?",
                                     {row, member.business().id}))
        throw CloudError(404, QStringLiteral("not_found"), QStringLiteral("That device wasn't found."));
    return row;
}

// Makes eight random letters with a dash after the fourth, such as "ABCD-2345". The dash is for
// reading only: codeKey drops it before the code is hashed.
QString newCode() {
    QString code;
    for (int i = 0; i < 8; ++i) {
        if (i == 4)
            code += u'-';
        // The size less one leaves out the literal's closing NUL, giving 32 characters. bounded()
        // excludes its upper limit, so the index runs from 0 to 31. The system generator is used
        // because the code is a secret.
        code += QLatin1Char(kCodeLetters[QRandomGenerator::system()->bounded(int(sizeof(kCodeLetters) - 1))]);
    }
    return code;
}

// A typed code as stored: upper case, without the dash or spaces.
QString codeKey(const QString& typed) {
    // Applied both when a code is stored and when one is typed, so the two hashes agree: "abcd
    // 2345" and "ABCD-2345" both become "ABCD2345". Input with no letter or digit gives an empty
    // key, which postDevicePage refuses.
    QString key;
    for (const QChar c : typed) {
        if (c.isLetterOrNumber())
            key += c.toUpper();
    }
    return key;
}

// Where the device page is, as the caller reached the stand-in.
QString pageBase(const Request& request) {
    // Only the loopback host: a link of another host named by the caller would send the secret there.
    const QString host = QString::fromLatin1(request.header("host"));
    static const QRegularExpression loopback(
        QStringLiteral("^(127\\.0\\.0\\.1|localhost|\\[::1\\]):[0-9]{1,5}$"));
    if (!loopback.match(host).hasMatch())
        throw badRequest(QStringLiteral("The stand-in serves setup links on the loopback host only."));
    return (request.isSecure() ? QStringLiteral("https://") : QStringLiteral("http://")) + host;
}

// A new setup for the device, replacing any earlier one: {"device", "setup_url", "setup_code"}.
Json newSetup(CloudState& state, const Request& request, qint64 row) {
    // The row must already exist, since its record is read back and dereferenced below without a
    // check. createDevice passes the row it has just inserted and deviceAction one that
    // requiredDevice has found.
    const QString token = randomToken();
    const QString code = newCode();
    // Writing both hashes and the expiry in one statement is what ends an earlier setup: its
    // hashes are overwritten, so its link and code match nothing. The device's signed_in is left
    // alone, so a device already in use stays signed in.
    state.file().run(
        "UPDATE device_accounts SET setup_token_hash = ?, setup_code_hash = ?, setup_expires_ms = ? "
        "WHERE id = ?",
        {secretHash(token), secretHash(codeKey(code)), state.nowMs() + kSetupMs, row});
    const QByteArray sql = QByteArray(kDeviceColumns) + "WHERE id = ?";
    Json answer = Json::object();
    // Read after the update, in the same shape as the list's entries. The token and code below go
    // out in this answer in plain form; since the table holds hashes, a lost one can't be shown
    // again and needs a new setup.
    answer["device"] = deviceJson(state, *state.file().row(sql.constData(), {row}));
    answer["setup_url"] = platform::toStdString(pageBase(request) + QStringLiteral("/device?token=") + token);
    answer["setup_code"] = platform::toStdString(code);
    return answer;
}

Response createDevice(CloudState& state, const Request& request, const Member& member, const Json& body) {
    // All the fields are checked before the INSERT, so a refused field leaves no device behind.
    const QString name = requiredName(body);
    const Json& kind = platform::fields::member(body, "device_type");
    if (!kind.is_string() || (kind != "shared" && kind != "self_service"))
        throw badRequest(QStringLiteral("\"device_type\" must be \"shared\" or \"self_service\"."),
                         "device_type");
    const Json& app = platform::fields::member(body, "app_id");
    if (!app.is_number_integer() || app.get<qint64>() <= 0)
        throw badRequest(QStringLiteral("\"app_id\" must be the website's app number."), "app_id");
    const Json& emailValue = platform::fields::member(body, "email");
    std::optional<QString> email;
    // A null email means none and is stored as NULL. Anything else must look like an address: a
    // blank text or a number becomes an empty string here, which fails the pattern and gives 400.
    if (!emailValue.is_null()) {
        const QString typed =
            emailValue.is_string() ? platform::toQString(emailValue.get<std::string>()).trimmed() : QString();
        static const QRegularExpression shape(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"));
        if (typed.size() > kMaxEmail || !shape.match(typed).hasMatch())
            throw badRequest(QStringLiteral("Enter a valid email address, or none."), "email");
        email = typed;
    }
    state.file().run(
        "INSERT INTO device_accounts (business, name, device_type, app_id, email) VALUES (?, ?, ?, ?, ?)",
        {member.business().id, name, platform::toQString(kind.get<std::string>()), app.get<qint64>(),
         email ? QVariant(*email) : QVariant()});
    // lastInsertId must be read before another insert runs on this connection, as it names the
    // latest one.
    Json answer = newSetup(state, request, state.file().lastInsertId());
    // Mail to the reserved ".invalid" names cannot be delivered: the stand-in's way to fail an invitation.
    answer["email_sent"] = email.has_value() && !email->toLower().endsWith(QStringLiteral(".invalid"));
    return Response::json(answer);
}

// Chooses the work by the body's "action". The manager check stands before the parsing, so it
// covers each action, and those on an existing device pass through requiredDevice first. An action
// that is missing or not a text equals none of the names and reaches the 400 at the end.
Response deviceAction(CloudState& state, const Request& request) {
    const Member member = deviceManager(state, request);
    const std::optional<Json> parsed = platform::parseJson(request.body());
    if (!parsed || !parsed->is_object())
        throw badRequest(QStringLiteral("The body must be a JSON object."));
    const Json& body = *parsed;
    const Json& action = platform::fields::member(body, "action");
    if (action == "create")
        return createDevice(state, request, member, body);
    if (action == "setup_code")
        return Response::json(newSetup(state, request, requiredDevice(state, member, body)));
    if (action == "rename") {
        const qint64 row = requiredDevice(state, member, body);
        state.file().run("UPDATE device_accounts SET name = ? WHERE id = ?", {requiredName(body), row});
        return Response::json(Json{{"ok", true}});
    }
    if (action == "sign_out") {
        const qint64 row = requiredDevice(state, member, body);
        // Clearing the hashes along with signed_in stops a setup handed out earlier from signing
        // the device back in. The expiry may stay, as a NULL hash matches no comparison in SQL.
        state.file().run("UPDATE device_accounts SET signed_in = 0, setup_token_hash = NULL, "
                         "setup_code_hash = NULL WHERE id = ?",
                         {row});
        return Response::json(Json{{"ok", true}});
    }
    if (action == "remove") {
        const qint64 row = requiredDevice(state, member, body);
        state.file().run("DELETE FROM device_accounts WHERE id = ?", {row});
        return Response::json(Json{{"ok", true}});
    }
    throw badRequest(
        QStringLiteral(
            "\"action\" must be \"create\", \"setup_code\", \"rename\", \"sign_out\" or \"remove\"."),
        "action");
}

Response devicePage(int status, const QString& title, const QString& text, bool form) {
    // Both texts go through toHtmlEscaped as they land inside markup. The two-argument arg() fills
    // both places in one pass, so a "%2" within the title would not be replaced.
    QString html = QStringLiteral("<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\">"
                                  "<title>%1</title></head><body><h1>%1</h1><p>%2</p>")
                       .arg(title.toHtmlEscaped(), text.toHtmlEscaped());
    if (form)
        html += QStringLiteral(
            "<form method=\"post\" action=\"/device\"><label>Setup code "
            "<input name=\"code\" autocomplete=\"off\"></label><button>Set up</button></form>");
    html += QStringLiteral("</body></html>");
    Response response(status, html.toUtf8(), "text/html; charset=utf-8");
    // The page's address can carry the setup token. no-store asks browsers not to keep the answer,
    // and no-referrer keeps that address out of requests that follow from the page.
    response.setHeader("Cache-Control", "no-store");
    response.setHeader("Referrer-Policy", "no-referrer");
    return response;
}

// Spends the live setup whose hash is in `column`, signing its device in; false when none matches.
bool spendSetup(CloudState& state, const char* column, const QString& hash) {
    // One UPDATE both tests and clears the setup, so a second use finds no row and returns false.
    // Link and code share the row: spending either one clears both. The column name is joined into
    // the SQL because names can't be bound; callers pass fixed literals.
    const std::string sql =
        std::string("UPDATE device_accounts SET signed_in = 1, last_seen_ms = ?, "
                    "setup_token_hash = NULL, setup_code_hash = NULL, setup_expires_ms = NULL "
                    "WHERE ") +
        column + " = ? AND setup_expires_ms > ?";
    return state.file().run(sql.c_str(), {state.nowMs(), hash, state.nowMs()}) > 0;
}

// An unknown, an expired and an already used setup all get the same 410, so the page doesn't
// reveal which it was. The form is shown again there to let the user type a new code.
Response setUp(bool spent) {
    if (spent)
        return devicePage(200, QStringLiteral("Device set up"),
                          QStringLiteral("This device is signed in to the business website."), false);
    return devicePage(
        410, QStringLiteral("Setup not available"),
        QStringLiteral("This setup link or code has expired or was already used. Ask for a new one."), true);
}

// Opening the link is enough to spend the setup, so loading the same address again gives the 410
// page. Without a token nothing is spent and the form for the code appears.
Response showDevicePage(CloudState& state, const Request& request) {
    const QString token = request.queryValue(QStringLiteral("token"));
    if (token.isEmpty())
        return devicePage(200, QStringLiteral("Set up this device"),
                          QStringLiteral("Enter the setup code shown in the Business app."), true);
    return setUp(spendSetup(state, "setup_token_hash", secretHash(token)));
}

Response postDevicePage(CloudState& state, const Request& request) {
    const QUrlQuery form(QString::fromUtf8(request.body()));
    // QUrlQuery leaves a "+" as it is instead of reading it as a space, which does no harm here:
    // codeKey drops both. The empty-key check below avoids looking up the hash of nothing.
    const QString key = codeKey(form.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded));
    return setUp(!key.isEmpty() && spendSetup(state, "setup_code_hash", secretHash(key)));
}

// POST "/_standin/device-accounts" {"business", "offered"}.
QCoro::Task<Response> controlOffer(CloudState* state, Request request) {
    // The state comes as a pointer and the request by value because this is a coroutine: its frame
    // keeps copies of its parameters, whereas a reference could outlive what it refers to.
    const std::optional<Json> body = platform::parseJson(request.body());
    if (!body || !body->is_object() || !body->value("business", Json()).is_string() ||
        !body->value("offered", Json()).is_boolean())
        co_return standinError(
            400, QStringLiteral("bad_request"),
            QStringLiteral("\"business\" (a text) and \"offered\" (true or false) are required."));
    const QString name = platform::stringOf((*body)["business"]);
    const std::optional<BusinessRecord> business = state->business(name);
    if (!business)
        co_return standinError(404, QStringLiteral("not_found"),
                               QStringLiteral("No business \"%1\".").arg(name));
    // Offering removes the business's row and withdrawing adds one, the reverse of what the
    // table's name may suggest at first. Repeating either request leaves the outcome unchanged,
    // and the device rows themselves aren't touched.
    if ((*body)["offered"].get<bool>())
        state->file().run("DELETE FROM device_accounts_off WHERE business = ?", {business->id});
    else
        state->file().run("INSERT OR IGNORE INTO device_accounts_off (business) VALUES (?)", {business->id});
    co_return Response::json(
        Json{{"business", platform::toStdString(business->id)}, {"offered", (*body)["offered"].get<bool>()}});
}

} // namespace
} // namespace device_accounts_routes

// The handlers keep a pointer to the state, so it must outlive the routes. The "/device" pair asks
// for no member: a device isn't signed in yet, and its token or code is what admits it.
void addDeviceAccountRoutes(CloudRoutes& routes, CloudState& state) {
    using namespace device_accounts_routes;
    CloudState* s = &state;
    const QString path = QStringLiteral("/api/t/{tenant}/device-accounts");
    routes.add("GET", path, [s](const Request& request) { return listDevices(*s, request); });
    routes.add("POST", path, [s](const Request& request) { return deviceAction(*s, request); });
    routes.add("GET", QStringLiteral("/device"),
               [s](const Request& request) { return showDevicePage(*s, request); });
    routes.add("POST", QStringLiteral("/device"),
               [s](const Request& request) { return postDevicePage(*s, request); });
}

void addDeviceAccountControlRoute(platform::http::Router& router, CloudState& state) {
    CloudState* s = &state;
    // The request is moved into the coroutine's own parameter, so it lives as long as the work
    // does.
    router.post(QStringLiteral("/_standin/device-accounts"), [s](platform::http::Request request) {
        return device_accounts_routes::controlOffer(s, std::move(request));
    });
}

} // namespace cloud_standin
