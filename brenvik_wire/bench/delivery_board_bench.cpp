// Reading a deliveries board (decoding its text and reading the records) against nlohmann decoding the
// same text alone: the read should stay within three times the decode, and grow linearly with the
// number of deliveries (the time per delivery stays flat from 500 to 16,000).
#include "brenvik_wire/delivery_board.h"

#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <string>

namespace {

// One open delivery as the engine's board writes it, with its payment and acceptance records.
std::string deliveryText(int i) {
    const std::string n = std::to_string(i);
    return R"({"id":)" + n + R"(,"order_no":)" + n +
           R"(,"name":"Rhys Evans","phone":"07700 900123","address":")" + n +
           R"( Castle Street","postcode":"CF10 1BS","notes":"Ring twice","address_notes":"Blue door",)"
           R"("items":[{"name":"Margherita","qty":2},{"name":"Garlic bread","qty":1,"note":"no butter"}],)"
           R"("total":24.5,"total_pence":2450,"status":"ready","ready_at":"2026-03-20T18:05:00.000Z",)"
           R"("platform":"Website","geo":{"lat":51.4816,"lng":-3.1791,"src":"postcode"},)"
           R"("driver":{"id":"site-4","name":"Sam"},"stop":)" +
           std::to_string(i % 12 + 1) +
           R"(,"pinned":false,"eta":"2026-03-20T18:25:00.000Z","km":2.4,"receipt_photos":0,)"
           R"("picked_at":null,"delivered_at":null,"map":{"google":"https://www.google.com/maps/search/?api=1",)"
           R"("apple":"https://maps.apple.com/?q=51.4816,-3.1791"},"fulfilment_status":"out",)"
           R"("payment_status":"paid","payment_state":{"state":"paid","label":"PAID","due_pence":2450,)"
           R"("paid_pence":2450,"left_pence":0,"refunded_pence":0,"currency":"gbp","method":"card",)"
           R"("handover_allowed":true},"refunded_pence":0,"currency":"gbp","on_the_way":false,)"
           R"("source":"website","ref":"W-)" +
           n + R"(","payment":"card","pictures":[]})";
}

std::string boardText(int deliveries) {
    std::string text = R"({"app":3,"drivers":[{"id":"site-4","name":"Sam","online":true}],"orders":[)";
    for (int i = 0; i < deliveries; ++i) {
        if (i > 0)
            text += ',';
        text += deliveryText(i);
    }
    text += R"(],"done":[],"base":{"lat":51.48,"lng":-3.18,"name":"Castle Pizza"},"drivers_take":false,)"
            R"("share_driver_location":true,"assignment":"manual","capacity":5})";
    return text;
}

void decodeAlone(benchmark::State& state) {
    const std::string text = boardText(int(state.range(0)));
    for (auto _ : state) {
        nlohmann::json decoded = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(decoded);
    }
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(state.iterations() * qint64(text.size()));
}

void readBoard(benchmark::State& state) {
    const QByteArray text = QByteArray::fromStdString(boardText(int(state.range(0))));
    for (auto _ : state) {
        const std::optional<Json> decoded = platform::parseJson(text);
        brenvik::DeliveryBoard board = brenvik::DeliveryBoard::fromJson(*decoded);
        benchmark::DoNotOptimize(board);
    }
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(state.iterations() * text.size());
}

// The records alone, from an already decoded board.
void readDecodedBoard(benchmark::State& state) {
    const Json decoded = *platform::parseJson(QByteArray::fromStdString(boardText(int(state.range(0)))));
    for (auto _ : state) {
        brenvik::DeliveryBoard board = brenvik::DeliveryBoard::fromJson(decoded);
        benchmark::DoNotOptimize(board);
    }
    state.SetComplexityN(state.range(0));
}

// 2,000 deliveries is the figure to hold; the others show the growth.
void boardSizes(benchmark::internal::Benchmark* bench) {
    for (const int deliveries : {500, 1000, 2000, 4000, 8000, 16000})
        bench->Arg(deliveries);
    bench->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);
}

BENCHMARK(decodeAlone)->Apply(boardSizes);
BENCHMARK(readBoard)->Apply(boardSizes);
BENCHMARK(readDecodedBoard)->Apply(boardSizes);

} // namespace

BENCHMARK_MAIN();
