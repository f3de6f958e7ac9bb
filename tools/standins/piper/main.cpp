// Stands in for Piper in tests: "piper -m VOICE.onnx -f OUT.wav" reads the text from its standard input
// and writes it spoken, in the espeak-ng voice that VOICE.onnx.json names ("espeak": {"voice": ...}),
// the way Piper's voices are described. The voice file itself is only checked to exist.
// PIPER_STANDIN_FAULT: "fail" exits 1 without writing, "no-file" exits 0 without writing, "slow" waits
// PIPER_STANDIN_DELAY_MS (default 2000) before speaking.

#include "platform/json/json.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <cstdio>

namespace {

int fail(const QByteArray& line) {
    std::fprintf(stderr, "[piper] [error] %s\n", line.constData());
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QString model;
    QString output;
    const QStringList arguments = app.arguments().mid(1);
    for (qsizetype i = 0; i + 1 < arguments.size(); i += 2) {
        if (arguments[i] == u"-m" || arguments[i] == u"--model")
            model = arguments[i + 1];
        else if (arguments[i] == u"-f" || arguments[i] == u"--output_file")
            output = arguments[i + 1];
        else
            return fail("unknown argument: " + arguments[i].toUtf8());
    }
    if (arguments.size() % 2 != 0 || model.isEmpty() || output.isEmpty())
        return fail("usage: piper -m VOICE.onnx -f OUT.wav");
    if (!QFile::exists(model))
        return fail("Model doesn't exist: " + model.toUtf8());
    QFile config(model + QStringLiteral(".json"));
    if (!config.open(QIODevice::ReadOnly))
        return fail("Model config doesn't exist: " + config.fileName().toUtf8());
    std::string voice;
    try {
        voice = Json::parse(config.readAll().toStdString()).at("espeak").at("voice").get<std::string>();
    } catch (const std::exception& error) {
        return fail(QByteArray("bad model config: ") + error.what());
    }

    const QString fault = qEnvironmentVariable("PIPER_STANDIN_FAULT");
    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly))
        return fail("cannot read standard input");
    const QByteArray text = input.readAll();
    if (fault == u"fail")
        return fail("failing as asked");
    if (fault == u"no-file")
        return 0;
    if (fault == u"slow") {
        bool ok = false;
        const int delay = qEnvironmentVariableIntValue("PIPER_STANDIN_DELAY_MS", &ok);
        QThread::msleep(ulong(ok ? delay : 2000));
    }
    QProcess espeak;
    espeak.start(QStringLiteral("espeak-ng"), {"-v", QString::fromStdString(voice), "--stdin", "-w", output});
    espeak.write(text);
    espeak.closeWriteChannel();
    if (!espeak.waitForFinished(60000) || espeak.exitStatus() != QProcess::NormalExit ||
        espeak.exitCode() != 0)
        return fail("espeak-ng failed: " + espeak.readAllStandardError().trimmed());
    std::fprintf(stderr, "[piper] [info] Wrote %s\n", output.toUtf8().constData());
    return 0;
}
