/*
 * Carries a support conversation over HTTP: it lists and pages messages, sends text, voice and
 * photos, and tracks the ticket and its status. Every send goes through queued(), which waits its
 * turn, and then sendNow(), which either opens a ticket or posts to the one already known. Answers
 * feed a map of messages keyed by id, from which list() builds its result. Since the chat can be
 * closed or destroyed during a request, the coroutines that use its state afterwards check for
 * that first.
 */
#include "brenvik_app/src/support/support_chat.h"

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_observability/app_monitoring.h"
#include "brenvik_wire/wire_fields.h"
#include "brenvik_wire/wire_type_error.h"
#include "platform/core/user_error.h"
#include "platform/json/json.h"

#include <QCoreApplication>
#include <QPointer>

namespace brenvik {

namespace {

namespace support_wire = wire_fields;

const QString supportTicketsPath = QStringLiteral("/api/support");

// The version the application reports, else the one it was built as.
QString supportAppVersion() {
    const QString running = QCoreApplication::applicationVersion();
    return running.isEmpty() ? AppMonitoring::buildConfig().version : running;
}

RequestOptions supportBody(Json body) {
    RequestOptions options;
    options.body = std::move(body);
    return options;
}

} // namespace

SupportTicketState::SupportTicketState(std::optional<qint64> ticket, QObject* parent)
    : platform::Notifier(parent)
    , _ticket(ticket) {}

void SupportTicketState::setTicket(qint64 ticket) {
    // An empty optional equals no number, so the first ticket always passes this test and is
    // announced.
    if (isDisposed() || _ticket == ticket)
        return;
    _ticket = ticket;
    notifyListeners();
}

void SupportTicketState::setStatus(const QString& status) {
    if (isDisposed() || _status == status)
        return;
    _status = status;
    notifyListeners();
}

// setup.api must not be null, as it is dereferenced here. The base class gets an empty string when
// there is no tenant, while _workspace keeps the difference so that sendNow() can leave "tenant"
// out.
SupportChat::SupportChat(SupportChatSetup setup)
    : HttpTeamChat(*setup.api, setup.tenant.value_or(QString()))
    , _app(std::move(setup.app))
    , _page(std::move(setup.page))
    , _workspace(std::move(setup.tenant))
    , _language(std::move(setup.language))
    , _state(setup.ticket) {}

SupportChat::~SupportChat() = default;

QString SupportChat::messagesPath() const {
    const QString id = ticket() ? QString::number(*ticket()) : QString();
    return QStringLiteral("/api/support/") + id + QStringLiteral("/messages");
}

QString SupportChat::key() const {
    // The key changes once the first send has set the ticket, for example from "support:new" to
    // "support:42".
    return QStringLiteral("support:") + (ticket() ? QString::number(*ticket()) : QStringLiteral("new"));
}

QString SupportChat::language() const {
    // Calling an empty std::function would throw, so a missing callback is treated like an empty
    // code.
    const QString code = _language ? _language() : QString();
    return code.isEmpty() ? QStringLiteral("en") : code;
}

QCoro::Task<std::vector<ChatMessage>> SupportChat::list() {
    if (!ticket())
        co_return std::vector<ChatMessage>{};
    // _state is a member, so this pointer turns null when the chat itself is destroyed. It must be
    // tested after the co_await, before any member is touched.
    const QPointer<SupportTicketState> alive(&_state);
    auto asking = api().send(QByteArrayLiteral("GET"), messagesPath());
    const Json answer = co_await std::move(asking);
    if (!alive)
        co_return std::vector<ChatMessage>{};
    const Json& status =
        support_wire::at(support_wire::objectOrEmpty(support_wire::at(answer, "ticket")), "status");
    if (!_closed && !status.is_null())
        _state.setStatus(support_wire::text(status));
    for (const Json& each : support_wire::listOrEmpty(answer, "messages"))
        remember(each);
    co_return remembered();
}

QCoro::Task<std::vector<ChatMessage>> SupportChat::older(qint64 beforeId) {
    if (!ticket())
        co_return std::vector<ChatMessage>{};
    const QPointer<SupportTicketState> alive(&_state);
    RequestOptions options;
    QMap<QString, QString> query;
    query.insert(QStringLiteral("before"), QString::number(beforeId));
    options.query = std::move(query);
    auto asking = api().send(QByteArrayLiteral("GET"), messagesPath(), std::move(options));
    const Json answer = co_await std::move(asking);
    std::vector<ChatMessage> read;
    // If the chat is gone, the messages are still parsed for the caller but not stored, because
    // remember() would write to a destroyed map.
    for (const Json& each : support_wire::listOrEmpty(answer, "messages"))
        read.push_back(alive ? remember(each) : ChatMessage::fromJson(each));
    co_return read;
}

QCoro::Task<ChatMessage> SupportChat::send(QString text) {
    return queued(Json{{"body", text.toStdString()}});
}

QCoro::Task<ChatMessage> SupportChat::sendVoice(QByteArray audio, std::chrono::microseconds) {
    // JSON cannot hold raw bytes, so the clip travels as base64, four characters for every three
    // bytes. The language is read now, before queueing, so a later switch does not alter a waiting
    // clip.
    return queued(Json{
        {"kind", "voice"}, {"audio", audio.toBase64().toStdString()}, {"lang", language().toStdString()}});
}

QCoro::Task<ChatMessage> SupportChat::sendPhoto(QByteArray bytes) {
    return queued(Json{{"kind", "photo"}, {"photo", bytes.toBase64().toStdString()}});
}

QCoro::Task<void> SupportChat::markRead() {
    if (!ticket())
        co_return;
    auto marking = api().send(QByteArrayLiteral("POST"), messagesPath() + QStringLiteral("/read"));
    co_await std::move(marking);
}

QCoro::Task<QByteArray> SupportChat::voice(qint64 messageId) {
    // For message 9 of ticket 42 this is /api/support/42/messages/9/media.
    auto fetching = api().getBytes(messagesPath() + QStringLiteral("/") + QString::number(messageId) +
                                   QStringLiteral("/media"));
    QByteArray bytes = co_await std::move(fetching);
    co_return bytes;
}

// A QCoro task runs to its first suspension as soon as it is called, so the place in the queue is
// taken even before the caller awaits the result.
QCoro::Task<ChatMessage> SupportChat::queued(Json fields) {
    const QPointer<SupportTicketState> alive(&_state);
    // Taken now, so the sends leave in the order they were made; each one's failure is its own.
    platform::SerialQueue::Turn turn = _sends.enter();
    auto waiting = turn.ready();
    co_await std::move(waiting);
    // The chat may have been destroyed during the wait, and calling sendNow() would then use a
    // dead object. A chat that is only disposed passes here and is refused by sendNow().
    if (!alive)
        throw platform::UserError(closedMessage);
    auto sending = sendNow(std::move(fields));
    ChatMessage message = co_await std::move(sending);
    co_return message;
}

QCoro::Task<ChatMessage> SupportChat::sendNow(Json fields) {
    if (_closed)
        throw platform::UserError(closedMessage);
    const QPointer<SupportTicketState> alive(&_state);
    Json stored;
    // Tested only once this send's turn has come. With two quick messages, the first opens ticket
    // 42 and the second then finds it and posts to /api/support/42/messages.
    if (!ticket()) {
        Json body{{"app", _app.toStdString()},
                  {"version", supportAppVersion().toStdString()},
                  {"page", _page.toStdString()}};
        if (_workspace)
            body["tenant"] = _workspace->toStdString();
        // The message's own fields join the opening request, so the ticket and its first message
        // are created by one POST.
        for (auto field = fields.begin(); field != fields.end(); ++field)
            body[field.key()] = field.value();
        auto opening =
            api().send(QByteArrayLiteral("POST"), supportTicketsPath, supportBody(std::move(body)));
        const Json answer = co_await std::move(opening);
        if (!alive)
            throw platform::UserError(closedMessage);
        const std::optional<qint64> ticketId = support_wire::integerOrNone(answer, "ticket_id");
        // Without a usable number the ticket stays unset, and the caller gets the error instead of
        // a message.
        if (!ticketId)
            throw WireTypeError(QStringLiteral("ticket_id"), QStringLiteral("a number"));
        if (!_closed)
            _state.setTicket(*ticketId);
        stored = support_wire::at(answer, "message");
    } else {
        auto posting = api().send(QByteArrayLiteral("POST"), messagesPath(), supportBody(std::move(fields)));
        stored = co_await std::move(posting);
        if (!alive)
            throw platform::UserError(closedMessage);
    }
    // A stored message shows the ticket as open at once, for example after "answered", without
    // waiting for the next list().
    if (!_closed)
        _state.setStatus(QStringLiteral("open"));
    ChatMessage message = remember(stored);
    co_return message;
}

ChatMessage SupportChat::remember(const Json& value) {
    ChatMessage message = ChatMessage::fromJson(value);
    // The map sorts by id, so pages may arrive in any order: 7 and 8 from list(), then 5 and 6
    // from older(), are later listed as 5, 6, 7, 8.
    _messages.insert_or_assign(message.id, message);
    return message;
}

std::vector<ChatMessage> SupportChat::remembered() const {
    std::vector<ChatMessage> all;
    all.reserve(_messages.size());
    for (const auto& [id, message] : _messages)
        all.push_back(message);
    return all;
}

// Requests already on their way are not cancelled. Their continuations find _closed set and leave
// ticket and status alone, while sends still queued throw closedMessage when their turn comes.
void SupportChat::dispose() {
    _closed = true;
    _state.dispose();
}

} // namespace brenvik

#include "moc_support_chat.cpp"
