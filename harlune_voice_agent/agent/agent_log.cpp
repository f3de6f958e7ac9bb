/*
 * Builds the info, timing and error lines and passes them all to write(), which adds the newline
 * and flushes.
 */
#include "harlune_voice_agent/agent/agent_log.h"

#include <QCryptographicHash>

namespace harlune::voice {

namespace {
constexpr qsizetype kMaxErrorLength = 200;
}

void AgentLog::write(const QString& line) {
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), _out);
    // Output to a pipe or file is usually buffered in blocks; without the flush a reader would see
    // lines late.
    std::fflush(_out);
}

void AgentLog::info(const QString& text) {
    write(text);
}

void AgentLog::timing(const QString& call, const QList<QPair<QString, qint64>>& values) {
    QString line = QStringLiteral("TIMING call=") + call;
    for (const auto& [name, value] : values)
        line += u' ' + name + u'=' + QString::number(value);
    write(line);
}

void AgentLog::error(const QString& call, const QString& stage, const QString& what) {
    // Line breaks become single spaces here, before the length is measured, so a multi-line error
    // stays on one line.
    QString text = what.simplified();
    if (text.size() > kMaxErrorLength)
        text = text.left(kMaxErrorLength) + QStringLiteral("…");
    write(QStringLiteral("ERROR call=") + (call.isEmpty() ? QStringLiteral("-") : call) + u' ' + stage +
          QStringLiteral(": ") + text);
}

// Takes the first 8 hex digits of a SHA-256, so a room gets the same id in every run; two rooms
// could still share one.
QString AgentLog::callId(const QString& room) {
    return QString::fromLatin1(
        QCryptographicHash::hash(room.toUtf8(), QCryptographicHash::Sha256).toHex().left(8));
}

} // namespace harlune::voice
