/*
 * Looks for speech-recognition model files on disk and downloads the large one on request. Lookups
 * and the download share the models/stt folder under _dataDir, so a fetched file is what
 * accurateModel() finds next. Nothing is remembered between calls: each lookup builds its paths
 * and checks the disk again.
 */
#include "harlune_core/services/voice_engine/voice_models.h"
#include "harlune_core/services/voice_engine/model_fetch.h"

#include <QDir>
#include <QFileInfo>

namespace harlune {

namespace {

const QString kBaseModel = QStringLiteral("ggml-base.bin");
const QString kBaseEnglishModel = QStringLiteral("ggml-base.en.bin");
const QString kAccurateModel = QStringLiteral("ggml-large-v3-turbo-q5_0.bin");

} // namespace

// The dataDir parameter is already moved from when _pythonPath is built, so the path comes from
// _dataDir, which has to stay declared before it.
VoiceModels::VoiceModels(QString dataDir, Log log)
    : _dataDir(std::move(dataDir))
    , _log(std::move(log))
    , _home(qEnvironmentVariable("HOME"))
    , _pythonPath(QDir(_dataDir).filePath(QStringLiteral("engine/.venv/bin/python"))) {}

void VoiceModels::setRunLimits(std::chrono::milliseconds install, std::chrono::milliseconds optionalVoice) {
    _installLimit = install;
    _optionalVoiceLimit = optionalVoice;
}

QString VoiceModels::modelsDir() const {
    return QDir(_dataDir).filePath(QStringLiteral("models"));
}

std::optional<QString> VoiceModels::firstFile(const QStringList& relativeToData,
                                              const QStringList& inHome) const {
    QStringList places;
    for (qsizetype i = 0; i < relativeToData.size(); ++i) {
        places << QDir(_dataDir).filePath(relativeToData[i]);
        // Without HOME there is no home folder to look in, rather than the current folder.
        if (!_home.isEmpty())
            places << QDir(_home).filePath(inHome[i]);
    }
    for (const QString& place : places) {
        if (QFileInfo(place).isFile())
            return place;
    }
    return std::nullopt;
}

std::optional<QString> VoiceModels::hearingModel() const {
    return firstFile({"models/stt/" + kBaseModel, "models/stt/" + kBaseEnglishModel},
                     {".whisper-models/" + kBaseModel, ".whisper-models/" + kBaseEnglishModel});
}

std::optional<QString> VoiceModels::accurateModel() const {
    return firstFile({"models/stt/" + kAccurateModel}, {".whisper-models/" + kAccurateModel});
}

QCoro::Task<QString> VoiceModels::downloadAccurateModel() {
    const QString folder = QDir(modelsDir()).filePath(QStringLiteral("stt"));
    QDir().mkpath(folder);
    _log(QStringLiteral("Downloading the hearing model for more languages (550 MB)…"));
    const QString target = QDir(folder).filePath(kAccurateModel);
    auto statusError = [](int status) { return QStringLiteral("download failed (%1)").arg(status); };
    // The fetch uses _client across the suspension, so this object has to outlive the task.
    co_await fetchToFile(
        _client, urlUnder(_hosts.huggingFace, "/ggerganov/whisper.cpp/resolve/main/" + kAccurateModel),
        target, std::move(statusError), _cancel);
    co_return target;
}

} // namespace harlune
