// The team chat of a business: its staff with one driver ("/api/t/{tenant}/drivers/{driver}/messages"), the
// signed-in driver with the business ("/driver/messages") and the driver with the customer of one order
// ("/driver/orders/{app}/{order}/messages"). Each conversation lists, takes text and order references, marks
// the other side's messages read, and takes and serves voice notes (MPEG-4 audio). Tests lay conversations
// and order labels through "/_standin/team-chat".

#include "platform/http/request.h"
#include "platform/http/response.h"
#include "platform/http/router.h"
#include "platform/json/json_fields.h"
#include "tools/standins/cloud/cloud_error.h"
#include "tools/standins/cloud/cloud_routes.h"
#include "tools/standins/cloud/cloud_state.h"
#include "tools/standins/cloud/control/standin_gate.h"
#include "tools/standins/cloud/json_values.h"
#include "tools/standins/cloud/outbox.h"
#include "tools/standins/cloud/request_body.h"
#include "tools/standins/cloud/routes/routes.h"
#include "tools/standins/cloud/routes/team_chat_audio.h"
#include "tools/standins/cloud/sessions.h"
#include "tools/standins/cloud/sqlite_file.h"

#include <QDateTime>
#include <QHash>

#include <deque>
#include <map>
#include <memory>
#include <optional>

namespace cloud_standin {

namespace {
namespace team_chat_routes {

using platform::http::Request;
using platform::http::Response;
namespace fields = platform::fields;

// Bounds that keep the stand-in's memory small whatever a test or a client sends.
constexpr std::size_t kMostStoredMessages = 5000;
// Counted for each conversation, not over the whole store, as is the limit on messages. A note
// pushed out by newer ones keeps its message in the list.
constexpr std::size_t kMostStoredVoices = 16;
// Counted in Unicode code points, so an emoji outside the basic plane counts as one character and
// not as two UTF-16 units.
constexpr qsizetype kLongestBody = 2000;
constexpr qint64 kLargestVoice = 2 * 1024 * 1024;
constexpr qint64 kLongestVoiceMs = 120'000;
// How much longer than the file's own duration a claimed length may be: recorders round the end.
constexpr qint64 kVoiceLengthSlackMs = 1000;
constexpr qsizetype kLongestLabel = 200;
constexpr qsizetype kLongestDriverId = 80;

struct TeamChatOrder {
    qint64 app = 0;
    qint64 order = 0;
    QString label{};
};

// One stored message. Its id is given by store(), so an entry still being built has id 0. The
// optional fields appear as null in the answer when they are not set.
struct TeamChatEntry {
    qint64 id = 0;
    bool fromDriver = false;
    QString kind = QStringLiteral("text");
    QString body{};
    QString at{};
    std::optional<QString> sender{};
    std::optional<QString> readAt{};
    std::optional<qint64> voiceMs{};
    // The label is copied in when the message is made, so laying another label later does not
    // change messages already stored.
    std::optional<TeamChatOrder> order{};
};

// Messages are oldest first, in rising id order. A message of kind "voice" may have no entry in
// voices, either because newer notes pushed its bytes out or because it was laid without any.
struct TeamChatConversation {
    std::deque<TeamChatEntry> messages{};
    // The voice notes' bytes by message id; only the newest few are kept.
    std::map<qint64, QByteArray> voices{};
};

struct TeamChatStore {
    // One counter serves all conversations and is never set back, so an id is not used twice in a
    // run, even after a replace or a forget.
    qint64 nextId = 1;
    QHash<QString, TeamChatConversation> conversations{};
    // Known order labels by business, then "app:order".
    QHash<QString, QHash<QString, QString>> labels{};
};

// The one store shared by the chat routes and the control routes. It is made on first use and
// lives until the process ends. Finding a key in conversations has a meaning of its own:
// managerPlace accepts a driver who is no member if the conversation exists, so reads must not
// create one.
TeamChatStore& teamChatStore() {
    static TeamChatStore store;
    return store;
}

// Which conversation a request speaks of, and who the caller is in it.
struct TeamChatPlace {
    QString key{};
    QString business{};
    // The side of the caller: their own messages are fromDriver == callerIsDriver.
    bool callerIsDriver = false;
    QString callerName{};
};

// The manager's and the driver's routes both build this key and so meet in the same conversation.
// The line break keeps the two ids apart: "ab" with "c" and "a" with "bc" give different keys.
// controlForget depends on the "team:" start and on the line break after the business.
QString managerKey(const QString& business, const QString& driver) {
    return QStringLiteral("team:") + business + QLatin1Char('\n') + driver;
}

// Business "b7", driver "d3", app 2 and order 41 give "order:b7", "d3", "2" and "41" joined by
// line breaks. The "order:" start keeps it from meeting a managerKey, and controlForget matches on
// the part up to the first line break.
QString orderKey(const QString& business, const QString& driver, qint64 app, qint64 order) {
    return QStringLiteral("order:%1\n%2\n%3\n%4").arg(business, driver).arg(app).arg(order);
}

// A membership can name one section or a list of them, and "driver" in either makes the caller a
// driver. managerPlace refuses such a caller, while driverPlace and orderPlace demand one.
bool isDriverMembership(const MembershipRecord& membership) {
    if (membership.section && *membership.section == QLatin1String("driver"))
        return true;
    return membership.sections && membership.sections->contains(QStringLiteral("driver"));
}

// Asks the database because the driver here is the other party named in the path, whose membership
// the caller's sign-in does not bring along.
bool isTeamDriver(CloudState& state, const QString& business, const QString& driver) {
    return !state.file()
                .rows("SELECT m.account FROM memberships m WHERE m.business = ? AND m.account = ? AND "
                      "m.section = 'driver'",
                      {business, driver})
                .isEmpty();
}

// A whole number of a path segment from 1 up.
qint64 positiveSegment(const Request& request, const char* name) {
    const std::optional<qint64> value = fields::parseInteger(request.param(QLatin1String(name)));
    if (!value || *value < 1)
        throw badRequest(QStringLiteral("\"%1\" must be a number from 1.").arg(QLatin1String(name)), name);
    return *value;
}

// The staff's side. A caller who is a driver gets a 403, so one driver cannot read another's
// conversation by putting that id in the path. The place is built before the driver is checked
// because its key is needed to look for a laid conversation; with neither a membership nor a
// conversation the answer is 404.
TeamChatPlace managerPlace(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    if (isDriverMembership(member.membership))
        throw forbidden();
    const QString driver = request.param(QStringLiteral("driver"));
    const QString business = member.business().id;
    TeamChatPlace place{managerKey(business, driver), business, false, member.caller.account.name};
    if (!isTeamDriver(state, business, driver) && !teamChatStore().conversations.contains(place.key))
        throw notFound();
    return place;
}

// The driver's id comes from the signed-in account and not from the path, so drivers reach only
// their own conversation with the business.
TeamChatPlace driverPlace(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    if (!isDriverMembership(member.membership))
        throw forbidden();
    const QString business = member.business().id;
    return TeamChatPlace{managerKey(business, member.caller.account.id), business, true,
                         member.caller.account.name};
}

// The app and order numbers are checked for form only. An order nobody has written about gives an
// empty list, not a 404.
TeamChatPlace orderPlace(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    if (!isDriverMembership(member.membership))
        throw forbidden();
    const qint64 app = positiveSegment(request, "app");
    const qint64 order = positiveSegment(request, "order");
    const QString business = member.business().id;
    return TeamChatPlace{orderKey(business, member.caller.account.id, app, order), business, true,
                         member.caller.account.name};
}

using PlaceOf = TeamChatPlace (*)(CloudState&, const Request&);

// Every key is present in every answer, with null for what is not set; order starts as null and is
// filled only when the entry has one. The bytes of a voice note are not included: a client fetches
// them by id through voiceBytes.
Json entryJson(const TeamChatEntry& entry) {
    Json order;
    if (entry.order)
        order = Json{{"app", entry.order->app},
                     {"order", entry.order->order},
                     {"label", entry.order->label.toStdString()}};
    return Json{{"id", entry.id},
                {"from_driver", entry.fromDriver},
                {"kind", entry.kind.toStdString()},
                {"body", entry.body.toStdString()},
                {"at", entry.at.toStdString()},
                {"sender", textOrNull(entry.sender)},
                {"read_at", textOrNull(entry.readAt)},
                {"voice_ms", entry.voiceMs ? Json(*entry.voiceMs) : Json()},
                {"order", std::move(order)}};
}

// Gives the entry its id, adds it and trims the conversation to its bounds. Empty voice bytes mean
// that there is no recording to keep. The returned reference points into the deque, so use it
// before the conversation is trimmed, replaced or forgotten.
const TeamChatEntry& store(TeamChatConversation& conversation, TeamChatEntry entry, QByteArray voice = {}) {
    entry.id = teamChatStore().nextId++;
    if (!voice.isEmpty()) {
        conversation.voices[entry.id] = std::move(voice);
        // Ids only rise and the map is sorted by them, so begin() is the oldest note. The 17th
        // note removes the first one's bytes, and voiceBytes then answers 404 for it.
        while (conversation.voices.size() > kMostStoredVoices)
            conversation.voices.erase(conversation.voices.begin());
    }
    conversation.messages.push_back(std::move(entry));
    while (conversation.messages.size() > kMostStoredMessages) {
        // The bytes must go with their message, or they would stay without anything in the list
        // that refers to them. For a message without a recording this erases nothing.
        conversation.voices.erase(conversation.messages.front().id);
        conversation.messages.pop_front();
    }
    return conversation.messages.back();
}

// The label the business knows the order by, else "Order N".
QString orderLabel(const QString& business, qint64 app, qint64 order) {
    // value() gives an empty result for an unknown business or order and adds nothing to the
    // hashes. App 2 and order 41 are looked up as "2:41" and, if unknown, become "Order 41".
    const QString known =
        teamChatStore().labels.value(business).value(QStringLiteral("%1:%2").arg(app).arg(order));
    return known.isEmpty() ? QStringLiteral("Order %1").arg(order) : known;
}

// Takes only a JSON integer: 3 passes, while 3.0, "3", 0, null and a missing key are answered with
// a 400 that names the key.
qint64 wholeMember(const Json& object, const char* key) {
    const Json& value = fields::member(object, key);
    if (!value.is_number_integer() || value.get<qint64>() < 1)
        throw badRequest(QStringLiteral("\"%1\" must be a number from 1.").arg(QLatin1String(key)), key);
    return value.get<qint64>();
}

// An absent or null "order" is no reference, but one that is there must have both numbers. The
// label comes from the store; one sent by the client is not read.
std::optional<TeamChatOrder> orderOf(const Json& body, const QString& business) {
    const Json& value = fields::member(body, "order");
    if (value.is_null())
        return std::nullopt;
    if (!value.is_object())
        throw badRequest(QStringLiteral("\"order\" must be an object with \"app\" and \"order\"."), "order");
    TeamChatOrder order;
    order.app = wholeMember(value, "app");
    order.order = wholeMember(value, "order");
    order.label = orderLabel(business, order.app, order.order);
    return order;
}

// Shared by sent and laid messages. A missing body becomes an empty text, which sendMessage then
// accepts only beside an order. The text is returned untrimmed.
QString bodyOf(const Json& body) {
    const QString text = optionalText(body, "body").value_or(QString());
    if (text.toUcs4().size() > kLongestBody)
        throw badRequest(QStringLiteral("A message is at most 2000 characters."), "body");
    return text;
}

Response listMessages(CloudState& state, const Request& request, PlaceOf placeOf) {
    const TeamChatPlace place = placeOf(state, request);
    Json list = Json::array();
    // constFind rather than operator[], since listing must not create the conversation: an empty
    // one would count as existing in managerPlace.
    const auto found = teamChatStore().conversations.constFind(place.key);
    if (found != teamChatStore().conversations.constEnd())
        for (const TeamChatEntry& entry : found->messages)
            list.push_back(entryJson(entry));
    return Response::json(Json{{"messages", std::move(list)}});
}

// The checks all come before the conversation is looked up with operator[], which creates it on
// the first message, so a refused message leaves nothing behind. A message with only an order
// reference keeps the kind "text" and whatever blank body was sent.
Response sendMessage(CloudState& state, const Request& request, PlaceOf placeOf) {
    const TeamChatPlace place = placeOf(state, request);
    const Json body = bodyObject(request);
    TeamChatEntry entry;
    entry.body = bodyOf(body);
    entry.order = orderOf(body, place.business);
    if (!entry.order && fields::trimmed(entry.body).isEmpty())
        throw badRequest(QStringLiteral("A message needs a text or an order."), "body");
    entry.fromDriver = place.callerIsDriver;
    entry.sender = place.callerName;
    entry.at = isoTimeText(state.nowMs());
    TeamChatConversation& conversation = teamChatStore().conversations[place.key];
    return Response::json(entryJson(store(conversation, std::move(entry))));
}

Response markRead(CloudState& state, const Request& request, PlaceOf placeOf) {
    const TeamChatPlace place = placeOf(state, request);
    qint64 marked = 0;
    const auto found = teamChatStore().conversations.find(place.key);
    if (found != teamChatStore().conversations.end()) {
        const QString now = isoTimeText(state.nowMs());
        for (TeamChatEntry& entry : found->messages) {
            // The other side's messages are those whose fromDriver differs from the caller's side:
            // a driver marks entries with fromDriver false. Entries already read keep their first
            // time, so a repeated call answers "read": 0.
            if (entry.fromDriver != place.callerIsDriver && !entry.readAt) {
                entry.readAt = now;
                ++marked;
            }
        }
    }
    return Response::json(Json{{"ok", true}, {"read", marked}});
}

// The request body is the recording itself, so the length comes in the query as "ms". An empty
// body fails the file check, which matters because store() takes empty bytes to mean no recording.
Response sendVoice(CloudState& state, const Request& request, PlaceOf placeOf) {
    const TeamChatPlace place = placeOf(state, request);
    const QByteArray& audio = request.body();
    if (!isMpeg4File(audio))
        throw CloudError(400, QStringLiteral("not_audio"),
                         QStringLiteral("A voice note must be an MPEG-4 audio file."));
    const std::optional<qint64> ms = fields::parseInteger(request.queryValue(QStringLiteral("ms")));
    if (!ms || *ms < 1 || *ms > kLongestVoiceMs)
        throw badRequest(QStringLiteral("\"ms\" must be a number of milliseconds from 1 to 120000."), "ms");
    // A claimed length far past the file's own would show a wrong length beside the note.
    const std::optional<qint64> fileMs = mpeg4DurationMs(audio);
    // Compared only when the file states a length above zero. A file of 5200 ms accepts a claim up
    // to 6200; without a readable length only the general limit holds.
    if (fileMs && *fileMs > 0 && *ms > *fileMs + kVoiceLengthSlackMs)
        throw badRequest(QStringLiteral("\"ms\" is longer than the recording."), "ms");
    TeamChatEntry entry;
    entry.kind = QStringLiteral("voice");
    entry.fromDriver = place.callerIsDriver;
    entry.sender = place.callerName;
    entry.at = isoTimeText(state.nowMs());
    entry.voiceMs = *ms;
    TeamChatConversation& conversation = teamChatStore().conversations[place.key];
    return Response::json(entryJson(store(conversation, std::move(entry), audio)));
}

Response voiceBytes(CloudState& state, const Request& request, PlaceOf placeOf) {
    const TeamChatPlace place = placeOf(state, request);
    const std::optional<qint64> id = fields::parseInteger(request.param(QStringLiteral("id")));
    const auto found = teamChatStore().conversations.constFind(place.key);
    if (!id || found == teamChatStore().conversations.constEnd())
        throw notFound();
    // Looked up among this conversation's notes only. As ids are shared by all conversations, an
    // id from another one gives a 404 here, and so does the id of a text message.
    const auto voice = found->voices.find(*id);
    if (voice == found->voices.end())
        throw notFound();
    Response response(200, voice->second, QByteArrayLiteral("audio/mp4"));
    response.setHeader(QByteArrayLiteral("Cache-Control"), QByteArrayLiteral("private, no-store"));
    return response;
}

// The request is taken by value so that it lives in the coroutine's own frame; a reference could
// outlive the caller's object.
QCoro::Task<Response> servedVoice(CloudState* state, PlaceOf placeOf, Request request) {
    co_return sendVoice(*state, request, placeOf);
}

// Adds the same five routes under one base path; placeOf alone decides who may call and which
// conversation is meant. The handlers keep a pointer to the state, which must outlive the routes.
void addConversation(CloudRoutes& routes, CloudState& state, const QString& base, PlaceOf placeOf) {
    CloudState* s = &state;
    routes.add("GET", base,
               [s, placeOf](const Request& request) { return listMessages(*s, request, placeOf); });
    routes.add("POST", base,
               [s, placeOf](const Request& request) { return sendMessage(*s, request, placeOf); });
    routes.add("POST", base + QStringLiteral("/read"),
               [s, placeOf](const Request& request) { return markRead(*s, request, placeOf); });
    routes.add("GET", base + QStringLiteral("/{id}/voice"),
               [s, placeOf](const Request& request) { return voiceBytes(*s, request, placeOf); });
    // The voice route gets a body limit of its own, and a recording over 2 MB is answered with the
    // 413 below.
    CloudRoutes::BodyLimit limit;
    limit.maxBytes = kLargestVoice;
    limit.tooLarge = [] {
        return errorResponse(413, QStringLiteral("payload_too_large"),
                             QStringLiteral("A voice note is at most 2 MB."));
    };
    routes.addServed(
        "POST", base + QStringLiteral("/voice"),
        [s, placeOf](Request request) { return servedVoice(s, placeOf, std::move(request)); }, limit);
}

// A laid time: ISO 8601 text as given, or now.
QString laidTime(const Json& entry, const char* key, qint64 nowMs) {
    const std::optional<QString> text = optionalText(entry, key);
    if (!text)
        return isoTimeText(nowMs);
    if (!QDateTime::fromString(*text, Qt::ISODateWithMs).isValid())
        throw badRequest(QStringLiteral("\"%1\" must be an ISO 8601 time.").arg(QLatin1String(key)), key);
    return *text;
}

// Builds one entry without storing it, so a mistake in a later message can still refuse the whole
// request. It carries no voice bytes: a laid "voice" message shows its length, but voiceBytes
// answers 404 for it.
TeamChatEntry laidEntry(const Json& value, const QString& business, qint64 nowMs) {
    if (!value.is_object())
        throw badRequest(QStringLiteral("Each message must be an object."), "messages");
    TeamChatEntry entry;
    entry.fromDriver = optionalBool(value, "from_driver").value_or(false);
    entry.kind = optionalText(value, "kind").value_or(QStringLiteral("text"));
    entry.body = bodyOf(value);
    entry.at = laidTime(value, "at", nowMs);
    entry.sender = optionalText(value, "sender");
    // Asked first because laidTime turns a missing value into now, which would mark every laid
    // message as read.
    if (fields::has(value, "read_at"))
        entry.readAt = laidTime(value, "read_at", nowMs);
    const Json& voiceMs = fields::member(value, "voice_ms");
    if (!voiceMs.is_null())
        entry.voiceMs = wholeMember(value, "voice_ms");
    entry.order = orderOf(value, business);
    return entry;
}

// POST "/_standin/team-chat" {"business", "order_labels"?: [{"app", "order", "label"}], "driver"?, "app"?,
// "order"? (with both: that driver's order chat), "messages"?: [{"from_driver", "kind", "body", "at",
// "sender", "read_at", "voice_ms", "order"}], "replace"?}: known order labels first, then the messages added
// to the conversation (in place of it with "replace"), oldest first. A driver named here may be any id: the
// manager side then reaches it even when it is no member. Answers {"count": messages stored, "ids"}.
Response controlLay(CloudState& state, const Request& request) {
    const Json body = bodyObject(request);
    const BusinessRecord business = controlBusiness(state, body);
    const Json& labels = fields::member(body, "order_labels");
    if (!labels.is_null() && !labels.is_array())
        throw badRequest(QStringLiteral("\"order_labels\" must be a list."), "order_labels");
    if (labels.is_array())
        for (const Json& each : labels) {
            if (!each.is_object())
                throw badRequest(QStringLiteral("Each order label must be an object."), "order_labels");
            const QString label = requiredText(each, "label");
            if (label.size() > kLongestLabel)
                throw badRequest(QStringLiteral("\"label\" is too long."), "label");
            teamChatStore().labels[business.id].insert(
                QStringLiteral("%1:%2").arg(wholeMember(each, "app")).arg(wholeMember(each, "order")), label);
        }
    // The labels are stored by this point, so the messages below can already show them. Without a
    // driver the request lays labels only.
    const std::optional<QString> driver = optionalText(body, "driver");
    if (!driver)
        return Response::json(Json{{"count", 0}, {"ids", Json::array()}});
    if (driver->isEmpty() || driver->size() > kLongestDriverId)
        throw badRequest(QStringLiteral("\"driver\" must name the driver."), "driver");
    // Either number makes it an order chat, and wholeMember then demands both: "app" without
    // "order" is a 400.
    const bool orderChat = fields::has(body, "app") || fields::has(body, "order");
    const QString key =
        orderChat ? orderKey(business.id, *driver, wholeMember(body, "app"), wholeMember(body, "order"))
                  : managerKey(business.id, *driver);
    const Json& messages = fields::member(body, "messages");
    if (!messages.is_null() && !messages.is_array())
        throw badRequest(QStringLiteral("\"messages\" must be a list."), "messages");
    // All messages are read before the conversation is touched, so one bad message neither empties
    // it nor leaves half a list.
    std::vector<TeamChatEntry> laid;
    if (messages.is_array())
        for (const Json& each : messages)
            laid.push_back(laidEntry(each, business.id, state.nowMs()));
    // Creates the conversation even when no messages were given, which is enough for managerPlace
    // to accept this driver id.
    TeamChatConversation& conversation = teamChatStore().conversations[key];
    if (optionalBool(body, "replace").value_or(false))
        conversation = TeamChatConversation{};
    Json ids = Json::array();
    for (TeamChatEntry& entry : laid)
        ids.push_back(store(conversation, std::move(entry)).id);
    // The count is what the conversation holds now, earlier messages included, so it can differ
    // from the number of ids.
    return Response::json(Json{{"count", qint64(conversation.messages.size())}, {"ids", std::move(ids)}});
}

// DELETE "/_standin/team-chat" {"business"}: no conversations or labels of that business are left.
Response controlForget(CloudState& state, const Request& request) {
    const BusinessRecord business = controlBusiness(state, bodyObject(request));
    TeamChatStore& chats = teamChatStore();
    // The closing line break makes the match exact: "team:b1" alone would also match the
    // conversations of business "b10".
    const QString team = QStringLiteral("team:") + business.id + QLatin1Char('\n');
    const QString order = QStringLiteral("order:") + business.id + QLatin1Char('\n');
    for (auto it = chats.conversations.begin(); it != chats.conversations.end();) {
        if (it.key().startsWith(team) || it.key().startsWith(order))
            it = chats.conversations.erase(it);
        else
            ++it;
    }
    chats.labels.remove(business.id);
    return Response::json(Json{{"ok", true}});
}

QCoro::Task<Response> teamChatControl(CloudState* state, StateAnswer answer, Request request) {
    // The lambda refers to the coroutine's own parameters, which stay alive while controlAnswer
    // runs it.
    const auto work = [&] { return answer(*state, request); };
    co_return controlAnswer(work);
}

void addControl(platform::http::Router& router, CloudState& state, const QByteArray& method,
                StateAnswer answer) {
    CloudState* s = &state;
    auto handler = [s, answer](Request request) { return teamChatControl(s, answer, std::move(request)); };
    router.add(method, QStringLiteral("/_standin/team-chat"), std::move(handler));
}

} // namespace team_chat_routes
} // namespace

void addTeamChatRoutes(CloudRoutes& routes, CloudState& state) {
    using team_chat_routes::addConversation;
    // The first two bases lead to the same conversations, seen from the staff's and from the
    // driver's side. In an order chat the routes add only the driver's messages; the customer's
    // come from controlLay with "from_driver" false.
    addConversation(routes, state, QStringLiteral("/api/t/{tenant}/drivers/{driver}/messages"),
                    team_chat_routes::managerPlace);
    addConversation(routes, state, QStringLiteral("/api/t/{tenant}/driver/messages"),
                    team_chat_routes::driverPlace);
    addConversation(routes, state, QStringLiteral("/api/t/{tenant}/driver/orders/{app}/{order}/messages"),
                    team_chat_routes::orderPlace);
}

void addTeamChatControlRoutes(platform::http::Router& router, CloudState& state) {
    team_chat_routes::addControl(router, state, "POST", team_chat_routes::controlLay);
    team_chat_routes::addControl(router, state, "DELETE", team_chat_routes::controlForget);
}

} // namespace cloud_standin
