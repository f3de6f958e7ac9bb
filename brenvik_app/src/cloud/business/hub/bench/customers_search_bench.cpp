// The customers screen's search over 10,000 members: the time of one keystroke, from the changed text to
// the list's new rows (goal: within 5 ms), typing a name letter by letter and taking it back. Not run by
// the tests.
//
//     build/brenvik_app/src/cloud/business/hub/brenvik_customers_search_bench

#include "brenvik_app/src/cloud/business/hub/customers_screen.h"

#include <QCoreApplication>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace {

using namespace brenvik;

const char* const kFirst[] = {"Anna",  "Ben",   "Chloe", "Dariush", "Ella",
                              "Farid", "Grace", "Hana",  "Ivan",    "Jo"};
const char* const kLast[] = {"Fischer", "Lee", "Rahimi", "Smith", "Novak", "Okafor", "Silva", "Tanaka"};

// The first name changes with each member and the last name with every tenth, so 80 names occur
// 125 times each. At 123 the indexes are 123 % 10 = 3 and 12 % 8 = 4, which gives Dariush Novak.
// The running number keeps emails and phone numbers unique.
CustomersAnswer tenThousand() {
    CustomersAnswer answer;
    answer.points = true;
    answer.members.reserve(10'000);
    for (int at = 0; at < 10'000; ++at) {
        Member member;
        member.id = at + 1;
        member.name = QStringLiteral("%1 %2").arg(QString::fromLatin1(kFirst[at % 10]),
                                                  QString::fromLatin1(kLast[(at / 10) % 8]));
        member.email = member.name.toLower().replace(u' ', u'.') + QStringLiteral("%1@example.test").arg(at);
        member.phone = QStringLiteral("+44 7700 %1").arg(900000 + at);
        member.orders = at % 40;
        member.points = at % 500;
        answer.members.push_back(std::move(member));
    }
    return answer;
}

void searchKeystroke(benchmark::State& state) {
    CustomersScreenState screen;
    screen.setAnswer(tenThousand());
    // Typing the 13 characters gives 13 steps and taking them back, from 12 down to 0, another 13.
    // The last step is the empty query, so each later round starts from the same text. No name
    // contains the 7.
    const QString typed = QStringLiteral("anna fischer7");
    QStringList steps;
    for (int length = 1; length <= typed.size(); ++length)
        steps << typed.left(length);
    for (int length = typed.size() - 1; length >= 0; --length)
        steps << typed.left(length);
    double slowest = 0;
    for (auto _ : state) {
        // Collected in milliseconds, while SetIterationTime() takes seconds: hence the division by
        // 1000 besides the one by the 26 steps.
        double total = 0;
        for (const QString& step : steps) {
            // Reading the row count inside the timed span makes the keystroke include its result,
            // and DoNotOptimize keeps the compiler from dropping that read.
            const auto started = std::chrono::steady_clock::now();
            screen.setQuery(step);
            benchmark::DoNotOptimize(screen.members()->rowCount());
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
            // Kept over all rounds, so a single slow keystroke stays visible beside the means.
            slowest = std::max(slowest, ms);
            total += ms;
        }
        // The mean keystroke of the round.
        state.SetIterationTime(total / double(steps.size()) / 1000.0);
    }
    state.counters["slowest_ms"] = slowest;
    state.SetLabel("10,000 members, goal 5 ms a keystroke");
}
BENCHMARK(searchKeystroke)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
