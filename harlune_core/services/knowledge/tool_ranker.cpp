/*
 * Compares a question's vector with those of the tool texts and returns the keys of the closest
 * tools. pickTools() calls rankTools(), which first has toolVectors() fill the gaps in the memory
 * cache, from the table on first use and from the model for new texts. Scoring then reads that
 * cache alone. The ranker may be destroyed during a wait, so the coroutines check `_alive` before
 * they touch members again.
 */
#include "harlune_core/services/knowledge/tool_ranker.h"

#include "harlune_core/data/db.h"
#include "harlune_core/services/knowledge/embed_text.h"
#include "harlune_core/services/knowledge/embedder.h"
#include "harlune_core/services/knowledge/vector_blob.h"
#include "platform/async/clock.h"

#include <QLoggingCategory>
#include <QSet>

#include <algorithm>

Q_LOGGING_CATEGORY(lcToolRanker, "harlune.core.knowledge.tools")

namespace harlune {

namespace {

constexpr qsizetype kDescriptionLength = 300;
constexpr int kPickLimit = 4;
constexpr double kPickFloor = 0.3;
constexpr double kPickBand = 0.08;

} // namespace

ToolRanker::ToolRanker(Db& db, Embedder& embedder, platform::Clock& clock)
    : _db(db)
    , _embedder(embedder)
    , _clock(clock) {}

QString ToolRanker::toolText(const QString& name, const QString& description) {
    // The copy is there because replace() works in place. The result is also the cache key, so a
    // changed description, or a change to this format, means embedding again.
    return QString(name).replace(u'_', u' ') + QStringLiteral(": ") + description.left(kDescriptionLength);
}

void ToolRanker::loadCache() {
    for (const DbRow& row : _db.select(QStringLiteral("SELECT text, vec FROM tool_vecs")))
        _toolVecs.insert(row.text(QStringLiteral("text")),
                         vectorFromBlob(row.value(QStringLiteral("vec")).toByteArray()));
    // Set last, so a read that throws is tried again on the next call.
    _toolVecsLoaded = true;
}

QCoro::Task<> ToolRanker::toolVectors(ToolSet tools) {
    try {
        if (!_toolVecsLoaded)
            loadCache();
    } catch (const std::exception& error) {
        qCWarning(lcToolRanker) << "Reading the tool vectors failed:" << error.what();
        co_return;
    }
    // One entry per new text, under the first key that brings it.
    ToolSet missing;
    QSet<QString> taken;
    for (const auto& [key, text] : tools) {
        if (!_toolVecs.contains(text) && !taken.contains(text)) {
            taken.insert(text);
            missing.append({key, text});
        }
    }
    if (missing.isEmpty())
        co_return;
    // During the pause new texts stay without a vector, while known ones still rank. The steady
    // clock keeps the pause right when the system time is changed.
    if (_toolEmbedFailedAt && _clock.steadyNow() - *_toolEmbedFailedAt < retryAfter)
        co_return;
    QStringList strings;
    for (const auto& [key, text] : missing)
        strings.append(toolEmbedText(key, text));
    // Kept in the coroutine's own frame, so it can be asked even when the ranker is gone.
    const std::weak_ptr<const bool> alive = _alive;
    try {
        const QList<QList<float>> vectors = co_await _embedder.embed(strings);
        if (alive.expired())
            co_return;
        _db.transaction([&] {
            for (qsizetype i = 0; i < missing.size(); ++i) {
                // Vectors and texts are paired by position. The key is the plain text, not the
                // longer form sent to the model.
                _toolVecs.insert(missing.at(i).second, vectors.at(i));
                _db.execute(QStringLiteral("INSERT OR REPLACE INTO tool_vecs(text, vec) VALUES (?, ?)"),
                            {missing.at(i).second, vectorToBlob(vectors.at(i))});
            }
        });
        _toolEmbedFailedAt.reset();
    } catch (const std::exception& error) {
        qCInfo(lcToolRanker) << "Tool texts were not embedded:" << error.what();
        // The log line above touches no member; the assignment below does.
        if (alive.expired())
            co_return;
        _toolEmbedFailedAt = _clock.steadyNow();
    }
}

QCoro::Task<ToolRanker::Ranking> ToolRanker::rankTools(QString question, ToolSet tools, int limit) {
    const std::weak_ptr<const bool> alive = _alive;
    co_await toolVectors(tools);
    if (alive.expired())
        co_return Ranking{};
    const std::optional<QList<float>> asked = co_await _embedder.queryVector(question);
    if (!asked || alive.expired())
        co_return Ranking{};
    Ranking ranked;
    for (const auto& [key, text] : tools) {
        auto found = _toolVecs.constFind(text);
        // Vectors of another length cannot be compared, and dotProduct() would read past the end
        // of a shorter one.
        if (found == _toolVecs.cend() || found->size() != asked->size())
            continue;
        ranked.append({key, double(dotProduct(found->constData(), asked->constData(), asked->size()))});
    }
    // Stable, so equal scores keep the caller's order.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    if (ranked.size() > limit)
        ranked.resize(std::max(limit, 0));
    co_return ranked;
}

QStringList ToolRanker::pickFromRanking(const Ranking& ranked) {
    if (ranked.isEmpty())
        return {};
    // Relies on the ranking being sorted, best first. With a top of 0.50 the cut is 0.42: 0.44
    // stays and 0.40 goes. With a top of 0.29 nothing is picked.
    const double top = ranked.first().second;
    QStringList keys;
    for (const auto& [key, score] : ranked) {
        if (score >= kPickFloor && score >= top - kPickBand)
            keys.append(key);
    }
    return keys;
}

QCoro::Task<QStringList> ToolRanker::pickTools(QString question, ToolSet tools) {
    co_return pickFromRanking(co_await rankTools(std::move(question), std::move(tools), kPickLimit));
}

} // namespace harlune
