#include "harlune_model/print/ticket_bytes.h"
#include "harlune_model/print/ticket_picture.h"
#include "platform/testing/run_task.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

// Ticket pictures need a QGuiApplication; the benchmark program's main makes none, so the first print
// benchmark makes one (offscreen) and keeps it for the rest of the run.
bool printBenchGuiReady() {
    if (QCoreApplication::instance() == nullptr) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "harlune_model_bench";
        static char* argv[] = {name, nullptr};
        static QGuiApplication* app = new QGuiApplication(argc, argv);
        (void)app;
    }
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

// A Persian kitchen ticket of `count` lines: items with a note, pairs with Latin amounts, texts, rules.
harlune::Ticket printBenchTicket(int count) {
    harlune::Ticket ticket;
    ticket.title = QStringLiteral("سفارش ۱۰۴۲");
    for (int i = 0; i < count; ++i) {
        switch (i % 4) {
        case 0:
            ticket.lines.push_back(harlune::TicketItem{i % 3 + 1,
                                                       QStringLiteral("پیتزا مارگاریتا با پنیر اضافه"),
                                                       QStringLiteral("£9.50"),
                                                       {QStringLiteral("بدون ریحان")}});
            break;
        case 1:
            ticket.lines.push_back(
                harlune::TicketPair{QStringLiteral("جمع کل"), QStringLiteral("£%1.50").arg(i), true});
            break;
        case 2:
            ticket.lines.push_back(
                harlune::TicketText{QStringLiteral("لطفا سفارش را سریع آماده کنید، مشتری منتظر است"),
                                    harlune::TicketAlign::left, false, harlune::TicketSize::normal});
            break;
        default:
            ticket.lines.push_back(harlune::TicketRule{i % 8 == 3});
            break;
        }
    }
    return ticket;
}

harlune::PrinterSetup printBenchPrinter(int paperMm) {
    harlune::PrinterSetup printer;
    printer.id = QStringLiteral("kitchen");
    printer.name = QStringLiteral("Kitchen");
    printer.address = QStringLiteral("192.168.1.50");
    printer.paper = paperMm;
    return printer;
}

// The whole renderer as the print station calls it: the picture drawn off the event loop, packed and
// written as raster bands. Wanted: at most 20 ms for 40 lines at 80 mm on two cores, linear in lines.
void PersianTicketBytes(benchmark::State& state) {
    if (!printBenchGuiReady()) {
        state.SkipWithError("needs a QGuiApplication");
        return;
    }
    const harlune::Ticket ticket = printBenchTicket(int(state.range(0)));
    const harlune::PrinterSetup printer = printBenchPrinter(80);
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray out =
            platform::testing::runTask(harlune::ticketBytes(ticket, printer), std::chrono::minutes(1));
        bytes = out.size();
        benchmark::DoNotOptimize(out.constData());
    }
    state.counters["bytes"] = double(bytes);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(PersianTicketBytes)
    ->Arg(10)
    ->Arg(20)
    ->Arg(40)
    ->Arg(80)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// The same picture drawn and packed on the calling thread, without the event loop: what the worker does.
void PersianTicketPicture(benchmark::State& state) {
    if (!printBenchGuiReady()) {
        state.SkipWithError("needs a QGuiApplication");
        return;
    }
    const harlune::Ticket ticket = printBenchTicket(int(state.range(0)));
    const harlune::TicketPicture picture(harlune::Paper::of(80));
    for (auto _ : state) {
        const QImage image = picture.draw(ticket);
        benchmark::DoNotOptimize(harlune::TicketPicture::pack(image).constData());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(PersianTicketPicture)
    ->Arg(10)
    ->Arg(20)
    ->Arg(40)
    ->Arg(80)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

} // namespace
