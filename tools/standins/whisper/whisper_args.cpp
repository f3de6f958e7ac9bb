#include "tools/standins/whisper/whisper_args.h"

#include <QFile>
#include <QtEndian>

namespace standin {

namespace {

// The target is overwritten even when the text is refused, so the caller must drop the result on
// false.
bool readCount(const QString& text, int& into, int least) {
    bool ok = false;
    into = text.toInt(&ok);
    return ok && into >= least;
}

} // namespace

// Options are matched per program: -f is unknown to the server, and --host to the command-line
// tool. When an option is repeated the last value wins, except for -f, which collects files.
std::optional<WhisperArgs> WhisperArgs::parse(const QStringList& arguments, Program program,
                                              QString& problem) {
    WhisperArgs args;
    const bool server = program == Program::server;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& option = arguments[i];
        if (option == u"-nf" || option == u"--no-fallback") {
            args.noFallback = true;
            continue;
        }
        if (!server && (option == u"-nt" || option == u"--no-timestamps")) {
            args.noTimestamps = true;
            continue;
        }
        if (!server && (option == u"-np" || option == u"--no-prints")) {
            args.noPrints = true;
            continue;
        }
        // Options that stand alone were handled above, so whatever gets here needs a value. An
        // unknown option in last place ends here too, hence the double wording.
        if (i + 1 >= arguments.size()) {
            problem = QStringLiteral("unknown argument or missing value: %1").arg(option);
            return std::nullopt;
        }
        // The next argument is taken as it is, even if it looks like an option: "-m -nf" names a
        // model "-nf".
        const QString value = arguments[++i];
        bool ok = true;
        int port = 0;
        if (option == u"-m" || option == u"--model")
            args.model = value;
        else if (!server && (option == u"-f" || option == u"--file"))
            args.files << value;
        else if (server && option == u"--host")
            args.host = value;
        else if (server && option == u"--port") {
            // The range is checked on the int, because the 16-bit cast would turn 70000 into 4464.
            // That value is still stored, but the failed check below discards the whole result.
            ok = readCount(value, port, 1) && port <= 65535;
            args.port = quint16(port);
        } else if (option == u"-l" || option == u"--language")
            args.language = value;
        else if (option == u"-t" || option == u"--threads")
            ok = readCount(value, args.threads, 1);
        else if (option == u"-ac" || option == u"--audio-ctx")
            ok = readCount(value, args.audioContext, 0);
        else if (option == u"-bo" || option == u"--best-of")
            ok = readCount(value, args.bestOf, 1);
        else if (option == u"-bs" || option == u"--beam-size")
            ok = readCount(value, args.beamSize, 1);
        else {
            problem = QStringLiteral("unknown argument: %1").arg(option);
            return std::nullopt;
        }
        if (!ok) {
            problem = QStringLiteral("invalid value for %1: %2").arg(option, value);
            return std::nullopt;
        }
    }
    if (args.model.isEmpty())
        args.model = QStringLiteral("models/ggml-base.en.bin");
    if (!server && args.files.isEmpty()) {
        problem = QStringLiteral("no input files specified");
        return std::nullopt;
    }
    return args;
}

bool hasGgmlMagic(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(4);
    // The number is read little-endian, so the file has to begin with the bytes "lmgg". A file
    // shorter than four bytes fails the size test before anything is decoded.
    return head.size() == 4 && qFromLittleEndian<quint32>(head.constData()) == 0x67676d6c;
}

WhisperFaults WhisperFaults::fromEnvironment() {
    WhisperFaults faults;
    for (const QString& name :
         qEnvironmentVariable("WHISPER_STANDIN_FAULT").split(u',', Qt::SkipEmptyParts)) {
        // Trimming allows spaces after the commas, as in "hang, slow".
        const QString trimmed = name.trimmed();
        // Or-assignment keeps a fault switched on by an earlier name; plain assignment would leave
        // just the last name in effect.
        faults.exitAtStart |= trimmed == u"exit-at-start";
        faults.hang |= trimmed == u"hang";
        faults.crashLater |= trimmed == u"crash-later";
        faults.slow |= trimmed == u"slow";
        faults.garbage |= trimmed == u"garbage";
        faults.invalidUtf8 |= trimmed == u"invalid-utf8";
        faults.endlessOutput |= trimmed == u"endless-output";
        faults.ignoreSigterm |= trimmed == u"ignore-sigterm";
    }
    bool ok = false;
    const int delay = qEnvironmentVariableIntValue("WHISPER_STANDIN_DELAY_MS", &ok);
    // An unset, non-numeric or negative delay leaves the default of 2000 ms; 0 is accepted.
    if (ok && delay >= 0)
        faults.delayMs = delay;
    return faults;
}

} // namespace standin
