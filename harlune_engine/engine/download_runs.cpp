/*
 * Runs the model and speech transfers from claim to outcome. Each run claims its key in a progress
 * map, hands the transfer to a fetch coroutine with a callback for that key, and has failureOf
 * turn whatever the fetch throws into a sentence for endShown. The fetch coroutines report their
 * own success and put the finished model or voice in use. Owner and services can go away during a
 * wait, so `this` is checked through a QPointer before members are used again.
 */
#include "harlune_core/services/builtin_llm/builtin_engine.h"
#include "harlune_core/services/builtin_llm/builtin_model.h"
#include "harlune_core/services/ollama/ollama.h"
#include "harlune_core/services/speech/speech.h"
#include "harlune_engine/engine/downloads.h"
#include "harlune_engine/engine/gguf_link.h"
#include "platform/async/start_guarded.h"
#include "platform/core/user_error.h"

#include <QPointer>

#include <algorithm>

namespace harlune {

// `shown` is a pointer to member, so one body serves both progress maps. A true result leaves the
// key claimed until endShown or the fetch removes it; until then every further start under that
// key is refused.
template <typename Progress>
bool Downloads::beginShown(Shown<Progress> shown, const QString& key, Progress start) {
    // Checked and taken before any wait, so a double click never starts a second transfer.
    if ((this->*shown).contains(key))
        return false;
    (this->*shown).insert(key, start);
    notifyListeners();
    return true;
}

template <typename Progress>
Downloads::ShowFn<Progress> Downloads::showerFor(Shown<Progress> shown, const QString& key) {
    // The callback may outlive both the download and the object. The QPointer covers the second
    // case; the key test covers the first, since `[key] = value` would insert a finished download
    // again and block its next start.
    return [self = QPointer<Downloads>(this), shown, key](Progress value) {
        if (!self || !((*self).*shown).contains(key))
            return;
        ((*self).*shown)[key] = value;
        self->notifyListeners();
    };
}

template <typename Progress>
void Downloads::endShown(Shown<Progress> shown, const QString& key, const QString& failurePrefix,
                         const std::optional<QString>& failure) {
    // Runs on success too, with no failure to tell. Removing a key that fetchBuiltin has already
    // taken out does nothing, but listeners still have to hear that the download is over.
    if (failure)
        toast(failurePrefix + *failure);
    (this->*shown).remove(key);
    notifyListeners();
}

QCoro::Task<void> Downloads::downloadCatalogueModel(BuiltinModel entry) {
    const QUrl url = onDownloadBase(entry.downloadUrl(), _deps.downloadBase);
    co_await downloadBuiltinModel(QStringLiteral("builtin:") + entry.id, url, entry.file, entry.id,
                                  entry.name);
}

QCoro::Task<void> Downloads::downloadGgufLink(QString link) {
    const std::optional<QUrl> url = parseGgufLink(link);
    // The parse also refuses a file name that would not stay a plain name in the models folder.
    const std::optional<QString> file = url ? lastSegmentFileName(*url) : std::nullopt;
    // A file name exists only when the link parsed, so this one test also covers the `*url` below.
    if (!file) {
        toast(QStringLiteral("Paste a Hugging Face link to a .gguf file."));
        co_return;
    }
    // Without a catalogue entry the file name serves as key, file, id and display name: a link
    // ending in "/m.gguf" runs under "builtin:m.gguf" and is put in use as "m.gguf".
    co_await downloadBuiltinModel(QStringLiteral("builtin:") + *file, *url, *file, *file, *file);
}

QCoro::Task<void> Downloads::downloadBuiltinModel(QString key, QUrl url, QString file, QString id,
                                                  QString name) {
    // A catalogue entry and a pasted link to its file have different keys but one partial file, which two
    // transfers at once would corrupt.
    if (_filesInFlight.contains(file) ||
        !beginShown<std::optional<double>>(&Downloads::_pulls, key, std::nullopt))
        co_return;
    // Taken only after both refusals, so a refused start never touches the mark of the transfer
    // that holds the file.
    _filesInFlight.insert(file);
    QPointer<Downloads> self(this);
    // A QCoro task starts at once, so the fetch runs up to its first wait here. What it throws is
    // kept in the task and comes out when failureOf awaits it, which lets the cleanup below run
    // after a failure as well.
    QCoro::Task<void> work = fetchBuiltin(key, url, file, id, name, showerFor(&Downloads::_pulls, key));
    const std::optional<QString> failure = co_await failureOf(std::move(work));
    if (!self)
        co_return;
    // Released only after the whole fetch, including putting the model in use. The fetch drops the
    // key earlier, so in between it is this mark that still refuses a second start.
    _filesInFlight.remove(file);
    endShown(&Downloads::_pulls, key, QStringLiteral("Download of %1 failed: ").arg(name), failure);
}

QCoro::Task<void> Downloads::fetchBuiltin(QString key, QUrl url, QString file, QString id, QString name,
                                          ShowFn<std::optional<double>> show) {
    BuiltinEngine* engine = _deps.builtin ? _deps.builtin() : nullptr;
    if (!engine)
        throw platform::UserError(QStringLiteral("The built-in engine isn't ready yet."));
    QPointer<Downloads> self(this);
    // Named: GCC 12 ends a temporary passed to a coroutine inside co_await too early.
    BuiltinEngine::ProgressFn onProgress = [show](double fraction) { show(fraction); };
    // A catalogue model, also by a pasted link to its file: its known size tells a whole file from a cut one.
    const BuiltinModel* entry = BuiltinModel::byId(id);
    const std::optional<qint64> size = entry ? std::optional<qint64>(entry->sizeBytes) : std::nullopt;
    co_await engine->download(url, file, onProgress, nullptr, size);
    if (!self)
        co_return;
    co_await log(QStringLiteral("Downloaded %1 for the built-in engine").arg(name));
    if (!self)
        co_return;
    // The key goes before the model is put in use, so a late progress value is dropped by the
    // callback. No notification is sent here; endShown sends it.
    _pulls.remove(key);
    if (_deps.setBuiltinModel)
        co_await _deps.setBuiltinModel(id);
    if (self)
        toast(name + QStringLiteral(" downloaded and in use."));
}

// The key is the bare model name, in the same map as the "builtin:" keys, whose prefix keeps the
// two kinds apart.
QCoro::Task<void> Downloads::pullOllamaModel(QString name, bool select) {
    if (!beginShown<std::optional<double>>(&Downloads::_pulls, name, std::nullopt))
        co_return;
    QPointer<Downloads> self(this);
    QCoro::Task<void> work = fetchOllama(name, select, showerFor(&Downloads::_pulls, name));
    const std::optional<QString> failure = co_await failureOf(std::move(work));
    if (!self)
        co_return;
    endShown(&Downloads::_pulls, name, QStringLiteral("Download of %1 failed: ").arg(name), failure);
    // Whatever happened, the installed models may have changed.
    if (!_deps.refreshEngine)
        co_return;
    // On success this is a second refresh after the one in fetchOllama. A failure there counts as
    // a failed download and reaches the owner; here the outcome has already been told, so a
    // failure goes only to the activity log.
    QCoro::Task<void> refresh = _deps.refreshEngine();
    const std::optional<QString> refreshFailure = co_await failureOf(std::move(refresh));
    if (self && refreshFailure)
        co_await log(QStringLiteral("Refreshing the AI setup failed: ") + *refreshFailure);
}

QCoro::Task<void> Downloads::fetchOllama(QString name, bool select, ShowFn<std::optional<double>> show) {
    Ollama* ollama = _deps.ollama ? _deps.ollama() : nullptr;
    if (!ollama)
        throw platform::UserError(QStringLiteral("Ollama isn't ready yet."));
    QPointer<Downloads> self(this);
    Ollama::PullFn onProgress = [self, show](const PullProgress& progress) {
        // Stops reading once the engine is gone.
        if (!self)
            return false;
        // No total yet means no fraction, which also avoids dividing by zero. The casts keep the
        // division from being a whole-number one: 50 of 200 gives 0.25, and 210 of 200 is capped
        // at 1.0.
        show(progress.total < 1
                 ? std::nullopt
                 : std::optional<double>(std::min(1.0, double(progress.completed) / double(progress.total))));
        return true;
    };
    co_await ollama->pull(name, onProgress);
    if (!self)
        co_return;
    co_await log(QStringLiteral("Downloaded model ") + name);
    // Tested again because writing the log line was another wait. The choice is made before the
    // refresh, so the refresh runs with the new model already selected.
    if (self && select && _deps.setLlmModel)
        co_await _deps.setLlmModel(name, true);
    if (self && _deps.refreshEngine)
        co_await _deps.refreshEngine();
    if (self)
        toast(select ? name + QStringLiteral(" downloaded and selected.")
                     : name + QStringLiteral(" downloaded."));
}

QCoro::Task<void> Downloads::downloadSpeechModel(SpeechEntry entry, bool voice) {
    const QString id = entry.id;
    // Voices and hearing models share this map under their ids. Its values are plain doubles, so a
    // download shows 0 from the start rather than an unknown size.
    if (!beginShown<double>(&Downloads::_speechDownloads, id, 0.0))
        co_return;
    QPointer<Downloads> self(this);
    QCoro::Task<void> work = fetchSpeech(entry, voice, showerFor(&Downloads::_speechDownloads, id));
    const std::optional<QString> failure = co_await failureOf(std::move(work));
    if (self)
        endShown(&Downloads::_speechDownloads, id, QStringLiteral("Download failed: "), failure);
}

QCoro::Task<void> Downloads::fetchSpeech(SpeechEntry entry, bool voice, ShowFn<double> show) {
    Speech* speech = _deps.speech ? _deps.speech() : nullptr;
    if (!speech)
        throw platform::UserError(QStringLiteral("Speech isn't ready yet."));
    // Changes only this coroutine's copy of the entry. The URL goes back to text fully encoded, so
    // escaped characters in the path stay escaped.
    entry.url = onDownloadBase(QUrl(entry.url), _deps.downloadBase).toString(QUrl::FullyEncoded);
    QPointer<Downloads> self(this);
    co_await speech->download(entry, voice, show);
    if (!self)
        co_return;
    // Reached only after the transfer ended without a throw. storeChoice itself throws when the
    // settings are not open or the write fails; that skips the log line and the "is ready"
    // message, and downloadSpeechModel reports it as a failed download.
    storeChoice(voice ? kTtsVoiceKey : kSttModelKey, entry.id);
    const QString kind = voice ? QStringLiteral("voice") : QStringLiteral("hearing model");
    co_await log(QStringLiteral("Downloaded %1 %2").arg(kind, entry.name));
    if (self)
        toast(entry.name + QStringLiteral(" is ready."));
}

} // namespace harlune
