/*
 * Turns what is known about a local model into the texts and flags of one list row. catalogueRow
 * starts from a catalogue entry and the caller's facts, linkRow from a path and a size. Both
 * settle downloaded and inUse first and derive the action flags from them, so a model in use
 * offers neither a tap nor a delete. toMap then exposes the display part; reference, path and the
 * delete texts stay in the struct.
 */
#include "harlune/ui/desktop/ai_engines_section/builtin_rows.h"

#include "harlune/ui/desktop/engine_kit/fit_labels.h"
#include "harlune_core/services/builtin_llm/builtin_model.h"

#include <QFileInfo>

namespace harlune::desk {

QString gigabytes(qint64 bytes) {
    return QString::number(double(bytes) / 1e9, 'f', 1) + QStringLiteral(" GB");
}

QVariantMap BuiltinRow::toMap() const {
    return {
        {QStringLiteral("key"), key},
        {QStringLiteral("title"), title},
        {QStringLiteral("size"), size},
        {QStringLiteral("recommended"), recommended},
        {QStringLiteral("inUse"), inUse},
        {QStringLiteral("downloaded"), downloaded},
        {QStringLiteral("downloading"), downloading},
        {QStringLiteral("fraction"), fraction},
        {QStringLiteral("subtitle"), subtitle},
        {QStringLiteral("fit"), fit},
        {QStringLiteral("showDownload"), showDownload},
        {QStringLiteral("downloadLabel"), downloadLabel},
        {QStringLiteral("downloadPrimary"), downloadPrimary},
        {QStringLiteral("downloadEnabled"), downloadEnabled},
        {QStringLiteral("showUse"), showUse},
        {QStringLiteral("showDelete"), showDelete},
        {QStringLiteral("canTap"), canTap},
    };
}

BuiltinRow catalogueRow(const BuiltinModel& entry, const CatalogueFacts& facts) {
    BuiltinRow row;
    row.key = QStringLiteral("catalogue:") + entry.id;
    row.title = entry.name;
    row.size = gigabytes(entry.sizeBytes);
    row.recommended = facts.recommended;
    row.downloaded = facts.downloaded;
    // The setting may name the entry by id or by file name, and neither counts until the file is
    // downloaded.
    row.inUse = facts.downloaded && facts.builtinModel &&
                (*facts.builtinModel == entry.id || *facts.builtinModel == entry.file);
    row.downloading = facts.pull.has_value();
    // The outer optional says that a download runs, the inner one whether its share is known:
    // running at 0.4 gives 0.4, running with no share gives 0.
    row.fraction = row.downloading ? facts.pull->value_or(0.0) : 0.0;
    if (row.downloaded)
        row.subtitle =
            row.inUse ? QStringLiteral("Downloaded · in use") : QStringLiteral("Downloaded · tap to use");
    else
        row.subtitle = entry.note;
    row.fit = fitName(facts.fit);
    row.showDownload = !row.downloaded;
    row.downloadLabel =
        row.downloading ? percentDone(facts.pull.value_or(std::nullopt)) : QStringLiteral("Download");
    row.downloadPrimary = row.recommended;
    // An unknown fit does not block the download; tooLarge does.
    row.downloadEnabled = !row.downloading && facts.fit != Fit::tooLarge;
    row.showUse = row.downloaded && !row.inUse;
    row.showDelete = row.showUse;
    row.canTap = row.showUse;
    row.reference = entry.id;
    row.path = facts.path;
    row.deleteTitle = QStringLiteral("Delete %1?").arg(entry.name);
    row.deleteText = QStringLiteral("This frees %1. You can download it again later.").arg(row.size);
    return row;
}

// The file is already there, so the download fields keep their defaults.
BuiltinRow linkRow(const QString& path, qint64 sizeBytes, const std::optional<QString>& builtinModel) {
    const QFileInfo file(path);
    BuiltinRow row;
    row.key = QStringLiteral("file:") + path;
    // Drops the last suffix alone: "model.Q4.gguf" becomes "model.Q4".
    row.title = file.completeBaseName();
    row.size = gigabytes(sizeBytes);
    row.downloaded = true;
    row.inUse = builtinModel && (*builtinModel == file.fileName() || *builtinModel == path);
    row.subtitle = row.inUse ? QStringLiteral("Added from a link · in use")
                             : QStringLiteral("Added from a link · tap to use");
    row.showDelete = !row.inUse;
    row.canTap = !row.inUse;
    row.reference = file.fileName();
    row.path = path;
    row.deleteTitle = QStringLiteral("Delete %1?").arg(file.fileName());
    row.deleteText = QStringLiteral("You can download it again later.");
    return row;
}

} // namespace harlune::desk
