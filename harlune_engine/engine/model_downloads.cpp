/*
 * Runs model downloads for two local engines, the built-in one and Ollama, and keeps their
 * progress in _pulls. A download goes through an outer coroutine that claims its key, awaits an
 * inner fetch, turns a failure into a toast, then clears the key and notifies listeners. The fetch
 * moves the data, updates the fraction from progress callbacks and puts the finished model to use.
 * The object may be destroyed while a coroutine is suspended, so a QPointer is checked before
 * members are touched again.
 */
#include "harlune_core/services/builtin_llm/builtin_engine.h"
#include "harlune_core/services/builtin_llm/builtin_model.h"
#include "harlune_core/services/ollama/ollama.h"
#include "harlune_engine/engine/downloads.h"
#include "harlune_engine/engine/gguf_link.h"
#include "platform/async/start_guarded.h"
#include "platform/core/user_error.h"

#include <QPointer>

#include <algorithm>

namespace harlune {

QCoro::Task<void> Downloads::downloadCatalogueModel(BuiltinModel entry) {
    const QUrl url = onDownloadBase(entry.downloadUrl(), _deps.downloadBase);
    // The "builtin:" prefix keeps these keys apart from Ollama pulls, which use the bare model
    // name in the same _pulls; an entry with the id "small" is tracked as "builtin:small".
    co_await downloadBuiltinModel(QStringLiteral("builtin:") + entry.id, url, entry.file, entry.id,
                                  entry.name);
}

QCoro::Task<void> Downloads::downloadGgufLink(QString link) {
    const std::optional<QUrl> url = parseGgufLink(link);
    // The parse also refuses a file name that would not stay a plain name in the models folder.
    const std::optional<QString> file = url ? lastSegmentFileName(*url) : std::nullopt;
    if (!file) {
        toast(QStringLiteral("Paste a Hugging Face link to a .gguf file."));
        co_return;
    }
    // A pasted link has no catalogue entry, so its file name serves as id and shown name too:
    // tiny.gguf is tracked as "builtin:tiny.gguf".
    co_await downloadBuiltinModel(QStringLiteral("builtin:") + *file, *url, *file, *file, *file);
}

QCoro::Task<void> Downloads::downloadBuiltinModel(QString key, QUrl url, QString file, QString id,
                                                  QString name) {
    // A second request for a running download returns without a message, and the first goes on.
    if (_pulls.contains(key))
        co_return;
    _pulls.insert(key, std::nullopt);
    notifyListeners();
    QPointer<Downloads> self(this);
    std::optional<QString> failure;
    try {
        co_await fetchBuiltin(key, url, file, id, name);
    } catch (...) {
        failure = platform::failureMessage(std::current_exception());
    }
    if (!self)
        co_return;
    if (failure)
        toast(QStringLiteral("Download of %1 failed: %2").arg(name, *failure));
    // After a success fetchBuiltin has already removed the key without telling listeners, so the
    // remove does nothing then, but the notify still matters.
    _pulls.remove(key);
    notifyListeners();
}

QCoro::Task<void> Downloads::fetchBuiltin(QString key, QUrl url, QString file, QString id, QString name) {
    BuiltinEngine* engine = _deps.builtin ? _deps.builtin() : nullptr;
    if (!engine)
        throw platform::UserError(QStringLiteral("The built-in engine isn't ready yet."));
    QPointer<Downloads> self(this);
    auto onProgress = [self, key](double fraction) {
        // A late callback must not bring back a cleared entry, which assigning through [] would
        // do.
        if (!self || !self->_pulls.contains(key))
            return;
        self->_pulls[key] = fraction;
        self->notifyListeners();
    };
    co_await engine->download(url, file, onProgress);
    if (!self)
        co_return;
    co_await log(QStringLiteral("Downloaded %1 for the built-in engine").arg(name));
    if (!self)
        co_return;
    _pulls.remove(key);
    if (_deps.setBuiltinModel)
        co_await _deps.setBuiltinModel(id);
    if (self)
        toast(name + QStringLiteral(" downloaded and in use."));
}

QCoro::Task<void> Downloads::pullOllamaModel(QString name, bool select) {
    if (_pulls.contains(name))
        co_return;
    _pulls.insert(name, std::nullopt);
    notifyListeners();
    QPointer<Downloads> self(this);
    std::optional<QString> failure;
    try {
        co_await fetchOllama(name, select);
    } catch (...) {
        failure = platform::failureMessage(std::current_exception());
    }
    if (!self)
        co_return;
    if (failure)
        toast(QStringLiteral("Download of %1 failed: %2").arg(name, *failure));
    _pulls.remove(name);
    notifyListeners();
    // Whatever happened, the installed models may have changed.
    std::optional<QString> refreshFailure;
    // A pull that throws skips the refresh in fetchOllama, so this one covers it. Its own failure
    // is carried out of the catch, where co_await is not allowed, and goes to the log.
    try {
        if (_deps.refreshEngine)
            co_await _deps.refreshEngine();
    } catch (...) {
        refreshFailure = platform::failureMessage(std::current_exception());
    }
    if (self && refreshFailure)
        co_await log(QStringLiteral("Refreshing the AI setup failed: ") + *refreshFailure);
}

QCoro::Task<void> Downloads::fetchOllama(QString name, bool select) {
    Ollama* ollama = _deps.ollama ? _deps.ollama() : nullptr;
    if (!ollama)
        throw platform::UserError(QStringLiteral("Ollama isn't ready yet."));
    QPointer<Downloads> self(this);
    auto onProgress = [self, name](const PullProgress& progress) {
        // Stops reading once the engine is gone.
        if (!self)
            return false;
        if (self->_pulls.contains(name)) {
            // Without a total there is nothing to divide by, so the entry has no fraction; 30 of
            // 120 gives 0.25, and 130 of 120 is capped at 1.0.
            self->_pulls[name] =
                progress.total < 1 ? std::nullopt
                                   : std::optional<double>(
                                         std::min(1.0, double(progress.completed) / double(progress.total)));
            self->notifyListeners();
        }
        return true;
    };
    co_await ollama->pull(name, onProgress);
    if (!self)
        co_return;
    co_await log(QStringLiteral("Downloaded model ") + name);
    if (self && select && _deps.setLlmModel)
        co_await _deps.setLlmModel(name, true);
    if (self && _deps.refreshEngine)
        co_await _deps.refreshEngine();
    if (self)
        toast(select ? name + QStringLiteral(" downloaded and selected.")
                     : name + QStringLiteral(" downloaded."));
}

} // namespace harlune
