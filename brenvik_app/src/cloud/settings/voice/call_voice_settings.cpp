#include "brenvik_app/src/cloud/settings/voice/call_voice_settings.h"

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/settings/voice/voice_requests.h"
#include "brenvik_app/src/cloud/settings/voice/voice_words.h"
#include "brenvik_app/src/cloud/ui/account_words.h"
#include "brenvik_app/src/views/wordmark.h"
#include "brenvik_app/src/workspace.h"
#include "platform/async/start_guarded.h"
#include "platform/http/client_stream.h"
#include "platform/json/json_fields.h"

#include <QLoggingCategory>
#include <QPointer>

namespace brenvik {

namespace {

Q_LOGGING_CATEGORY(lcVoice, "brenvik.settings.voice")

const QStringList kTiers = {QStringLiteral("standard"), QStringLiteral("natural"), QStringLiteral("offline")};

QString textOf(const Json& object, const char* key) {
    return platform::fields::textForm(platform::fields::member(object, key));
}

Json memberOrNull(const Json& object, const char* key) {
    const Json& value = platform::fields::member(object, key);
    return value.is_discarded() ? Json() : value;
}

} // namespace

CallVoiceSettingsState::CallVoiceSettingsState(QObject* parent)
    : SessionView(parent) {}

CallVoiceSettingsState::~CallVoiceSettingsState() = default;

void CallVoiceSettingsState::usePlayerFactory(std::function<std::unique_ptr<AudioPlayer>()> factory) {
    _playerFactory = std::move(factory);
    _player.reset();
}

void CallVoiceSettingsState::setSummaryOnly(bool summaryOnly) {
    if (_summaryOnly == summaryOnly)
        return;
    _summaryOnly = summaryOnly;
    emit changed();
}

bool CallVoiceSettingsState::shown() const {
    if (!_summaryOnly || _error)
        return true;
    if (!_settings)
        return false;
    return !warnings().isEmpty() || !estimate().isEmpty();
}

QVariantMap CallVoiceSettingsState::words() const {
    return voiceWords(wording());
}

QStringList CallVoiceSettingsState::warnings() const {
    QStringList shownWarnings;
    if (!_settings)
        return shownWarnings;
    const Json& one = platform::fields::member(*_settings, "warning");
    if (!one.is_null())
        shownWarnings << voiceWarningText(wording(), platform::fields::textForm(one));
    const Json& more = platform::fields::member(*_settings, "warnings");
    if (more.is_array()) {
        for (const Json& item : more)
            shownWarnings << voiceWarningText(wording(), platform::fields::textForm(item));
    }
    return shownWarnings;
}

QString CallVoiceSettingsState::estimate() const {
    return _settings ? voiceEstimateLine(wording(), *_settings) : QString();
}

QStringList CallVoiceSettingsState::languageLabels() const {
    QStringList labels;
    for (const auto& entry : callLanguageLabels(wording()))
        labels << entry.second;
    return labels;
}

int CallVoiceSettingsState::languageIndex() const {
    if (!_settings)
        return -1;
    const Json& language = platform::fields::member(*_settings, "language");
    if (language.is_null())
        return -1;
    const QString code = platform::fields::textForm(language);
    const auto labels = callLanguageLabels(wording());
    for (qsizetype i = 0; i < labels.size(); ++i) {
        if (labels[i].first == code)
            return int(i);
    }
    return -1;
}

QStringList CallVoiceSettingsState::tierLabels() const {
    QStringList labels;
    for (const QString& tier : kTiers)
        labels << voiceWord(tier, wording());
    return labels;
}

int CallVoiceSettingsState::tierIndex() const {
    if (!_settings)
        return -1;
    const Json& tier = platform::fields::member(*_settings, "tier");
    return tier.is_null() ? -1 : int(kTiers.indexOf(platform::fields::textForm(tier)));
}

QStringList CallVoiceSettingsState::voiceLabels() const {
    if (!_voiceLabelsMade || _voiceLabelsWording != wording()) {
        _voiceLabels.clear();
        _voiceLabels.reserve(qsizetype(_voices.size()));
        for (const Json& voice : _voices)
            _voiceLabels << voiceLabel(wording(), voice);
        _voiceLabelsWording = wording();
        _voiceLabelsMade = true;
    }
    return _voiceLabels;
}

int CallVoiceSettingsState::voiceIndex() const {
    for (std::size_t i = 0; i < _voices.size(); ++i) {
        if (textOf(_voices[i], "id") == _chosen)
            return int(i);
    }
    return -1;
}

QString CallVoiceSettingsState::chosenVoiceName() const {
    for (const Json& voice : _voices) {
        if (textOf(voice, "id") == _chosen)
            return textOf(voice, "name");
    }
    return {};
}

QString CallVoiceSettingsState::_voicePath() const {
    const CloudSession* on = session();
    if (!on || !on->workspace())
        throw ApiException(0, QStringLiteral("client_error"),
                           transportMessage(QStringLiteral("client_error")));
    return tenantPath(on->workspace()->id, QStringLiteral("/voice"));
}

QString CallVoiceSettingsState::failureText(std::exception_ptr failure) const {
    try {
        std::rethrow_exception(failure);
    } catch (const ApiException& refused) {
        if (persianWording(wording()) && refused.code() == u"sample_unavailable")
            return voiceWord(QStringLiteral("sampleUnavailable"), wording());
        return refused.message();
    } catch (const std::exception& broken) {
        qCWarning(lcVoice) << "The call voice block failed:" << broken.what();
    } catch (...) {
        qCWarning(lcVoice) << "The call voice block failed.";
    }
    return genericFailureText(wording());
}

void CallVoiceSettingsState::sessionSet() {
    if (_started)
        return;
    _started = true;
    load();
}

void CallVoiceSettingsState::load() {
    platform::startGuarded(this, _load());
}

void CallVoiceSettingsState::save() {
    platform::startGuarded(this, _save());
}

void CallVoiceSettingsState::preview() {
    platform::startGuarded(this, _preview());
}

void CallVoiceSettingsState::playSample() {
    platform::startGuarded(this, playVoiceSample(_chosen));
}

void CallVoiceSettingsState::chooseLanguage(int index) {
    const auto labels = callLanguageLabels(wording());
    if (_busy || !_settings || index < 0 || index >= labels.size())
        return;
    (*_settings)["language"] = platform::toStdString(labels[index].first);
    _saved = false;
    emit changed();
}

void CallVoiceSettingsState::chooseTier(int index) {
    if (_busy || !_settings || index < 0 || index >= kTiers.size())
        return;
    (*_settings)["tier"] = platform::toStdString(kTiers[index]);
    (*_settings)["offline"] = kTiers[index] == u"offline";
    _saved = false;
    emit changed();
}

void CallVoiceSettingsState::chooseVoice(int index) {
    if (_busy || index < 0 || std::size_t(index) >= _voices.size())
        return;
    _chosen = textOf(_voices[std::size_t(index)], "id");
    _saved = false;
    emit changed();
}

void CallVoiceSettingsState::play(QByteArray bytes, QString type) {
    if (!_player)
        _player = _playerFactory ? _playerFactory() : makeSpeakerPlayer();
    if (_player)
        _player->play(std::move(bytes), std::move(type));
}

QCoro::Task<void> CallVoiceSettingsState::_load() {
    CloudSession* on = session();
    if (!on)
        co_return;
    const int run = ++_loadRun;
    _error.reset();
    emit changed();
    const QPointer<CallVoiceSettingsState> self(this);
    std::exception_ptr failure;
    Json settingsAnswer;
    Json catalogueAnswer;
    try {
        ControlApi& api = on->api();
        // Both go out before either is awaited.
        QCoro::Task<Json> settingsLoad = api.send(QByteArrayLiteral("GET"), _voicePath());
        QCoro::Task<Json> catalogueLoad =
            api.send(QByteArrayLiteral("GET"), QStringLiteral("/api/voice-catalog"));
        try {
            settingsAnswer = co_await std::move(settingsLoad);
        } catch (...) {
            failure = std::current_exception();
        }
        try {
            catalogueAnswer = co_await std::move(catalogueLoad);
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || run != _loadRun)
        co_return;
    if (!failure) {
        try {
            VoiceLoad loaded = applyVoiceLoad(settingsAnswer, catalogueAnswer);
            _settings = std::move(loaded.settings);
            _voices = std::move(loaded.voices);
            _chosen = loaded.chosen;
            _voiceLabelsMade = false;
        } catch (...) {
            // The settings came: they are kept even though the catalogue cannot be read.
            _settings = settingsAnswer;
            failure = std::current_exception();
        }
    }
    if (failure)
        _error = failureText(failure);
    emit changed();
}

QCoro::Task<void> CallVoiceSettingsState::_save() {
    CloudSession* on = session();
    if (_busy || !on || !_settings)
        co_return;
    _busy = true;
    _saved = false;
    emit changed();
    const QPointer<CallVoiceSettingsState> self(this);
    RequestOptions options;
    options.body = Json{{"tier", memberOrNull(*_settings, "tier")},
                        {"language", memberOrNull(*_settings, "language")},
                        {"offline", memberOrNull(*_settings, "offline")},
                        {"voice", platform::toStdString(_chosen)}};
    std::exception_ptr failure;
    Json answer;
    try {
        QCoro::Task<Json> saving = on->api().send(QByteArrayLiteral("PUT"), _voicePath(), options);
        answer = co_await std::move(saving);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        _error = failureText(failure);
    } else {
        _settings = answer;
        _saved = true;
        _error.reset();
    }
    _busy = false;
    emit changed();
}

QCoro::Task<void> CallVoiceSettingsState::_preview() {
    CloudSession* on = session();
    if (_busy || !on)
        co_return;
    _busy = true;
    emit changed();
    const QPointer<CallVoiceSettingsState> self(this);
    std::exception_ptr failure;
    QByteArray clip;
    try {
        QCoro::Task<std::unique_ptr<platform::http::ClientStream>> opening =
            on->api().streamEvents(QByteArrayLiteral("POST"), _voicePath() + QStringLiteral("/preview"));
        std::unique_ptr<platform::http::ClientStream> stream = co_await std::move(opening);
        QCoro::Task<QByteArray> reading = readVoiceClip(*stream, kVoiceClipByteLimit, false);
        clip = co_await std::move(reading);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure)
        _error = failureText(failure);
    else
        play(clip, QString());
    _busy = false;
    emit changed();
}

QCoro::Task<void> CallVoiceSettingsState::playVoiceSample(QString voiceId) {
    CloudSession* on = session();
    if (_busy || !on)
        co_return;
    _busy = true;
    emit changed();
    const QPointer<CallVoiceSettingsState> self(this);
    std::exception_ptr failure;
    QByteArray clip;
    try {
        const QString path =
            QStringLiteral("/api/voice-catalog/") + pathSegment(voiceId) + QStringLiteral("/sample");
        QCoro::Task<std::unique_ptr<platform::http::ClientStream>> opening =
            on->api().streamEvents(QByteArrayLiteral("GET"), path);
        std::unique_ptr<platform::http::ClientStream> stream = co_await std::move(opening);
        // Any other success is no sample either; its body is not read.
        if (stream->status() != 200)
            throwSampleUnavailable(stream->status());
        QCoro::Task<QByteArray> reading = readVoiceClip(*stream, kVoiceClipByteLimit, true);
        clip = co_await std::move(reading);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure)
        _error = failureText(failure);
    else
        play(clip, QStringLiteral("audio/wav"));
    _busy = false;
    emit changed();
}

} // namespace brenvik

#include "moc_call_voice_settings.cpp"
