#pragma once

#include "platform/json/json.h"

#include <QList>
#include <QString>

#include <optional>

namespace harlune {

// One knowledge search result: a chunk with where it comes from and how it was found.
struct KnowledgeHit {
    qint64 chunkId = 0;
    qint64 sourceId = 0;
    // Full path of the chunk's file.
    QString file;
    std::optional<QString> heading;
    std::optional<qint64> page;
    QString text;
    // Cosine of the chunk's vector and the question's; 0 when the chunk was not a meaning candidate.
    double score = 0;
    // Whether the chunk was among the word matches.
    bool keyword = false;

    bool operator==(const KnowledgeHit&) const = default;

    // {"chunkId", "sourceId", "file", "heading", "page", "text", "score", "keyword"}, as the remote link
    // carries it.
    Json toJson() const;
    // The same form back; "keyword" is true only when it is JSON true. Missing or mistyped members read as
    // empty values, never as a failure.
    static KnowledgeHit fromJson(const Json& json);
};

// What a search gives: the hits, best first, and the time it took.
struct KnowledgeSearchResult {
    QList<KnowledgeHit> hits;
    qint64 ms = 0;

    // {"hits": [...], "ms": integer}.
    Json toJson() const;
};

} // namespace harlune
