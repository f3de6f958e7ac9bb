/*
 * Turns calls from the push service into signals for the hub's view, which then pushes the
 * matching page. Setting active registers this object as the service's navigator, and clearing it
 * or destroying the object releases that place. A team chat needs a state object, which is made
 * here, owned here and handed back through chatClosed(). Support conversations take another path:
 * they open directly over the context item through a replaceable function, without a signal.
 */
#include "brenvik_app/src/cloud/business/hub/push_page_opener.h"

#include "brenvik_app/src/cloud/drivers/chat/http_team_chat.h"
#include "brenvik_app/src/cloud/drivers/chat/team_chat_page_state.h"
#include "brenvik_app/src/cloud/drivers/chat/team_chat_settings.h"
#include "brenvik_app/src/push/push.h"
#include "brenvik_app/src/support/support_opener.h"

#include "platform/async/start_guarded.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcPushPages, "brenvik.push")

namespace brenvik {

// Shared by all openers and read at each openSupport() call, so a replacement counts from the next
// conversation on.
PushPageOpener::SupportOpener PushPageOpener::openConversation = &openSupportConversation;

PushPageOpener::PushPageOpener(QObject* parent)
    : QObject(parent) {}

PushPageOpener::~PushPageOpener() {
    // Ensures the push service isn't left pointing at a destroyed object. If the hub was already
    // inactive, this returns at once.
    setActive(false);
}

void PushPageOpener::setActive(bool active) {
    if (_active == active)
        return;
    // Changed before the service is told, so hasCurrent() already gives the new answer if it is
    // asked during registration.
    _active = active;
    // The push service holds one navigator: the hub shown last takes it, and gives it back only if it is
    // still its own.
    if (active)
        Push::instance().setNavigator(this);
    else if (Push::instance().navigator() == this)
        Push::instance().setNavigator(nullptr);
    Q_EMIT activeChanged();
}

void PushPageOpener::setContext(QQuickItem* context) {
    if (context == _context)
        return;
    // Held in a QPointer: when the item is destroyed this becomes null by itself, without
    // contextChanged(), which is why openSupport() tests it at the time of use.
    _context = context;
    Q_EMIT contextChanged();
}

void PushPageOpener::openMarketRequests(QString requestId) {
    Q_EMIT marketRequestsWanted(requestId);
}

// The numbers travel as double, the number type of JavaScript, which is exact for whole numbers up
// to 2^53.
void PushPageOpener::openOrderContact(ControlApi&, QString business, qint64 app, qint64 order) {
    // The page reaches the order through the hub's session, whose client this is.
    Q_EMIT orderContactWanted(business, double(app), double(order));
}

// Takes over the chat client and shares it with a new page state. The state is a child of this
// object, so it lives until chatClosed() or until the opener itself goes.
void PushPageOpener::openTeamChat(std::unique_ptr<HttpTeamChat> chat, QString title, bool orderConversation,
                                  std::chrono::seconds longestVoiceNote) {
    if (!chat)
        return;
    TeamChatSettings settings;
    settings.chat = std::shared_ptr<HttpTeamChat>(std::move(chat));
    settings.title = title;
    settings.reportKind =
        orderConversation ? QStringLiteral("order_message") : QStringLiteral("driver_message");
    settings.longestVoice = longestVoiceNote;
    auto* state = new TeamChatPageState(this);
    // Must come before the signal, because the view may use the state as soon as it receives it.
    state->configure(std::move(settings));
    Q_EMIT teamChatWanted(state, title);
}

// Note the differing order: the ticket is the second argument here but the last one of the opener,
// after the empty tenant.
void PushPageOpener::openSupport(ControlApi& api, std::optional<qint64> ticket, QString appKind,
                                 QString page) {
    if (!_context) {
        qCInfo(lcPushPages) << "[push] a support message was opened with no view to show it over";
        return;
    }
    // A conversation asked from a notification belongs to no workspace.
    const SupportOpener open = openConversation;
    platform::startGuarded(
        this, open(_context.data(), api, std::move(appKind), std::move(page), std::nullopt, ticket),
        [](const QString& message) {
            qCWarning(lcPushPages).noquote() << "[push] the support conversation failed:" << message;
        });
}

void PushPageOpener::openCallNote(QString title, QString note) {
    Q_EMIT callNoteWanted(title, note);
}

void PushPageOpener::chatClosed(QObject* chat) {
    // The parent test limits deletion to states made here; null or foreign objects are ignored.
    // deleteLater() waits for the event loop, so a page that is still closing can finish using the
    // state.
    if (chat && chat->parent() == this)
        chat->deleteLater();
}

QVariantMap PushPageOpener::callNoteTexts(const QString& note, const QString& wording) const {
    // Matches both "fa" and "faDigits".
    const bool persian = wording.startsWith(u"fa");
    const QString empty =
        persian ? QStringLiteral("تماس‌گیرنده خواست با شما صحبت کند.")
                : QStringLiteral("A caller asked to speak to you.");
    // Only a note of length zero gets the stand-by sentence; one made of spaces is shown as it is.
    return {{QStringLiteral("note"), note.isEmpty() ? empty : note},
            {QStringLiteral("ok"), persian ? QStringLiteral("باشه") : QStringLiteral("OK")}};
}

} // namespace brenvik

#include "moc_push_page_opener.cpp"
