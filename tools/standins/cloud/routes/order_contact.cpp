// The message thread of one order between its business and the person who ordered, and the confirmation of
// the e-mail address or phone number that replies reach. Members of the business read and write it; any app
// and order number of the business has a thread, made on first use. Kept in memory for the stand-in's run.
// Codes are read back through a control route; addresses and numbers are never written to the log.

#include "tools/standins/cloud/cloud_error.h"
#include "tools/standins/cloud/cloud_routes.h"
#include "tools/standins/cloud/cloud_state.h"
#include "tools/standins/cloud/control/standin_gate.h"
#include "tools/standins/cloud/request_body.h"
#include "tools/standins/cloud/routes/routes.h"
#include "tools/standins/cloud/sessions.h"

#include "platform/http/request.h"
#include "platform/http/response.h"

#include <QHash>
#include <QRandomGenerator>
#include <QUrl>

namespace cloud_standin {

namespace {

using platform::http::Request;
using platform::http::Response;

// Applies to the typed text after trimming and before a ready-made sentence is put in front, so a
// stored message can be somewhat longer.
constexpr qsizetype kOrderContactLongestMessage = 2000;
constexpr qsizetype kOrderContactLongestClientId = 100;
// Wrong codes allowed per code sent; the next try is refused until a new code is asked for.
constexpr int kOrderContactCodeTries = 5;

// One way to reach the guest. Asking for a code fills `code` and resets the tries; confirming it
// empties `code` and sets `verified`.
struct OrderContactChannel {
    // Empty while no code is waiting: before the first request and again after a confirmation.
    QString code{};
    // Only a request for a new code sets this back to 0; a right code does not.
    int wrongTries = 0;
    // Stays true once set, even when another code is asked for later.
    bool verified = false;
};

struct OrderContactThread {
    // Messages are only ever appended, which keeps the positions in `byClientId` right. Removing
    // or reordering them would break that map.
    Json messages = Json::array();
    // From a client's own id to the message's position in `messages`, not to its "id". Proposals
    // made through the control route have no entry.
    QHash<QString, qsizetype> byClientId{};
    // Shared by sent messages and proposals, so an id is unique within the thread. It starts at 1,
    // the least id the accept route takes.
    qint64 nextId = 1;
    // Cleared by the close control route; nothing sets it back.
    bool open = true;
    OrderContactChannel email{};
    OrderContactChannel phone{};
};

// An insert may move the values of a QHash, so a reference into it holds only until the next new
// key. Each handler looks up its thread once and finishes with it before returning.
QHash<QString, OrderContactThread>& orderContactThreads() {
    static QHash<QString, OrderContactThread> threads;
    return threads;
}

// The separators keep numbers from running together: app 1 with order 23 ends in "1|23", app 12
// with order 3 in "12|3".
QString orderContactKey(const QString& business, qint64 app, qint64 order) {
    return business + QLatin1Char('|') + QString::number(app) + QLatin1Char('|') + QString::number(order);
}

// A decimal number from a path segment the client percent-encoded.
qint64 orderContactNumber(const QString& raw, const char* what, qint64 least) {
    const QString text = QUrl::fromPercentEncoding(raw.toUtf8());
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    // Comparing with the number written back accepts just one spelling of it: "7" passes, while
    // "007" and "+7" convert to 7 but are answered 404.
    if (!ok || value < least || text != QString::number(value))
        throw CloudError(404, QStringLiteral("not_found"),
                         QStringLiteral("There is no such %1.").arg(QLatin1String(what)));
    return value;
}

// The thread belongs to the map of orderContactThreads(); this only points at it, while the member
// is held by value.
struct OrderContactTarget {
    Member member;
    OrderContactThread* thread = nullptr;
};

// Membership and both numbers are checked before the map is touched, so a refused request creates
// no thread. App numbers start at 1, order numbers at 0.
OrderContactTarget orderContactTarget(CloudState& state, const Request& request) {
    Member member = requireMember(state, request);
    const qint64 app = orderContactNumber(request.param(QStringLiteral("app")), "app", 1);
    const qint64 order = orderContactNumber(request.param(QStringLiteral("order")), "order", 0);
    // operator[] adds a default thread for a new key, so a first read answers an open thread with
    // no messages.
    OrderContactThread* thread = &orderContactThreads()[orderContactKey(member.business().id, app, order)];
    return OrderContactTarget{std::move(member), thread};
}

void orderContactRequireOpen(const OrderContactThread& thread) {
    if (!thread.open)
        throw CloudError(409, QStringLiteral("order_contact_closed"),
                         QStringLiteral("Contact is closed for this order."));
}

// Messages go out whole, so a proposal's state and any links set on it are visible to members
// here.
Json orderContactThreadAnswer(const OrderContactThread& thread) {
    return Json{{"messages", thread.messages},     {"can_contact", thread.open},
                {"contact_email_available", true}, {"contact_email_verified", thread.email.verified},
                {"contact_phone_available", true}, {"contact_phone_verified", thread.phone.verified}};
}

Response orderContactFetch(CloudState& state, const Request& request) {
    return Response::json(orderContactThreadAnswer(*orderContactTarget(state, request).thread));
}

// The service words its ready-made messages; what the sender typed follows.
QString orderContactTemplated(const QString& word, const QString& body) {
    QString text;
    if (word == u"allergies")
        text = QStringLiteral("Do you have any allergies we should know about?");
    else if (word == u"late")
        text = QStringLiteral("Your order will be about 10 minutes late.");
    else
        throw badRequest(QStringLiteral("\"template\" must be \"allergies\" or \"late\"."), "template");
    // For example, "late" with the typed text "Sorry!" becomes "Your order will be about 10
    // minutes late. Sorry!".
    return body.isEmpty() ? text : text + QLatin1Char(' ') + body;
}

// "body" must be present even with a template, but may then be empty. All checks come before the
// thread is changed, so a refused send uses up neither an id nor the client id.
Response orderContactSend(CloudState& state, const Request& request) {
    const OrderContactTarget target = orderContactTarget(state, request);
    OrderContactThread& thread = *target.thread;
    const Json body = bodyObject(request);
    if (!body.contains("body") || !body["body"].is_string())
        throw badRequest(QStringLiteral("\"body\" must be text."), "body");
    // Trimmed before it is measured, so spaces around the text do not count and a text of spaces
    // alone is empty.
    const QString text = QString::fromStdString(body["body"].get<std::string>()).trimmed();
    if (text.size() > kOrderContactLongestMessage)
        throw badRequest(QStringLiteral("\"body\" must be at most 2000 characters."), "body");
    const QString clientId = requiredText(body, "client_id");
    if (clientId.isEmpty() || clientId.size() > kOrderContactLongestClientId)
        throw badRequest(QStringLiteral("\"client_id\" must be a short text."), "client_id");
    // A repeated send is the one stored, never a second message.
    if (const auto stored = thread.byClientId.constFind(clientId); stored != thread.byClientId.cend())
        return Response::json(Json{{"message", thread.messages[size_t(*stored)]}});
    // Comes after the lookup of a repeated send, so a client that lost the first answer still gets
    // its stored message once the thread is closed.
    orderContactRequireOpen(thread);
    // A null template counts as none.
    const std::optional<QString> word = body.contains("template") && !body["template"].is_null()
                                            ? std::optional<QString>(requiredText(body, "template"))
                                            : std::nullopt;
    const QString shown = word ? orderContactTemplated(*word, text) : text;
    // Reached with empty text only when no template was named, as a ready-made message has words
    // of its own.
    if (shown.isEmpty())
        throw badRequest(QStringLiteral("\"body\" is empty."), "body");
    const Json message{{"id", thread.nextId++},
                       {"sender", platform::toStdString(target.member.business().name)},
                       {"body", platform::toStdString(shown)}};
    // Must come before the push_back: size() is then the position the message is about to take. In
    // an empty thread that is 0; taken afterwards it would be 1, past the end.
    thread.byClientId.insert(clientId, qsizetype(thread.messages.size()));
    thread.messages.push_back(message);
    return Response::json(Json{{"message", message}});
}

// Accepting writes into the stored message, so later reads show it. Accepting the same proposal
// again sets the same values and gives the same answer.
Response orderContactAccept(CloudState& state, const Request& request) {
    const OrderContactTarget target = orderContactTarget(state, request);
    OrderContactThread& thread = *target.thread;
    const qint64 id = orderContactNumber(request.param(QStringLiteral("id")), "message", 1);
    for (Json& message : thread.messages) {
        // An ordinary message with this id is passed over too, and so ends in the 404 below. The
        // fallback id 0 can't match, as `id` is at least 1.
        if (message.value("id", qint64(0)) != id || !message.contains("proposal"))
            continue;
        // Checked once the proposal is found, so an unknown id is 404 even in a closed thread and
        // a known one is 409.
        orderContactRequireOpen(thread);
        Json& proposal = message["proposal"];
        proposal["accepted"] = true;
        // Only a positive difference needs paying: 250 gives "payment_pending", while 0, a
        // negative amount or none at all gives "applied".
        const bool toPay = proposal.value("delta_pence", qint64(0)) > 0;
        proposal["status"] = toPay ? "payment_pending" : "applied";
        Json answer{{"status", proposal["status"]}};
        // The links a test set on the proposal come back as given.
        for (const char* link : {"checkout_url", "payment_url"})
            if (message.contains(link))
                answer[link] = message[link];
        return Response::json(answer);
    }
    throw CloudError(404, QStringLiteral("not_found"), QStringLiteral("There is no such swap proposal."));
}

// bounded(1000000) gives 0 to 999999, padded with zeros to six digits: 42 becomes "000042". The
// code stays text, so the zeros count when it is compared.
QString orderContactFreshCode() {
    return QStringLiteral("%1").arg(QRandomGenerator::global()->bounded(1000000), 6, 10, QChar('0'));
}

// The e-mail and phone routes share their handlers, and the path alone tells them apart. The
// search also matches the "/confirm" path under it; whatever lacks this part is taken as e-mail,
// so a renamed phone route needs the same change here.
OrderContactChannel& orderContactChannelOf(OrderContactThread& thread, const Request& request) {
    return request.path().contains(QStringLiteral("/message-phone")) ? thread.phone : thread.email;
}

// The new code replaces the one before, which stops working at once. It is not in the answer; the
// codes control route reads it.
Response orderContactRequestCode(CloudState& state, const Request& request) {
    // The target is a temporary that ends with this statement, but the reference stays good
    // because the thread lives in the static map.
    OrderContactThread& thread = *orderContactTarget(state, request).thread;
    orderContactRequireOpen(thread);
    OrderContactChannel& channel = orderContactChannelOf(thread, request);
    channel.code = orderContactFreshCode();
    channel.wrongTries = 0;
    return Response::json(Json{{"ok", true}});
}

Response orderContactConfirmCode(CloudState& state, const Request& request) {
    OrderContactThread& thread = *orderContactTarget(state, request).thread;
    orderContactRequireOpen(thread);
    OrderContactChannel& channel = orderContactChannelOf(thread, request);
    const QString code = requiredText(bodyObject(request), "code");
    // Tested before the code is compared, so after five wrong tries even the right code gets 429.
    if (channel.wrongTries >= kOrderContactCodeTries)
        throw CloudError(429, QStringLiteral("too_many_attempts"),
                         QStringLiteral("Too many tries. Ask for a new code."));
    // The isEmpty() test refuses a confirmation when no code is waiting. That counts as a wrong
    // try as well, so five of them lead to the 429 until a code is asked for.
    if (channel.code.isEmpty() || code != channel.code) {
        ++channel.wrongTries;
        throw CloudError(400, QStringLiteral("invalid_code"),
                         QStringLiteral("That code is incorrect or expired."));
    }
    // A code works once: sending it again is answered 400, though the channel stays verified.
    channel.code.clear();
    channel.verified = true;
    return Response::json(Json{{"ok", true}});
}

// Builds its key from the record's id, as the member routes do from theirs, so both reach the same
// thread. It too makes the thread on first use, so a test can prepare an order no member has
// opened yet.
OrderContactThread& orderContactControlThread(CloudState& state, const QString& business, const Json& app,
                                              const Json& order) {
    const BusinessRecord record = controlBusiness(state, Json{{"business", platform::toStdString(business)}});
    // Callers pass null for a missing "app" or "order", which is refused here too.
    if (!app.is_number_integer() || !order.is_number_integer())
        throw badRequest(QStringLiteral("\"app\" and \"order\" must be whole numbers."), "app");
    return orderContactThreads()[orderContactKey(record.id, app.get<qint64>(), order.get<qint64>())];
}

// POST "/_standin/order-contact/codes" {"business", "app", "order"}: the codes last sent, as the guest
// reads them.
Response orderContactControlCodes(CloudState& state, const Request& request) {
    const Json body = bodyObject(request);
    OrderContactThread& thread = orderContactControlThread(
        state, requiredText(body, "business"), body.value("app", Json()), body.value("order", Json()));
    // A code that was never asked for, or has been confirmed, reads as empty text.
    return Response::json(Json{{"email_code", platform::toStdString(thread.email.code)},
                               {"phone_code", platform::toStdString(thread.phone.code)}});
}

// POST "/_standin/order-contact/proposal" {"business", "app", "order", "proposal", "checkout_url"?,
// "payment_url"?}: the business offers changed items; the links come back when the guest accepts.
Response orderContactControlProposal(CloudState& state, const Request& request) {
    // Does not ask whether the thread is open: a proposal can be added to a closed one, but
    // accepting it is then refused.
    const Json body = bodyObject(request);
    OrderContactThread& thread = orderContactControlThread(
        state, requiredText(body, "business"), body.value("app", Json()), body.value("order", Json()));
    if (!body.contains("proposal") || !body["proposal"].is_object())
        throw badRequest(QStringLiteral("\"proposal\" must be an object."), "proposal");
    Json message{{"id", thread.nextId++},
                 {"sender", "Business"},
                 {"body", body.value("body", Json("We have a swap to suggest."))},
                 {"proposal", body["proposal"]}};
    // The links are kept on the message beside "proposal", not inside it, because that is where
    // orderContactAccept looks for them.
    for (const char* link : {"checkout_url", "payment_url"})
        if (body.contains(link))
            message[link] = body[link];
    thread.messages.push_back(message);
    return Response::json(Json{{"id", message["id"]}});
}

// POST "/_standin/order-contact/close" {"business", "app", "order"}: contact for the order has ended.
Response orderContactControlClose(CloudState& state, const Request& request) {
    // Closing only clears the flag. Messages can still be read, while new sends, accepting a
    // proposal and both code steps are refused with 409.
    const Json body = bodyObject(request);
    orderContactControlThread(state, requiredText(body, "business"), body.value("app", Json()),
                              body.value("order", Json()))
        .open = false;
    return Response::json(Json{{"ok", true}});
}

// `answer` and `request` are taken by value so that they live in the coroutine's frame for as long
// as `work` refers to them.
QCoro::Task<Response> orderContactControl(CloudState* state, StateAnswer answer, Request request) {
    const auto work = [&] { return answer(*state, request); };
    co_return controlAnswer(work);
}

void addOrderContactControl(platform::http::Router& router, CloudState& state, const QByteArray& method,
                            const char* path, StateAnswer answer) {
    // The handler stored in the router keeps this pointer, so the state must outlive the router.
    CloudState* s = &state;
    auto handler = [s, answer](Request request) {
        return orderContactControl(s, answer, std::move(request));
    };
    router.add(method, QString::fromLatin1(path), std::move(handler));
}

} // namespace

void addOrderContactRoutes(CloudRoutes& routes, CloudState& state) {
    addStateRoute(routes, state, "GET", "/api/t/{tenant}/orders/{app}/{order}/messages", orderContactFetch);
    addStateRoute(routes, state, "POST", "/api/t/{tenant}/orders/{app}/{order}/messages", orderContactSend);
    addStateRoute(routes, state, "POST", "/api/t/{tenant}/orders/{app}/{order}/messages/{id}/accept",
                  orderContactAccept);
    addStateRoute(routes, state, "POST", "/api/t/{tenant}/orders/{app}/{order}/message-email",
                  orderContactRequestCode);
    addStateRoute(routes, state, "POST", "/api/t/{tenant}/orders/{app}/{order}/message-email/confirm",
                  orderContactConfirmCode);
    addStateRoute(routes, state, "POST", "/api/t/{tenant}/orders/{app}/{order}/message-phone",
                  orderContactRequestCode);
    addStateRoute(routes, state, "POST", "/api/t/{tenant}/orders/{app}/{order}/message-phone/confirm",
                  orderContactConfirmCode);
}

void addOrderContactControlRoutes(platform::http::Router& router, CloudState& state) {
    addOrderContactControl(router, state, "POST", "/_standin/order-contact/codes", orderContactControlCodes);
    addOrderContactControl(router, state, "POST", "/_standin/order-contact/proposal",
                           orderContactControlProposal);
    addOrderContactControl(router, state, "POST", "/_standin/order-contact/close", orderContactControlClose);
}

} // namespace cloud_standin
