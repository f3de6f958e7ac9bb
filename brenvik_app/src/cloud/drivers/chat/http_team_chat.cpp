/*
 * Carries one conversation of the team chat over a ControlApi: list, send, mark as read, and send
 * or fetch voice notes. The base class does all the request work and asks its subclass only for
 * the path, so a new kind of conversation needs just a path, a key and a side. Answers are read
 * through ChatMessage::fromJson, whose exception reaches the caller like that of a failed request.
 * The ControlApi is held by reference and has to outlive the conversation.
 */
#include "brenvik_app/src/cloud/drivers/chat/http_team_chat.h"

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/pay_in_person/in_person_api.h"
#include "brenvik_wire/wire_fields.h"
#include "platform/json/json_fields.h"

#include <algorithm>

namespace brenvik {

namespace {

qint64 teamChatVoiceMs(std::chrono::microseconds length) {
    // Part milliseconds are cut off, and the limits then apply: 500 µs gives 0 and is raised to 1,
    // 200 s is lowered to 120000. Only the reported length changes, not the audio.
    const qint64 whole = static_cast<qint64>(length.count() / 1000);
    return std::clamp<qint64>(whole, 1, kLongestVoiceMs);
}

} // namespace

HttpTeamChat::HttpTeamChat(ControlApi& api, QString tenant)
    : _api(api)
    , _tenant(std::move(tenant)) {}

QCoro::Task<std::vector<ChatMessage>> HttpTeamChat::list() {
    auto asking = _api.send(QByteArrayLiteral("GET"), basePath());
    const Json answer = co_await std::move(asking);
    // The list may refer into `answer`, which therefore has to stay alive until the loop is done.
    const Json& messages = wire_fields::listOrEmpty(answer, "messages");
    std::vector<ChatMessage> read;
    // Only the newest ones: a conversation of tens of thousands would hold the page up for nothing.
    const std::size_t count = messages.size();
    // Compared before subtracting because the sizes are unsigned and would wrap below zero. With
    // 2,500 messages reading starts at index 500. Skipped messages are not parsed, but a malformed
    // one among those kept fails the whole list.
    const std::size_t first = count > kMaxListedMessages ? count - kMaxListedMessages : 0;
    read.reserve(count - first);
    for (std::size_t index = first; index < count; ++index)
        read.push_back(ChatMessage::fromJson(messages[index]));
    co_return read;
}

QCoro::Task<ChatMessage> HttpTeamChat::send(QString text) {
    RequestOptions options;
    // The text is sent unchecked; the page's _send has already trimmed it and dropped an empty
    // one.
    options.body = Json{{"body", text.toStdString()}};
    auto sending = _api.send(QByteArrayLiteral("POST"), basePath(), std::move(options));
    const Json answer = co_await std::move(sending);
    co_return ChatMessage::fromJson(answer);
}

QCoro::Task<ChatMessage> HttpTeamChat::sendAbout(OrderRef order, QString text) {
    Json body{{"order", order.toJson()}};
    if (!platform::fields::trimmed(text).isEmpty())
        body["body"] = text.toStdString();
    RequestOptions options;
    options.body = std::move(body);
    auto sending = _api.send(QByteArrayLiteral("POST"), basePath(), std::move(options));
    const Json answer = co_await std::move(sending);
    co_return ChatMessage::fromJson(answer);
}

QCoro::Task<void> HttpTeamChat::markRead() {
    auto sending = _api.send(QByteArrayLiteral("POST"), basePath() + QStringLiteral("/read"));
    co_await std::move(sending);
}

QCoro::Task<ChatMessage> HttpTeamChat::sendVoice(QByteArray audio, std::chrono::microseconds length) {
    QMap<QString, QString> query;
    // The length travels in the query because the request's body is the audio itself.
    query.insert(QStringLiteral("ms"), QString::number(teamChatVoiceMs(length)));
    auto sending = _api.postAudio(basePath() + QStringLiteral("/voice"), std::move(audio), std::move(query));
    const Json answer = co_await std::move(sending);
    co_return ChatMessage::fromJson(answer);
}

QCoro::Task<QByteArray> HttpTeamChat::voice(qint64 messageId) {
    auto fetching = _api.getBytes(basePath() + QStringLiteral("/") + QString::number(messageId) +
                                  QStringLiteral("/voice"));
    QByteArray bytes = co_await std::move(fetching);
    co_return bytes;
}

ManagerSideChat::ManagerSideChat(ControlApi& api, QString tenant, QString driverId)
    : HttpTeamChat(api, std::move(tenant))
    , _driverId(std::move(driverId)) {}

QString ManagerSideChat::key() const {
    // The id stands here as it is, while basePath() passes it through pathSegment. Tenant "t1" and
    // driver "d7" give "team:t1:d7"; the driver's own side of the chat has the key "team:t1".
    return QStringLiteral("team:") + tenant() + QStringLiteral(":") + _driverId;
}

QString ManagerSideChat::basePath() const {
    return tenantApiPath(tenant()) + QStringLiteral("/drivers/") + pathSegment(_driverId) +
           QStringLiteral("/messages");
}

DriverSideChat::DriverSideChat(ControlApi& api, QString tenant)
    : HttpTeamChat(api, std::move(tenant)) {}

QString DriverSideChat::key() const {
    return QStringLiteral("team:") + tenant();
}

QString DriverSideChat::basePath() const {
    return tenantApiPath(tenant()) + QStringLiteral("/driver/messages");
}

DriverOrderChat::DriverOrderChat(ControlApi& api, QString tenant, qint64 app, qint64 order)
    : HttpTeamChat(api, std::move(tenant))
    , _app(app)
    , _order(order) {}

QString DriverOrderChat::key() const {
    // For example "order:t1:3:41" for app 3 and order 41; both numbers are needed to name one
    // order.
    return QStringLiteral("order:%1:%2:%3").arg(tenant()).arg(_app).arg(_order);
}

QString DriverOrderChat::basePath() const {
    return tenantApiPath(tenant()) + QStringLiteral("/driver/orders/%1/%2/messages").arg(_app).arg(_order);
}

} // namespace brenvik
