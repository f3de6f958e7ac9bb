#pragma once

#include "harlune_core/services/ollama/ollama_records.h"
#include "harlune_model/models/fit.h"

#include <QList>
#include <QString>

#include <optional>

namespace harlune {
struct Catalog;
struct Hardware;
} // namespace harlune

namespace harlune::desk {

// One model the picker offers: a suggestion of the catalogue or a model Ollama already holds.
struct PickerRow {
    QString id;
    QString name;
    QString sizeText;
    QString note;
    std::optional<Fit> fit;
    // The last row draws no divider under it.
    bool last = false;

    bool operator==(const PickerRow&) const = default;
};

PickerRow pickerRow(QString id, QString name, QString sizeText, QString note, std::optional<Fit> fit,
                    bool last = false);

// The suggestions for this computer, then every installed model that is not one of them, in Ollama's order.
QList<PickerRow> pickerRows(const Catalog& catalog, const Hardware& hardware,
                            const QList<OllamaModel>& installed);

// The value with that many decimals, a half rounded away from zero ("2.5" with none reads "3", not the even
// "2" that plain formatting gives).
QString fixedDecimals(double value, int decimals);
// A catalogue size as a decimal number ("5.2 GB", "19.0 GB").
QString catalogueSizeText(double sizeGb);
// Bytes as GB with two decimals ("4.92 GB").
QString installedSizeText(qint64 bytes);
// "Up to 9 GB fits here".
QString fitsHereText(const Hardware& hardware);

} // namespace harlune::desk
