/*
 * Lets QML show and change the call settings of an engine model handed in as a plain QObject. The
 * getters read that model at the moment they are asked, with fallbacks when there is none, and its
 * change signal is passed on as this object's own so that bindings ask again. The two setters go
 * through run(), which turns a change away while _busy is set, and then through running(), a
 * coroutine that awaits the model and turns an exception into the sentence in _error.
 */
#include "brenvik_app/src/cloud/business/calls/call_settings.h"

#include "brenvik_app/src/cloud/business/calls/call_texts.h"
#include "brenvik_app/src/cloud/business/engine/engine_fronts.h"
#include "brenvik_app/src/cloud/business/orders/order_words.h"
#include "brenvik_remote_ui/services/rpc_business_api.h"
#include "harlune_ui/state/app_model.h"

#include <QLoggingCategory>

#include <algorithm>
#include <exception>
#include <utility>

Q_DECLARE_LOGGING_CATEGORY(businessCallsLog)

namespace brenvik {

BusinessCallSettingsState::BusinessCallSettingsState(QObject* parent)
    : platform::Notifier(parent) {}

BusinessCallSettingsState::~BusinessCallSettingsState() = default;

// Null without an engine, after the engine was destroyed (the QPointer clears itself) and for an
// object of another class, so callers test the result.
harlune::ui::AppModel* BusinessCallSettingsState::model() const {
    return qobject_cast<harlune::ui::AppModel*>(_engine.data());
}

void BusinessCallSettingsState::setEngine(QObject* engine) {
    if (_engine == engine)
        return;
    // The former engine's signal is cut first; otherwise its changes would go on notifying here
    // after the switch.
    disconnect(_watch);
    _engine = engine;
    // The shown values follow the engine's state as it comes back.
    if (harlune::ui::AppModel* engineModel = model())
        _watch = connect(engineModel, &platform::Notifier::changed, this, [this] { notifyListeners(); });
    notifyListeners();
}

void BusinessCallSettingsState::setWording(const QString& wording) {
    if (_wording == wording)
        return;
    _wording = wording;
    notifyListeners();
}

bool BusinessCallSettingsState::recordCalls() const {
    const harlune::ui::AppModel* engineModel = model();
    return engineModel && engineModel->recordCalls();
}

int BusinessCallSettingsState::lines() const {
    const harlune::ui::AppModel* engineModel = model();
    return engineModel ? engineModel->lines() : 1;
}

int BusinessCallSettingsState::maxLines() const {
    const harlune::ui::AppModel* engineModel = model();
    const int most = engineModel ? engineModel->maxLines() : 10;
    // A model figure of 0 becomes 1 and 250 becomes 100, so choices() has at least one entry and a
    // bounded length.
    return std::clamp(most, 1, mostChoices);
}

QVariantList BusinessCallSettingsState::choices() const {
    QVariantList out;
    const int most = maxLines();
    out.reserve(most);
    for (int value = 1; value <= most; ++value)
        out.append(QVariantMap{{QStringLiteral("value"), value},
                               {QStringLiteral("label"), localDigits(_wording, QString::number(value))}});
    return out;
}

int BusinessCallSettingsState::shownChoice() const {
    const int current = lines();
    // Choices start at 1, so the index is one less than the value: 3 lines of at most 10 gives
    // index 2, 12 lines gives -1.
    return current >= 1 && current <= maxLines() ? current - 1 : -1;
}

QVariantMap BusinessCallSettingsState::words() const {
    QVariantMap out;
    // The keys must match the entries in call_texts.cpp letter for letter, curly quotes included,
    // or the Persian wording shows English.
    for (const char* english :
         {"Record calls", "Calls at the same time", "Call settings",
          "Recordings are kept with your business’s calls. Callers hear “This call may be recorded.” at the "
          "start.",
          "Your assistant handles calls in parallel, within your plan’s call limit."})
        out.insert(QString::fromUtf8(english), callsWord(_wording, QString::fromUtf8(english)));
    return out;
}

void BusinessCallSettingsState::setRecordCalls(bool on) {
    run([on](harlune::ui::AppModel& engineModel) { return engineModel.setRecordCalls(on); });
}

void BusinessCallSettingsState::setLines(int count) {
    // A count outside the choices is dropped without an error or a notification.
    if (count < 1 || count > maxLines())
        return;
    run([count](harlune::ui::AppModel& engineModel) { return engineModel.setLines(count); });
}

bool BusinessCallSettingsState::run(std::function<QCoro::Task<void>(harlune::ui::AppModel&)> action) {
    if (_busy)
        return false;
    // A QCoro task starts running at once, so _busy is already set when this returns from the call
    // to running().
    QCoro::connect(running(std::move(action)), this, [] {});
    return true;
}

QCoro::Task<void>
BusinessCallSettingsState::running(std::function<QCoro::Task<void>(harlune::ui::AppModel&)> action) {
    // The object may be destroyed while the change is awaited; this pointer then turns null. The
    // action is taken by value so that it lives as long as the coroutine.
    const QPointer<BusinessCallSettingsState> self(this);
    _busy = true;
    _error.clear();
    notifyListeners();
    QString failure;
    try {
        harlune::ui::AppModel* engineModel = model();
        // Thrown inside the try so that a missing engine ends in _error like a failed change.
        if (!engineModel)
            throw BusinessNotConnected();
        co_await action(*engineModel);
    } catch (...) {
        // Kept in a local because the object may be gone here; members are touched after the check
        // of self.
        failure = engineFailureText(std::current_exception());
    }
    if (!self)
        co_return;
    if (!failure.isEmpty()) {
        qCWarning(businessCallsLog) << "call setting not changed:" << failure;
        _error = failure;
    }
    _busy = false;
    notifyListeners();
}

} // namespace brenvik

#include "moc_call_settings.cpp"
