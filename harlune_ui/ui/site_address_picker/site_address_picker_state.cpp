/*
 * Turns typing into a delayed check of the candidate name, and runs the save that follows. Each
 * text change restarts a timer; when it fires, `check` asks the apps service and publishes the
 * outcome through `changed` and the change handler. `_counter` numbers the attempts, so an answer
 * that was overtaken by newer typing or a newer check is not shown. `save` goes through `check`
 * once more before it writes. Both coroutines can outlive the object, so after each wait they
 * reach it only through a `QPointer`.
 */
#include "harlune_ui/ui/site_address_picker/site_address_picker_state.h"

#include "harlune_ui/state/app_model.h"
#include "harlune_ui/state/apps_api.h"
#include "harlune_ui/ui/site_address_picker/site_name_rule.h"
#include "platform/async/clock.h"
#include "platform/async/start_guarded.h"

#include <QLoggingCategory>

#include <exception>
#include <stdexcept>
#include <utility>

namespace harlune::ui {
namespace {

Q_LOGGING_CATEGORY(lcSiteAddress, "harlune.ui.site_address")

const QString ruleSentence =
    QStringLiteral("Use 3 to 30 letters, digits or single hyphens, with no hyphen at either end.");
const QString checkFailed = QStringLiteral("Could not check your address. Please try again.");
const QString saveFailed = QStringLiteral("Could not save your address. Please try again.");

} // namespace

SiteAddressPickerState::SiteAddressPickerState(QObject* parent)
    : QObject(parent)
    , _name(new TextController(this)) {
    // Covers text set from code as well, which is how `useSuggestion` gets its name checked.
    connect(_name, &TextController::textChanged, this, &SiteAddressPickerState::typed);
}

SiteAddressPickerState::~SiteAddressPickerState() {
    // The timer's callback holds a bare `this`, so it must not fire after this point. `_armedOn`
    // is null if the clock was destroyed first.
    if (_armedOn && _timer)
        _armedOn->cancel(_timer);
}

QObject* SiteAddressPickerState::model() const {
    return _app.data();
}

void SiteAddressPickerState::setModel(QObject* model) {
    // An object of another type becomes null here, so swapping one such object for another counts
    // as no change. The last verdict is kept; a new model is used from the next check or save on.
    auto* app = qobject_cast<AppModel*>(model);
    if (_app == app)
        return;
    _app = app;
    Q_EMIT modelChanged();
}

void SiteAddressPickerState::setAppId(qint64 id) {
    if (_appId == id)
        return;
    _appId = id;
    Q_EMIT appIdChanged();
}

void SiteAddressPickerState::setTimers(QObject* timers) {
    if (_timers == timers)
        return;
    // A pending check moves to the new clock and waits the whole delay there.
    const bool pending = _timer != 0;
    // `pending` has to be read before this call sets `_timer` to zero, and the call must come
    // before `clockTimers()`, which points `_armedOn` at the new clock.
    cancelTimer();
    _timers = timers;
    if (pending)
        _timer = clockTimers().start(checkDelay, [this] { checkDue(); });
    Q_EMIT timersChanged();
}

QStringList SiteAddressPickerState::suggestions() const {
    QStringList names;
    if (!_lastCheck || _lastCheck->available)
        return names;
    // The main suggestion goes first and later repeats are dropped: "b" with the list "a", "b", ""
    // gives "b", "a".
    if (!_lastCheck->suggestion.isEmpty())
        names << _lastCheck->suggestion;
    for (const QString& name : _lastCheck->suggestions) {
        if (!name.isEmpty() && !names.contains(name))
            names << name;
    }
    return names;
}

platform::ClockTimers& SiteAddressPickerState::clockTimers() {
    platform::ClockTimers* timers = qobject_cast<platform::ClockTimers*>(_timers.data());
    if (!timers) {
        if (!_ownTimers)
            _ownTimers = std::make_unique<platform::ClockTimers>(platform::systemClock());
        timers = _ownTimers.get();
    }
    // Timer ids belong to the clock that issued them, so the clock is remembered for cancelling.
    // Call this only to start a timer, with no other one running.
    _armedOn = timers;
    return *timers;
}

void SiteAddressPickerState::cancelTimer() {
    if (_armedOn && _timer)
        _armedOn->cancel(_timer);
    _timer = 0;
}

AppsApi& SiteAddressPickerState::apps() const {
    // Thrown so that a missing model takes the same path as a failing service: `check` and `save`
    // call this inside their try blocks and show their own sentence.
    if (!_app)
        throw std::runtime_error("the site address picker has no engine model");
    return _app->apps();
}

void SiteAddressPickerState::tell(const std::optional<AddressCheck>& check) {
    if (!_onChange)
        return;
    // The page's handler must not take the picker down with it.
    try {
        // A copy is called, so a handler that replaces itself through `setOnChange` does not
        // destroy the function while it runs.
        const ChangeHandler handler = _onChange;
        handler(check);
    } catch (const std::exception& error) {
        qCWarning(lcSiteAddress) << "the address change handler failed:" << error.what();
    }
}

void SiteAddressPickerState::typed() {
    try {
        // If check 4 is still waiting, the counter moves to 5 and its answer no longer matches.
        // `_lastCheck` is kept, so `available` can still show the previous verdict here; `save` is
        // held back by `_busy` and by its own re-check.
        cancelTimer();
        // An answer still on its way is about a name no longer in the field.
        ++_counter;
        _message.reset();
        if (siteNameOf(_name->text()).isEmpty()) {
            _busy = false;
        } else {
            _busy = true;
            // The destructor cancels it, so `this` is alive whenever it fires.
            _timer = clockTimers().start(checkDelay, [this] { checkDue(); });
        }
        Q_EMIT changed();
    } catch (const std::exception& error) {
        qCWarning(lcSiteAddress) << "the typed address was not checked:" << error.what();
    }
}

void SiteAddressPickerState::checkDue() {
    try {
        // The timer has fired, so its id is spent. Clearing it first makes `checkPending` false by
        // the time `check` emits `changed`.
        _timer = 0;
        platform::startGuarded(this, check(_name->text()));
    } catch (const std::exception& error) {
        qCWarning(lcSiteAddress) << "the address check did not start:" << error.what();
    }
}

void SiteAddressPickerState::useSuggestion(const QString& name) {
    try {
        _name->setText(name);
    } catch (const std::exception& error) {
        qCWarning(lcSiteAddress) << "the suggested address was not taken:" << error.what();
    }
}

QCoro::Task<std::optional<AddressCheck>> SiteAddressPickerState::check(QString text) {
    QPointer<SiteAddressPickerState> self(this);
    // Taken before the rule is tested, so even a name that is never sent makes older answers
    // stale. `typed` and `save` have set `_busy` before they lead here; this function only clears
    // it.
    const int n = ++_counter;
    const QString name = siteNameOf(text);
    if (!isSiteName(name)) {
        _busy = false;
        _message = ruleSentence;
        Q_EMIT changed();
        co_return std::nullopt;
    }
    Q_EMIT changed();

    std::optional<AddressCheck> answer;
    try {
        auto asking = apps().checkAddress(name, _appId);
        answer = co_await std::move(asking);
    } catch (const std::exception& error) {
        qCInfo(lcSiteAddress) << "the address check failed:" << error.what();
        answer.reset();
    } catch (...) {
        answer.reset();
    }

    // With checks 1 and 2 under way, an answer to 1 that arrives last finds the counter at 2 and
    // changes nothing. It is still returned to its caller, which must judge it for itself.
    if (self && self->_counter == n) {
        self->_busy = false;
        self->_lastCheck = answer;
        self->_message = answer ? answer->reason : std::optional<QString>(checkFailed);
        Q_EMIT self->changed();
        if (answer && answer->available)
            self->tell(answer);
        else
            self->tell(std::nullopt);
    }
    co_return answer;
}

QCoro::Task<bool> SiteAddressPickerState::save() {
    QPointer<SiteAddressPickerState> self(this);
    if (_busy)
        co_return false;
    if (!_lastCheck || !_lastCheck->available)
        co_return false;

    const QString text = _name->text();
    // A direct call to `check` can clear `_busy` while the typing delay still runs. Left armed,
    // that timer would start another check in the middle of the save.
    cancelTimer();
    _busy = true;
    Q_EMIT changed();
    auto checking = check(text);
    const std::optional<AddressCheck> recheck = co_await std::move(checking);
    // Nothing needs clearing on this exit: either the re-check has already reset `_busy`, or newer
    // typing has taken it over.
    if (!self || !recheck || !recheck->available || self->_name->text() != text)
        co_return false;

    // The re-check cleared `_busy` when it finished, so it is raised again for the write.
    // `_saving` covers only this second half.
    self->_busy = true;
    self->_saving = true;
    Q_EMIT self->changed();
    // The re-check of this very text is the latest check here, unless typing came and went meanwhile; the
    // name it confirmed is the one to save either way.
    const QString name = recheck->name;
    std::optional<QString> error;
    try {
        auto setting = self->apps().setAddress(self->_appId, name);
        error = co_await std::move(setting);
    } catch (const std::exception& failure) {
        qCInfo(lcSiteAddress) << "saving the address failed:" << failure.what();
        error = saveFailed;
    } catch (...) {
        error = saveFailed;
    }

    if (self) {
        self->_busy = false;
        self->_saving = false;
        // An empty `error` means success and also clears the sentence. After a failure the verdict
        // is dropped, so another save needs a new check first.
        self->_message = error;
        if (error)
            self->_lastCheck.reset();
        Q_EMIT self->changed();
        if (error)
            self->tell(std::nullopt);
    }
    co_return !error.has_value();
}

} // namespace harlune::ui

#include "moc_site_address_picker_state.cpp"
