#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace standin {

// The whisper.cpp options the engine passes, shared by "whisper-cli" and "whisper-server". Options that
// take a value are followed by it; -nf, -nt and -np stand alone. Unknown options are refused, as the
// real programs do.
struct WhisperArgs {
    QString model;
    // whisper-cli: the audio files (-f, repeatable).
    QStringList files;
    // whisper-server: where to listen.
    QString host = QStringLiteral("127.0.0.1");
    quint16 port = 8080;
    QString language = QStringLiteral("en");
    int threads = 4;
    int audioContext = 0;
    int bestOf = 5;
    int beamSize = 5;
    bool noFallback = false;
    bool noTimestamps = false;
    bool noPrints = false;

    enum class Program { cli, server };
    static std::optional<WhisperArgs> parse(const QStringList& arguments, Program program, QString& problem);
};

// The model file check both programs make before loading: whisper.cpp's "ggml" magic number.
bool hasGgmlMagic(const QString& path);

// Faults switched on by WHISPER_STANDIN_FAULT (names joined by commas):
//   exit-at-start   prints a line and exits 1 before doing anything
//   hang            the server never listens, the command-line tool never finishes
//   crash-later     the server aborts (SIGABRT) a while after it started listening
//   slow            each transcription takes WHISPER_STANDIN_DELAY_MS (default 2000) longer
//   garbage         writes 10 MB of bytes that are not text to both outputs, then exits 1
//   invalid-utf8    writes bytes that are not UTF-8 to its error output
//   endless-output  the server writes log lines without pause while it runs
//   ignore-sigterm  ignores SIGTERM, so only SIGKILL ends it
struct WhisperFaults {
    bool exitAtStart = false;
    bool hang = false;
    bool crashLater = false;
    bool slow = false;
    bool garbage = false;
    bool invalidUtf8 = false;
    bool endlessOutput = false;
    bool ignoreSigterm = false;
    int delayMs = 2000;

    static WhisperFaults fromEnvironment();
};

} // namespace standin
