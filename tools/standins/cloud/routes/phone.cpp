// A business's phone numbers as its pages read them: the numbers the control route lays (in place of the
// stored ones), the numbers kept from a deleted business, and each number's customer texts with the SMS
// credit. A send is stored once per "requestId", so a client that repeats a send after a lost answer does
// not text the customer twice. Releasing, claiming a kept number, adding a number of the business's own
// Twilio account and asking to move a number change the laid list (laid from the stored numbers first);
// the moves' hand-overs are kept here and answered by "/handovers/numbers". The Twilio auth token is judged
// and dropped: only whether an account is connected is kept.

#include "platform/http/request.h"
#include "platform/http/response.h"
#include "platform/http/router.h"
#include "platform/json/json_fields.h"
#include "tools/standins/cloud/cloud_error.h"
#include "tools/standins/cloud/cloud_routes.h"
#include "tools/standins/cloud/cloud_state.h"
#include "tools/standins/cloud/control/standin_gate.h"
#include "tools/standins/cloud/request_body.h"
#include "tools/standins/cloud/routes/routes.h"
#include "tools/standins/cloud/sessions.h"
#include "tools/standins/cloud/sqlite_file.h"

#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QUuid>

#include <optional>

namespace cloud_standin {

namespace {

using platform::http::Request;
using platform::http::Response;

constexpr qsizetype kMaxTextLength = 1600;

// What the control route laid for a business, for as long as the process runs.
struct PhoneLaid {
    std::optional<Json> numbers{};
    Json kept = Json::array();
    // Members laid over the messages answer's defaults.
    Json texts = Json::object();
    // By number id, in the order received.
    QHash<QString, Json> messages{};
    // number id + "\n" + request id of every send stored.
    QSet<QString> requests{};
    int sent = 0;
    // Number id to the hand-over of its last move; none until a move was asked or hand-overs were laid.
    std::optional<Json> handovers{};
    // The Account SID of the connected Twilio account; none when not connected.
    std::optional<QString> twilio{};
    int nextId = 1;
};

QHash<QString, PhoneLaid>& phoneLaid() {
    static QHash<QString, PhoneLaid> laid;
    return laid;
}

Member requireManager(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    requireRole(member, {"owner", "admin"});
    return member;
}

// The ids the numbers list answers for the business.
QStringList numberIds(CloudState& state, const QString& business) {
    QStringList ids;
    if (const std::optional<Json> laid = laidPhoneNumbers(business)) {
        for (const Json& number : *laid) {
            if (number.is_object() && number.contains("id") && !number.at("id").is_null())
                ids << platform::fields::textForm(number.at("id"));
        }
        return ids;
    }
    for (const QVariantList& row :
         state.file().rows("SELECT id FROM phone_numbers WHERE business = ? ORDER BY id", {business}))
        ids << row[0].toString();
    return ids;
}

// The number the path names, of the caller's business; 404 for any other.
QString requireNumber(CloudState& state, const Member& member, const Request& request) {
    const QString id = request.param(QStringLiteral("id"));
    if (!numberIds(state, member.business().id).contains(id))
        throw notFound();
    return id;
}

std::string isoNow(const CloudState& state) {
    return platform::toStdString(
        QDateTime::fromMSecsSinceEpoch(state.nowMs(), Qt::UTC).toString(Qt::ISODateWithMs));
}

// The list a change works on: the laid one, else the stored numbers laid in their place.
Json& changeableNumbers(CloudState& state, const QString& business) {
    PhoneLaid& laid = phoneLaid()[business];
    if (!laid.numbers) {
        Json list = Json::array();
        for (const QVariantList& row : state.file().rows(
                 "SELECT id, number, runtime_line_id, answer_mode FROM phone_numbers WHERE business = ? "
                 "ORDER BY id",
                 {business})) {
            Json number{{"id", platform::toStdString(row[0].toString())},
                        {"number", platform::toStdString(row[1].toString())}};
            if (!row[2].isNull())
                number["runtime_line_id"] = platform::toStdString(row[2].toString());
            if (!row[3].isNull())
                number["answer_mode"] = platform::toStdString(row[3].toString());
            list.push_back(std::move(number));
        }
        laid.numbers = std::move(list);
    }
    return *laid.numbers;
}

// The entry of the changeable list with that id; 404 when the business has none.
Json& numberEntry(Json& numbers, const QString& id) {
    for (Json& number : numbers) {
        if (number.is_object() && number.contains("id") && !number.at("id").is_null() &&
            platform::fields::textForm(number.at("id")) == id)
            return number;
    }
    throw notFound();
}

bool openNumberHandover(const Json& handover) {
    const std::string status = handover.value("status", std::string("requested"));
    return status == "requested" || status == "ready";
}

Response releaseNumber(CloudState& state, const Request& request) {
    const Member member = requireManager(state, request);
    const QString business = member.business().id;
    Json& numbers = changeableNumbers(state, business);
    const Json& found = numberEntry(numbers, request.param(QStringLiteral("id")));
    Json kept = Json::array();
    for (const Json& number : numbers) {
        if (&number != &found)
            kept.push_back(number);
    }
    numbers = std::move(kept);
    return Response::json(Json{{"ok", true}});
}

// {"how": "port" or "twilio", "account"? (the receiving Account SID, for "twilio")}: an active number of
// the service with no open move gets a hand-over, "requested".
Response moveNumber(CloudState& state, const Request& request) {
    static const QRegularExpression sid(QStringLiteral("^AC[0-9a-f]{32}$"));
    const Member member = requireManager(state, request);
    const QString business = member.business().id;
    const QString id = request.param(QStringLiteral("id"));
    const Json& number = numberEntry(changeableNumbers(state, business), id);
    const Json body = bodyObject(request);
    const QString how = requiredText(body, "how");
    if (how != u"port" && how != u"twilio")
        throw badRequest(QStringLiteral("\"how\" is \"port\" or \"twilio\"."), "how");
    if (number.value("mode", std::string("platform")) != "platform" ||
        number.value("status", std::string("active")) != "active")
        throw CloudError(409, QStringLiteral("not_movable"),
                         QStringLiteral("This number can't be moved now."));
    PhoneLaid& laid = phoneLaid()[business];
    if (!laid.handovers)
        laid.handovers = Json::object();
    const std::string key = platform::toStdString(id);
    if (laid.handovers->contains(key) && openNumberHandover(laid.handovers->at(key)))
        throw CloudError(409, QStringLiteral("move_open"), QStringLiteral("A move is already asked for."));
    Json handover{{"id", "ho_num_" + std::to_string(laid.nextId++)},
                  {"target", number.value("number", std::string())},
                  {"how", platform::toStdString(how)},
                  {"status", "requested"},
                  {"createdAt", isoNow(state)}};
    if (how == u"twilio") {
        const QString account = body.contains("account") && body.at("account").is_string()
                                    ? platform::stringOf(body.at("account"))
                                    : QString();
        if (!sid.match(account).hasMatch())
            throw badRequest(QStringLiteral("That isn't a Twilio Account SID."), "account");
        handover["gainingAccount"] = platform::toStdString(account);
    } else {
        handover["port"] = Json{{"carrier", "Twilio"},
                                {"accountNumber", "BRV-" + std::to_string(1000 + laid.nextId)},
                                {"accountNumberDigits", std::to_string(1000 + laid.nextId)},
                                {"pinNeeded", true}};
    }
    (*laid.handovers)[key] = handover;
    return Response::json(handover);
}

// A kept number joins the business's numbers, paid until it was kept.
Response claimKept(CloudState& state, const Request& request) {
    const Member member = requireManager(state, request);
    const QString business = member.business().id;
    const QString id = request.param(QStringLiteral("id"));
    Json& numbers = changeableNumbers(state, business);
    PhoneLaid& laid = phoneLaid()[business];
    Json rest = Json::array();
    std::optional<Json> claimed;
    for (const Json& kept : laid.kept) {
        if (!claimed && kept.is_object() && kept.contains("id") &&
            platform::fields::textForm(kept.at("id")) == id)
            claimed = kept;
        else
            rest.push_back(kept);
    }
    if (!claimed)
        throw notFound();
    laid.kept = std::move(rest);
    Json number{{"id", platform::toStdString(QStringLiteral("num_kept_") + id)},
                {"number", claimed->value("number", Json(""))},
                {"mode", "platform"},
                {"status", "active"}};
    if (claimed->contains("keep_until"))
        number["paid_until"] = claimed->at("keep_until");
    numbers.push_back(std::move(number));
    return Response::json(Json{{"ok", true}});
}

// {"accountSid", "authToken"}: a well-formed SID and a token other than "refused-token" connect the account.
Response connectTwilio(CloudState& state, const Request& request) {
    static const QRegularExpression sid(QStringLiteral("^AC[0-9a-fA-F]{32}$"));
    const Member member = requireManager(state, request);
    const Json body = bodyObject(request);
    const QString account = requiredText(body, "accountSid");
    const QString token = requiredText(body, "authToken");
    if (!sid.match(account).hasMatch())
        throw badRequest(QStringLiteral("That isn't a Twilio Account SID."), "accountSid");
    if (token.isEmpty() || token == u"refused-token")
        throw CloudError(400, QStringLiteral("twilio_refused"),
                         QStringLiteral("Twilio didn't accept that Account SID and auth token."));
    phoneLaid()[member.business().id].twilio = account;
    return Response::json(Json{{"ok", true}});
}

Response disconnectTwilio(CloudState& state, const Request& request) {
    const Member member = requireManager(state, request);
    PhoneLaid& laid = phoneLaid()[member.business().id];
    if (!laid.twilio)
        throw CloudError(409, QStringLiteral("twilio_not_connected"),
                         QStringLiteral("No Twilio account is connected."));
    laid.twilio.reset();
    return Response::json(Json{{"ok", true}});
}

// {"number"}: a number in E.164 form joins the list as the account's own ("own", "active"). Numbers
// beginning "+1500" are not in any account.
Response addTwilioNumber(CloudState& state, const Request& request) {
    static const QRegularExpression e164(QStringLiteral("^\\+[1-9][0-9]{7,14}$"));
    const Member member = requireManager(state, request);
    const QString business = member.business().id;
    const QString text = requiredText(bodyObject(request), "number");
    if (!phoneLaid().value(business).twilio)
        throw CloudError(409, QStringLiteral("twilio_not_connected"),
                         QStringLiteral("Connect your Twilio account first."));
    if (!e164.match(text).hasMatch())
        throw badRequest(QStringLiteral("Write the number in international form, like +14155550123."),
                         "number");
    if (text.startsWith(QStringLiteral("+1500")))
        throw CloudError(404, QStringLiteral("not_in_account"),
                         QStringLiteral("That number isn't in your Twilio account."));
    Json& numbers = changeableNumbers(state, business);
    PhoneLaid& laid = phoneLaid()[business];
    Json number{{"id", "num_own_" + std::to_string(laid.nextId++)},
                {"number", platform::toStdString(text)},
                {"mode", "own"},
                {"status", "active"}};
    numbers.push_back(number);
    return Response::json(number);
}

Json textsAnswer(const PhoneLaid& laid, const QString& number) {
    Json answer{{"messages", laid.messages.value(number, Json::array())},
                {"usage", Json{{"calls", 0}, {"seconds", 0}}},
                {"enabled", true},
                {"creditPence", 0},
                {"creditEnabled", false},
                {"writtenByBrenvik", false}};
    for (auto member = laid.texts.begin(); member != laid.texts.end(); ++member) {
        if (member.value().is_null())
            answer.erase(member.key());
        else
            answer[member.key()] = member.value();
    }
    return answer;
}

Response listKept(CloudState& state, const Request& request) {
    const Member member = requireManager(state, request);
    return Response::json(Json{{"numbers", phoneLaid().value(member.business().id).kept}});
}

Response listTexts(CloudState& state, const Request& request) {
    const Member member = requireManager(state, request);
    const QString number = requireNumber(state, member, request);
    return Response::json(textsAnswer(phoneLaid().value(member.business().id), number));
}

// {"requestId", "to", "body"}: stored as a queued text to the customer, once per request id.
Response sendText(CloudState& state, const Request& request) {
    const Member member = requireManager(state, request);
    const QString number = requireNumber(state, member, request);
    const Json body = bodyObject(request);
    const QString requestId = requiredText(body, "requestId").trimmed();
    const QString to = requiredText(body, "to").trimmed();
    const QString text = requiredText(body, "body").trimmed();
    if (requestId.isEmpty())
        throw badRequest(QStringLiteral("\"requestId\" is required."), "requestId");
    if (to.isEmpty())
        throw badRequest(QStringLiteral("Enter the customer's number."), "to");
    if (text.isEmpty() || text.size() > kMaxTextLength)
        throw badRequest(QStringLiteral("A text holds 1 to 1600 characters."), "body");
    PhoneLaid& laid = phoneLaid()[member.business().id];
    const Json answer = textsAnswer(laid, number);
    if (answer.value("enabled", Json()) != Json(true) ||
        answer.value("writtenByBrenvik", Json()) == Json(true))
        throw CloudError(409, QStringLiteral("sms_not_enabled"),
                         QStringLiteral("Customer SMS isn't active for this number yet."));
    const QString once = number + u'\n' + requestId;
    if (!laid.requests.contains(once)) {
        laid.requests.insert(once);
        Json& log = laid.messages[number];
        if (!log.is_array())
            log = Json::array();
        log.push_back(
            Json{{"id", platform::toStdString(QStringLiteral("sms_sent_%1").arg(++laid.sent))},
                 {"direction", "outbound"},
                 {"peer", platform::toStdString(to)},
                 {"body", platform::toStdString(text)},
                 {"created_at",
                  platform::toStdString(
                      QDateTime::fromMSecsSinceEpoch(state.nowMs(), Qt::UTC).toString(Qt::ISODateWithMs))},
                 {"status", "queued"}});
    }
    return Response::json(Json{{"ok", true}});
}

// A one-time link that signs the person in to their business's account on the website.
Response businessBrowser(CloudState& state, const Request& request) {
    requireBearer(state, request);
    const QString once = QUuid::createUuid().toString(QUuid::WithoutBraces);
    return Response::json(Json{
        {"url",
         platform::toStdString(QStringLiteral("https://www.brenvik.test/business/account#link=") + once)}});
}

// POST "/_standin/phone" {"business", "numbers"? (a list answered in place of the stored numbers; null
// brings them back), "kept"? (a list), "texts"? (members laid over the messages answer; null removes one),
// "messages"? ({number id: list}), "handovers"? ({number id: hand-over}, answered as given; null brings the
// fixed answer back)}.
Response controlPhone(CloudState& state, const Request& request) {
    const Json body = bodyObject(request);
    const BusinessRecord business = controlBusiness(state, body);
    PhoneLaid laid = phoneLaid().value(business.id);
    if (body.contains("numbers")) {
        const Json& numbers = body["numbers"];
        if (!numbers.is_null() && !numbers.is_array())
            return standinError(400, QStringLiteral("bad_request"),
                                QStringLiteral("\"numbers\" must be a list or null."));
        laid.numbers = numbers.is_array() ? std::optional<Json>(numbers) : std::nullopt;
    }
    if (body.contains("kept")) {
        if (!body["kept"].is_array())
            return standinError(400, QStringLiteral("bad_request"),
                                QStringLiteral("\"kept\" must be a list."));
        laid.kept = body["kept"];
    }
    if (body.contains("texts")) {
        if (!body["texts"].is_object())
            return standinError(400, QStringLiteral("bad_request"),
                                QStringLiteral("\"texts\" must be an object."));
        for (auto member = body["texts"].begin(); member != body["texts"].end(); ++member)
            laid.texts[member.key()] = member.value();
    }
    if (body.contains("messages")) {
        const Json& messages = body["messages"];
        if (!messages.is_object())
            return standinError(400, QStringLiteral("bad_request"),
                                QStringLiteral("\"messages\" must be an object of lists."));
        for (auto entry = messages.begin(); entry != messages.end(); ++entry) {
            if (!entry.value().is_array())
                return standinError(400, QStringLiteral("bad_request"),
                                    QStringLiteral("\"messages\" must be an object of lists."));
            laid.messages.insert(QString::fromStdString(entry.key()), entry.value());
        }
    }
    if (body.contains("handovers")) {
        const Json& handovers = body["handovers"];
        if (!handovers.is_null() && !handovers.is_object())
            return standinError(400, QStringLiteral("bad_request"),
                                QStringLiteral("\"handovers\" must be an object or null."));
        laid.handovers = handovers.is_object() ? std::optional<Json>(handovers) : std::nullopt;
    }
    phoneLaid().insert(business.id, laid);
    return Response::json(Json{{"business", platform::toStdString(business.id)},
                               {"numbers", laid.numbers.value_or(Json())},
                               {"kept", laid.kept}});
}

QCoro::Task<Response> controlPhoneRoute(CloudState* state, Request request) {
    const auto work = [&] { return controlPhone(*state, request); };
    co_return controlAnswer(work);
}

} // namespace

std::optional<Json> laidPhoneNumbers(const QString& businessId) {
    const auto found = phoneLaid().constFind(businessId);
    if (found == phoneLaid().constEnd())
        return std::nullopt;
    return found->numbers;
}

std::optional<Json> numberHandovers(const QString& businessId) {
    const auto found = phoneLaid().constFind(businessId);
    if (found == phoneLaid().constEnd())
        return std::nullopt;
    return found->handovers;
}

bool withdrawNumberHandover(const QString& businessId, const QString& handoverId) {
    const auto found = phoneLaid().find(businessId);
    if (found == phoneLaid().end() || !found->handovers)
        return false;
    for (Json& handover : *found->handovers) {
        if (!handover.is_object() || !openNumberHandover(handover) ||
            platform::fields::textForm(handover.value("id", Json())) != handoverId)
            continue;
        handover["status"] = "cancelled";
        handover["note"] = "Withdrawn by you.";
        return true;
    }
    return false;
}

void addPhoneRoutes(CloudRoutes& routes, CloudState& state) {
    addStateRoute(routes, state, "GET", "/api/t/{tenant}/phone/kept", listKept);
    addStateRoute(routes, state, "POST", "/api/t/{tenant}/phone/kept/{id}/claim", claimKept);
    addStateRoute(routes, state, "DELETE", "/api/t/{tenant}/phone/numbers/{id}", releaseNumber);
    addStateRoute(routes, state, "POST", "/api/t/{tenant}/phone/numbers/{id}/move", moveNumber);
    addStateRoute(routes, state, "POST", "/api/t/{tenant}/phone/twilio", connectTwilio);
    addStateRoute(routes, state, "DELETE", "/api/t/{tenant}/phone/twilio", disconnectTwilio);
    addStateRoute(routes, state, "POST", "/api/t/{tenant}/phone/twilio/numbers", addTwilioNumber);
    addStateRoute(routes, state, "GET", "/api/t/{tenant}/phone/numbers/{id}/messages", listTexts);
    addStateRoute(routes, state, "POST", "/api/t/{tenant}/phone/numbers/{id}/messages", sendText);
    addStateRoute(routes, state, "POST", "/api/auth/business-browser", businessBrowser);
}

void addPhoneControlRoute(platform::http::Router& router, CloudState& state) {
    CloudState* s = &state;
    router.post(QStringLiteral("/_standin/phone"),
                [s](Request request) { return controlPhoneRoute(s, std::move(request)); });
}

} // namespace cloud_standin
