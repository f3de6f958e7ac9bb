#pragma once

#include "harlune_model/models/speech_entry.h"
#include "platform/core/notifier.h"

#include <QCoroTask>
#include <QMap>
#include <QSet>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace harlune {

class BuiltinEngine;
class Db;
class Ollama;
class Speech;
class VoiceEngine;
struct BuiltinModel;

// What the downloads use of the engine. The services are looked up when a download starts, since the
// engine makes them during start-up and host start; a missing one fails that download with a sentence.
struct DownloadDeps {
    std::function<Db*()> db;
    std::function<BuiltinEngine*()> builtin;
    std::function<Ollama*()> ollama;
    std::function<Speech*()> speech;
    // Null on a companion device: the voice engine runs on the main computer.
    std::function<VoiceEngine*()> voiceEngine;

    // An activity-log line (with its breadcrumb).
    std::function<QCoro::Task<void>(QString what)> log;
    // A short message to the owner.
    std::function<void(QString text)> toast;
    // Makes a built-in engine model file the one in use.
    std::function<QCoro::Task<void>(QString model)> setBuiltinModel;
    // Chooses the Ollama model, by hand when `manual`.
    std::function<QCoro::Task<void>(QString model, bool manual)> setLlmModel;
    std::function<QCoro::Task<void>()> refreshEngine;
    // A text asset of the engine's own package.
    std::function<QCoro::Task<QString>(QString path)> packageAssetText;

    // Where Hugging Face files are fetched from.
    QUrl downloadBase;
};

// The owner's downloads of language models (built-in engine files and Ollama pulls), hearing models and
// voices, with live progress for the pages; each finished download becomes the one in use. One download
// per key runs at a time: starting it again while it runs does nothing. The download operations never
// fail to their caller: the outcome goes to the owner as a message and to the activity log.
class Downloads : public platform::Notifier {
    Q_OBJECT
public:
    static inline const QString kDefaultSttModel = QStringLiteral("ggml-base.en.bin");
    static inline const QString kDefaultTtsVoice = QStringLiteral("en_GB-alba-medium");
    static inline const QString kSttModelKey = QStringLiteral("stt.model");
    static inline const QString kTtsVoiceKey = QStringLiteral("tts.voice");

    explicit Downloads(DownloadDeps deps, QObject* parent = nullptr);

    // Model downloads under way: "builtin:" + catalogue id or file name, or the Ollama model name, to the
    // fraction done (nullopt while the size is not known yet).
    const QMap<QString, std::optional<double>>& pulls() const { return _pulls; }
    // Speech downloads under way: catalogue id to fraction done.
    const QMap<QString, double>& speechDownloads() const { return _speechDownloads; }
    const QString& sttModel() const { return _sttModel; }
    const QString& ttsVoice() const { return _ttsVoice; }
    const QUrl& downloadBase() const { return _deps.downloadBase; }

    // Takes the hearing model and voice in use from the stored settings, when they are there.
    void restoreVoiceChoice(Db& db);

    QCoro::Task<void> downloadCatalogueModel(BuiltinModel entry);
    // A Hugging Face link to a ".gguf" file the owner pasted.
    QCoro::Task<void> downloadGgufLink(QString link);
    std::optional<QUrl> parseGgufLink(const QString& link) const;
    // Downloads a model file for the built-in engine under `key` and puts it in use as `id`.
    QCoro::Task<void> downloadBuiltinModel(QString key, QUrl url, QString file, QString id, QString name);
    // Pulls an Ollama model; with `select` it becomes the model chosen by hand.
    QCoro::Task<void> pullOllamaModel(QString name, bool select = true);
    // A voice when `voice`, else a hearing model; it becomes the one in use.
    QCoro::Task<void> downloadSpeechModel(SpeechEntry entry, bool voice);

    // Store the choice, then keep it and notify; a failed write tells the owner and changes nothing.
    void setSttModel(QString id);
    void setTtsVoice(QString id);

    // Installs the voice agent from the engine's assets; the failure's sentence, nullopt when done.
    QCoro::Task<std::optional<QString>> installVoiceEngine();
    // Speaks a sample with that voice here; a failure goes to the owner as a message.
    QCoro::Task<void> sayWithVoice(QString text, QString voiceId);

private:
    template <typename Progress>
    using Shown = QMap<QString, Progress> Downloads::*;
    template <typename Progress>
    using ShowFn = std::function<void(Progress)>;

    // A download shown under `key` from `start`: false, showing nothing new, while one runs under it.
    template <typename Progress>
    bool beginShown(Shown<Progress> shown, const QString& key, Progress start);
    // Shows each progress value while the download is shown.
    template <typename Progress>
    ShowFn<Progress> showerFor(Shown<Progress> shown, const QString& key);
    // Tells the owner of a failure (after `failurePrefix`) and stops showing the download.
    template <typename Progress>
    void endShown(Shown<Progress> shown, const QString& key, const QString& failurePrefix,
                  const std::optional<QString>& failure);
    // What the task threw, as its sentence; nullopt when it ended well.
    static QCoro::Task<std::optional<QString>> failureOf(QCoro::Task<void> work);

    QCoro::Task<void> fetchBuiltin(QString key, QUrl url, QString file, QString id, QString name,
                                   ShowFn<std::optional<double>> show);
    QCoro::Task<void> fetchOllama(QString name, bool select, ShowFn<std::optional<double>> show);
    QCoro::Task<void> fetchSpeech(SpeechEntry entry, bool voice, ShowFn<double> show);
    QCoro::Task<void> installFromAssets();
    void storeChoice(const QString& key, const QString& id);
    void toast(const QString& text) const;
    // Never fails: a line that cannot be written is left out.
    QCoro::Task<void> log(QString what) const;

    DownloadDeps _deps;
    QMap<QString, std::optional<double>> _pulls;
    QMap<QString, double> _speechDownloads;
    // Built-in engine model files being written.
    QSet<QString> _filesInFlight;
    QString _sttModel = kDefaultSttModel;
    QString _ttsVoice = kDefaultTtsVoice;
};

} // namespace harlune
