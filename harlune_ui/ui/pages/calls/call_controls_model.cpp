/*
 * Binds the controls of one call to the app model and its call monitor. setModel and setRoom
 * choose the call, and redraw collects its state, has callControlsFor turn it into items and
 * announces the result. Signals from the monitor and the model lead back to redraw. press goes the
 * other way and turns an action name into a monitor task or a model call, reporting failures as a
 * toast.
 */
#include "harlune_ui/ui/pages/calls/call_controls_model.h"

#include "harlune_ui/state/app_model.h"
#include "harlune_ui/state/call_monitor.h"
#include "harlune_ui/ui/pages/calls/call_controls_logic.h"
#include "harlune_ui/ui/pages/calls/live_calls_logic.h"
#include "harlune_ui/ui/shared/shown_text.h"
#include "platform/async/start_guarded.h"

#include <QLoggingCategory>

#include <stdexcept>

namespace harlune::ui {

namespace {

Q_LOGGING_CATEGORY(controlsLog, "harlune.ui.calls.controls")

} // namespace

QObject* CallControlsModel::model() const {
    return _model.data();
}

void CallControlsModel::setModel(QObject* model) {
    // An object of another type casts to null and therefore clears the model.
    AppModel* app = qobject_cast<AppModel*>(model);
    if (app == _model)
        return;
    // Both old connections must go before the pointers change, or the previous model and monitor
    // would keep triggering redraws here.
    disconnect(_modelWatch);
    disconnect(_monitorWatch);
    _model = app;
    _monitor = nullptr;
    if (_model) {
        try {
            // If this throws, _monitor stays null and the controls are drawn from the default
            // state with mode off.
            _monitor = &_model->callMonitor();
            _monitorWatch = connect(_monitor, &CallMonitor::changed, this, &CallControlsModel::redraw);
        } catch (const std::exception& error) {
            qCWarning(controlsLog) << "no call monitor:" << error.what();
        }
        // Only whether the call rings here or someone speaks as its caller is taken from the model.
        _modelWatch = connect(_model, &AppModel::changed, this, [this] {
            // Compared with the values the last redraw stored, so other model changes, such as a
            // new owner name, wait for the next redraw.
            const bool ringing = _model->ringing().count(_room) > 0;
            const bool asCaller = _model->callerAs().count(_room) > 0;
            if (ringing != _ringing || asCaller != _asCaller)
                redraw();
        });
    }
    // The items are rebuilt before the signal goes out, so its receivers find those of the new
    // model.
    redraw();
    emit modelChanged();
}

void CallControlsModel::setRoom(const QString& room) {
    if (room == _room)
        return;
    _room = room;
    redraw();
    emit roomChanged();
}

void CallControlsModel::redraw() {
    try {
        ControlsState state;
        if (_model) {
            _ringing = _model->ringing().count(_room) > 0;
            _asCaller = _model->callerAs().count(_room) > 0;
            // The name ends up inside a status sentence, so it is cleaned for display first.
            state.ownerName = shownText(_model->ownerName(), 60);
        }
        state.ringing = _ringing;
        state.asCaller = _asCaller;
        state.test = isVoiceTest(_room);
        if (_monitor) {
            state.mode = _monitor->modeFor(_room);
            state.switching = _monitor->isSwitching(_room);
            state.muted = _monitor->isMutedFor(_room);
            state.level = _monitor->levelFor(_room);
            state.speaker = _monitor->speakerFor(_room);
            state.notice = _monitor->noticeFor(_room);
        }
        // Both lists are built locally and stored only once complete; an exception on the way
        // leaves the previous controls in place and emits nothing.
        QVariantList items;
        for (const ControlItem& item : callControlsFor(state))
            items << item.toMap();
        QVariantList lit;
        for (int bar = 0; bar < kLevelBars; ++bar)
            lit << levelBarLit(state.level, bar);
        _items = items;
        _lit = lit;
        _muted = state.muted;
        emit changed();
    } catch (const std::exception& error) {
        qCWarning(controlsLog) << "the call controls could not be drawn:" << error.what();
    }
}

double CallControlsModel::barHeight(int bar) {
    return levelBarHeight(bar);
}

void CallControlsModel::press(const QString& action) {
    try {
        if (!_model)
            return;
        // Releasing the call goes to the model directly, so it works without a monitor, unlike the
        // actions below.
        if (action == QLatin1String("releaseCall")) {
            _model->releaseCall(_room);
            return;
        }
        if (!_monitor)
            return;
        CallMonitor& monitor = *_monitor;
        // The lambda is no coroutine; it only returns the task the monitor made. With a co_await
        // in it, its captured references would dangle once press returns.
        QCoro::Task<void> task = [&]() -> QCoro::Task<void> {
            if (action == QLatin1String("answer") || action == QLatin1String("takeOver"))
                return monitor.takeOver(_room);
            if (action == QLatin1String("listen"))
                return monitor.listen(_room);
            if (action == QLatin1String("stopListening"))
                return monitor.stopListening(_room);
            if (action == QLatin1String("toggleMute"))
                return monitor.toggleMute(_room);
            if (action == QLatin1String("handBack"))
                return monitor.handBack(_room);
            if (action == QLatin1String("end"))
                return monitor.stop(_room);
            if (action == QLatin1String("speakAsCaller"))
                return monitor.speakAsCaller(_room, false);
            // The second argument tells the directions apart: false starts speaking as the caller,
            // true hands back.
            if (action == QLatin1String("callerBack"))
                return monitor.speakAsCaller(_room, true);
            // Thrown before any task starts, so it ends in the catch below and not in the
            // callback.
            throw std::invalid_argument("unknown call control: " + action.toStdString());
        }();
        // The task may fail long after press has returned. The guarded pointer keeps the toast
        // with the model that was set at the press and drops it if that model is gone.
        QPointer<AppModel> model = _model;
        platform::startGuarded(this, std::move(task), [model](const QString& message) {
            qCWarning(controlsLog) << "a call control failed:" << message;
            if (model)
                model->toast(message);
        });
    } catch (const std::exception& error) {
        qCWarning(controlsLog) << "a call control failed:" << error.what();
        if (_model)
            _model->toast(QString::fromUtf8(error.what()));
    }
}

} // namespace harlune::ui

#include "moc_call_controls_model.cpp"
