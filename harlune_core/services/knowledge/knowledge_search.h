#pragma once

#include "harlune_core/services/knowledge/knowledge_hit.h"

#include <QCoroTask>
#include <QSet>
#include <QStringList>

#include <functional>
#include <optional>

namespace harlune {

class Db;
class Embedder;

// Answers a question from the stored documents: chunks close in meaning (the embedder's vector index) and
// chunks that hold its words (the full-text index), merged by reciprocal rank. Also reads price lines.
class KnowledgeSearch {
public:
    // Candidates taken from each of the two lists.
    static constexpr int candidates = 30;

    KnowledgeSearch(Db& db, Embedder& embedder);

    // At most k hits, best first. No sources: every source; an empty set finds nothing. Fails only when
    // the chunks themselves cannot be read: without vectors or without usable words it searches by the
    // other half alone.
    QCoro::Task<KnowledgeSearchResult> search(QString question, int k,
                                              std::optional<QSet<qint64>> sources = {});
    // Up to 200 distinct lines with a price (£, $ or € before a digit) from the given sources, in document
    // order. Database errors reach the caller.
    QStringList priceLines(const QSet<qint64>& sources);

    // The words a question is searched by: lower-cased runs of two or more letters or digits, stop words
    // left out, in order, repeats kept.
    static QStringList searchWords(const QString& question);

private:
    QList<QPair<qint64, double>> vectorCandidates(const QList<float>& question,
                                                  const std::optional<QSet<qint64>>& sources) const;
    QList<qint64> wordCandidates(const QString& question, const std::optional<QSet<qint64>>& sources);
    // The first `candidates` word matches by rank that `keep` accepts.
    QList<qint64> rankedMatches(const QString& match, const std::function<bool(qint64)>& keep);
    QList<qint64> wordMatches(const QString& match);
    QList<qint64> scopedWordMatches(const QString& match, const QSet<qint64>& sources);

    Db& _db;
    Embedder& _embedder;
};

} // namespace harlune
