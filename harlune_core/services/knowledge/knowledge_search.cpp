/*
 * Finds the stored chunks that best fit a question by running two ranked lookups, nearest vectors
 * and full-text matches, and fusing their ranks into one order. The trimmed question is embedded
 * and compared first; its words then become a full-text expression whose matches are filtered as
 * they are read. Only chunks that survive the fusion and the cut to k have their text read. The
 * vector half relies on the embedder's index, so search() loads it before asking whether it has
 * rows. Price lines take a separate path straight through the chunk text and use neither index.
 */
#include "harlune_core/services/knowledge/knowledge_search.h"

#include "harlune_core/data/db.h"
#include "harlune_core/services/knowledge/embedder.h"
#include "harlune_core/services/knowledge/sqlite_rows.h"
#include "platform/text/ecma_text.h"

#include <QElapsedTimer>
#include <QHash>
#include <QLoggingCategory>
#include <QRegularExpression>

#include <algorithm>

Q_LOGGING_CATEGORY(lcKnowledgeSearch, "harlune.core.knowledge.search")

namespace harlune {

namespace {

// Added to a zero-based rank before taking the reciprocal, so rank 0 gives 1/60 and rank 29 gives
// 1/89. A chunk ranked 29 in both lists gets 2/89, about 0.022, and beats one that leads a single
// list with about 0.017.
constexpr int kFusionOffset = 60;
constexpr int kMaxPriceLines = 200;

const QSet<QString>& stopWords() {
    static const QSet<QString> words{
        "the",   "and",  "for",  "are",  "you",  "who",   "what",   "which", "how", "is",  "was",
        "were",  "do",   "does", "did",  "can",  "could", "me",     "my",    "we",  "our", "your",
        "a",     "an",   "of",   "to",   "in",   "on",    "at",     "it",    "its", "be",  "there",
        "this",  "that", "with", "give", "tell", "show",  "please", "have",  "has", "any", "all",
        "about", "from", "many", "much", "list", "role",  "name"};
    return words;
}

// The ids for an IN (...) list; "-1" for an empty set, which matches no row.
QString idList(const QSet<qint64>& ids) {
    if (ids.isEmpty())
        return QStringLiteral("-1");
    QStringList parts;
    parts.reserve(ids.size());
    for (qint64 id : ids)
        parts.append(QString::number(id));
    return parts.join(u',');
}

// Returns an empty string for an empty list, unlike the set version, so search() calls it only
// when it has ids.
QString idList(const QList<qint64>& ids) {
    QStringList parts;
    parts.reserve(ids.size());
    for (qint64 id : ids)
        parts.append(QString::number(id));
    return parts.join(u',');
}

} // namespace

KnowledgeSearch::KnowledgeSearch(Db& db, Embedder& embedder)
    : _db(db)
    , _embedder(embedder) {}

QStringList KnowledgeSearch::searchWords(const QString& question) {
    // "What's the Q3 price?" is lower-cased and split into "what", "the", "q3" and "price"; the
    // lone "s" is too short to match. Without the stop words, "q3" and "price" remain.
    static const QRegularExpression word(QStringLiteral("[\\p{L}\\p{N}]{2,}"));
    QStringList words;
    for (auto match = word.globalMatch(question.toLower()); match.hasNext();) {
        const QString found = match.next().captured();
        if (!stopWords().contains(found))
            words.append(found);
    }
    return words;
}

QList<QPair<qint64, double>>
KnowledgeSearch::vectorCandidates(const QList<float>& question,
                                  const std::optional<QSet<qint64>>& sources) const {
    const VectorIndex& index = _embedder.vectors();
    // The index gets a bare pointer with no length, so a vector of another size must stop here.
    // The second test covers an empty index, whose dim of 0 an empty question would equal.
    if (question.size() != index.dim || index.dim == 0)
        return {};
    QList<QPair<qint64, double>> best;
    // A null source pointer means no filter, while a pointer to an empty set is still a filter.
    // The order of the results is kept because search() takes each position as the rank.
    for (const VectorIndex::Near& near :
         index.nearest(question.constData(), candidates, sources ? &*sources : nullptr))
        best.append({index.chunkIds.at(near.row), double(near.score)});
    return best;
}

QList<qint64> KnowledgeSearch::wordCandidates(const QString& question,
                                              const std::optional<QSet<qint64>>& sources) {
    QStringList quoted;
    // The quotes make each word a plain string in the match syntax. Words hold only letters and
    // digits, so none can contain a quote that ends the string early.
    for (const QString& word : searchWords(question))
        quoted.append(u'"' + word + u'"');
    if (quoted.isEmpty())
        return {};
    const QString match = quoted.join(QStringLiteral(" OR "));
    try {
        return sources ? scopedWordMatches(match, *sources) : wordMatches(match);
    } catch (const std::exception& error) {
        qCWarning(lcKnowledgeSearch) << "Word search failed:" << error.what();
        return {};
    }
}

QList<qint64> KnowledgeSearch::rankedMatches(const QString& match, const std::function<bool(qint64)>& keep) {
    // The best matches first, each kept when `keep` says so: the same rows as joining every match with the
    // chunk table before ranking, without reading a chunk row for each of thousands of matches. A window
    // that held one not kept is asked again, larger.
    SqliteRows ranked(_db, "SELECT rowid FROM kn_fts WHERE kn_fts MATCH ? ORDER BY bm25(kn_fts) LIMIT ?");
    // The window grows 30, 120, 480 and so on. Each pass starts again from the best match with an
    // empty list, so no id is added twice.
    for (qint64 window = candidates;; window *= 4) {
        ranked.bind(1, match);
        ranked.bind(2, window);
        QList<qint64> ids;
        qint64 seen = 0;
        while (ids.size() < candidates && ranked.next()) {
            ++seen;
            const qint64 id = ranked.integer(0);
            if (keep(id))
                ids.append(id);
        }
        // Fewer rows than the window means the matches have run out, and a larger window would
        // find nothing new. With 12 matches in all the first pass returns; with 30 read and 25
        // kept, the next pass asks for 120.
        if (ids.size() == candidates || seen < window)
            return ids;
    }
}

QList<qint64> KnowledgeSearch::wordMatches(const QString& match) {
    SqliteRows chunk(_db, "SELECT 1 FROM kn_chunks WHERE id = ?");
    return rankedMatches(match, [&](qint64 id) {
        // A chunk in the vector index exists (removals update the index at once); only the others are
        // looked up.
        const QList<qint64>& indexed = _embedder.vectors().chunkIds;
        // The binary search needs chunkIds in ascending order. An id it misses is not dropped,
        // only checked in the database.
        if (std::binary_search(indexed.cbegin(), indexed.cend(), id))
            return true;
        chunk.bind(1, id);
        return chunk.next();
    });
}

// The full-text query does not filter by source, so every match read costs one lookup here. When
// few matches belong to the wanted sources, the window in rankedMatches() grows past its first
// size.
QList<qint64> KnowledgeSearch::scopedWordMatches(const QString& match, const QSet<qint64>& sources) {
    SqliteRows chunk(_db, "SELECT source_id FROM kn_chunks WHERE id = ?");
    return rankedMatches(match, [&](qint64 id) {
        chunk.bind(1, id);
        return chunk.next() && sources.contains(chunk.integer(0));
    });
}

QCoro::Task<KnowledgeSearchResult> KnowledgeSearch::search(QString question, int k,
                                                           std::optional<QSet<qint64>> sources) {
    QElapsedTimer stopwatch;
    stopwatch.start();
    _embedder.loadVectors();
    const QString trimmed = question.trimmed();
    if (trimmed.isEmpty())
        co_return KnowledgeSearchResult{};

    QList<QPair<qint64, double>> byMeaning;
    // With no vectors stored the question is not embedded at all, so the word search does not wait
    // for the model.
    if (_embedder.vectors().rows() > 0) {
        try {
            const std::optional<QList<float>> vector = co_await _embedder.queryVector(trimmed);
            // The index may have been reloaded while the question was embedded; the pass reads it as it is
            // now.
            if (vector)
                byMeaning = vectorCandidates(*vector, sources);
        } catch (const std::exception& error) {
            qCWarning(lcKnowledgeSearch) << "Meaning search failed:" << error.what();
        }
    }
    const QList<qint64> byWords = wordCandidates(trimmed, sources);

    QHash<qint64, double> fused;
    QHash<qint64, double> vectorScore;
    QList<qint64> order;
    auto add = [&](qint64 id, int rank) {
        if (!fused.contains(id))
            order.append(id);
        // A new id starts from 0. A chunk at rank 0 by meaning and rank 2 by words gets 1/60 +
        // 1/62, about 0.0328.
        fused[id] += 1.0 / double(kFusionOffset + rank);
    };
    for (int rank = 0; rank < byMeaning.size(); ++rank) {
        add(byMeaning.at(rank).first, rank);
        vectorScore.insert(byMeaning.at(rank).first, byMeaning.at(rank).second);
    }
    for (int rank = 0; rank < byWords.size(); ++rank)
        add(byWords.at(rank), rank);
    // Equal sums keep the order in which ids were added, meaning before words. Two chunks that
    // each lead one list both have 1/60, and the one found by meaning comes first.
    std::stable_sort(order.begin(), order.end(),
                     [&](qint64 a, qint64 b) { return fused.value(a) > fused.value(b); });
    // A negative k is raised to 0, as a list cannot take a negative size. The two lists hold 30
    // ids each, so a large k still gives at most 60 hits.
    if (k < order.size())
        order.resize(std::max(k, 0));

    KnowledgeSearchResult result;
    if (!order.isEmpty()) {
        const QList<DbRow> rows = _db.select(
            QStringLiteral("SELECT c.id, c.source_id, c.heading, c.page, c.text, f.path FROM kn_chunks c "
                           "JOIN kn_files f ON f.id = c.file_id WHERE c.id IN (%1)")
                .arg(idList(order)));
        // An IN list does not fix the order of the rows, so they are looked up by id to follow the
        // fused order. The pointers lead into `rows`, which must stay unchanged while they are
        // used.
        QHash<qint64, const DbRow*> byId;
        for (const DbRow& row : rows)
            byId.insert(row.integer(QStringLiteral("id")), &row);
        const QSet<qint64> wordSet(byWords.cbegin(), byWords.cend());
        for (qint64 id : order) {
            const DbRow* row = byId.value(id);
            // A chunk whose own row or file row is gone is left out, so there can be fewer than k
            // hits.
            if (!row)
                continue;
            KnowledgeHit hit;
            hit.chunkId = id;
            hit.sourceId = row->integer(QStringLiteral("source_id"));
            hit.file = row->text(QStringLiteral("path"));
            if (const QVariant heading = row->value(QStringLiteral("heading")); !heading.isNull())
                hit.heading = heading.toString();
            if (const QVariant page = row->value(QStringLiteral("page")); !page.isNull())
                hit.page = page.toLongLong();
            hit.text = row->text(QStringLiteral("text"));
            // This is the vector score, not the fused sum that set the order. A hit found by words
            // alone has 0, so scores need not fall from one hit to the next.
            hit.score = vectorScore.value(id, 0.0);
            hit.keyword = wordSet.contains(id);
            result.hits.append(std::move(hit));
        }
    }
    result.ms = stopwatch.elapsed();
    co_return result;
}

QStringList KnowledgeSearch::priceLines(const QSet<qint64>& sources) {
    if (sources.isEmpty())
        return {};
    // White space as the text rules see it elsewhere: no-break spaces too, common between a sign and a price.
    static const QRegularExpression price(
        QStringLiteral("[£$€]") + QLatin1String(platform::ecma::kSpaceClass) + QStringLiteral("?\\d"));
    static const QRegularExpression space(QLatin1String(platform::ecma::kSpaceClass) + QStringLiteral("+"));
    // LIKE only narrows the chunks to those with a currency sign somewhere; the pattern below
    // decides line by line.
    const QList<DbRow> rows = _db.select(
        QStringLiteral(
            "SELECT text FROM kn_chunks WHERE source_id IN (%1) AND (text LIKE '%£%' OR text LIKE '%$%' "
            "OR text LIKE '%€%') ORDER BY file_id, ord")
            .arg(idList(sources)));
    QStringList lines;
    QSet<QString> seen;
    for (const DbRow& row : rows) {
        for (QString line : row.text(QStringLiteral("text")).split(u'\n')) {
            // Bars become spaces before runs of white space are collapsed, so the table row "|
            // Haircut | £25 |" ends as "Haircut £25".
            line.replace(u'|', u' ');
            line = platform::ecma::trim(line.replace(space, QStringLiteral(" ")));
            // Lengths are taken after the clean-up, and 4 to 220 characters pass: a bare "£25" is
            // dropped, "Cut £25" stays.
            if (line.size() < 4 || line.size() > 220 || !line.contains(price))
                continue;
            // Lines that differ only in case count as one, and the spelling met first is kept.
            if (seen.contains(line.toLower()))
                continue;
            seen.insert(line.toLower());
            lines.append(line);
            if (lines.size() == kMaxPriceLines)
                return lines;
        }
    }
    return lines;
}

} // namespace harlune
