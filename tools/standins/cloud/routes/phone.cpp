// A business's phone numbers as its pages read them: the numbers the control route lays (in place of the
// stored ones), the numbers kept from a deleted business, and each number's customer texts with the SMS
// credit. A send is stored once per "requestId", so a client that repeats a send after a lost answer does
// not text the customer twice.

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
// "messages"? ({number id: list})}.
Response controlPhone(CloudState& state, const Request& request) {
    const std::optional<Json> body = platform::parseJson(request.body());
    if (!body || !body->is_object() || !body->value("business", Json()).is_string())
        return standinError(400, QStringLiteral("bad_request"), QStringLiteral("\"business\" is required."));
    const QString name = platform::stringOf((*body)["business"]);
    const std::optional<BusinessRecord> business = state.business(name);
    if (!business)
        return standinError(404, QStringLiteral("not_found"),
                            QStringLiteral("No business \"%1\".").arg(name));
    PhoneLaid laid = phoneLaid().value(business->id);
    if (body->contains("numbers")) {
        const Json& numbers = (*body)["numbers"];
        if (!numbers.is_null() && !numbers.is_array())
            return standinError(400, QStringLiteral("bad_request"),
                                QStringLiteral("\"numbers\" must be a list or null."));
        laid.numbers = numbers.is_array() ? std::optional<Json>(numbers) : std::nullopt;
    }
    if (body->contains("kept")) {
        if (!(*body)["kept"].is_array())
            return standinError(400, QStringLiteral("bad_request"),
                                QStringLiteral("\"kept\" must be a list."));
        laid.kept = (*body)["kept"];
    }
    if (body->contains("texts")) {
        if (!(*body)["texts"].is_object())
            return standinError(400, QStringLiteral("bad_request"),
                                QStringLiteral("\"texts\" must be an object."));
        for (auto member = (*body)["texts"].begin(); member != (*body)["texts"].end(); ++member)
            laid.texts[member.key()] = member.value();
    }
    if (body->contains("messages")) {
        const Json& messages = (*body)["messages"];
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
    phoneLaid().insert(business->id, laid);
    return Response::json(Json{{"business", platform::toStdString(business->id)},
                               {"numbers", laid.numbers.value_or(Json())},
                               {"kept", laid.kept}});
}

QCoro::Task<Response> controlPhoneRoute(CloudState* state, Request request) {
    Response answer = [&] {
        try {
            return controlPhone(*state, request);
        } catch (const CloudError& error) {
            return standinError(error.status(), error.code(), error.message());
        }
    }();
    co_return answer;
}

} // namespace

std::optional<Json> laidPhoneNumbers(const QString& businessId) {
    const auto found = phoneLaid().constFind(businessId);
    if (found == phoneLaid().constEnd())
        return std::nullopt;
    return found->numbers;
}

void addPhoneRoutes(CloudRoutes& routes, CloudState& state) {
    addStateRoute(routes, state, "GET", "/api/t/{tenant}/phone/kept", listKept);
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
