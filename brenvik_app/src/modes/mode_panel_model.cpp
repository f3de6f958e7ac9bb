/*
 * Feeds the settings panel its texts and mode tiles and runs a switch in two steps: first the
 * question, then the controller's setMode. Texts and tiles are computed on each read from the
 * controller and the wording, so one changed signal refreshes them all, whether the panel's own
 * inputs or the controller's mode changed.
 */
#include "brenvik_app/src/modes/mode_panel_model.h"

#include "brenvik_app/src/views/dialogs.h"
#include "platform/async/start_guarded.h"

#include <QLoggingCategory>
#include <QVariantMap>

Q_DECLARE_LOGGING_CATEGORY(lcModes)

namespace brenvik {

ModePanelModel::ModePanelModel(QObject* parent)
    : QObject(parent) {}

void ModePanelModel::setController(ModeController* controller) {
    if (_controller == controller)
        return;
    // Without this, a replaced controller that is still alive would go on triggering refreshes
    // here.
    QObject::disconnect(_watch);
    _controller = controller;
    if (controller)
        _watch = connect(controller, &ModeController::changed, this, &ModePanelModel::changed);
    emit changed();
}

void ModePanelModel::setWording(const QString& wording) {
    if (_wording == wording)
        return;
    _wording = wording;
    emit changed();
}

void ModePanelModel::setView(QQuickItem* view) {
    if (_view == view)
        return;
    _view = view;
    emit changed();
}

ModePanelTexts ModePanelModel::texts() const {
    // No controller counts as a single mode, which matches the empty tile list below.
    return modePanelTexts(modeWording(), _controller && _controller->modes().size() >= 2);
}

QVariantList ModePanelModel::tiles() const {
    QVariantList tiles;
    if (!_controller || _controller->modes().size() < 2)
        return tiles;
    // While no mode is chosen, the controller's empty optional equals none of these, so no tile is
    // marked current.
    for (const AppMode mode : _controller->modes()) {
        tiles.append(QVariantMap{
            {QStringLiteral("name"), modeName(mode)},
            {QStringLiteral("label"), modeLabel(mode, modeWording())},
            {QStringLiteral("description"), modeDescription(mode, modeWording())},
            {QStringLiteral("icon"), iconName(mode)},
            {QStringLiteral("current"), _controller->mode() == mode},
        });
    }
    return tiles;
}

ModeConfirmation ModePanelModel::confirmationFor(AppMode target) const {
    return modeConfirmation(target, _controller ? _controller->mode() : std::nullopt, modeWording());
}

QCoro::Task<void> ModePanelModel::switchTo(AppMode target) {
    QPointer<ModePanelModel> self(this);
    // The question is fixed before the dialog opens. Asking for the mode already in use still
    // shows it; setMode then does nothing.
    const ModeConfirmation asked = confirmationFor(target);
    ConfirmOptions options;
    options.no = asked.cancel;
    options.yesKey = QStringLiteral("mode-switch-yes");
    auto asking = askConfirm(_view, asked.text, asked.title, asked.confirm, options);
    const bool confirmed = co_await std::move(asking);
    // The dialog can outlive the panel, so self is tested before the member _controller is read.
    if (!confirmed || !self || !_controller)
        co_return;
    QPointer<ModeController> controller = _controller;
    auto switching = controller->setMode(target);
    co_await std::move(switching);
}

void ModePanelModel::askSwitch(const QString& name) {
    try {
        const std::optional<AppMode> target = modeNamed(name);
        // Stops an unknown name before the dialog, since there is no mode to ask about.
        if (!target)
            return;
        platform::startGuarded(this, switchTo(*target), [](const QString& message) {
            qCWarning(lcModes) << "Switching the app mode failed:" << message;
        });
    } catch (const std::exception& error) {
        qCWarning(lcModes) << "Switching the app mode failed:" << error.what();
    }
}

void ModePanelModel::orderFood() {
    if (_controller)
        _controller->openCustomerSite();
}

} // namespace brenvik

#include "moc_mode_panel_model.cpp"
