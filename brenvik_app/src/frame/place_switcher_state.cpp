/*
 * Turns the account in use and the roles of the nearest scope into rows for the place switcher,
 * and runs the action behind a tapped row. Row keys are rebuilt from the live account and scope at
 * each tap, so a tap is matched against the current list. Both taps end in runAction, which marks
 * the row busy, asks the surrounding view to close, awaits the action and shows failures. Since
 * the view may disappear meanwhile, the state, scope, controller and message target are held
 * through guarded pointers.
 */
#include "brenvik_app/src/frame/place_switcher_state.h"

#include "brenvik_app/src/accounts/accounts_controller.h"
#include "brenvik_app/src/frame/account_face.h"
#include "brenvik_app/src/frame/frame_scopes.h"
#include "brenvik_app/src/frame/header_texts.h"
#include "brenvik_app/src/frame/role_text.h"
#include "brenvik_environment/api_exception.h"
#include "harlune_ui/ui/widgets/snack_messenger.h"

#include <QLoggingCategory>
#include <QQuickItem>

namespace brenvik {
namespace {

Q_LOGGING_CATEGORY(switcherLog, "brenvik.frame.switcher")

const QString signInKey = QStringLiteral("sign-in");

} // namespace

PlaceSwitcherState::PlaceSwitcherState(QObject* parent)
    : AccountViewState(parent) {}

PlaceSwitcherState::~PlaceSwitcherState() = default;

void PlaceSwitcherState::setDrawer(bool drawer) {
    if (_drawer == drawer)
        return;
    _drawer = drawer;
    emit changed();
}

// Without a controller both this and hasAccount are false, so neither the prompt nor an account is
// reported.
bool PlaceSwitcherState::signInOnly() const {
    return controller() && !controller()->current();
}

bool PlaceSwitcherState::hasAccount() const {
    return controller() && controller()->current();
}

QString PlaceSwitcherState::accountName() const {
    const std::optional<SavedAccount> account = currentAccount();
    return account ? account->displayName() : QString();
}

QString PlaceSwitcherState::accountLine() const {
    const std::optional<SavedAccount> account = currentAccount();
    if (!account || account->email == account->displayName())
        return {};
    return accountEmailLine(account->email, account->signedIn, wording());
}

QString PlaceSwitcherState::accountId() const {
    const std::optional<SavedAccount> account = currentAccount();
    return account ? account->id : QString();
}

bool PlaceSwitcherState::accountInUse() const {
    // A missing role scope counts the same as one without roles.
    return !scope() || scope()->roles().isEmpty();
}

QVariantMap PlaceSwitcherState::face() const {
    return accountFace(currentAccount());
}

QString PlaceSwitcherState::placeKey(int index) const {
    // Callers must have checked that a scope exists and that the index is in range. Account a1
    // with role id "t1:" gives "place-a1-t1:".
    return QStringLiteral("place-") + accountId() + QLatin1Char('-') + scope()->roles().at(index).id();
}

QVariantList PlaceSwitcherState::places() const {
    QVariantList rows;
    if (!scope() || signInOnly())
        return rows;
    const QString currentId = scope()->currentId();
    // Needed because currentId is also "" when there is no current role, which alone would match a
    // role with an empty id.
    const bool hasCurrent = scope()->current().has_value();
    for (int i = 0; i < scope()->roles().size(); ++i) {
        const AppRole& role = scope()->roles().at(i);
        rows.append(QVariantMap{{QStringLiteral("key"), placeKey(i)},
                                {QStringLiteral("label"), shownRoleLabel(role, wording())},
                                {QStringLiteral("current"), hasCurrent && role.id() == currentId}});
    }
    return rows;
}

void PlaceSwitcherState::setBusy(const QString& key) {
    if (_busy == key)
        return;
    _busy = key;
    emit busyChanged();
}

void PlaceSwitcherState::choosePlace(const QString& key, QObject* from) {
    // One action at a time: a non-empty busy key turns further taps away until runAction clears
    // it.
    if (!_busy.isEmpty() || !scope() || signInOnly())
        return;
    for (int i = 0; i < scope()->roles().size(); ++i) {
        if (placeKey(i) != key)
            continue;
        const AppRole role = scope()->roles().at(i);
        if (scope()->current() && scope()->currentId() == role.id())
            return;
        // The scope may be destroyed before the action runs, so it is held weakly, and the role is
        // copied because the list may be replaced meanwhile.
        QPointer<RoleScope> roles(scope());
        auto action = [roles, role]() -> QCoro::Task<void> {
            if (!roles)
                co_return;
            auto selecting = roles->select(role);
            co_await std::move(selecting);
        };
        QCoro::connect(runAction(key, action, qobject_cast<QQuickItem*>(from)), this, [] {});
        return;
    }
}

void PlaceSwitcherState::signIn(QObject* from) {
    if (!_busy.isEmpty() || !controller())
        return;
    QPointer<AccountsController> accounts(controller());
    auto action = [accounts]() -> QCoro::Task<void> {
        if (!accounts)
            co_return;
        auto adding = accounts->addAccount();
        co_await std::move(adding);
    };
    QCoro::connect(runAction(signInKey, action, qobject_cast<QQuickItem*>(from)), this, [] {});
}

// The key and action are taken by value so they live in the coroutine frame. That matters for the
// action: its lambda is itself a coroutine, and its captures stay valid only as long as the
// closure does.
QCoro::Task<void> PlaceSwitcherState::runAction(QString key, std::function<QCoro::Task<void>()> action,
                                                QQuickItem* from) {
    QPointer<PlaceSwitcherState> self(this);
    // Looked up before any signal is emitted, because the tapped item may be gone once the
    // switcher collapses.
    QPointer<QQuickItem> messenger(messengerAbove(from));
    const bool inDrawer = _drawer;
    setBusy(key);
    // The drawer is asked to close before the switcher collapses: a collapsed switcher's view is gone and
    // its signals no longer reach the frame. Both happen before the action starts.
    if (inDrawer)
        emit drawerCloseRequested();
    // A handler of the signal above may have destroyed this state, so from here on members are
    // reached only through the guarded pointer.
    if (self)
        emit self->doneRequested();
    try {
        auto running = action();
        co_await std::move(running);
    } catch (const ApiException& error) {
        // This failure is shown but not logged, then falls through to the common reset of the busy
        // key at the end.
        if (messenger)
            harlune::ui::showSnack(messenger, error.message());
    } catch (const std::exception& error) {
        // Nothing above a tap awaits it: the failure ends here, logged and shown.
        qCWarning(switcherLog) << "place switcher action failed:" << error.what();
        if (self)
            self->setBusy({});
        if (messenger)
            harlune::ui::showSnack(messenger, QString::fromUtf8(error.what()));
        co_return;
    }
    if (self)
        self->setBusy({});
}

} // namespace brenvik

#include "moc_place_switcher_state.cpp"
