/*
 * Turns the signed-in account, the current role and the open state of the account list into the
 * texts and avatar data of the menu header. The values are computed on each read from state kept
 * in the base class, so one changed signal refreshes them together. The quick switch runs as a
 * coroutine that can outlast the header.
 */
#include "brenvik_app/src/frame/account_header_state.h"

#include "brenvik_app/src/accounts/accounts_controller.h"
#include "brenvik_app/src/frame/account_face.h"
#include "brenvik_app/src/frame/frame_scopes.h"
#include "brenvik_app/src/frame/header_texts.h"
#include "brenvik_app/src/frame/role_text.h"
#include "harlune_ui/ui/widgets/snack_messenger.h"

#include <QLoggingCategory>
#include <QQuickItem>

namespace brenvik {
namespace {

Q_LOGGING_CATEGORY(headerLog, "brenvik.frame.header")

} // namespace

AccountHeaderState::AccountHeaderState(QObject* parent)
    : AccountViewState(parent) {}

AccountHeaderState::~AccountHeaderState() = default;

void AccountHeaderState::setAccountsOpen(bool open) {
    if (_accountsOpen == open)
        return;
    _accountsOpen = open;
    emit changed();
}

QString AccountHeaderState::title() const {
    const std::optional<SavedAccount> account = currentAccount();
    if (account)
        return account->displayName();
    // Without a controller there is nothing to sign in to, so the title is the word for the menu;
    // with one, it says that nobody is signed in.
    return headerWord(controller() ? QStringLiteral("notSignedIn") : QStringLiteral("menu"), wording());
}

QString AccountHeaderState::placeText() const {
    // Without a scope or a current role, the plain word for a business stands in.
    if (scope() && scope()->current())
        return shownRoleLabel(*scope()->current(), wording());
    return headerWord(QStringLiteral("business"), wording());
}

QString AccountHeaderState::accessibleLabel() const {
    const std::optional<SavedAccount> account = currentAccount();
    // The label gets no name at all here, not the title's fallback word.
    const std::optional<QString> name =
        account ? std::optional<QString>(account->displayName()) : std::nullopt;
    return accountHeaderLabel(name, placeText(), _accountsOpen, wording());
}

QVariantMap AccountHeaderState::face() const {
    return accountFace(currentAccount());
}

void AccountHeaderState::quickSwitch(QObject* from) {
    // If `from` is not a quick item, the cast gives null, no messenger is found and messages are
    // dropped.
    QCoro::connect(runQuickSwitch(qobject_cast<QQuickItem*>(from)), this, [] {});
}

QCoro::Task<void> AccountHeaderState::runQuickSwitch(QQuickItem* from) {
    // This object and the messenger may be destroyed while the switch is awaited, so both are held
    // weakly and checked before use. The messenger is looked up before the first suspension, while
    // `from` is still valid.
    QPointer<AccountHeaderState> self(this);
    QPointer<QQuickItem> messenger(messengerAbove(from));
    auto fallback = [self] {
        if (self)
            emit self->expandRequested();
    };
    auto show = [messenger](const QString& message) {
        if (messenger)
            harlune::ui::showSnack(messenger, message);
    };
    try {
        auto switching = switchToPreviousOrElse(controller(), fallback, show);
        co_await std::move(switching);
    } catch (const std::exception& error) {
        // Nothing awaits a press: the failure is logged and shown.
        qCWarning(headerLog) << "quick switch failed:" << error.what();
        show(QString::fromUtf8(error.what()));
    }
}

} // namespace brenvik

#include "moc_account_header_state.cpp"
