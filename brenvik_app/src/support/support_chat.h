#pragma once

#include "brenvik_app/src/cloud/drivers/chat/chat_message.h"
#include "brenvik_app/src/cloud/drivers/chat/http_team_chat.h"
#include "platform/async/once_result.h"
#include "platform/core/notifier.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace brenvik {

class ControlApi;

// What the support page or a push message opens a conversation with.
struct SupportChatSetup {
    // Must outlive the chat.
    ControlApi* api = nullptr;
    // "business" or "customer": who is asking.
    QString app{};
    // Where the person asked for help (the open page's title, "Support notification").
    QString page{};
    // The open workspace, if any.
    std::optional<QString> tenant{};
    // The screen's language code ("en" or "fa"); "en" when empty.
    std::function<QString()> language{};
    // None for a new conversation.
    std::optional<qint64> ticket{};
};

// The ticket of a support conversation and its status, as the conversation's header shows them.
class SupportTicketState : public platform::Notifier {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the support conversation's chat.")
    Q_PROPERTY(bool hasTicket READ hasTicket NOTIFY changed)
    // 0 while there is no ticket.
    Q_PROPERTY(qint64 ticketId READ ticketId NOTIFY changed)
    // "open", "answered", "closed" or what else the service sends.
    Q_PROPERTY(QString status READ status NOTIFY changed)
public:
    explicit SupportTicketState(std::optional<qint64> ticket, QObject* parent = nullptr);

    bool hasTicket() const { return _ticket.has_value(); }
    qint64 ticketId() const { return _ticket.value_or(0); }
    const std::optional<qint64>& ticket() const { return _ticket; }
    const QString& status() const { return _status; }

    // Each notifies only on a change, and not at all once disposed.
    void setTicket(qint64 ticket);
    void setStatus(const QString& status);

private:
    std::optional<qint64> _ticket;
    QString _status = QStringLiteral("open");
};

// One support conversation (a ticket) over the chat screen's interface. A new conversation has no ticket
// until its first message is stored: that send opens the ticket. Sends of text, voice and photos leave one
// at a time in the order they were made, so a second message written while the first is on its way goes to
// the ticket the first one opened. After dispose() sends fail without a request and late answers change
// nothing.
class SupportChat : public HttpTeamChat {
public:
    static inline const QString closedMessage = QStringLiteral("This support conversation is closed.");

    explicit SupportChat(SupportChatSetup setup);
    ~SupportChat() override;
    SupportChat(const SupportChat&) = delete;
    SupportChat& operator=(const SupportChat&) = delete;

    // Empty without a ticket (no request); else every message seen so far, lowest id first, the status
    // taken from the answer.
    QCoro::Task<std::vector<ChatMessage>> list() override;
    // Queued {"body": text}.
    QCoro::Task<ChatMessage> send(QString text) override;
    // With a ticket: POST messages path + "/read"; without one: nothing.
    QCoro::Task<void> markRead() override;
    // Queued {"kind": "voice", "audio": base64 of the WAV bytes, "lang"}; the length is not sent (the
    // service measures the clip itself).
    QCoro::Task<ChatMessage> sendVoice(QByteArray audio, std::chrono::microseconds length) override;
    // The clip of a voice message (WAV).
    QCoro::Task<QByteArray> voice(qint64 messageId) override;
    // "support:" + ticket id, or "support:new".
    QString key() const override;
    // The person's own messages are those "from_driver": the rest come from the support team.
    bool isDriverSide() const override { return true; }
    QString basePath() const override { return messagesPath(); }

    // The messages before that id, in the order of the answer (they stay in later lists).
    QCoro::Task<std::vector<ChatMessage>> older(qint64 beforeId);
    // Queued {"kind": "photo", "photo": base64 of the bytes}.
    QCoro::Task<ChatMessage> sendPhoto(QByteArray bytes);

    SupportTicketState* ticketState() { return &_state; }
    std::optional<qint64> ticket() const { return _state.ticket(); }
    QString status() const { return _state.status(); }
    // "/api/support/" + ticket id + "/messages" (an empty id without a ticket).
    QString messagesPath() const;
    const QString& app() const { return _app; }
    const QString& page() const { return _page; }
    // The screen's language code now.
    QString language() const;

    // The conversation's screen is gone: queued sends fail with closedMessage and the ticket state is
    // disposed. The chat is not used again.
    void dispose();
    bool closed() const { return _closed; }

private:
    // Waits for every earlier send, then sends these fields as the next message.
    QCoro::Task<ChatMessage> queued(Json fields);
    QCoro::Task<ChatMessage> sendNow(Json fields);
    // Parses a message and keeps it under its id, in place of an older copy.
    ChatMessage remember(const Json& value);
    std::vector<ChatMessage> remembered() const;

    QString _app;
    QString _page;
    std::optional<QString> _workspace;
    std::function<QString()> _language;
    SupportTicketState _state;
    bool _closed = false;
    platform::SerialQueue _sends;
    std::map<qint64, ChatMessage> _messages;
};

} // namespace brenvik
