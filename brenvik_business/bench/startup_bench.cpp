// The program's start, from its main() to the first frame of the mode chooser, on Qt's offscreen platform
// with a fresh home folder each time. The program itself measures the span and prints it; this runs it
// several times and reports the figures.

#include "platform/testing/checkout_paths.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// One start of the program: its "First frame after N ms" figure, or a negative number when none came.
double firstFrameMs() {
    QTemporaryDir home;
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("brenvik.startup.debug=true"));
    program.setProcessEnvironment(env);
    program.start(platform::testing::buildPath(QStringLiteral(BRENVIK_BUSINESS_EXE)), {});
    if (!program.waitForStarted())
        return -1;
    static const QRegularExpression figure(QStringLiteral("First frame after (\\d+) ms"));
    QByteArray log;
    double ms = -1;
    for (int waited = 0; waited < 100 && ms < 0; ++waited) {
        program.waitForReadyRead(100);
        log += program.readAllStandardError();
        const QRegularExpressionMatch match = figure.match(QString::fromUtf8(log));
        if (match.hasMatch())
            ms = match.captured(1).toDouble();
    }
    program.terminate();
    program.waitForFinished(10000);
    return ms;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::vector<double> figures;
    for (int run = 0; run < 7; ++run) {
        const double ms = firstFrameMs();
        if (ms < 0) {
            std::fprintf(stderr, "the program showed no first frame\n");
            return 1;
        }
        figures.push_back(ms);
    }
    std::sort(figures.begin(), figures.end());
    std::printf(
        "start to the chooser's first frame: best %.0f ms, median %.0f ms, worst %.0f ms (goal 500 ms)\n",
        figures.front(), figures[figures.size() / 2], figures.back());
    return 0;
}
