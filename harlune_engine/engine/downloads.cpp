#include "harlune_engine/engine/downloads.h"

#include "harlune_core/data/db.h"
#include "harlune_core/services/speech/speech.h"
#include "harlune_core/services/voice_engine/voice_engine.h"
#include "harlune_engine/engine/gguf_link.h"
#include "platform/async/start_guarded.h"
#include "platform/core/user_error.h"

#include <QLoggingCategory>
#include <QPointer>

namespace harlune {

namespace {

Q_LOGGING_CATEGORY(lcDownloads, "harlune.engine.downloads")

const QString kSttKey = QStringLiteral("stt.model");
const QString kTtsKey = QStringLiteral("tts.voice");

} // namespace

Downloads::Downloads(DownloadDeps deps, QObject* parent)
    : platform::Notifier(parent)
    , _deps(std::move(deps)) {
    if (_deps.downloadBase.isEmpty())
        _deps.downloadBase = huggingFaceBase();
}

void Downloads::restoreVoiceChoice(Db& db) {
    if (const std::optional<QString> stt = db.getSetting(kSttKey))
        _sttModel = *stt;
    if (const std::optional<QString> tts = db.getSetting(kTtsKey))
        _ttsVoice = *tts;
}

std::optional<QUrl> Downloads::parseGgufLink(const QString& link) const {
    return harlune::parseGgufLink(link, _deps.downloadBase);
}

void Downloads::toast(const QString& text) const {
    if (_deps.toast)
        _deps.toast(text);
}

QCoro::Task<void> Downloads::log(QString what) const {
    // The activity log is a record of what happened: failing to write it undoes nothing.
    std::optional<QString> failure;
    try {
        if (_deps.log)
            co_await _deps.log(what);
    } catch (...) {
        failure = platform::failureMessage(std::current_exception());
    }
    if (failure)
        qCWarning(lcDownloads) << "Could not write to the activity log:" << *failure;
}

void Downloads::storeChoice(const QString& key, const QString& id) {
    Db* db = _deps.db ? _deps.db() : nullptr;
    if (!db)
        throw platform::UserError(QStringLiteral("The settings aren't open yet."));
    // Stored first: a failed write leaves the choice in use as it was.
    db->setSetting(key, id);
    (key == kSttKey ? _sttModel : _ttsVoice) = id;
    notifyListeners();
}

void Downloads::setSttModel(QString id) {
    try {
        storeChoice(kSttKey, id);
    } catch (...) {
        toast(platform::failureMessage(std::current_exception()));
    }
}

void Downloads::setTtsVoice(QString id) {
    try {
        storeChoice(kTtsKey, id);
    } catch (...) {
        toast(platform::failureMessage(std::current_exception()));
    }
}

QCoro::Task<void> Downloads::downloadSpeechModel(SpeechEntry entry, bool voice) {
    if (_speechDownloads.contains(entry.id))
        co_return;
    const QString id = entry.id;
    _speechDownloads.insert(id, 0.0);
    notifyListeners();
    QPointer<Downloads> self(this);
    std::optional<QString> failure;
    try {
        co_await fetchSpeech(entry, voice);
    } catch (...) {
        failure = platform::failureMessage(std::current_exception());
    }
    if (!self)
        co_return;
    if (failure)
        toast(QStringLiteral("Download failed: ") + *failure);
    _speechDownloads.remove(id);
    notifyListeners();
}

QCoro::Task<void> Downloads::fetchSpeech(SpeechEntry entry, bool voice) {
    Speech* speech = _deps.speech ? _deps.speech() : nullptr;
    if (!speech)
        throw platform::UserError(QStringLiteral("Speech isn't ready yet."));
    entry.url = onDownloadBase(QUrl(entry.url), _deps.downloadBase).toString(QUrl::FullyEncoded);
    QPointer<Downloads> self(this);
    const QString id = entry.id;
    auto onProgress = [self, id](double fraction) {
        if (!self || !self->_speechDownloads.contains(id))
            return;
        self->_speechDownloads[id] = fraction;
        self->notifyListeners();
    };
    co_await speech->download(entry, voice, onProgress);
    if (!self)
        co_return;
    storeChoice(voice ? kTtsKey : kSttKey, id);
    const QString kind = voice ? QStringLiteral("voice") : QStringLiteral("hearing model");
    co_await log(QStringLiteral("Downloaded %1 %2").arg(kind, entry.name));
    if (self)
        toast(entry.name + QStringLiteral(" is ready."));
}

QCoro::Task<std::optional<QString>> Downloads::installVoiceEngine() {
    std::optional<QString> failure;
    try {
        co_await installFromAssets();
    } catch (...) {
        failure = platform::failureMessage(std::current_exception());
    }
    co_return failure;
}

QCoro::Task<void> Downloads::installFromAssets() {
    const QString companion =
        QStringLiteral("Live voice is installed on the main computer, not on this device.");
    if (!_deps.voiceEngine || !_deps.voiceEngine())
        throw platform::UserError(companion);
    if (!_deps.packageAssetText)
        throw platform::UserError(QStringLiteral("The voice agent's files are not available."));
    QPointer<Downloads> self(this);
    AgentFiles files;
    files.agentScript = co_await _deps.packageAssetText(QStringLiteral("assets/engine/harlune_voice.py"));
    files.offlineVoice = co_await _deps.packageAssetText(QStringLiteral("assets/engine/offline_voice.py"));
    files.requirements = co_await _deps.packageAssetText(QStringLiteral("assets/engine/requirements.txt"));
    files.policy = co_await _deps.packageAssetText(QStringLiteral("assets/engine/voice_policy.py"));
    // Looked up again: the host may have stopped while the assets were read.
    VoiceEngine* engine = self && _deps.voiceEngine ? _deps.voiceEngine() : nullptr;
    if (!engine)
        throw platform::UserError(companion);
    co_await engine->installEngine(std::move(files));
}

QCoro::Task<void> Downloads::sayWithVoice(QString text, QString voiceId) {
    Speech* speech = _deps.speech ? _deps.speech() : nullptr;
    if (!speech) {
        toast(QStringLiteral("Speech isn't ready yet."));
        co_return;
    }
    QPointer<Downloads> self(this);
    std::optional<QString> failure;
    try {
        co_await speech->say(text, voiceId, speech->voicePath(voiceId));
    } catch (...) {
        failure = platform::failureMessage(std::current_exception());
    }
    if (self && failure)
        toast(*failure);
}

} // namespace harlune
