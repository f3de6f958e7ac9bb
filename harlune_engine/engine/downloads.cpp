/*
 * Keeps the chosen hearing model and voice, installs the voice agent, speaks samples, and supplies
 * the helpers the download coroutines rely on. A choice passes through storeChoice to the
 * database, then to the member, then to the listeners. Errors travel as exceptions inside the
 * class; failureOf or a setter's catch turns them into sentences at its edge.
 */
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

} // namespace

Downloads::Downloads(DownloadDeps deps, QObject* parent)
    : platform::Notifier(parent)
    , _deps(std::move(deps)) {
    // Filled in once here, so link parsing and URL rewriting can rely on a base being set.
    if (_deps.downloadBase.isEmpty())
        _deps.downloadBase = huggingFaceBase();
}

// Each setting is taken on its own; a missing one leaves the built-in default. Listeners are not
// notified, so a page that read the choices earlier does not hear of the change.
void Downloads::restoreVoiceChoice(Db& db) {
    if (const std::optional<QString> stt = db.getSetting(kSttModelKey))
        _sttModel = *stt;
    if (const std::optional<QString> tts = db.getSetting(kTtsVoiceKey))
        _ttsVoice = *tts;
}

std::optional<QUrl> Downloads::parseGgufLink(const QString& link) const {
    // The namespace is needed: inside the class the plain name finds this member, which hides the
    // free function.
    return harlune::parseGgufLink(link, _deps.downloadBase);
}

void Downloads::toast(const QString& text) const {
    // Calling an empty std::function throws, so an unset hook is skipped.
    if (_deps.toast)
        _deps.toast(text);
}

QCoro::Task<void> Downloads::log(QString what) const {
    if (!_deps.log)
        co_return;
    // The activity log is a record of what happened: failing to write it undoes nothing.
    QCoro::Task<void> writing = _deps.log(what);
    // Nothing after this wait reads a member, so no QPointer is needed here.
    const std::optional<QString> failure = co_await failureOf(std::move(writing));
    if (failure)
        qCWarning(lcDownloads) << "Could not write to the activity log:" << *failure;
}

// Throws instead of telling the owner: the setters catch it, while fetchSpeech lets it end the
// download as failed. Any key other than kSttModelKey changes the voice, so pass only the two
// known keys.
void Downloads::storeChoice(const QString& key, const QString& id) {
    Db* db = _deps.db ? _deps.db() : nullptr;
    if (!db)
        throw platform::UserError(QStringLiteral("The settings aren't open yet."));
    // Stored first: a failed write leaves the choice in use as it was.
    db->setSetting(key, id);
    (key == kSttModelKey ? _sttModel : _ttsVoice) = id;
    notifyListeners();
}

void Downloads::setSttModel(QString id) {
    try {
        storeChoice(kSttModelKey, id);
    } catch (...) {
        toast(platform::failureMessage(std::current_exception()));
    }
}

void Downloads::setTtsVoice(QString id) {
    try {
        storeChoice(kTtsVoiceKey, id);
    } catch (...) {
        toast(platform::failureMessage(std::current_exception()));
    }
}

// Static, with the task moved into its own frame, so it can finish without the Downloads object.
// Callers must still check theirs after awaiting it.
QCoro::Task<std::optional<QString>> Downloads::failureOf(QCoro::Task<void> work) {
    std::optional<QString> failure;
    try {
        co_await std::move(work);
    } catch (...) {
        failure = platform::failureMessage(std::current_exception());
    }
    co_return failure;
}

QCoro::Task<std::optional<QString>> Downloads::installVoiceEngine() {
    QCoro::Task<void> work = installFromAssets();
    co_return co_await failureOf(std::move(work));
}

QCoro::Task<void> Downloads::installFromAssets() {
    const QString companion =
        QStringLiteral("Live voice is installed on the main computer, not on this device.");
    // An unset look-up and a look-up that gives null are treated alike, before any asset is read.
    if (!_deps.voiceEngine || !_deps.voiceEngine())
        throw platform::UserError(companion);
    if (!_deps.packageAssetText)
        throw platform::UserError(QStringLiteral("The voice agent's files are not available."));
    QPointer<Downloads> self(this);
    // Copied into the coroutine's frame, since `_deps` may be gone by the second read; `this` is
    // not used again until `self` has been checked.
    const auto load = _deps.packageAssetText;
    AgentFiles files;
    files.agentScript = co_await load(QStringLiteral("assets/engine/harlune_voice.py"));
    files.offlineVoice = co_await load(QStringLiteral("assets/engine/offline_voice.py"));
    files.requirements = co_await load(QStringLiteral("assets/engine/requirements.txt"));
    files.policy = co_await load(QStringLiteral("assets/engine/voice_policy.py"));
    // Looked up again: the host may have stopped while the assets were read.
    VoiceEngine* engine = self ? _deps.voiceEngine() : nullptr;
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
    // The path is worked out before the first wait, while `speech` has just been looked up.
    // Success is silent; only a failure gives a message.
    QCoro::Task<void> saying = speech->say(text, voiceId, speech->voicePath(voiceId));
    const std::optional<QString> failure = co_await failureOf(std::move(saying));
    if (self && failure)
        toast(*failure);
}

} // namespace harlune

#include "moc_downloads.cpp"
