// A shop device's print station for the kill test, until it is killed: the station with its journal,
// the real network driver and renderer, talking to the engine worker over its HTTP endpoint and
// printing on the printer stand-in whatever address the set-up names.
//
//     print_station_worker <engine base URL> <journal folder> <preferences file> <printer address>
//
// It prints "ready" once the station has started. Its polls come every 50 ms instead of every 5 s.

#include "brenvik_app/src/cloud/printing/network_driver.h"
#include "brenvik_app/src/cloud/printing/print_station.h"
#include "brenvik_app/src/cloud/printing/printer_drivers.h"
#include "brenvik_app/src/cloud/printing/tests/stand_in_network_driver.h"
#include "platform/async/start_guarded.h"
#include "platform/http/http_client.h"

#include <QGuiApplication>
#include <QTimer>

#include <cstdio>

namespace {

using namespace brenvik;

// The print calls over the engine worker's endpoint: a refusal of the engine is a refusal; anything
// else that keeps the answer away fails the call as a lost link would.
class HttpPrintApi : public PrintCallApi {
public:
    explicit HttpPrintApi(QUrl base)
        : _base(std::move(base)) {}

protected:
    QCoro::Task<Json> call(PrintCall call) override {
        platform::http::ClientRequest request;
        request.method = "POST";
        request.url = _base.resolved(QUrl(QStringLiteral("/call")));
        request.setHeader("Content-Type", "application/json");
        request.body = QByteArray::fromStdString(
            platform::dumpJson(Json{{"method", platform::toStdString(call.method)}, {"n", call.named}}));
        request.timeout = std::chrono::seconds(3);
        const platform::http::ClientResponse response = co_await _client.send(std::move(request));
        const Json answer = response.json();
        if (response.status == 409)
            throw PrintRefusal(platform::stringOf(answer.value("error", Json())));
        if (response.status != 200)
            throw platform::http::ClientError(QStringLiteral("The engine answered %1.").arg(response.status));
        co_return answer.value("result", Json());
    }

private:
    QUrl _base;
    platform::http::HttpClient _client;
};

class FastTimer : public StationTimer {
public:
    void start(std::chrono::milliseconds, std::function<void()> tick) override {
        _tick = std::move(tick);
        QObject::connect(&_timer, &QTimer::timeout, [this] {
            if (_tick)
                _tick();
        });
        _timer.start(50);
    }
    void stop() override { _timer.stop(); }

private:
    QTimer _timer;
    std::function<void()> _tick;
};

// The worker has no screen: it stays in the foreground.
class ForegroundLifecycle : public AppLifecycle {
public:
    void listen(std::function<void(bool)>) override {}
    void stop() override {}
};

QCoro::Task<void> startStation(Prefs, PrintStation* station) {
    // The station stores this device's print id itself before its first take.
    station->start();
    std::printf("ready\n");
    std::fflush(stdout);
    co_return;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 5) {
        std::fprintf(stderr,
                     "usage: print_station_worker <engine base URL> <journal folder> <preferences file> "
                     "<printer address>\n");
        return 2;
    }
    Prefs prefs(KeyValueStore::open(QString::fromLocal8Bit(argv[3])));
    PrintStationParts parts;
    parts.api = std::make_shared<HttpPrintApi>(QUrl(QString::fromLocal8Bit(argv[1])));
    parts.drivers = std::make_shared<PrinterDrivers>(std::vector<std::shared_ptr<PrinterDriver>>{
        std::make_shared<brenvik::testing::StandInNetworkDriver>(QString::fromLocal8Bit(argv[4]))});
    parts.journalFolder = QString::fromLocal8Bit(argv[2]);
    parts.timer = std::make_unique<FastTimer>();
    parts.lifecycle = std::make_unique<ForegroundLifecycle>();
    PrintStation station(prefs, std::move(parts));
    platform::startGuarded(&station, startStation(prefs, &station), [](const QString& message) {
        std::fprintf(stderr, "print_station_worker: %s\n", message.toUtf8().constData());
        QCoreApplication::exit(1);
    });
    return app.exec();
}
