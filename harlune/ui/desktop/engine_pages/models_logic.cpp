/*
 * Pure functions that turn catalogue entries, Ollama's records and the computer's hardware into
 * the texts and rows of the model list. listedEntries() decides which models appear, then
 * modelRow() makes one row from each entry and the shared facts. They keep no state, so the same
 * input gives the same rows.
 */
#include "harlune/ui/desktop/engine_pages/models_logic.h"

#include "harlune/ui/desktop/engine_kit/fit_labels.h"

#include <QLocale>

#include <cmath>

namespace harlune::desk {

QString gbText(double gb) {
    QString text = QString::number(gb, 'g', QLocale::FloatingPointShortest);
    // 5.0 prints as "5" and becomes "5.0", while "4.7" already has its point. A form with an
    // exponent is left alone, since ".0" after it would not be a number.
    if (!text.contains(u'.') && !text.contains(u'e'))
        text += QStringLiteral(".0");
    return text;
}

LlmEntry installedExtra(const OllamaModel& model) {
    LlmEntry entry;
    entry.id = model.name;
    entry.name = model.name;
    // Bytes to decimal GB, rounded at the second decimal: 4661224676 bytes is 4.661…, times 100
    // rounds to 466, giving 4.66.
    entry.sizeGb = std::round(double(model.size) / 1e9 * 100) / 100;
    // Zero marks the parameter count as unknown; modelRow() then skips the fit and shows no pill.
    entry.params = 0;
    entry.note = QStringLiteral("Downloaded · %1 %2").arg(model.parameterSize, model.quantization);
    return entry;
}

QList<LlmEntry> listedEntries(const QList<LlmEntry>& catalogue, const QList<OllamaModel>& installed,
                              const QString& filter, const std::optional<Hardware>& hardware) {
    QSet<QString> installedNames;
    for (const OllamaModel& model : installed)
        installedNames.insert(model.name);
    QSet<QString> known;
    QList<LlmEntry> listed;
    for (const LlmEntry& entry : catalogue) {
        // Noted before the filter is applied, so an installed catalogue model that the filter
        // hides does not come back below as an extra.
        known.insert(entry.id);
        bool keep = true;
        if (filter == kDownloadedFilter)
            keep = installedNames.contains(entry.id);
        else if (filter == kFitsFilter)
            keep = !hardware || entry.fit(*hardware) != Fit::tooLarge;
        if (keep)
            listed.append(entry);
    }
    for (const OllamaModel& model : installed) {
        if (!known.contains(model.name))
            listed.append(installedExtra(model));
    }
    return listed;
}

QString loadedTotalText(const QList<LoadedModel>& loaded, const std::optional<Hardware>& hardware) {
    qint64 bytes = 0;
    for (const LoadedModel& model : loaded)
        bytes += model.size;
    QString text = QStringLiteral("Using %1 GB").arg(double(bytes) / 1e9, 0, 'f', 1);
    if (hardware)
        text += QStringLiteral(" of %1 GB").arg(hardware->memoryGb, 0, 'f', 0);
    return text;
}

QString loadedDetailText(const LoadedModel& model) {
    // One byte in graphics memory is enough for "GPU", so a model split between both memories also
    // reads "GPU".
    return QStringLiteral("%1 GB · %2")
        .arg(double(model.size) / 1e9, 0, 'f', 2)
        .arg(model.sizeVram >= 1 ? QStringLiteral("GPU") : QStringLiteral("CPU"));
}

ModelRow modelRow(const LlmEntry& entry, const RowFacts& facts) {
    ModelRow row;
    row.id = entry.id;
    row.name = entry.name;
    row.sizeText = gbText(entry.sizeGb) + QStringLiteral(" GB");
    row.note = entry.note;
    std::optional<Fit> fit;
    if (facts.hardware && entry.params != 0)
        fit = entry.fit(*facts.hardware);
    row.fit = fitName(fit);
    row.chosen = facts.chosen == entry.id;
    row.installed = facts.installed.contains(entry.id);
    row.loaded = facts.loaded.contains(entry.id);
    // A key in the map means a download is under way, even when its value is empty because the
    // share is not known yet.
    const auto pull = facts.pulls.constFind(entry.id);
    row.pulling = pull != facts.pulls.constEnd();
    if (row.pulling) {
        row.progress = pull->value_or(0);
        row.downloadLabel = percentDone(*pull);
    } else {
        row.downloadLabel = QStringLiteral("Download");
    }
    // An empty fit differs from tooLarge, so a model that could not be judged can still be
    // downloaded.
    row.canDownload = !row.pulling && fit != Fit::tooLarge;
    row.busy = facts.busy.contains(entry.id);
    row.loadLabel = row.busy ? QStringLiteral("Loading…") : QStringLiteral("Load");
    return row;
}

} // namespace harlune::desk
