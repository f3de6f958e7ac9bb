#include "brenvik_app/src/cloud/settings/voice/assistant_name_field.h"

#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/settings/voice/greeting_rename.h"
#include "brenvik_app/src/cloud/settings/voice/voice_words.h"
#include "brenvik_environment/api_exception.h"
#include "brenvik_remote_ui/model/remote_model.h"
#include "harlune_ui/state/app_model.h"
#include "harlune_ui/state/data_api.h"
#include "platform/async/start_guarded.h"
#include "platform/json/json_fields.h"

#include <QLoggingCategory>

namespace brenvik {

namespace {

Q_LOGGING_CATEGORY(lcAssistantName, "brenvik.settings.voice")

// The only two conditions the field sends: both fixed texts, the id travelling as a bound value.
const QString kIncomingAgents = QStringLiteral("handles = 'incoming'");
const QString kAgentById = QStringLiteral("id = ?");
const QString kAgents = QStringLiteral("agents");

} // namespace

AssistantNameFieldState::AssistantNameFieldState(QObject* parent)
    : SessionView(parent) {}

void AssistantNameFieldState::useModel(harlune::ui::AppModel* model) {
    _model = model;
    loadOnce();
}

harlune::ui::AppModel* AssistantNameFieldState::engineModel() const {
    if (_model)
        return _model;
    const CloudSession* on = session();
    return on ? on->model() : nullptr;
}

void AssistantNameFieldState::setVoiceName(const QString& name) {
    if (_voiceName == name)
        return;
    _voiceName = name;
    emit changed();
}

void AssistantNameFieldState::setText(const QString& text) {
    if (_text == text)
        return;
    _text = text;
    emit changed();
}

bool AssistantNameFieldState::voiceButtonShown() const {
    const QString voice = _voiceName.trimmed();
    return !voice.isEmpty() && voice.toLower() != _savedName.toLower();
}

QString AssistantNameFieldState::voiceButtonLabel() const {
    return voiceMessage(QStringLiteral("useVoiceName"), wording(),
                        voiceDisplayName(wording(), _voiceName.trimmed()), true);
}

QVariantMap AssistantNameFieldState::words() const {
    return voiceWords(wording());
}

void AssistantNameFieldState::sessionMoved() {
    loadOnce();
}

void AssistantNameFieldState::loadOnce() {
    if (_started || !engineModel())
        return;
    _started = true;
    platform::startGuarded(this, _load());
}

void AssistantNameFieldState::save() {
    platform::startGuarded(this, _save(_text));
}

void AssistantNameFieldState::useVoiceName() {
    platform::startGuarded(this, _save(_voiceName.trimmed()));
}

QCoro::Task<void> AssistantNameFieldState::_load() {
    harlune::ui::AppModel* model = engineModel();
    if (!model)
        co_return;
    const QPointer<AssistantNameFieldState> self(this);
    QList<Json> rows;
    try {
        QCoro::Task<QList<Json>> reading =
            model->db().all(kAgents, kIncomingAgents, std::nullopt, QStringLiteral("id"));
        rows = co_await std::move(reading);
    } catch (const std::exception& failure) {
        // Without the agent the field stays away; nothing is reported.
        qCInfo(lcAssistantName) << "The incoming agent could not be read:" << failure.what();
        co_return;
    }
    if (!self || rows.isEmpty())
        co_return;
    const Json& id = platform::fields::member(rows.first(), "id");
    if (!id.is_number_integer())
        co_return;
    _agentId = id.get<qint64>();
    _savedName = platform::fields::textForm(platform::fields::member(rows.first(), "name"));
    _text = _savedName;
    emit changed();
}

QCoro::Task<void> AssistantNameFieldState::_save(QString text) {
    const QString name = text.trimmed();
    if (!_agentId || name.isEmpty() || name.size() > kMaxNameLength) {
        _note = voiceWord(QStringLiteral("nameInvalid"), wording());
        emit changed();
        co_return;
    }
    harlune::ui::AppModel* model = engineModel();
    if (_saving || !model)
        co_return;
    _saving = true;
    emit changed();
    const QPointer<AssistantNameFieldState> self(this);
    const QPointer<harlune::ui::AppModel> engine(model);
    const qint64 agent = *_agentId;
    const QString old = _savedName.trimmed();
    std::optional<QString> failure;
    try {
        QCoro::Task<QList<Json>> reading =
            model->db().all(kAgents, kAgentById, QList<Json>{Json(agent)}, std::nullopt);
        const QList<Json> rows = co_await std::move(reading);
        const QString greeting =
            rows.isEmpty() ? QString()
                           : platform::fields::textForm(platform::fields::member(rows.first(), "greeting"));
        Json changes = Json{{"name", platform::toStdString(name)}};
        if (!old.isEmpty() && !greeting.isEmpty())
            changes["greeting"] = platform::toStdString(replaceWholeWord(greeting, old, name));
        if (!self || !engine)
            co_return;
        QCoro::Task<void> writing = engine->db().update(kAgents, agent, changes);
        co_await std::move(writing);
    } catch (const ApiException& refused) {
        failure = refused.message();
    } catch (const std::exception& broken) {
        qCInfo(lcAssistantName) << "The assistant's name was not saved:" << broken.what();
        failure = QString();
    }
    if (!self)
        co_return;
    if (failure) {
        _note = failure->isEmpty() ? voiceWord(QStringLiteral("nameFailed"), wording()) : *failure;
    } else {
        _savedName = name;
        _text = name;
        _note = voiceMessage(QStringLiteral("nameSaved"), wording(), name, true);
    }
    _saving = false;
    emit changed();
}

} // namespace brenvik

#include "moc_assistant_name_field.cpp"
