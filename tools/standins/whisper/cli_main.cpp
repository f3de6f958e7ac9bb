// Stands in for whisper.cpp's "whisper-cli" in tests: takes its options (-m, -f, -nt, -np, -l, -t, ...),
// refuses a model file without the ggml magic, reads 16-bit PCM WAV files and prints what pocketsphinx
// hears in them, one line per file, as whisper prints its segments with -nt. Silence gives
// "[BLANK_AUDIO]", as whisper's does. Failures end with an "error: " line and a non-zero exit code.
// WHISPER_STANDIN_FAULT switches on faults (see whisper_args.h).

#include "tools/standins/whisper/recogniser.h"
#include "tools/standins/whisper/standin_output.h"
#include "tools/standins/whisper/wav_audio.h"
#include "tools/standins/whisper/whisper_args.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>

#include <cstdio>
#include <unistd.h>

namespace {

// A WAV file of the longest accepted audio at the richest accepted format, plus room for its header.
constexpr qint64 maxFileBytes = qint64(standin::maxAudioSeconds) * 48000 * 2 * 2 + 1024 * 1024;

void print(const QByteArray& text) {
    std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
    std::fflush(stdout);
}

std::optional<std::vector<int16_t>> readAudio(const QString& path, QString& problem) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        problem = file.errorString();
        return std::nullopt;
    }
    if (file.size() > maxFileBytes) {
        problem = QStringLiteral("it is larger than %1 bytes").arg(maxFileBytes);
        return std::nullopt;
    }
    return standin::readWav(file.readAll(), problem);
}

// "hh:mm:ss.mmm" of a clip's length, as whisper marks its segments.
QByteArray timestamp(size_t samples) {
    const qint64 ms = qint64(samples) * 1000 / 16000;
    return QStringLiteral("%1:%2:%3.%4")
        .arg(ms / 3'600'000, 2, 10, QChar(u'0'))
        .arg(ms / 60'000 % 60, 2, 10, QChar(u'0'))
        .arg(ms / 1000 % 60, 2, 10, QChar(u'0'))
        .arg(ms % 1000, 3, 10, QChar(u'0'))
        .toLatin1();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const standin::WhisperFaults faults = standin::WhisperFaults::fromEnvironment();
    if (const std::optional<int> code = standin::startFaults(faults))
        return *code;

    QString problem;
    const std::optional<standin::WhisperArgs> args =
        standin::WhisperArgs::parse(app.arguments().mid(1), standin::WhisperArgs::Program::cli, problem);
    if (!args) {
        standin::printError("error: " + problem.toUtf8() + "\n");
        return 2;
    }
    if (!standin::hasGgmlMagic(args->model)) {
        standin::printError("whisper_init_from_file_with_params_no_state: loading model from '" +
                            args->model.toUtf8() + "'\nwhisper_model_load: invalid model data (bad magic)\n" +
                            "error: failed to initialize whisper context\n");
        return 3;
    }
    const std::unique_ptr<standin::Recogniser> recogniser = standin::Recogniser::load(problem);
    if (!recogniser) {
        standin::printError("error: " + problem.toUtf8() + "\n");
        return 3;
    }
    if (faults.hang)
        for (;;)
            pause();
    for (const QString& path : args->files) {
        const std::optional<std::vector<int16_t>> samples = readAudio(path, problem);
        if (!samples) {
            standin::printError("error: failed to read audio file '" + path.toUtf8() +
                                "': " + problem.toUtf8() + "\n");
            return 4;
        }
        if (faults.slow)
            QThread::msleep(ulong(faults.delayMs));
        const QString text = recogniser->transcribe(*samples);
        const QByteArray said = " " + (text.isEmpty() ? QByteArray("[BLANK_AUDIO]") : text.toUtf8()) + "\n";
        print(args->noTimestamps ? said : "[00:00:00.000 --> " + timestamp(samples->size()) + "]  " + said);
    }
    return 0;
}
