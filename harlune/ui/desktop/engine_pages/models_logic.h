#pragma once

#include "harlune_core/services/ollama/ollama_records.h"
#include "harlune_model/models/hardware.h"
#include "harlune_model/models/llm_entry.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <optional>

namespace harlune::desk {

// The model list's filters, as the segmented choice names them.
inline const QString kFitsFilter = QStringLiteral("fits");
inline const QString kAllFilter = QStringLiteral("all");
inline const QString kDownloadedFilter = QStringLiteral("downloaded");

// A size in GB as the rows print it: the shortest decimal form, a whole number with ".0" ("5.0", "4.7").
QString gbText(double gb);
// The entry made for an installed model the catalogue lacks: its name as id and name, its size in GB to
// two decimals, no parameters and the note "Downloaded · <parameter size> <quantization>".
LlmEntry installedExtra(const OllamaModel& model);
// The rows of the list under a filter, in catalogue order, followed by every installed model the catalogue
// lacks (under every filter).
QList<LlmEntry> listedEntries(const QList<LlmEntry>& catalogue, const QList<OllamaModel>& installed,
                              const QString& filter, const std::optional<Hardware>& hardware);
// "Using 7.4 GB", and " of 16 GB" when the computer's memory is known.
QString loadedTotalText(const QList<LoadedModel>& loaded, const std::optional<Hardware>& hardware);
// "4.62 GB · GPU", or "CPU" when nothing of it is in graphics memory.
QString loadedDetailText(const LoadedModel& model);

// What one row of the model list shows; rows are told apart by `id`.
struct ModelRow {
    QString id;
    QString name;
    // "5.0 GB".
    QString sizeText;
    QString note;
    // A fit name ("great", ...) or "" for no pill.
    QString fit;
    bool chosen = false;
    bool installed = false;
    bool loaded = false;
    bool pulling = false;
    // Share of the download done; 0 while the size is not known.
    double progress = 0;
    // "Download", or the percentage while pulling.
    QString downloadLabel;
    bool canDownload = false;
    bool busy = false;
    // "Load", or "Loading…" while busy.
    QString loadLabel;

    bool operator==(const ModelRow&) const = default;
};

// The engine facts a row is made from.
struct RowFacts {
    QSet<QString> installed;
    QSet<QString> loaded;
    QMap<QString, std::optional<double>> pulls;
    QSet<QString> busy;
    std::optional<QString> chosen;
    std::optional<Hardware> hardware;
};

ModelRow modelRow(const LlmEntry& entry, const RowFacts& facts);

} // namespace harlune::desk
