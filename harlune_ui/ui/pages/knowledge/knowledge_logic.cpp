/*
 * Turns loosely typed rows and search hits into the words the knowledge pages show, without
 * touching the engine or the clock. The column readers come first: they accept whatever Json a row
 * holds and answer with nothing when it doesn't fit. sourceLook() builds on them and takes `now`
 * and the progress as arguments, so equal input gives an equal look.
 */
#include "harlune_ui/ui/pages/knowledge/knowledge_logic.h"

#include "harlune_ui/ui/pages/calls/calls_logic.h"
#include "harlune_ui/ui/pages/calls/when_text.h"
#include "harlune_ui/ui/shared/mcp_scopes.h"
#include "harlune_ui/ui/shared/shown_text.h"

#include <QStringList>

#include <cmath>

namespace harlune::ui {
namespace {

const QString kDot = QStringLiteral(" · ");

// The pointer leads into `row`, so it is good only while the row lives; null means no such column
// or a row that is no object.
const Json* member(const Json& row, const char* column) {
    if (!row.is_object())
        return nullptr;
    const auto found = row.find(column);
    return found == row.end() ? nullptr : &*found;
}

} // namespace

std::optional<qint64> columnNumber(const Json& row, const char* column) {
    const Json* value = member(row, column);
    if (!value || !value->is_number())
        return std::nullopt;
    if (value->is_number_integer())
        return value->get<qint64>();
    const double real = value->get<double>();
    // Below 9.0e15 a double still holds each whole number exactly (2^53 is about 9.007e15) and the
    // cast can't overflow. The cast drops the fraction: 12.7 gives 12.
    if (!std::isfinite(real) || std::abs(real) > 9.0e15)
        return std::nullopt;
    return static_cast<qint64>(real);
}

QString hitLabel(const KnowledgeHit& hit) {
    // Both separators count, so Windows paths work too. With neither, the result is -1 and mid(0)
    // keeps the whole name. For "docs/menu.pdf", page 3 and heading "Drinks" the label is
    // "menu.pdf · p.3 · Drinks".
    const qsizetype slash = std::max(hit.file.lastIndexOf(u'/'), hit.file.lastIndexOf(u'\\'));
    QStringList parts{hit.file.mid(slash + 1)};
    if (hit.page)
        parts.append(QStringLiteral("p.") + QString::number(*hit.page));
    if (hit.heading)
        parts.append(*hit.heading);
    return parts.join(kDot);
}

QString passagePreview(const QString& text) {
    return shownText(text, 400);
}

SourceLook sourceLook(const Json& row, const std::optional<IndexProgress>& progress, const QDateTime& now) {
    SourceLook look;
    look.folder = columnValue(row, "kind") == QStringLiteral("folder");
    // Live progress wins over the stored status; the early return leaves the subtitle empty.
    if (progress) {
        look.indexing = true;
        // The pill counts the file in work, the meter the finished ones: with 2 of 5 done they
        // show "Indexing 3/5" and 0.4.
        look.pill = QStringLiteral("Indexing %1/%2").arg(progress->done + 1).arg(progress->total);
        look.tone = QStringLiteral("amber");
        look.meter = progress->total > 0 ? static_cast<double>(progress->done) / progress->total : 0.0;
        look.current = progress->current;
        return look;
    }
    const QString status = columnValue(row, "status");
    if (status == QStringLiteral("ready")) {
        const qint64 files = columnNumber(row, "files").value_or(0);
        look.pill = QStringLiteral("%1 %2 · %3 passages")
                        .arg(files)
                        .arg(files == 1 ? QStringLiteral("file") : QStringLiteral("files"))
                        .arg(columnNumber(row, "chunks").value_or(0));
        look.tone = QStringLiteral("green");
    } else if (status == QStringLiteral("error")) {
        look.pill = QStringLiteral("Problem");
        look.tone = QStringLiteral("red");
    } else if (status == QStringLiteral("empty")) {
        look.pill = QStringLiteral("No readable files");
        look.tone = QStringLiteral("neutral");
    } else {
        // Also taken for a status that is missing or unknown here.
        look.pill = QStringLiteral("Waiting");
        look.tone = QStringLiteral("neutral");
    }
    QStringList parts{columnValue(row, "path"), mcpScopeLabel(columnValue(row, "scope"))};
    if (const std::optional<qint64> indexedAt = columnNumber(row, "indexed_at"))
        parts.append(QStringLiteral("updated ") + whenText(*indexedAt, now));
    if (const QString error = columnValue(row, "error"); !error.isEmpty())
        parts.append(error);
    look.subtitle = parts.join(kDot);
    return look;
}

QString documentsAddedMessage(int count) {
    return QStringLiteral("%1 %2 added. Indexing now…")
        .arg(count)
        .arg(count == 1 ? QStringLiteral("document") : QStringLiteral("documents"));
}

} // namespace harlune::ui
