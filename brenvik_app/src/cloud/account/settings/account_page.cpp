/*
 * Turns the current session into what the account page shows and starts the actions the page
 * offers. Getters store nothing: they work from the session when read, so a view stays right only
 * by reading again after the change signal. A missing session, account or workspace gives false,
 * empty text or zero instead of an error, because the page can exist before any of them. Actions
 * that wait run as guarded tasks, and those that outlast a wait hold the session and the visual
 * item through weak pointers.
 */
#include "brenvik_app/src/cloud/account/settings/account_page.h"

#include "brenvik_app/l10n/persian_digits.h"
#include "brenvik_app/src/cloud/account/credentials/transfer_dialogs.h"
#include "brenvik_app/src/cloud/account/settings/settings_words.h"
#include "brenvik_app/src/cloud/market_requests.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/sign_in/code_step_texts.h"
#include "brenvik_app/src/cloud/sign_in/onboarding_workspace.h"
#include "brenvik_app/src/views/wordmark.h"
#include "harlune_ui/ui/shared/overlay_dialog.h"
#include "harlune_ui/ui/widgets/snack_messenger.h"
#include "platform/async/run_showing_error.h"

#include "platform/async/start_guarded.h"

namespace brenvik {

AccountPageState::AccountPageState(QObject* parent)
    : SessionView(parent) {
    // The page holds the transfer panels, whose start asks through the account dialogs.
    useAccountDialogsForTransfers();
}

bool AccountPageState::hasMe() const {
    return session() && session()->me();
}

QString AccountPageState::accountId() const {
    return hasMe() ? session()->me()->account.id : QString();
}

QString AccountPageState::email() const {
    return hasMe() ? session()->me()->account.email : QString();
}

bool AccountPageState::ownsBusiness() const {
    return hasMe() && session()->me()->ownsBusiness;
}

bool AccountPageState::confirmEmailShown() const {
    if (!hasMe())
        return false;
    const Account& account = session()->me()->account;
    // Both halves matter: an account with no address is also unverified, but there is nothing for
    // it to confirm.
    return account.hasEmail && !account.emailVerified;
}

bool AccountPageState::marketNotifyShown() const {
    const CloudSession* on = session();
    return on && on->workspace() && canSeeWebsiteOrders(&*on->workspace());
}

bool AccountPageState::hasWorkspace() const {
    const CloudSession* on = session();
    return on && on->workspace();
}

QString AccountPageState::workspaceName() const {
    const CloudSession* on = session();
    return on && on->workspace() ? on->workspace()->name : QString();
}

QString AccountPageState::roleText() const {
    const CloudSession* on = session();
    QString line;
    if (on && on->workspace()) {
        const Workspace& workspace = *on->workspace();
        // The section chosen in the session wins over the workspace's own. With neither, the line
        // holds the role alone.
        line = accountRoleLine(workspace.role, on->section() ? on->section() : workspace.section, wording());
    }
    // With no workspace open the line is empty and only the label, with its trailing space, comes
    // back.
    return word(QStringLiteral("yourRole")) + line;
}

// The working section replaces the workspace's section and is not combined with it. An owner whose
// workspace says "driver" but who works at "counter" gets true; with no working section the same
// owner gets false. An owner with no section at all also gets true, since the empty text is not
// "driver".
bool givesBusinessAway(const Workspace* workspace, const std::optional<QString>& workingSection) {
    if (!workspace || workspace->role != u"owner")
        return false;
    const std::optional<QString>& section = workingSection ? workingSection : workspace->section;
    return section.value_or(QString()) != u"driver";
}

bool AccountPageState::giveBusinessShown() const {
    const CloudSession* on = session();
    return on && on->workspace() && givesBusinessAway(&*on->workspace(), on->section());
}

int AccountPageState::invitationCount() const {
    const CloudSession* on = session();
    // The namespace is spelled out because the member of the same name would hide the free
    // function.
    return on ? brenvik::invitationCount(on->invites, on->inviteInfo) : 0;
}

QString AccountPageState::invitationsTitle() const {
    const QString count = QString::number(invitationCount());
    return inWording(wording(), QStringLiteral("دعوت‌ها (") + count + u')',
                     QStringLiteral("Invitations (") + count + u')');
}

bool AccountPageState::createOwnShown() const {
    // Also true while no account is loaded, since ownsBusiness() is false then.
    return !ownsBusiness();
}

QString AccountPageState::supportLine() const {
    const QString address = supportAddress();
    if (!persianWording(wording()))
        return word(QStringLiteral("supportQuestion")) + address;
    // The address keeps its order and, under Persian digits, its Latin digits.
    const QString kept = wording() == u"faDigits" ? latinSpan(address) : address;
    // U+2066 and U+2069 isolate the address as left-to-right text. Without them the right-to-left
    // sentence around it could move its punctuation.
    return word(QStringLiteral("supportQuestion")) + QChar(0x2066) + kept + QChar(0x2069);
}

QString AccountPageState::language() const {
    return persianWording(wording()) ? QStringLiteral("fa") : QStringLiteral("en");
}

QVariantMap AccountPageState::words() const {
    return settingsWords(wording());
}

QString AccountPageState::word(const QString& name) const {
    return settingsWord(name, wording());
}

void AccountPageState::openConnectors(QQuickItem* context) {
    if (!context)
        return;
    // The session goes in as a plain QObject pointer, the form in which a QVariant can hand it to
    // the QML screen.
    QVariantMap properties{{QStringLiteral("session"), QVariant::fromValue<QObject*>(session())},
                           {QStringLiteral("wording"), wording()}};
    auto showing = harlune::ui::showOverlayDialog(
        context, QUrl(QStringLiteral("qrc:/Brenvik/Settings/ConnectedAppsScreen.qml")),
        std::move(properties));
    platform::startGuarded(this, std::move(showing));
}

void AccountPageState::openTipRecords(QQuickItem* context) {
    if (!context)
        return;
    QVariantMap properties{{QStringLiteral("session"), QVariant::fromValue<QObject*>(session())},
                           {QStringLiteral("wording"), wording()}};
    auto showing = harlune::ui::showOverlayDialog(
        context, QUrl(QStringLiteral("qrc:/Brenvik/Business/TipsRecordsScreen.qml")), std::move(properties));
    platform::startGuarded(this, std::move(showing));
}

void AccountPageState::showInvitations(QQuickItem* context) {
    platform::startGuarded(this, _showInvitations(context));
}

QCoro::Task<void> AccountPageState::_showInvitations(QPointer<QQuickItem> context) {
    const QPointer<CloudSession> on = session();
    if (!on)
        co_return;
    // The session is a parameter and not a capture: a coroutine copies its parameters into its own
    // frame, while captures would die with this temporary lambda before the task finishes. The
    // bool exists only to give the guarded runner a value, as showInvitations() returns none.
    QCoro::Task<bool> showing = [](QPointer<CloudSession> cloud) -> QCoro::Task<bool> {
        if (!cloud)
            co_return false;
        QCoro::Task<void> call = cloud->showInvitations();
        co_await std::move(call);
        co_return true;
    }(on);
    QCoro::Task<std::optional<bool>> guarded =
        platform::runShowingError(std::move(showing), [context](const QString& text) {
            // The item may be destroyed while the call is under way, so the weak pointer is tested
            // when the message arrives.
            if (context)
                harlune::ui::showSnack(context, text);
        });
    co_await std::move(guarded);
}

void AccountPageState::startOwnBusiness() {
    // The session's way to a business of one's own (a stored business referral's landing, else the
    // add-business stage).
    if (CloudSession* on = session())
        on->openAddBusiness();
}

void AccountPageState::signOut() {
    // The session is the task's guard here, not the page as in the other actions, so signing out
    // is not tied to the life of a page that may close meanwhile.
    if (CloudSession* on = session())
        platform::startGuarded(on, on->signOut());
}

} // namespace brenvik

#include "moc_account_page.cpp"
