/*
 * Runs the screen of one support conversation by joining a lazily made chat, a voice recorder and
 * player, and the shared chat page state. Ticket changes in the chat are passed on as changed(),
 * which makes the view read the header again. The photo flow picks a picture, checks it, asks for
 * confirmation and sends it through the same chat, so it queues with the other messages. Because
 * the screen can close during each of these waits, the flow holds a QPointer to the conversation
 * and tests it after resuming. dispose() ends the chat, recorder and player, and the destructor
 * calls it too.
 */
#include "brenvik_app/src/support/support_conversation.h"

#include "brenvik_app/src/cloud/api_transport.h"
#include "brenvik_app/src/cloud/drivers/chat/team_chat_page_state.h"
#include "brenvik_app/src/cloud/drivers/chat/team_chat_settings.h"
#include "brenvik_app/src/cloud/drivers/chat/team_chat_signals.h"
#include "brenvik_app/src/market/ui_shared/food_photo_pick.h"
#include "brenvik_app/src/market/ui_shared/photo_pick.h"
#include "brenvik_app/src/support/support_chat.h"
#include "brenvik_app/src/support/support_page_words.h"
#include "brenvik_app/src/support/support_photo.h"
#include "brenvik_app/src/support/support_voice.h"
#include "harlune_ui/ui/shared/overlay_dialog.h"
#include "harlune_ui/ui/widgets/snack_messenger.h"

#include "platform/async/start_guarded.h"

#include <QLoggingCategory>
#include <QUrl>

#include <chrono>

namespace brenvik {

namespace {

Q_LOGGING_CATEGORY(supportConversationLog, "brenvik.support.conversation")

// The chat screen ends a recording itself at this length.
constexpr std::chrono::seconds kSupportLongestVoice{55};

QCoro::Task<std::optional<PhotoPreview>> supportPreviewPage(QQuickItem* context, QByteArray bytes,
                                                            QString wording) {
    QVariantMap properties{
        {QStringLiteral("photo"), bytes},
        {QStringLiteral("wording"), wording},
        {QStringLiteral("heading"), supportText(QStringLiteral("Send this picture?"), wording)},
        {QStringLiteral("cancelLabel"), supportText(QStringLiteral("Cancel"), wording)},
        {QStringLiteral("anotherLabel"), supportText(QStringLiteral("Choose another"), wording)},
        {QStringLiteral("sendLabel"), supportText(QStringLiteral("Send"), wording)}};
    auto showing = harlune::ui::showOverlayDialog(
        context, QUrl(QStringLiteral("qrc:/Brenvik/Support/SupportPhotoPreview.qml")), std::move(properties));
    const QVariant answer = co_await std::move(showing);
    // A dialog closed without a choice gives a variant whose text matches neither word, so it
    // falls through to nullopt and ends the photo flow.
    const QString chosen = answer.toString();
    if (chosen == u"send")
        co_return PhotoPreview::send;
    if (chosen == u"another")
        co_return PhotoPreview::another;
    co_return std::nullopt;
}

// The chat's earlier messages, while the chat is still there.
QCoro::Task<std::vector<ChatMessage>> supportOlderMessages(std::weak_ptr<SupportChat> weak, qint64 beforeId) {
    // This shared pointer lives in the coroutine's frame, so the chat cannot be destroyed while
    // older() waits for its answer.
    const std::shared_ptr<SupportChat> held = weak.lock();
    if (!held)
        co_return std::vector<ChatMessage>{};
    auto loading = held->older(beforeId);
    std::vector<ChatMessage> messages = co_await std::move(loading);
    co_return messages;
}

} // namespace

SupportConversation::SupportConversation(ControlApi& api, QString appKind, QString page,
                                         std::optional<QString> tenant, std::optional<qint64> ticket,
                                         QObject* parent)
    : QObject(parent)
    , _api(api)
    , _appKind(std::move(appKind))
    , _page(std::move(page))
    , _tenant(std::move(tenant))
    , _ticket(ticket)
    , _preview(supportPreviewPage) {}

// Covers an owner that deletes the conversation without closing it; after an earlier dispose() the
// call returns at once.
SupportConversation::~SupportConversation() {
    dispose();
}

void SupportConversation::setWording(const QString& wording) {
    if (wording == _wording)
        return;
    _wording = wording;
    emit changed();
}

void SupportConversation::setContext(QQuickItem* context) {
    if (context == _context)
        return;
    _context = context;
    emit changed();
}

std::shared_ptr<SupportChat> SupportConversation::chatHandle() {
    // _ticket only seeds the chat. Once a first message has opened a ticket, its number is found
    // in the chat's state and not in this class's _ticket.
    if (!_chat) {
        SupportChatSetup setup;
        setup.api = &_api;
        setup.app = _appKind;
        setup.page = _page;
        setup.tenant = _tenant;
        setup.ticket = _ticket;
        // The language of the screen when each message leaves.
        setup.language = [self = QPointer<SupportConversation>(this)] {
            // chatHandle() gives out shared pointers, so the chat can outlive this conversation.
            // The QPointer is then null and the answer is "en".
            return self && isSupportPersian(self->_wording) ? QStringLiteral("fa") : QStringLiteral("en");
        };
        _chat = std::make_shared<SupportChat>(std::move(setup));
        // headerLine is notified through changed(), so without this link the header would keep
        // asking for a first message after the ticket was opened.
        connect(_chat->ticketState(), &SupportTicketState::changed, this, &SupportConversation::changed);
    }
    return _chat;
}

SupportChat& SupportConversation::chat() {
    return *chatHandle();
}

TeamChatPageState* SupportConversation::chatState() {
    if (!_chatState) {
        _recorder = std::make_shared<SupportVoiceRecorder>();
        _player = std::make_shared<SupportVoicePlayer>();
        std::shared_ptr<SupportChat> chat = chatHandle();
        TeamChatSettings settings;
        settings.chat = chat;
        // Worded once, when the state is first made, so the wording should be set before chatState
        // is first read.
        settings.title = supportText(QStringLiteral("Brenvik support"), _wording);
        settings.quickReplies = false;
        settings.recorder = _recorder;
        settings.player = _player;
        settings.reportKind = QString();
        settings.longestVoice = kSupportLongestVoice;
        // The loader holds the chat weakly, so a copy of it does not keep the chat alive; with the
        // chat gone it yields an empty list.
        settings.olderLoader = [weak = std::weak_ptr<SupportChat>(chat)](qint64 beforeId) {
            return supportOlderMessages(weak, beforeId);
        };
        // Owned through its Qt parent and deleted with the conversation, which is why a raw
        // pointer is enough.
        _chatState = new TeamChatPageState(this);
        _chatState->configure(std::move(settings));
    }
    return _chatState;
}

QString SupportConversation::headerLine() {
    // Reading the header makes the chat if there is none yet, and with it the connection that
    // later refreshes this line.
    SupportTicketState* ticket = chat().ticketState();
    if (!ticket->hasTicket())
        return supportText(QStringLiteral("Send your first message to get a ticket number."), _wording);
    return ticketTitle(_wording, ticket->ticketId(), ticket->status());
}

QVariantMap SupportConversation::words() const {
    const auto word = [this](const char* english) {
        return supportText(QString::fromUtf8(english), _wording);
    };
    return {{QStringLiteral("attach"), word("Attach photo or screenshot")},
            {QStringLiteral("previewTitle"), word("Send this picture?")},
            {QStringLiteral("cancel"), word("Cancel")},
            {QStringLiteral("another"), word("Choose another")},
            {QStringLiteral("send"), word("Send")}};
}

void SupportConversation::attachPhoto() {
    // Nobody awaits the flow here. _photo() reports its own pick and send failures in a snack bar,
    // so this handler only logs what still escapes.
    platform::startGuarded(this, _photo(), [](const QString& message) {
        qCWarning(supportConversationLog) << "[support] photo flow failed:" << message;
    });
}

QObject* SupportConversation::photoFor(const QVariant& messageId, QObject* owner) {
    bool ok = false;
    const qint64 id = messageId.toLongLong(&ok);
    // The id comes from QML and may not be a number, such as "abc". Without a ticket the path
    // would have an empty id, as in /api/support//messages/9/media, so no request is started.
    if (!ok || !chat().ticket())
        return nullptr;
    // The parent decides the lifetime: the picture goes with its bubble, or with the conversation
    // when no owner is given. Having a parent also keeps the QML engine from garbage collecting
    // the returned object.
    auto* photo = new SupportPhoto(
        _api, chat().messagesPath() + QLatin1Char('/') + QString::number(id) + QStringLiteral("/media"),
        owner ? owner : this);
    photo->setWording(_wording);
    photo->show();
    return photo;
}

void SupportConversation::dispose() {
    if (_closed)
        return;
    // Set before the parts are ended, so a repeated call during their shutdown returns at once.
    // The pointers are kept, so chatHandle() goes on returning the same, now closed, chat.
    _closed = true;
    if (_chat)
        _chat->dispose();
    if (_recorder)
        _recorder->dispose();
    if (_player)
        _player->dispose();
    emit changed();
}

void SupportConversation::showSnack(const QString& text) {
    emit snack(text);
    if (_context)
        harlune::ui::showSnack(_context, text);
}

QCoro::Task<std::optional<QByteArray>> SupportConversation::pickSupportPhoto() {
    // The picker can stay open for long, so after the wait the code goes through self and never
    // through this.
    QPointer<SupportConversation> self(this);
    auto picking = pickFoodPhoto(QPointer<QQuickItem>(_context), _wording);
    std::optional<QByteArray> bytes = co_await std::move(picking);
    if (!bytes || !self || self->_closed)
        co_return std::nullopt;
    // A refused picture is explained in a snack bar and then counts as no pick, so _photo() ends
    // instead of opening the picker again.
    if (const std::optional<QString> problem = photoProblem(*bytes, self->_wording)) {
        self->showSnack(*problem);
        co_return std::nullopt;
    }
    co_return bytes;
}

QCoro::Task<void> SupportConversation::_photo() {
    // The flag is set before the first suspension, so a second tap on the attach button finds it
    // and leaves.
    if (_photoRunning || _closed)
        co_return;
    QPointer<SupportConversation> self(this);
    // Held for the whole flow, so the chat stays in memory even if the conversation is deleted
    // while the photo is being sent.
    const std::shared_ptr<SupportChat> chat = chatHandle();
    _photoRunning = true;
    emit changed();
    std::optional<QString> failure;
    try {
        // Each round handles one picture. "Choose another" starts the next round with a new pick,
        // while sending, cancelling or closing the screen leaves the loop.
        while (self && !self->_closed) {
            auto picking = self->pickSupportPhoto();
            const std::optional<QByteArray> bytes = co_await std::move(picking);
            if (!bytes || !self || self->_closed)
                break;
            // A copy in this frame keeps the callable and its captures alive during the wait, even
            // if the conversation is destroyed or setPreview() replaces the member.
            const Preview preview = self->_preview;
            auto asking = preview(self->_context.data(), *bytes, self->_wording);
            const std::optional<PhotoPreview> answer = co_await std::move(asking);
            if (!answer || !self || self->_closed)
                break;
            if (*answer == PhotoPreview::another)
                continue;
            auto sending = chat->sendPhoto(*bytes);
            co_await std::move(sending);
            // The chat screen reloads on this.
            teamMessagesChanged().raise();
            break;
        }
    } catch (...) {
        // Only the text is kept here; it is shown further down, once the conversation is known to
        // exist still.
        failure = apiErrorText(std::current_exception());
    }
    if (!self)
        co_return;
    if (failure) {
        qCInfo(supportConversationLog) << "[support] photo not sent:" << *failure;
        self->showSnack(*failure);
    }
    // Cancel, refusal, failure and success all come through here, so the attach button is freed
    // again after each of them.
    self->_photoRunning = false;
    emit self->changed();
}

} // namespace brenvik

#include "moc_support_conversation.cpp"
