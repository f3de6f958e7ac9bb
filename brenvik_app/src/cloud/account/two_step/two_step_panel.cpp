/*
 * Drives the two-step settings panel: it loads the session's settings, turns them into view names,
 * labels and rows, and sends changes back. Most changes are an update with a single field filled
 * in, passed through saveUpdate to _save. The settings the cloud answers with replace both the
 * panel's copy and the session's, so the panel shows what was stored and not what was pressed. The
 * saving flag admits one save or text message at a time, and each coroutine checks that the panel
 * still exists after a wait.
 */
#include "brenvik_app/src/cloud/account/two_step/two_step_panel.h"

#include "brenvik_app/src/cloud/account/two_step/totp_setup_dialog.h"
#include "brenvik_app/src/cloud/account/two_step/two_step_requests.h"
#include "brenvik_app/src/cloud/account/two_step/two_step_texts.h"
#include "brenvik_app/src/cloud/account/two_step/two_step_wizard.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/sign_in/six_digit_input.h"
#include "brenvik_app/src/cloud/sign_in/stepup_texts.h"
#include "brenvik_app/src/views/dialogs.h"
#include "brenvik_environment/api_exception.h"
#include "harlune_ui/ui/widgets/snack_messenger.h"
#include "platform/async/run_showing_error.h"
#include "platform/async/start_guarded.h"

#include <QQuickItem>
#include <QVariantMap>

#include <exception>
#include <utility>

namespace brenvik {

namespace {

// The area shown as on and locked whatever the settings say; setArea ignores presses on it.
const QString panelAlwaysOn = QStringLiteral("security");

} // namespace

TwoStepPanelModel::TwoStepPanelModel(QObject* parent)
    : SessionView(parent)
    , _code(new SixDigitInput(this)) {
    // A submitted code starts the confirmation by itself, without a separate press.
    connect(_code, &SixDigitInput::submitted, this, &TwoStepPanelModel::confirmPhone);
}

TwoStepPanelModel::~TwoStepPanelModel() = default;

// A wording set on the panel wins; otherwise the one found from the item around it applies.
QString TwoStepPanelModel::currentWording() const {
    if (!wording().isEmpty())
        return wording();
    return wordingAt(context());
}

// Null when the parent is not a visual item. Messages are then skipped, and the flows that open a
// dialog return at once.
QQuickItem* TwoStepPanelModel::context() const {
    return qobject_cast<QQuickItem*>(parent());
}

QString TwoStepPanelModel::word(const QString& name) const {
    return two_step_texts::word(name, currentWording());
}

void TwoStepPanelModel::snack(const QString& text) const {
    if (QQuickItem* item = context())
        harlune::ui::showSnack(item, text);
}

QString TwoStepPanelModel::view() const {
    // Loaded settings take precedence over an error, so a failed reload keeps showing on or off.
    // The error view appears only when nothing has ever been loaded.
    if (!_settings)
        return _error ? QStringLiteral("error") : QStringLiteral("loading");
    return _settings->enabled ? QStringLiteral("on") : QStringLiteral("off");
}

// Names what a press would do: remove when the app is in use, add when it is ready but not in use,
// setup when it still needs a secret. Empty until the settings arrive, which totpPressed treats as
// nothing to do.
QString TwoStepPanelModel::totpAction() const {
    if (!_settings)
        return {};
    if (_settings->totp)
        return QStringLiteral("remove");
    return _settings->totpReady ? QStringLiteral("add") : QStringLiteral("setup");
}

QString TwoStepPanelModel::intro() const {
    return two_step_texts::word(QStringLiteral("intro"), currentWording(),
                                {QString::number(_settings ? _settings->minutes : 10)});
}

QString TwoStepPanelModel::totpSubtitle() const {
    return word(_settings && _settings->totp ? QStringLiteral("totpOn") : QStringLiteral("totpOff"));
}

QString TwoStepPanelModel::smsSubtitle() const {
    if (!_settings || !_settings->smsPhone)
        return {};
    return two_step_texts::word(QStringLiteral("smsLine"), currentWording(),
                                {two_step_texts::plainValue(*_settings->smsPhone, currentWording())});
}

QString TwoStepPanelModel::emailSubtitle() const {
    return two_step_texts::word(
        QStringLiteral("emailLine"), currentWording(),
        {two_step_texts::plainValue(_settings ? _settings->email : QString(), currentWording())});
}

QString TwoStepPanelModel::phoneHint() const {
    // With no session or workspace this falls to the second example, in line with the GB default
    // that _sendPhoneCode uses.
    const bool iran = session() && session()->workspace() && session()->workspace()->country == u"IR";
    return iran ? QStringLiteral("0912 123 4567") : QStringLiteral("07700 900123");
}

QVariantList TwoStepPanelModel::areas() const {
    QVariantList rows;
    const QString locale = two_step_texts::areaLocale(currentWording());
    for (const QString& area : stepup_texts::stepUpAreaCatalogue()) {
        const stepup_texts::StepUpAreaText text = stepup_texts::stepUpAreaText(area, locale);
        // Before the settings arrive only the locked area counts as on.
        const bool on = area == panelAlwaysOn || (_settings && _settings->areas.contains(area));
        rows.append(QVariantMap{{QStringLiteral("key"), area},
                                {QStringLiteral("label"), text.label},
                                {QStringLiteral("description"), text.description},
                                {QStringLiteral("on"), on},
                                {QStringLiteral("locked"), area == panelAlwaysOn}});
    }
    return rows;
}

// Builds the list by walking the catalogue, so the result has catalogue order whatever the order
// of current, and entries the catalogue lacks are left out. With a catalogue of a, b, c and
// current c, a, switching b on gives a, b, c; switching a off gives c.
QStringList TwoStepPanelModel::areasAfter(const QStringList& current, const QString& key, bool on) {
    QStringList areas;
    for (const QString& area : stepup_texts::stepUpAreaCatalogue()) {
        if (area == key ? on : current.contains(area))
            areas.append(area);
    }
    return areas;
}

void TwoStepPanelModel::componentComplete() {
    _complete = true;
    startFirstLoad();
}

void TwoStepPanelModel::sessionSet() {
    startFirstLoad();
}

// Reached from both componentComplete and sessionSet, because either may come first; the load
// starts on whichever call finds both conditions met.
void TwoStepPanelModel::startFirstLoad() {
    if (!_complete || _loaded || !session())
        return;
    // Marks that the first load was started, not that it succeeded. A retry calls load directly
    // and is not held back by it.
    _loaded = true;
    load();
}

void TwoStepPanelModel::load() {
    platform::startGuarded(this, _load());
}

QCoro::Task<void> TwoStepPanelModel::_load() {
    const QPointer<CloudSession> cloud = session();
    if (_loading || !cloud)
        co_return;
    _loading = true;
    // With no settings yet, clearing the error moves the view from error back to loading during a
    // retry.
    _error.reset();
    emit changed();
    const QPointer<TwoStepPanelModel> self(this);
    std::optional<StepUpSettings> answer;
    std::exception_ptr failure;
    try {
        auto reading = cloud->api().stepUpSettings();
        answer = co_await std::move(reading);
    } catch (...) {
        failure = std::current_exception();
    }
    // Only locals may be used until this check has passed, as the panel can be destroyed while the
    // request runs.
    if (!self)
        co_return;
    if (answer) {
        self->_settings = *answer;
        self->_error.reset();
        // The session is tracked apart from the panel and may have ended meanwhile; the panel
        // still takes the answer for itself.
        if (cloud) {
            cloud->stepUpSettings = *answer;
            cloud->notifyChanged();
        }
    } else {
        // Any failure, an unreadable answer too, shows with Try again instead of an endless skeleton.
        self->_error = two_step_texts::failureText(failure, self->currentWording());
    }
    self->_loading = false;
    emit self->changed();
    emit self->settled();
}

// Runs one request that answers with settings and adopts the result. The action is a by-value
// parameter, so it and its captures live in this coroutine's frame until the request ends. False
// means the save was refused, failed, or outlived the panel; callers must not read it as proof
// that nothing was stored.
QCoro::Task<bool> TwoStepPanelModel::_save(std::function<QCoro::Task<StepUpSettings>()> action,
                                           std::optional<QString> done) {
    const QPointer<CloudSession> cloud = session();
    if (_saving || !cloud)
        co_return false;
    _saving = true;
    emit changed();
    const QPointer<TwoStepPanelModel> self(this);
    // The error callback holds the item and not the panel, so it can still show a message after
    // the panel is gone, and skips it if the item is gone too.
    const QPointer<QQuickItem> item = context();
    QCoro::Task<std::optional<StepUpSettings>> running =
        platform::runShowingError<StepUpSettings>(action(), [item](const QString& text) {
            if (item)
                harlune::ui::showSnack(item, text);
        });
    const std::optional<StepUpSettings> answer = co_await std::move(running);
    if (!self)
        co_return false;
    self->_saving = false;
    // Without an answer the old settings stay, so rows and switches keep their last stored state.
    if (answer) {
        self->_settings = *answer;
        if (cloud) {
            cloud->stepUpSettings = *answer;
            cloud->notifyChanged();
        }
        if (done)
            self->snack(*done);
    }
    emit self->changed();
    emit self->settled();
    co_return answer.has_value();
}

void TwoStepPanelModel::saveUpdate(StepUpUpdate update, std::optional<QString> done) {
    const QPointer<CloudSession> cloud = session();
    if (!cloud)
        return;
    // Copies of the session pointer and the update are captured, since the caller's update is a
    // local that ends before the answer comes. _save checks the session before it runs this.
    std::function<QCoro::Task<StepUpSettings>()> action = [cloud, update]() {
        return updateStepUp(cloud->api(), update);
    };
    platform::startGuarded(this, _save(std::move(action), std::move(done)));
}

void TwoStepPanelModel::turnOn() {
    platform::startGuarded(this, _turnOn());
}

QCoro::Task<void> TwoStepPanelModel::_turnOn() {
    const QPointer<CloudSession> cloud = session();
    QQuickItem* item = context();
    if (_saving || !_settings || !cloud || !item)
        co_return;
    const QPointer<TwoStepPanelModel> self(this);
    QCoro::Task<bool> opening = openTwoStepWizard(item, *cloud, *_settings);
    const bool on = co_await std::move(opening);
    if (!self || !on)
        co_return;
    // The wizard returns only yes or no, so the new settings are picked up from the session.
    if (cloud && cloud->stepUpSettings)
        self->_settings = *cloud->stepUpSettings;
    emit self->changed();
    self->snack(self->word(QStringLiteral("onDone")));
    emit self->settled();
}

void TwoStepPanelModel::turnOff() {
    platform::startGuarded(this, _turnOff());
}

QCoro::Task<void> TwoStepPanelModel::_turnOff() {
    QQuickItem* item = context();
    if (_saving || !item)
        co_return;
    // The saving flag is not raised while the question is open. _save tests it again after the
    // answer, so a save begun meanwhile makes this one return without sending.
    const QPointer<TwoStepPanelModel> self(this);
    ConfirmOptions options;
    options.no = word(QStringLiteral("offNo"));
    options.danger = true;
    options.yesKey = QStringLiteral("stepup-turn-off-yes");
    QCoro::Task<bool> asking =
        askConfirm(item, word(QStringLiteral("offBody")), word(QStringLiteral("offTitle")),
                   word(QStringLiteral("offYes")), options);
    const bool yes = co_await std::move(asking);
    if (!self || !yes)
        co_return;
    StepUpUpdate update;
    update.enabled = false;
    self->saveUpdate(update, self->word(QStringLiteral("offDone")));
}

void TwoStepPanelModel::totpPressed() {
    const QString action = totpAction();
    if (_saving || action.isEmpty())
        return;
    // Set-up needs a dialog before anything can be saved; add and remove are a single update.
    if (action == u"setup") {
        platform::startGuarded(this, _setUpAuthenticator());
        return;
    }
    StepUpUpdate update;
    // Gives true for add and false for remove, the only two actions left here.
    update.totp = action == u"add";
    saveUpdate(update, std::nullopt);
}

QCoro::Task<void> TwoStepPanelModel::_setUpAuthenticator() {
    const QPointer<CloudSession> cloud = session();
    QQuickItem* item = context();
    if (_saving || !cloud || !item)
        co_return;
    const QPointer<TwoStepPanelModel> self(this);
    QCoro::Task<bool> showing = showTotpSetupDialog(item, cloud->api());
    const bool enabled = co_await std::move(showing);
    if (!self || !enabled)
        co_return;
    // The dialog reports only that the app was enabled. This second request switches the method on
    // in the settings, and its answer is what refreshes the panel.
    StepUpUpdate update;
    update.totp = true;
    self->saveUpdate(update, self->word(QStringLiteral("totpDone")));
}

void TwoStepPanelModel::removePhone() {
    if (_saving || !smsConfirmed())
        return;
    StepUpUpdate update;
    update.sms = false;
    saveUpdate(update, std::nullopt);
}

void TwoStepPanelModel::setArea(const QString& key, bool on) {
    // The locked area and keys outside the catalogue are ignored, as is any press before the
    // settings are known.
    if (_saving || !_settings || key == panelAlwaysOn || !stepup_texts::stepUpAreaCatalogue().contains(key))
        return;
    StepUpUpdate update;
    // The update carries the whole list of areas and not just the difference, so it starts from
    // the last stored list.
    update.areas = areasAfter(_settings->areas, key, on);
    saveUpdate(update, std::nullopt);
}

void TwoStepPanelModel::sendPhoneCode() {
    platform::startGuarded(this, _sendPhoneCode());
}

// Asks for a code by text message. The request brings back no settings, so it cannot go through
// _save and handles the saving flag itself, which keeps it from overlapping a save.
QCoro::Task<void> TwoStepPanelModel::_sendPhoneCode() {
    const QPointer<CloudSession> cloud = session();
    if (_saving || !cloud)
        co_return;
    // Checked before the saving flag goes up, so this early return leaves nothing to undo.
    if (_phone.text().trimmed().isEmpty()) {
        snack(word(QStringLiteral("phoneEmpty")));
        co_return;
    }
    const QString country = cloud->workspace() ? cloud->workspace()->country : QStringLiteral("GB");
    const QString number = toInternationalPhone(_phone.text(), country);
    _saving = true;
    emit changed();
    const QPointer<TwoStepPanelModel> self(this);
    const QPointer<QQuickItem> item = context();
    // A coroutine lambda's captures live in the lambda object and not in the coroutine's frame.
    // Keeping it in a named local holds cloud and number valid until the wait below is over. It
    // returns true so that success can be told from an empty result.
    auto sending = [cloud, number]() -> QCoro::Task<bool> {
        auto start = startSmsStepUp(cloud->api(), number);
        co_await std::move(start);
        co_return true;
    };
    QCoro::Task<std::optional<bool>> running =
        platform::runShowingError<bool>(sending(), [item](const QString& text) {
            if (item)
                harlune::ui::showSnack(item, text);
        });
    const std::optional<bool> sent = co_await std::move(running);
    if (!self)
        co_return;
    self->_saving = false;
    if (sent) {
        self->_codeSent = true;
        self->snack(self->word(QStringLiteral("texted")));
    }
    emit self->changed();
    emit self->settled();
}

void TwoStepPanelModel::confirmPhone() {
    platform::startGuarded(this, _confirmPhone());
}

QCoro::Task<void> TwoStepPanelModel::_confirmPhone() {
    const QPointer<CloudSession> cloud = session();
    if (_saving || !cloud)
        co_return;
    // The code is copied now, so later edits to the input do not alter the request.
    const QString code = _code->code();
    std::function<QCoro::Task<StepUpSettings>()> action = [cloud, code]() {
        return verifySmsStepUp(cloud->api(), code);
    };
    const QPointer<TwoStepPanelModel> self(this);
    QCoro::Task<bool> saving = _save(std::move(action), word(QStringLiteral("phoneDone")));
    const bool done = co_await std::move(saving);
    // After a failure the number, the code and the code-sent state all stay, so the user can
    // correct the code without asking for a new message.
    if (!self || !done)
        co_return;
    self->_codeSent = false;
    self->_phone.setText(QString());
    self->_code->clear();
    // _save emitted changed before these fields were reset, so the views need another signal to
    // see them.
    emit self->changed();
}

} // namespace brenvik

#include "moc_two_step_panel.cpp"
