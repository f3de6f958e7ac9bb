/*
 * Keeps the current app mode and lets views find its controller by walking up the item tree. A
 * switch has a fixed order: the choice is stored, the installed leave action is awaited, then the
 * mode changes and listeners are told. The local host's leave action ends the application and
 * never completes, so there the new mode is taken at the next start, when the constructor reads it
 * from the preferences.
 */
#include "brenvik_app/src/modes/mode_controller.h"

#include "platform/async/start_guarded.h"

#include <QLoggingCategory>
#include <QQuickItem>
#include <QtQml/qqml.h>

#include <utility>

Q_LOGGING_CATEGORY(lcModes, "brenvik.modes")

namespace brenvik {

namespace {

// Passing false only looks: a node without an attached object gives null, so the walk upwards does
// not create one on the nodes it passes.
ModeControllerAttached* placedOn(QObject* node) {
    return qobject_cast<ModeControllerAttached*>(qmlAttachedPropertiesObject<ModeController>(node, false));
}

// Views hang in the visual tree first; objects outside it (popups, plain objects) follow their owners.
QObject* above(QObject* node) {
    if (auto* item = qobject_cast<QQuickItem*>(node); item && item->parentItem())
        return item->parentItem();
    return node->parent();
}

std::optional<AppMode> initialMode(const Prefs& prefs, const QList<AppMode>& modes) {
    const std::optional<QString> stored = prefs.mode();
    const std::optional<AppMode> saved = stored ? modeNamed(*stored) : std::nullopt;
    // A saved mode counts only while it is offered: "pair" saved where only cloud is offered gives
    // cloud; where local and cloud are offered it gives none.
    if (saved && modes.contains(*saved))
        return saved;
    if (modes.size() == 1)
        return modes.first();
    return std::nullopt;
}

} // namespace

ModeControllerAttached::ModeControllerAttached(QObject* owner)
    : QObject(owner)
    , _owner(owner) {}

ModeController* ModeControllerAttached::controller() const {
    if (_placed)
        return _controller;
    return _owner ? modeControllerAbove(above(_owner)) : nullptr;
}

void ModeControllerAttached::setController(ModeController* controller) {
    // The first set goes through even with null: it marks the owner as placed, so lookups from
    // below end here instead of going further up.
    if (_placed && _controller == controller)
        return;
    _controller = controller;
    _placed = true;
    emit controllerChanged();
}

ModeController* modeControllerAbove(QObject* item) {
    for (QObject* node = item; node; node = above(node)) {
        // Merely reading the controller on an item also attaches an object to it, so one that was
        // not placed is skipped.
        if (auto* attached = placedOn(node); attached && attached->placed())
            return attached->controller();
    }
    return nullptr;
}

ModeController::ModeController(Prefs prefs, QList<AppMode> modes, SiteHandOff siteHandOff, QObject* parent)
    : platform::Notifier(parent)
    , _prefs(std::move(prefs))
    , _modes(std::move(modes))
    , _siteHandOff(std::move(siteHandOff))
    , _mode(initialMode(_prefs, _modes)) {}

QCoro::Task<void> ModeController::setMode(std::optional<AppMode> mode) {
    if (mode == _mode)
        co_return;
    // The controller can be destroyed during a wait; the guarded pointer is checked after each one
    // before a member is touched.
    QPointer<ModeController> self(this);
    // Stored before the engine stops, so a crash while it stops still starts in the new mode.
    std::optional<QString> name;
    if (mode)
        name = modeName(*mode);
    auto storing = _prefs.setMode(std::move(name));
    co_await std::move(storing);
    if (!self)
        co_return;
    // Taken out before it runs, so it runs at most once, and a clearLeave from its owner meanwhile
    // finds id 0 and does nothing.
    Leave leave = std::exchange(_leave, Leave());
    _leaveId = 0;
    if (leave) {
        auto leaving = leave();
        co_await std::move(leaving);
        if (!self)
            co_return;
    }
    _mode = mode;
    notifyListeners();
}

QCoro::Task<void> ModeController::openBusiness() {
    QPointer<ModeController> self(this);
    if (_mode != AppMode::cloud && _modes.contains(AppMode::cloud)) {
        auto switching = setMode(AppMode::cloud);
        co_await std::move(switching);
        if (!self)
            co_return;
    }
    auto opening = openSiteHandOff(Audience::business);
    co_await std::move(opening);
}

QCoro::Task<void> ModeController::openSiteHandOff(Audience audience, std::optional<QUrl> link) {
    if (audience == Audience::business)
        co_return;
    // A copy: the hand-off must not depend on the controller once asked.
    const SiteHandOff handOff = _siteHandOff;
    auto opening = handOff.open(audience, std::move(link));
    co_await std::move(opening);
}

ModeController::LeaveId ModeController::setLeave(Leave leave) {
    _leave = std::move(leave);
    // Ids start at 1, so 0 means none installed. If one host gets 1 and a later one 2,
    // clearLeave(1) leaves the later action in place.
    _leaveId = _nextLeaveId++;
    return _leaveId;
}

void ModeController::clearLeave(LeaveId id) {
    if (id == 0 || id != _leaveId)
        return;
    _leave = Leave();
    _leaveId = 0;
}

QStringList ModeController::modeNames() const {
    QStringList names;
    for (const AppMode mode : _modes)
        names.append(modeName(mode));
    return names;
}

void ModeController::choose(const QString& name) {
    try {
        platform::startGuarded(this, setMode(modeNamed(name)), [](const QString& message) {
            qCWarning(lcModes) << "Switching the app mode failed:" << message;
        });
    } catch (const std::exception& error) {
        qCWarning(lcModes) << "Switching the app mode failed:" << error.what();
    }
}

void ModeController::openCustomerSite() {
    try {
        platform::startGuarded(this, openSiteHandOff(Audience::customer), [](const QString& message) {
            qCWarning(lcModes) << "Opening the customer website failed:" << message;
        });
    } catch (const std::exception& error) {
        qCWarning(lcModes) << "Opening the customer website failed:" << error.what();
    }
}

} // namespace brenvik

#include "moc_mode_controller.cpp"
