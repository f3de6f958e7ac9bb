#include "harlune_core/services/voice_engine/voice_engine.h"
#include "platform/process/process_ids.h"
#include "platform/process/run_and_capture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSet>

#include <unistd.h>

namespace harlune {

namespace {

using namespace std::chrono_literals;

constexpr auto kPkillTimeout = 10s;

// A path matched literally inside a POSIX extended regular expression, as pkill reads its pattern.
QString escapeForPkill(const QString& text) {
    static const QString special = QStringLiteral("\\.[]()*+?{}|^$");
    QString escaped;
    for (QChar c : text) {
        if (special.contains(c))
            escaped += u'\\';
        escaped += c;
    }
    return escaped;
}

// One of the voice stack's programs, or our agent script (under any interpreter).
platform::CommandLineMatch isVoicePart(QStringList scripts) {
    return [scripts = std::move(scripts)](const QStringList& commandLine) {
        static const QSet<QString> programs = {
            QStringLiteral("redis-server"), QStringLiteral("livekit-server"),
            QStringLiteral("livekit-sip"),  QStringLiteral("hl-sipreg"),
            QStringLiteral("hl-sipgw"),     QStringLiteral("whisper-server")};
        // Redis rewrites its command line into one text: its program is the first word.
        const QString program = QFileInfo(commandLine.value(0).section(u' ', 0, 0)).fileName();
        if (programs.contains(program))
            return true;
        return std::any_of(scripts.begin(), scripts.end(),
                           [&](const QString& script) { return commandLine.contains(script); });
    };
}

} // namespace

QCoro::Task<void> VoiceEngine::killStale() {
    if (!_procs.empty())
        co_return;
    QPointer<VoiceEngine> self(this);
    const QDir data(_dataDir);
    const QString earlierScript = data.filePath(QStringLiteral("engine/morvale_voice.py"));
    QFile pids(pidFile());
    if (pids.open(QIODevice::ReadOnly)) {
        // The file is ours, but an id in it is only trusted once its process proves to be one of our parts.
        const QString text = QString::fromUtf8(pids.read(64 * 1024));
        pids.close();
        const platform::CommandLineMatch match = isVoicePart({agentScript(), earlierScript});
        for (const QString& piece : text.split(u' ', Qt::SkipEmptyParts)) {
            bool isNumber = false;
            const qint64 pid = piece.toLongLong(&isNumber);
            // Waits for it to go, so that its port is free for the launch that follows.
            if (isNumber)
                co_await platform::endOurProcess(pid, match, _stopGrace);
            if (!self)
                co_return;
        }
        QFile::remove(pidFile());
    }
    const QStringList patterns = {
        escapeForPkill(agentScript()),
        escapeForPkill(earlierScript),
        QStringLiteral("whisper-server .*--port 8910"),
        QStringLiteral("whisper-server .*--port 8912"),
        QStringLiteral("whisper-server .*--port 89[34][0-9]"),
        QStringLiteral("livekit-server --config ") +
            escapeForPkill(data.filePath(QStringLiteral("livekit.yaml"))),
        QStringLiteral("redis-server .*:6390"),
        escapeForPkill(data.filePath(QStringLiteral("bin/livekit-sip"))),
        escapeForPkill(data.filePath(QStringLiteral("bin/hl-sipreg"))),
        escapeForPkill(data.filePath(QStringLiteral("bin/hl-sipgw"))),
    };
    const QString user = QString::number(::getuid());
    for (const QString& pattern : patterns) {
        platform::ProcessCommand pkill;
        pkill.program = _pkill;
        // Only this user's processes: another account's programs are none of ours.
        pkill.arguments = {QStringLiteral("-U"), user, QStringLiteral("-f"), pattern};
        try {
            co_await platform::runAndCapture(pkill, kPkillTimeout, 4096);
        } catch (const std::exception&) {
            // Without pkill the pid file was the only way; a stray on a port shows as a taken port.
        }
        if (!self)
            co_return;
    }
}

} // namespace harlune
