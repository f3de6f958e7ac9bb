/*
 * Builds the test caller's settings from the command line and the environment, with the media
 * server's secret read from a file as a last resort. from() checks the arguments first and returns
 * nothing, with a sentence in `problem`, at the first step that fails. The room name and the
 * caller's number are both worked out from the control port, so callers on different ports ring
 * different rooms.
 */
#include "harlune_voice_agent/caller/caller_config.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace harlune::voice {

namespace {

// The value after `name`; empty when it is not given.
QString valueOf(const QStringList& arguments, const QString& name) {
    // The first occurrence counts when an option is repeated, and an option that ends the command
    // line is treated as not given.
    const qsizetype at = arguments.indexOf(name);
    return at >= 0 && at + 1 < arguments.size() ? arguments[at + 1] : QString();
}

// A variable that is set but blank gives the fallback too.
QString environmentOr(const QProcessEnvironment& environment, const char* name, const QString& fallback) {
    const QString value = environment.value(QLatin1String(name)).trimmed();
    return value.isEmpty() ? fallback : value;
}

} // namespace

std::optional<CallerConfig> CallerConfig::from(const QStringList& arguments,
                                               const QProcessEnvironment& environment, QString& problem) {
    CallerConfig config;
    config.personaFile = valueOf(arguments, QStringLiteral("--persona-file"));
    config.persona = valueOf(arguments, QStringLiteral("--persona"));
    config.outPath = valueOf(arguments, QStringLiteral("--out"));
    config.roomTag = valueOf(arguments, QStringLiteral("--room-tag"));
    // Collected rather than reported one by one, so a single message can read "give --persona,
    // --out".
    QStringList missing;
    for (const auto& [name, value] :
         {std::pair{"--persona-file", config.personaFile}, std::pair{"--persona", config.persona},
          std::pair{"--out", config.outPath}}) {
        if (value.isEmpty())
            missing.append(QLatin1String(name));
    }
    bool portOk = false;
    const uint port = valueOf(arguments, QStringLiteral("--control-port")).toUInt(&portOk);
    // An absent port fails the conversion and is reported like a bad one. The upper bound protects
    // the cast to quint16 below, which would turn 70000 into 4464.
    if (!portOk || port == 0 || port > 65535)
        missing.append(QStringLiteral("--control-port"));
    if (!missing.isEmpty()) {
        problem = QStringLiteral("give ") + missing.join(QStringLiteral(", "));
        return std::nullopt;
    }
    config.controlPort = quint16(port);
    // The pattern must cover the whole tag, and `*` lets the empty one through because the option
    // may be left out.
    static const QRegularExpression plainTag(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9]*")));
    if (!plainTag.match(config.roomTag).hasMatch()) {
        problem = QStringLiteral("--room-tag takes letters and digits only");
        return std::nullopt;
    }
    // When the option is absent, answerWait keeps its default of 30 s.
    if (const QString seconds = valueOf(arguments, QStringLiteral("--answer-seconds")); !seconds.isEmpty()) {
        bool ok = false;
        const int value = seconds.toInt(&ok);
        if (!ok || value < 1 || value > 600) {
            problem = QStringLiteral("--answer-seconds takes 1 to 600");
            return std::nullopt;
        }
        config.answerWait = std::chrono::seconds(value);
    }

    config.livekitUrl = environmentOr(environment, "LIVEKIT_URL", QStringLiteral("ws://127.0.0.1:7880"));
    config.apiKey = environmentOr(environment, "LIVEKIT_API_KEY", QStringLiteral("harlune"));
    config.apiSecret = environment.value(QStringLiteral("LIVEKIT_API_SECRET")).trimmed();
    if (config.apiSecret.isEmpty()) {
        // Goes up one folder from the one that holds the persona file: /data/personas/p.json leads
        // to /data/voice-engine.secret.
        const QDir data = QFileInfo(QFileInfo(config.personaFile).absolutePath()).dir();
        QFile secret(data.filePath(QStringLiteral("voice-engine.secret")));
        if (secret.open(QIODevice::ReadOnly))
            config.apiSecret = QString::fromUtf8(secret.readAll()).trimmed();
        // A file that cannot be opened and one that holds only blanks end the same way. The
        // message names the path, never the content.
        if (config.apiSecret.isEmpty()) {
            problem =
                QStringLiteral("no media server secret: LIVEKIT_API_SECRET is not set and %1 cannot be read")
                    .arg(secret.fileName());
            return std::nullopt;
        }
    }
    config.hearingUrl = environmentOr(environment, "HL_WHISPER_URL", QStringLiteral("http://127.0.0.1:8910"));
    return config;
}

QString CallerConfig::roomName() const {
    // Port 8123 with the tag ag4 gives a name that ends in "_vt8123_ag4"; without a tag it ends in
    // "_vt8123".
    QString room =
        QStringLiteral("pstn-in-0-_") + callerNumber() + QStringLiteral("_vt") + QString::number(controlPort);
    if (!roomTag.isEmpty())
        room += u'_' + roomTag;
    return room;
}

QString CallerConfig::callerNumber() const {
    // The last three digits of the port, padded with zeros: 8007 gives 007. Ports 1000 apart share
    // a number, but their room names still differ by the full port.
    return QStringLiteral("+447700900") + QString::number(controlPort % 1000).rightJustified(3, u'0');
}

} // namespace harlune::voice
