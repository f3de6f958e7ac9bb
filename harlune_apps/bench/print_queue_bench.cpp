// The print path end to end over a database file with synced commits: orders announced and queued, jobs
// taken by a printing device, each ticket turned into printer bytes, sent to a printer listening on a local
// socket, and reported printed. A shop needs far fewer than 200 tickets a second at its busiest.

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/bench/bench_site.h"
#include "harlune_apps/print/print_desk.h"
#include "harlune_apps/print/print_job_store.h"
#include "harlune_apps/print/print_queue.h"
#include "harlune_apps/store/sqlite_row_store.h"
#include "harlune_core/data/db.h"
#include "harlune_model/print/printer_setup.h"
#include "harlune_model/print/ticket_bytes.h"
#include "platform/async/clock.h"
#include "platform/testing/run_task.h"

#include <QCoroAbstractSocket>
#include <QDir>
#include <QGuiApplication>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

using harlune::AppData;
using harlune::Db;

// The field ids here are the keys that fill() writes, and orders.items links to menu with a
// quantity, so renaming an id means changing the records as well. The printers are left out
// because the constructor adds them to the parsed spec.
const char* const kPrintShop = R"({"name": "Quay Pizza", "site": {"address": "1 Quay St", "currency": "£"},
  "tables": [
  {"id": "menu", "title": "Menu", "fields": [{"id": "name", "label": "Name", "type": "text"},
     {"id": "price", "label": "Price", "type": "money"}]},
  {"id": "orders", "title": "Orders", "access": "add", "fields": [
     {"id": "name", "label": "Name", "type": "text"},
     {"id": "phone", "label": "Phone", "type": "phone"},
     {"id": "type", "label": "Type", "type": "choice", "options": ["Collection", "Delivery"]},
     {"id": "address", "label": "Address", "type": "text"},
     {"id": "items", "label": "Items", "type": "links", "link": "menu", "qty": true},
     {"id": "notes", "label": "Notes", "type": "longtext"},
     {"id": "status", "label": "Status", "type": "choice", "manager_only": true, "options": ["New", "Done"]},
     {"id": "total", "label": "Total", "type": "money", "manager_only": true}]}
]})";

// At twenty orders a round this makes 100 rounds, and at the required rate of 200 a second the
// whole run may take ten seconds.
constexpr int kTickets = 2000;

// A shop with its orders stored, a print job store and a printer listening on 127.0.0.1.
struct PrintShop {
    // The order matters: the folder must exist before the database file, the app before its rows,
    // and the job store must be set on data before orders are announced.
    PrintShop() {
        // QTemporaryDir does not throw when it cannot create its folder, so the failure has to be
        // asked for.
        if (!dir.isValid())
            throw std::runtime_error("no temporary folder");
        db = Db::openFile(QDir(dir.path()).filePath(QStringLiteral("harlune.db")));
        harlune::bench::addBenchApp(*db, QStringLiteral("Quay Pizza"));
        harlune::AppSpec spec = harlune::AppSpec::fromJson(Json::parse(kPrintShop));
        // The nested braces give an array holding one object. Its id must match the name that
        // printEveryOrder passes to take(). The address belongs to the setup; the bytes themselves
        // go to the local listener's port.
        const Json printers = Json::array(
            {{{"id", "kitchen"}, {"name", "Kitchen"}, {"link", "network"}, {"address", "192.168.1.50"}}});
        // Site values are stored as text, hence the dump of the array.
        spec.site.emplace_back("printers", printers.dump());
        jobs = std::make_shared<harlune::SqlitePrintJobStore>(*db);
        data = std::make_unique<AppData>(harlune::SqliteRowStore::of(*db), *db, 1, spec,
                                         platform::systemClock());
        data->setPrintJobs(jobs);
        fill();
        // Port 0 lets the system pick a free port, which printEveryOrder reads back with
        // serverPort(), so runs side by side do not collide.
        if (!printer.listen(QHostAddress::LocalHost, 0))
            throw std::runtime_error("the printer could not listen");
        // The handler captures this, so the shop must stay where it was built; the connection ends
        // with the printer member.
        QObject::connect(&printer, &QTcpServer::newConnection, [this] {
            // Several connections can be waiting when the signal is handled.
            // nextPendingConnection() gives null once none is left, which ends the loop.
            while (QTcpSocket* socket = printer.nextPendingConnection()) {
                // The listener counts the bytes and drops them. It runs on the event loop, which
                // turns while sendToPrinter is suspended.
                QObject::connect(socket, &QTcpSocket::readyRead,
                                 [this, socket] { received += socket->readAll().size(); });
                // Each ticket opens its own connection, and the server would keep the sockets as
                // children until the shop ends. Deletion is deferred because the socket is still
                // emitting its own signal here.
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    // Every fourth order is Persian, so its ticket prints as a picture.
    void fill() {
        const qint64 now = platform::systemClock().nowMs();
        harlune::RowStore& rows = harlune::SqliteRowStore::of(*db);
        // Runs the asynchronous add to its end and returns the new row's id, which the menus and
        // the order list are built from. The 1 is the same app number that AppData was given.
        const auto add = [&](const char* table, const Json& record) {
            return platform::testing::runTask(
                rows.add(1, QString::fromLatin1(table), platform::toQString(record.dump()), now, now));
        };
        // Each list needs at least three dishes, as the order loop below reads indexes 0 to 2.
        std::vector<qint64> english;
        std::vector<qint64> persian;
        for (const char* dish : {"Margherita", "Pepperoni", "Garlic bread"})
            english.push_back(add("menu", {{"name", dish}, {"price", 9.5}}));
        for (const char* dish : {"پیتزا مارگاریتا", "نان سیر", "سالاد شیرازی"})
            persian.push_back(add("menu", {{"name", dish}, {"price", 7.25}}));
        // One transaction around all the orders means one synced commit instead of 2000, which
        // keeps the setup short. The dishes above are committed on their own.
        db->execute(QStringLiteral("BEGIN"));
        for (int i = 0; i < kTickets; ++i) {
            // True for i = 3, 7, 11 and so on up to 1999, which makes 500 of the 2000 orders.
            const bool farsi = i % 4 == 3;
            const std::vector<qint64>& menu = farsi ? persian : english;
            // Three lines per order with quantities 1, 2 and 3, so the tickets are alike in
            // length. The total further down is a constant and is not worked out from these lines.
            Json items = Json::array();
            for (int k = 0; k < 3; ++k)
                items.push_back({{"id", menu[std::size_t(k)]}, {"qty", k + 1}});
            const Json order{{"name", farsi ? "سارا احمدی" : "Sam Lee"},
                             {"phone", "07700 900123"},
                             {"type", "Delivery"},
                             {"address", farsi ? "خیابان ولیعصر ۱۲" : "1 Quay St"},
                             {"items", items},
                             {"notes", farsi ? "لطفا زنگ بزنید" : "Ring twice"},
                             {"status", "New"},
                             {"total", 38.75}};
            // Kept in the order of insertion; printEveryOrder announces them by position.
            orders.push_back(add("orders", order));
        }
        db->execute(QStringLiteral("COMMIT"));
    }

    // Declared first so that it is destroyed last: the database closes before its folder is
    // removed.
    QTemporaryDir dir;
    std::unique_ptr<Db> db;
    std::shared_ptr<harlune::SqlitePrintJobStore> jobs;
    std::unique_ptr<AppData> data;
    std::vector<qint64> orders;
    QTcpServer printer;
    qint64 received = 0;
};

// What a network printer driver does with one ticket: connect, send everything, close.
QCoro::Task<void> sendToPrinter(quint16 port, QByteArray bytes) {
    using namespace std::chrono_literals;
    // The socket and the by-value bytes live in the coroutine's frame, so both survive every
    // suspension below.
    QTcpSocket socket;
    auto io = qCoro(socket);
    const QHostAddress local(QHostAddress::LocalHost);
    const bool connected = co_await io.connectToHost(local, port, QIODevice::ReadWrite, 5s);
    if (!connected)
        throw std::runtime_error("the printer did not answer");
    socket.write(bytes);
    // write() merely fills the socket's buffer. The loop waits until it is empty, and the five
    // seconds apply to each wait, not to the whole ticket.
    while (socket.bytesToWrite() > 0) {
        const std::optional<qint64> written = co_await io.waitForBytesWritten(5s);
        if (!written)
            throw std::runtime_error("the printer stopped reading");
    }
    socket.disconnectFromHost();
    // With nothing left to write the socket may be closed as soon as disconnectFromHost() returns,
    // and then there is no signal left to wait for.
    if (socket.state() != QAbstractSocket::UnconnectedState)
        co_await io.waitForDisconnected(5s);
}

// Seconds spent in each step of the path, over all tickets.
struct PrintSteps {
    double queue = 0;
    double take = 0;
    double render = 0;
    double send = 0;
    double finish = 0;
};

// Uses the steady clock, so a change of the system time cannot distort a step.
double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Announces the orders twenty at a time; after each twenty the device takes, prints and reports.
QCoro::Task<int> printEveryOrder(PrintShop* shop, PrintSteps* steps) {
    harlune::PrintQueue queue(*shop->data);
    AppData* data = shop->data.get();
    // The desk asks for a shop's data by number; with one shop here, the lambda ignores the number
    // and returns a copy of the same AppData.
    harlune::PrintDesk desk(
        *shop->db, [data](qint64) -> std::optional<AppData> { return *data; }, platform::systemClock());
    // The same device name must take a job and report it finished.
    const QString device = QStringLiteral("bench-device");
    const QStringList printers{QStringLiteral("kitchen")};
    const quint16 port = shop->printer.serverPort();
    int printed = 0;
    // A round is as large as the desk's own limit, so one take() can fetch all that was just
    // queued. With 2000 orders the last round covers 1980 to 1999; std::min shortens it when the
    // count does not divide evenly.
    for (std::size_t start = 0; start < shop->orders.size(); start += harlune::PrintDesk::takeLimit) {
        const std::size_t end = std::min(shop->orders.size(), start + harlune::PrintDesk::takeLimit);
        auto began = std::chrono::steady_clock::now();
        for (std::size_t i = start; i < end; ++i) {
            // Exactly one job per order keeps orders and tickets equal in number, which the final
            // count relies on.
            const int queued = co_await queue.autoPrint(QStringLiteral("orders"), shop->orders[i]);
            if (queued != 1)
                throw std::runtime_error("an order queued no job");
        }
        steps->queue += secondsSince(began);
        began = std::chrono::steady_clock::now();
        const Json tasks = co_await desk.take(device, printers);
        steps->take += secondsSince(began);
        for (const Json& task : tasks) {
            began = std::chrono::steady_clock::now();
            // Reading the printer and ticket from JSON falls inside the render time, since the
            // clock was restarted just above.
            const std::optional<harlune::PrinterSetup> printer =
                harlune::PrinterSetup::fromJson(task["printer"]);
            if (!printer)
                throw std::runtime_error("a job came without its printer");
            harlune::Ticket ticket = harlune::Ticket::fromJson(task["ticket"]);
            QByteArray bytes = co_await harlune::ticketBytes(std::move(ticket), *printer);
            steps->render += secondsSince(began);
            began = std::chrono::steady_clock::now();
            co_await sendToPrinter(port, std::move(bytes));
            steps->send += secondsSince(began);
            began = std::chrono::steady_clock::now();
            const qint64 job = task["id"].get<qint64>();
            // Reported after the bytes have gone out: a failed send throws first and leaves the
            // job unreported.
            co_await desk.finish(job, device, true, std::nullopt, false);
            steps->finish += secondsSince(began);
            ++printed;
        }
    }
    co_return printed;
}

// The shop is built before the loop, so filling the database is not timed. The steps are totals
// over the run, comparable with the overall seconds.
void PrintQueueEndToEnd(benchmark::State& state) {
    PrintShop shop;
    int printed = 0;
    double seconds = 0;
    PrintSteps steps;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // The task holds pointers to shop and steps, which both outlive it because runTask returns
        // after it ends.
        printed = platform::testing::runTask(printEveryOrder(&shop, &steps), std::chrono::minutes(10));
        seconds = secondsSince(start);
    }
    const double rate = seconds > 0 ? printed / seconds : 0;
    state.counters["tickets"] = printed;
    state.counters["tickets_per_s"] = rate;
    state.counters["bytes_sent"] = double(shop.received);
    state.counters["queue_s"] = steps.queue;
    state.counters["take_s"] = steps.take;
    state.counters["render_s"] = steps.render;
    state.counters["send_s"] = steps.send;
    state.counters["finish_s"] = steps.finish;
    // Shown even when the run is marked as failing below.
    std::cerr << printed << " tickets in " << seconds << " s (" << rate << " a second): queue " << steps.queue
              << " s, take " << steps.take << " s, render " << steps.render << " s, send " << steps.send
              << " s, finish " << steps.finish << " s\n";
    // The count is checked first, since a rate over missing tickets would mean little.
    if (printed != kTickets)
        state.SkipWithError("not every ticket printed");
    else if (rate < 200)
        state.SkipWithError("fewer than 200 tickets a second");
}

} // namespace

// One iteration, as a second would announce the same orders again. Real time is used because the
// path waits on disk and sockets, which CPU time leaves out.
BENCHMARK(PrintQueueEndToEnd)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // Ticket pictures need a QGuiApplication; offscreen, so no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Must come after the platform variable is set, because Qt reads it while the application
    // object is constructed.
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Initialize() has removed the flags it knows, so whatever is left is a mistyped option and
    // ends the run with 1.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
