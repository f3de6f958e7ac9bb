/*
 * Holds the state of the app's frame: navigation items, selection, layout inputs, and the accounts
 * and role scopes above it. It does not move the selection itself but asks for it by signal, and
 * `selected` changes when its setter is called. On completion, the first frame state of the
 * process takes an item id from the web path and waits a limited time for that item; otherwise the
 * path follows the selection. Roles are saved with the account through a queued write. Saving,
 * support and sign-out run as coroutines that log their failures.
 */
#include "brenvik_app/src/frame/app_frame_state.h"

#include "brenvik_app/src/account_store.h"
#include "brenvik_app/src/accounts/accounts_controller.h"
#include "brenvik_app/src/actions/guest_support.h"
#include "brenvik_app/src/cloud/auth.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/frame/frame_log.h"
#include "brenvik_app/src/frame/frame_scopes.h"
#include "brenvik_app/src/frame/frame_texts.h"
#include "brenvik_web_place/web_place.h"

#include "platform/async/clock.h"

#include <QCoroCore>
#include <QQuickItem>
#include <QTimer>

#include <exception>
#include <utility>

namespace brenvik {

namespace {

// Set by the first frame state of the process; a frame made later restores nothing.
bool restoredOnce = false;

// "/orders/17" gives "orders". Empty parts are skipped, so "" and "/" give none.
std::optional<QString> firstPart(const QString& path) {
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return std::nullopt;
    return parts.first();
}

} // namespace

AppFrameState::AppFrameState(QObject* parent)
    : QObject(parent) {}

AppFrameState::~AppFrameState() {
    // The timers can belong to someone else and outlive this object, so a wait still running is
    // cancelled here.
    if (_pendingOn)
        _pendingOn->cancel(_pendingTimer);
    QObject::disconnect(_controllerLink);
    QObject::disconnect(_scopeLink);
}

void AppFrameState::resetRestoreForTests() {
    // The flag lasts for the whole process; without a reset, only the first test to make a frame
    // would see a restore.
    restoredOnce = false;
}

void AppFrameState::componentComplete() {
    // Has to come first, because rememberPath does nothing until this is set.
    _complete = true;
    followScopes();
    if (!restoredOnce)
        startRestore();
    // Must follow the restore: it writes the current item's id to the path, and done earlier it
    // would overwrite the path the restore reads.
    rememberPath();
}

void AppFrameState::setItems(const QVariantList& items) {
    setNavItems(navItemsOf(items));
}

void AppFrameState::setNavItems(QList<NavItem> items) {
    if (items == _items)
        return;
    _items = std::move(items);
    emit itemsChanged();
    // The number of tabs depends on the number of items.
    emit layoutChanged();
    // The selected index has not moved, so the pages are not reset, but a path still waiting may
    // find its item now.
    configurationChanged(false);
}

void AppFrameState::setSelected(int selected) {
    if (selected == _selected)
        return;
    _selected = selected;
    emit selectedChanged();
    emit layoutChanged();
    configurationChanged(true);
}

void AppFrameState::setMaxTabs(int most) {
    if (most == _maxTabs)
        return;
    _maxTabs = most;
    emit layoutChanged();
}

void AppFrameState::setSettingsIndex(int index) {
    // Any negative index stands for no settings item.
    std::optional<int> next;
    if (index >= 0)
        next = index;
    if (next == _settingsIndex)
        return;
    _settingsIndex = next;
    emit layoutChanged();
}

void AppFrameState::setSideText(const QString& side) {
    // Any text other than "customer" means the business side.
    const AppSide next = side == QStringLiteral("customer") ? AppSide::customer : AppSide::business;
    if (next == _side)
        return;
    _side = next;
    emit accentChanged();
}

void AppFrameState::setDark(bool dark) {
    if (dark == _dark)
        return;
    _dark = dark;
    emit accentChanged();
}

void AppFrameState::setWidth(qreal width) {
    // qFuzzyCompare compares relative to the size of the values and is of no use near zero, so
    // both sides are shifted by one.
    if (qFuzzyCompare(width + 1, _width + 1))
        return;
    _width = width;
    emit layoutChanged();
}

void AppFrameState::setTimers(QObject* timers) {
    if (timers == _timers)
        return;
    _timers = timers;
    emit timersChanged();
}

void AppFrameState::setWording(const QString& wording) {
    if (wording == _wording)
        return;
    _wording = wording;
    emit wordingChanged();
}

QObject* AppFrameState::sessionObject() const {
    return _session.data();
}

void AppFrameState::setSession(QObject* session) {
    auto* next = qobject_cast<CloudSession*>(session);
    if (next == _session)
        return;
    _session = next;
    emit sessionChanged();
}

int AppFrameState::tabs() const {
    // A single item needs no tabs. With six items and a limit of four the result is 4.
    if (_items.size() < 2)
        return 0;
    return int(std::min<qsizetype>(_items.size(), _maxTabs));
}

int AppFrameState::start() const {
    // A wide frame starts at the first item. A narrow one starts behind the tabs, so with four
    // tabs it starts at index 4.
    return wide() ? 0 : tabs();
}

QString AppFrameState::currentId() const {
    // An index out of range gives an empty id, which rememberPath takes as nothing to write.
    if (_selected < 0 || _selected >= _items.size())
        return QString();
    return _items[_selected].id;
}

void AppFrameState::setAccountsOpen(bool open) {
    if (open == _accountsOpen)
        return;
    _accountsOpen = open;
    emit accountsOpenChanged();
}

AccountsController* AppFrameState::controller() const {
    return _controller.data();
}

RoleScope* AppFrameState::roleScope() const {
    return _scope.data();
}

QObject* AppFrameState::controllerObject() const {
    return _controller.data();
}

bool AppFrameState::signOutShown() const {
    return _controller && _controller->current().has_value();
}

platform::ClockTimers& AppFrameState::clockTimers() {
    // Timers set from outside win. The own ones are made on first need and then kept, so the
    // returned reference stays valid.
    if (auto* given = qobject_cast<platform::ClockTimers*>(_timers.data()))
        return *given;
    if (!_ownTimers)
        _ownTimers = std::make_unique<platform::ClockTimers>(platform::systemClock());
    return *_ownTimers;
}

void AppFrameState::afterFrame(std::function<void()> run) {
    // Runs once control is back in the event loop, and not at all if this object is destroyed
    // before then.
    QTimer::singleShot(0, this, std::move(run));
}

void AppFrameState::choose(int index) {
    // A choice ends the restore; otherwise an item arriving later could pull the selection away
    // from it.
    dropPending();
    emit resetPagesRequested();
    emit selectRequested(index);
}

void AppFrameState::open(bool accounts) {
    setAccountsOpen(accounts);
    emit drawerRequested();
}

void AppFrameState::drawerClosed() {
    setAccountsOpen(false);
}

void AppFrameState::configurationChanged(bool selectedMoved) {
    // Setters called while the view is still being built end here; componentComplete does the
    // first round itself.
    if (!_complete)
        return;
    // Put off until the change in progress is over, so listeners see the new selection when they
    // reset.
    if (selectedMoved)
        afterFrame([this] { emit resetPagesRequested(); });
    if (_pending)
        search();
    rememberPath();
}

void AppFrameState::startRestore() {
    // Set before the path is looked at, so a first frame with nothing to restore uses up the one
    // chance too.
    restoredOnce = true;
    _pending = firstPart(webPlace()->path());
    if (!_pending)
        return;
    emit pendingChanged();
    platform::ClockTimers& timers = clockTimers();
    // Remembers which timers started the wait, since setTimers may swap them before it is
    // cancelled.
    _pendingOn = &timers;
    // When the wait ends without a match, the restore is given up and the path is set to the
    // current item. The guard covers timers that outlive this object.
    _pendingTimer = timers.start(restoreWait, [self = QPointer<AppFrameState>(this)] {
        if (!self)
            return;
        self->_pendingTimer = 0;
        self->_pending.reset();
        emit self->pendingChanged();
        self->rememberPath();
    });
    // The items may be here already. Searching after the timer has started lets a match cancel it.
    search();
}

void AppFrameState::search() {
    if (!_pending)
        return;
    for (qsizetype i = 0; i < _items.size(); ++i) {
        if (_items[i].id != *_pending)
            continue;
        // Ends the wait before the selection is asked for, so the change that follows does not
        // search again.
        dropPending();
        if (int(i) != _selected) {
            afterFrame([this, index = int(i)] { emit selectRequested(index); });
        }
        return;
    }
}

void AppFrameState::dropPending() {
    // The timer goes first, then the path. The signal is raised only if a path was really waiting.
    if (_pendingOn && _pendingTimer)
        _pendingOn->cancel(_pendingTimer);
    _pendingTimer = 0;
    if (!_pending)
        return;
    _pending.reset();
    emit pendingChanged();
}

void AppFrameState::rememberPath() {
    // While a path waits for its item it must stay as it is, or the wanted place would be lost.
    if (!_complete || _pending)
        return;
    const QString id = currentId();
    if (id.isEmpty())
        return;
    const std::shared_ptr<WebPlace> place = webPlace();
    // The place ignores the path it already holds.
    place->setPath(QLatin1Char('/') + id);
}

void AppFrameState::followScopes() {
    QObject* from = parent();
    AccountsController* controller = from ? AccountsControllerAttached::of(from) : nullptr;
    RoleScope* scope = from ? RoleScope::of(from) : nullptr;
    if (controller != _controller) {
        QObject::disconnect(_controllerLink);
        _controller = controller;
        if (controller)
            _controllerLink = connect(controller, &platform::Notifier::changed, this, [this] {
                // A change of account refreshes the menu and may also bring another set of places
                // to save; a change of scope needs only the second.
                emit accountsChanged();
                rememberPlaces();
            });
        emit accountsChanged();
    }
    if (scope != _scope) {
        QObject::disconnect(_scopeLink);
        _scope = scope;
        if (scope)
            _scopeLink = connect(scope, &platform::Notifier::changed, this, &AppFrameState::rememberPlaces);
    }
    // The connections report later changes only, so roles that are already loaded are picked up
    // here.
    rememberPlaces();
}

std::optional<QList<SavedPlace>> AppFrameState::placesToRemember() const {
    // An empty role list gives none rather than an empty result, so places already stored are not
    // wiped while there are no roles to show.
    if (!_scope || !_controller || !_controller->current() || _scope->roles().isEmpty())
        return std::nullopt;
    QList<SavedPlace> places;
    places.reserve(_scope->roles().size());
    for (const AppRole& role : _scope->roles())
        places.append(SavedPlace::fromRole(role));
    return places;
}

void AppFrameState::rememberPlaces() {
    // Queued, never within the change that asked; one write for several changes in a row.
    if (_placesQueued || !placesToRemember())
        return;
    _placesQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared first, so a change made from here on can queue the next write. The places
            // are then read afresh, since account and roles may have changed while the call was
            // queued.
            _placesQueued = false;
            std::optional<QList<SavedPlace>> places = placesToRemember();
            if (!places)
                return;
            QCoro::connect(savePlaces(QPointer<AppFrameState>(this), std::move(*places)), this, [] {});
        },
        Qt::QueuedConnection);
}

QCoro::Task<void> AppFrameState::savePlaces(QPointer<AppFrameState> self, QList<SavedPlace> places) {
    QPointer<AccountsController> controller = self ? self->_controller : nullptr;
    if (!controller)
        co_return;
    try {
        AccountStore& store = controller->store();
        std::optional<SavedAccount> account = store.current();
        // Equal places need no write. The update is made on a copy of the account, which then goes
        // back into the store.
        if (!account || account->places == places)
            co_return;
        SavedAccount changed = *account;
        changed.places = std::move(places);
        store.put(changed);
        auto saving = store.save();
        co_await std::move(saving);
    } catch (const std::exception& error) {
        // A failed write keeps the places held before; the next change tries again.
        qCWarning(lcFrame) << "Saving the account's places failed:" << error.what();
    }
}

QString AppFrameState::supportTopic() const {
    // The selected item's label names the topic; without a valid selection it is the text for the
    // app menu.
    if (!_items.isEmpty() && _selected >= 0 && _selected < _items.size())
        return _items[_selected].label;
    return frameText(QStringLiteral("App menu"), _wording);
}

void AppFrameState::openSupport(QQuickItem* context) {
    Support support = _support;
    if (!support)
        support = [](QQuickItem* from, CloudSession* session, QString topic) {
            // The qualified name is needed, because inside the class openSupport finds the member
            // function.
            return brenvik::openSupport(from, session, std::move(topic));
        };
    const QString topic = supportTopic();
    // The lambda captures nothing and takes its data as parameters, which are copied into the
    // coroutine. Captures would be gone with the temporary lambda while the coroutine is still
    // waiting.
    QCoro::connect(
        [](Support run, QPointer<QQuickItem> from, QPointer<CloudSession> session,
           QString about) -> QCoro::Task<void> {
            try {
                auto opening = run(from.data(), session.data(), std::move(about));
                co_await std::move(opening);
            } catch (const std::exception& error) {
                qCWarning(lcFrame) << "Opening support failed:" << error.what();
            }
        }(std::move(support), QPointer<QQuickItem>(context), _session, topic),
        this, [] {});
}

std::function<QCoro::Task<void>()> AppFrameState::signOutAction() const {
    // A session comes first, then the controller's own sign-in, and with neither the action does
    // nothing. Each action checks its weak pointer again, because it may be run after the object
    // is gone.
    if (QPointer<CloudSession> session = _session)
        return [session]() -> QCoro::Task<void> {
            if (session) {
                auto out = session->signOut();
                co_await std::move(out);
            }
        };
    if (QPointer<AccountsController> controller = _controller)
        return [controller]() -> QCoro::Task<void> {
            if (controller) {
                auto out = controller->auth().signOut();
                co_await std::move(out);
            }
        };
    return []() -> QCoro::Task<void> { co_return; };
}

void AppFrameState::signOut() {
    QCoro::connect(runSignOut(), this, [] {});
}

QCoro::Task<void> AppFrameState::runSignOut() {
    // Kept in a local on purpose: the started coroutine reads its captured pointer through this
    // function object, which has to live until the await is over.
    std::function<QCoro::Task<void>()> action = signOutAction();
    try {
        auto out = action();
        co_await std::move(out);
    } catch (const std::exception& error) {
        // Nothing above the menu would hear it: the drawer is already closed.
        qCWarning(lcFrame) << "Signing out failed:" << error.what();
    }
}

} // namespace brenvik

#include "moc_app_frame_state.cpp"
