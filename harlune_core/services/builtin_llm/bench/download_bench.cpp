// Model download from a loopback file server (nginx) against curl -o on the same file, both writing to a
// folder on disk. Reports throughput and how far the process's resident memory rose during the download.
//
//     build/harlune_core/services/builtin_llm/harlune_core_builtin_llm_bench [--size-mib=1024]

#include "harlune_core/services/builtin_llm/builtin_engine.h"
#include "platform/async/clock.h"
#include "platform/process/child_process.h"
#include "platform/process/run_and_capture.h"
#include "platform/testing/run_task.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>

namespace {

using namespace std::chrono_literals;

qint64 gSizeMib = 1024;

// Resident memory of this process in KiB ("VmRSS" of /proc/self/status).
qint64 residentKib() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

// A folder on disk (not /tmp, which may be memory) with a GGUF file of the size asked, served by nginx on a
// free loopback port. nginx runs as one process (no master and workers): as the bench's own user it reads
// the bench's private folder, whether that is root or not, and it ends with the bench however the bench
// ends, where an orphaned worker would go on holding the port.
class FileHost {
public:
    FileHost()
        : _dir(QDir::currentPath() + QStringLiteral("/download-bench-XXXXXX")) {
        if (!_dir.isValid())
            qFatal("cannot make a folder for the bench in %s", qPrintable(QDir::currentPath()));
        QFile model(_dir.filePath(QStringLiteral("www/model.gguf")));
        QDir().mkpath(_dir.filePath(QStringLiteral("www")));
        QDir().mkpath(_dir.filePath(QStringLiteral("logs")));
        model.open(QIODevice::WriteOnly);
        QByteArray block(4 << 20, Qt::Uninitialized);
        QRandomGenerator generator(7);
        generator.fillRange(reinterpret_cast<quint32*>(block.data()), block.size() / 4);
        block.replace(0, 4, "GGUF");
        for (qint64 written = 0; written < gSizeMib << 20; written += block.size()) {
            model.write(block);
            block[4] = char(written);
        }
        model.close();
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        _port = probe.serverPort();
        probe.close();
        QFile config(_dir.filePath(QStringLiteral("nginx.conf")));
        config.open(QIODevice::WriteOnly);
        config.write(
            QStringLiteral("master_process off;\npid %1/nginx.pid;\nerror_log %1/logs/error.log;\n"
                           "events { worker_connections 64; }\n"
                           "http { access_log off; sendfile on; tcp_nopush on;\n"
                           "  client_body_temp_path %1/logs; proxy_temp_path %1/logs;\n"
                           "  fastcgi_temp_path %1/logs; uwsgi_temp_path %1/logs; scgi_temp_path %1/logs;\n"
                           "  server { listen 127.0.0.1:%2; root %1/www; } }\n")
                .arg(_dir.path())
                .arg(_port)
                .toUtf8());
        config.close();
        platform::ProcessCommand nginx;
        nginx.program = QStringLiteral("nginx");
        nginx.arguments = {QStringLiteral("-p"), _dir.path(),          QStringLiteral("-c"),
                           config.fileName(),    QStringLiteral("-g"), QStringLiteral("daemon off;")};
        platform::testing::runTask(_nginx.start(nginx), 10s);
        // Ready once it accepts connections.
        for (int i = 0; i < 100 && _nginx.running(); ++i) {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, _port);
            if (socket.waitForConnected(100))
                return;
            QThread::msleep(50);
        }
        qFatal("nginx did not start serving on port %d (see %s)", _port,
               qPrintable(_dir.filePath(QStringLiteral("logs/error.log"))));
    }
    ~FileHost() { platform::testing::runTask(_nginx.stop(5s), 10s); }

    QString url() const { return QStringLiteral("http://127.0.0.1:%1/model.gguf").arg(_port); }
    QString path(const QString& name) const { return _dir.filePath(name); }
    qint64 bytes() const { return gSizeMib << 20; }

private:
    QTemporaryDir _dir;
    quint16 _port = 0;
    platform::ChildProcess _nginx;
};

// Made by the first benchmark that needs it, and stopped by main while the application still runs.
std::unique_ptr<FileHost> gHost;

FileHost& host() {
    if (!gHost)
        gHost = std::make_unique<FileHost>();
    return *gHost;
}

void CurlDownload(benchmark::State& state) {
    FileHost& files = host();
    for (auto _ : state) {
        QFile::remove(files.path(QStringLiteral("curl.gguf")));
        platform::ProcessCommand curl;
        curl.program = QStringLiteral("curl");
        curl.arguments = {QStringLiteral("-fsS"), QStringLiteral("-o"),
                          files.path(QStringLiteral("curl.gguf")), files.url()};
        QElapsedTimer took;
        took.start();
        const platform::CapturedRun run =
            platform::testing::runTask(platform::runAndCapture(curl, 600s), 600s);
        state.SetIterationTime(double(took.nsecsElapsed()) / 1e9);
        if (!run.exit.succeeded())
            state.SkipWithError("curl failed");
    }
    state.SetBytesProcessed(state.iterations() * files.bytes());
}
BENCHMARK(CurlDownload)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void EngineDownload(benchmark::State& state) {
    FileHost& files = host();
    QDir(files.path(QStringLiteral("data"))).removeRecursively();
    harlune::BuiltinEngine engine(files.path(QStringLiteral("data")), platform::systemClock());
    qint64 before = 0;
    qint64 peak = 0;
    for (auto _ : state) {
        QDir(engine.modelsDir()).removeRecursively();
        before = residentKib();
        peak = before;
        auto onProgress = [&peak](double) { peak = std::max(peak, residentKib()); };
        QElapsedTimer took;
        took.start();
        try {
            platform::testing::runTask(
                engine.download(QUrl(files.url()), QStringLiteral("model.gguf"), onProgress), 600s);
        } catch (const platform::UserError& failure) {
            state.SkipWithError(qPrintable(failure.message()));
            break;
        }
        state.SetIterationTime(double(took.nsecsElapsed()) / 1e9);
        if (QFileInfo(engine.modelsDir() + QStringLiteral("/model.gguf")).size() != files.bytes())
            state.SkipWithError("the download is incomplete");
    }
    state.SetBytesProcessed(state.iterations() * files.bytes());
    state.counters["rss_rise_MiB"] = double(peak - before) / 1024;
}
BENCHMARK(EngineDownload)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument.startsWith("--size-mib="))
            gSizeMib = argument.mid(11).toLongLong();
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    gHost.reset();
    return 0;
}
