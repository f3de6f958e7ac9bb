#pragma once

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>
#include <optional>

namespace platform {
class Clock;
}

namespace harlune {

class Db;
class Embedder;

// Orders tools (or agents) by how close their descriptions are in meaning to what was said. Each tool text
// is embedded once per installation: vectors are kept in memory and in the table tool_vecs.
class ToolRanker {
public:
    // Key (what the caller gets back) and text (what is compared), in the caller's order.
    using ToolSet = QList<QPair<QString, QString>>;
    using Ranking = QList<QPair<QString, double>>;

    // After a failed embedding of tool texts, no new text is embedded for this long.
    static constexpr std::chrono::hours retryAfter{1};

    ToolRanker(Db& db, Embedder& embedder, platform::Clock& clock);

    // The text every caller builds for a tool: its name with "_" as spaces, ": ", and the first 300
    // characters of its description. Equal texts share one vector.
    static QString toolText(const QString& name, const QString& description);

    // Makes sure every text of the set has a vector, as far as the model allows. Never fails.
    QCoro::Task<> toolVectors(ToolSet tools);
    // (key, cosine) pairs, best first, at most `limit`; empty when the question cannot be embedded. Tools
    // without a vector (of the question's length) are left out.
    QCoro::Task<Ranking> rankTools(QString question, ToolSet tools, int limit);
    // The tools a turn prefers: of the best four, those at least 0.3 and within 0.08 of the best.
    QCoro::Task<QStringList> pickTools(QString question, ToolSet tools);
    static QStringList pickFromRanking(const Ranking& ranked);

private:
    void loadCache();

    Db& _db;
    Embedder& _embedder;
    platform::Clock& _clock;
    QHash<QString, QList<float>> _toolVecs;
    bool _toolVecsLoaded = false;
    std::optional<std::chrono::steady_clock::time_point> _toolEmbedFailedAt;
    // Expires with the ranker: a turn can still be waiting on an embedding when the engine that owns the
    // ranker shuts down, and the embedding then ends after the ranker is gone.
    std::shared_ptr<const bool> _alive = std::make_shared<const bool>(true);
};

} // namespace harlune
