/*
 * Joins LiveCalls, AiSources and CallEnd over one database and clock, and turns their callbacks
 * into lists and counters that a test reads afterwards. A test works through live and end, and AI
 * requests travel through the HTTP client to the stub model, which keeps them for modelMessages().
 * The order of construction matters: the model's address is stored before the AI settings load,
 * and CallEnd comes last because it refers to the other two.
 */
#pragma once

#include "harlune_core/data/db.h"
#include "harlune_core/services/llm/open_ai_compat.h"
#include "harlune_engine/call_slots/call_slots.h"
#include "harlune_engine/engine/ai_sources.h"
#include "harlune_engine/engine/call_end.h"
#include "harlune_engine/engine/live_calls.h"
#include "harlune_engine/testing/model_peer.h"
#include "platform/async/clock.h"
#include "platform/async/clock_timers.h"
#include "platform/http/http_client.h"
#include "platform/testing/http_peer.h"

#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

namespace harlune::testing {

// The engine's call parts over a database, on a test clock, with the AI answered by an OpenAI-compatible
// stub model (`model`). Records the activity log, the forgotten calls and callers, and the notices.
struct CallWorld {
    // The database and clock are held by reference and must outlive this object. The callbacks
    // capture this, so it must stay where it was built.
    explicit CallWorld(Db& database, platform::ManualClock& testClock, CallEndOptions options = {})
        : db(database)
        , clock(testClock) {
        LiveCallsDeps liveDeps;
        liveDeps.log = recordLog();
        liveDeps.forgetCaller = [this](QString number) { forgottenCallers << number; };
        live = std::make_unique<LiveCalls>(callSlots, timers, clock, std::move(liveDeps));
        live->addListener([this] { ++notices; });

        useModelAt(db, model.url());
        AiSourceDeps aiDeps;
        aiDeps.db = [this] { return &db; };
        aiDeps.ollama = [] { return nullptr; };
        aiDeps.compat = &compat;
        ai = std::make_unique<AiSources>(std::move(aiDeps));
        ai->load(db);

        CallEndDeps endDeps;
        endDeps.log = recordLog();
        endDeps.forgetCall = [this](QString room, QString number) {
            forgottenCalls.emplace_back(room, number);
        };
        // Read at the time of the call, so a test may set hardware after construction; until then
        // it is empty.
        endDeps.hardware = [this] { return hardware; };
        end = std::make_unique<CallEnd>(db, *live, *ai, clock, std::move(endDeps), options);
    }

    // LiveCalls and CallEnd both get such a recorder, so their entries share one list in the order
    // they were made.
    std::function<QCoro::Task<void>(QString)> recordLog() {
        return [this](QString what) -> QCoro::Task<void> {
            logged << what;
            co_return;
        };
    }

    // The summary the stub model gives, in pieces.
    static platform::testing::HttpPeer::Script completion(const QStringList& pieces) {
        // Each piece becomes its own streamed event, so two pieces arrive as two deltas that the
        // reader must join.
        std::vector<Json> events;
        for (const QString& piece : pieces)
            events.push_back(
                Json{{"choices", Json::array({Json{{"delta", {{"content", piece.toStdString()}}}}})}});
        return platform::testing::HttpPeer::events(events);
    }

    // The messages of the model's n-th request as "role: content".
    QStringList modelMessages(std::size_t n = 0) const {
        // Requests count from zero, and a body without messages gives an empty list.
        QStringList out;
        const Json body = model.seen().at(n).json();
        for (const Json& message : body.value("messages", Json::array()))
            out << platform::stringOf(message["role"]) + QStringLiteral(": ") +
                       platform::stringOf(message["content"]);
        return out;
    }

    // Returns what the insert returns; without a line, line_id is stored as null.
    qint64 addTask(const QString& toName, const QString& number, const QString& status,
                   std::optional<qint64> lineId = std::nullopt) {
        return db.insert(QStringLiteral("call_tasks"),
                         DbRow{{QStringLiteral("to_name"), toName},
                               {QStringLiteral("number"), number},
                               {QStringLiteral("goal"), QStringLiteral("Find out if they open on Sunday")},
                               {QStringLiteral("line_id"), lineId ? QVariant(*lineId) : QVariant()},
                               {QStringLiteral("status"), status},
                               {QStringLiteral("created_at"), clock.nowMs()}});
    }

    // Empty while no call is stored, otherwise the first row the query gives.
    std::optional<DbRow> lastCall() {
        const QList<DbRow> rows = db.query(QStringLiteral("calls"));
        return rows.isEmpty() ? std::nullopt : std::optional<DbRow>(rows.first());
    }

    // Members are built in this order and destroyed in reverse: clock comes before the timers and
    // slots that use it, and end goes before live and ai.
    Db& db;
    platform::ManualClock& clock;
    platform::ClockTimers timers{clock};
    CallSlots callSlots{&clock};
    platform::testing::HttpPeer model;
    platform::http::HttpClient http;
    OpenAiCompat compat{http};
    std::unique_ptr<LiveCalls> live;
    std::unique_ptr<AiSources> ai;
    std::unique_ptr<CallEnd> end;
    std::optional<Hardware> hardware;
    QStringList logged;
    QStringList forgottenCallers;
    std::vector<std::pair<QString, QString>> forgottenCalls;
    int notices = 0;
};

} // namespace harlune::testing
