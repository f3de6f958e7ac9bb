// Stands in for the audio player in tests: "aplay [-q] FILE" appends a line to the file
// PLAYER_STANDIN_LOG ("started", the time it started in microseconds since 1970, the WAV path, its size
// and its MD5 in hex) as soon as it starts, then
// "plays" for PLAYER_STANDIN_MS milliseconds (default 0) and appends "ended" with the path. SIGTERM ends
// it at once, without the "ended" line, as it ends a real player.

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QThread>

#include <chrono>
#include <cstdio>

namespace {

void record(const QByteArray& line) {
    QFile log(qEnvironmentVariable("PLAYER_STANDIN_LOG"));
    if (log.fileName().isEmpty() || !log.open(QIODevice::Append))
        return;
    log.write(line + '\n');
}

} // namespace

int main(int argc, char** argv) {
    // Taken first, so the time reflects the start of the program, not of its libraries' set-up.
    const auto startedUs = std::chrono::duration_cast<std::chrono::microseconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count();
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    arguments.removeAll(QStringLiteral("-q"));
    if (arguments.size() != 1) {
        std::fprintf(stderr, "aplay: usage: aplay [-q] FILE\n");
        return 1;
    }
    const QString path = arguments[0];
    QFile clip(path);
    if (!clip.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "aplay: %s: %s\n", path.toUtf8().constData(),
                     clip.errorString().toUtf8().constData());
        return 1;
    }
    const QByteArray bytes = clip.readAll();
    record("started " + QByteArray::number(qint64(startedUs)) + ' ' + path.toUtf8() + ' ' +
           QByteArray::number(bytes.size()) + ' ' +
           QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
    QThread::msleep(ulong(qEnvironmentVariableIntValue("PLAYER_STANDIN_MS")));
    record("ended " + path.toUtf8());
    return 0;
}
