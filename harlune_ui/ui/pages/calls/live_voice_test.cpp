/*
 * Runs a voice test from the first lookup to the ringing or stopping of calls. runVoiceTest drives
 * the sequence: it loads the personas and agents, opens a dialog that works on a VoiceTestChoice,
 * and acts on the outcome recorded there. Model, context and choice are held by QPointer, and
 * whatever is used next is checked again after a co_await, because it may be destroyed while the
 * coroutine is suspended.
 */
#include "harlune_ui/ui/pages/calls/live_voice_test.h"

#include "harlune_ui/state/app_model.h"
#include "harlune_ui/ui/pages/calls/live_calls_logic.h"
#include "harlune_ui/ui/shared/overlay_dialog.h"
#include "platform/async/start_guarded.h"

#include <QLoggingCategory>
#include <QQuickItem>
#include <QUrl>

#include <stdexcept>

namespace harlune::ui {

namespace {

Q_LOGGING_CATEGORY(voiceTestLog, "harlune.ui.calls.voicetest")

} // namespace

VoiceTestChoice::VoiceTestChoice(AppModel* model, QList<Json> personas, QObject* parent)
    : QObject(parent)
    , _model(model)
    , _personas(std::move(personas)) {
    for (const Json& persona : _personas) {
        _items << QVariantMap{{QStringLiteral("value"), personaId(persona)},
                              {QStringLiteral("label"), personaLabel(persona)}};
    }
    // The first persona is preselected, so goal() has something to look up before the owner picks
    // anyone.
    if (!_personas.isEmpty())
        _selected = personaId(_personas.first());
    // canHangUp() is computed from the model's ports and not stored here, so the dialog learns of
    // a started or ended test call through this forwarded signal.
    if (_model)
        connect(_model, &AppModel::changed, this, &VoiceTestChoice::changed);
}

QString VoiceTestChoice::goal() const {
    for (const Json& persona : _personas) {
        if (personaId(persona) == _selected)
            return personaGoal(persona);
    }
    return {};
}

bool VoiceTestChoice::canHangUp() const {
    return _model && !_model->voiceTestPorts().isEmpty();
}

void VoiceTestChoice::choose(const QString& id) {
    for (const Json& persona : _personas) {
        if (personaId(persona) == id && !id.isEmpty()) {
            _selected = id;
            emit changed();
            return;
        }
    }
}

void VoiceTestChoice::finish(const QString& outcome) {
    // The first outcome wins. If finish("ring") was already called on the choice, the later call
    // in runVoiceTest with "cancel" leaves it at ring.
    if (_done)
        return;
    _done = true;
    // Any text other than "ring" and "hangUp" counts as cancel, so an unexpected answer starts and
    // stops nothing.
    _outcome = outcome == QLatin1String("ring")     ? Outcome::ring
               : outcome == QLatin1String("hangUp") ? Outcome::hangUp
                                                    : Outcome::cancel;
}

QCoro::Task<void> runVoiceTest(QPointer<QQuickItem> context, QPointer<AppModel> model) {
    if (!model)
        co_return;
    auto readingPersonas = model->voicePersonas();
    const QList<Json> personas = co_await std::move(readingPersonas);
    if (!model)
        co_return;
    auto readingAgents = model->voiceTestAgents();
    const QList<VoiceTestAgent> agents = co_await std::move(readingAgents);
    // The view may have been hidden or closed while the lists loaded. An empty agent list does not
    // stop the dialog; an empty persona list does, as there would be no caller to pick.
    if (!model || !context || !context->isVisible() || !context->window() || personas.isEmpty())
        co_return;
    // The choice lives no longer than the view it was asked from.
    QPointer<VoiceTestChoice> choice = new VoiceTestChoice(model, personas, context);
    auto showing =
        showOverlayDialog(context, QUrl(QStringLiteral("qrc:/Harlune/Ui/Calls/LiveVoiceTestDialog.qml")),
                          {{QStringLiteral("choice"), QVariant::fromValue<QObject*>(choice.data())}});
    const QVariant given = co_await std::move(showing);
    // The choice is a child of the context item, so it becomes null here when the view was
    // destroyed with the dialog open.
    if (!choice)
        co_return;
    // An empty answer: the dialog could not be shown, nothing rings.
    QString answer = QStringLiteral("cancel");
    if (given.isValid())
        answer = given.toString();
    choice->finish(answer);
    // Outcome and selection are copied out first, because the choice is given up for deletion
    // before they are used.
    const VoiceTestChoice::Outcome outcome = choice->outcome();
    const QString selected = choice->selected();
    choice->deleteLater();
    if (!model)
        co_return;
    if (outcome == VoiceTestChoice::Outcome::hangUp) {
        model->stopVoiceTests();
    } else if (outcome == VoiceTestChoice::Outcome::ring) {
        // The answerer follows the caller finally chosen, not the one first shown.
        const std::optional<qint64> answerer = answererFor(selected, personas, agents);
        Json persona = Json(platform::toStdString(selected));
        // The failure handler may run after this coroutine has ended, so it carries its own
        // guarded pointer and skips the toast once the model is gone.
        QPointer<AppModel> owner = model;
        platform::startGuarded(model, model->startVoiceTest(std::move(persona), answerer),
                               [owner](const QString& message) {
                                   qCWarning(voiceTestLog) << "the voice test call did not start:" << message;
                                   if (owner)
                                       owner->toast(message);
                               });
    }
}

} // namespace harlune::ui

#include "moc_live_voice_test.cpp"
