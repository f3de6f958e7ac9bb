/*
 * Turns the catalogue, the computer's facts and Ollama's installed list into the picker's rows,
 * and formats the texts shown with them. pickerRows works in two passes that share one set of ids:
 * the suggestions fill it, then the installed models are checked against it. Catalogue sizes are
 * already in GB and installed ones are in bytes, so each has its own formatter.
 */
#include "harlune/ui/desktop/desktop_pages/picker_rows.h"

#include "harlune_model/models/catalog.h"
#include "harlune_model/models/hardware.h"

#include <QSet>

#include <cmath>
#include <utility>

namespace harlune::desk {

namespace {

// The result points into the catalogue's own list, so it must not outlive it; null when no entry
// has that id.
const LlmEntry* entryWithId(const Catalog& catalog, const QString& id) {
    for (const LlmEntry& entry : catalog.llm) {
        if (entry.id == id)
            return &entry;
    }
    return nullptr;
}

} // namespace

QString fixedDecimals(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    // 0.25 with one decimal: 2.5 rounds to 3, which reads "0.3".
    return QString::number(std::round(value * scale) / scale, 'f', decimals);
}

PickerRow pickerRow(QString id, QString name, QString sizeText, QString note, std::optional<Fit> fit,
                    bool last) {
    return PickerRow{std::move(id), std::move(name), std::move(sizeText), std::move(note), fit, last};
}

QList<PickerRow> pickerRows(const Catalog& catalog, const Hardware& hardware,
                            const QList<OllamaModel>& installed) {
    QList<PickerRow> rows;
    QSet<QString> suggested;
    for (const auto& [entry, note] : catalog.suggestions(hardware)) {
        suggested.insert(entry.id);
        rows.append(
            pickerRow(entry.id, entry.name, catalogueSizeText(entry.sizeGb), note, entry.fit(hardware)));
    }
    for (const OllamaModel& model : installed) {
        if (suggested.contains(model.name))
            continue;
        // Rows are keyed by id: a name Ollama listed twice is shown once.
        suggested.insert(model.name);
        // Without a catalogue entry the model's id serves as its name and the fit stays empty.
        const LlmEntry* known = entryWithId(catalog, model.name);
        rows.append(pickerRow(model.name, known ? known->name : model.name, installedSizeText(model.size),
                              QStringLiteral("Downloaded earlier"),
                              known ? std::optional<Fit>(known->fit(hardware)) : std::nullopt));
    }
    // Only now is the final row known; last() needs a list that is not empty.
    if (!rows.isEmpty())
        rows.last().last = true;
    return rows;
}

QString catalogueSizeText(double sizeGb) {
    // 'g' drops trailing zeros: 19.0 gives "19" and needs its ".0" back, 5.2 stays as it is.
    QString number = QString::number(sizeGb, 'g', 12);
    if (!number.contains(u'.') && !number.contains(u'e'))
        number += QStringLiteral(".0");
    return number + QStringLiteral(" GB");
}

QString installedSizeText(qint64 bytes) {
    return fixedDecimals(double(bytes) / 1e9, 2) + QStringLiteral(" GB");
}

QString fitsHereText(const Hardware& hardware) {
    return QStringLiteral("Up to ") + fixedDecimals(usableMemoryGb(hardware), 0) +
           QStringLiteral(" GB fits here");
}

} // namespace harlune::desk
