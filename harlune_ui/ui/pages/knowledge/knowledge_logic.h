#pragma once

#include "harlune_core/services/knowledge/knowledge_hit.h"
#include "harlune_model/knowledge/index_progress.h"
#include "platform/json/json.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace harlune::ui {

// A whole-number column; none when it is missing, null, not a number or out of range.
std::optional<qint64> columnNumber(const Json& row, const char* column);

// A search hit's place: its file name, "p." and its page, and its heading, those that are set, joined with
// " · ". The engine quotes passages to the assistant under the same label.
QString hitLabel(const KnowledgeHit& hit);

// A passage as the search results show it: at most 400 characters, then "…"; no direction controls.
QString passagePreview(const QString& text);

// How one row of the `knowledge` table shows in the list of sources.
struct SourceLook {
    QString pill{};
    // "amber", "green", "red" or "neutral".
    QString tone{};
    bool indexing{false};
    // Share of the files done, while indexing.
    double meter{0};
    // The file being indexed, while indexing.
    QString current{};
    // Path, scope, last update and error, while not indexing.
    QString subtitle{};
    bool folder{false};

    bool operator==(const SourceLook&) const = default;
};

// `progress` is the service's report for the row's source, when it is being indexed.
SourceLook sourceLook(const Json& row, const std::optional<IndexProgress>& progress, const QDateTime& now);

// "1 document added. Indexing now…", "2 documents added. Indexing now…".
QString documentsAddedMessage(int count);

} // namespace harlune::ui
