/*
 * Holds the records read from a picture with one tick for each and turns them into texts for the
 * review. _records and _ticks run in parallel by index and keep their length after construction.
 * toggle changes a tick and emits changed, which tells the bindings to read the rows, the add
 * label and canAdd again; ticked then hands back copies of the chosen records.
 */
#include "harlune_ui/ui/builder/photo_records_model.h"

#include "harlune_model/apps/spec_queries.h"
#include "harlune_ui/ui/builder/wizard_words.h"

#include <QVariantMap>

#include <algorithm>

namespace harlune::ui {

using platform::toQString;

// Members are initialised in the order of their declaration, so _ticks and _labelKey read the
// members already filled, not the moved-from parameters. Changing the order of the fields in the
// class would break this.
PhotoRecordsModel::PhotoRecordsModel(TableSpec table, std::vector<Json> records, QObject* parent)
    : QObject(parent)
    , _table(std::move(table))
    , _records(std::move(records))
    , _ticks(_records.size(), true)
    , _labelKey(SpecQueries::labelField(_table)) {}

QString PhotoRecordsModel::title() const {
    return wizard_words::foundTitle.arg(_records.size()).arg(toQString(_table.title).toLower());
}

QString PhotoRecordsModel::note() const {
    return wizard_words::foundNote;
}

QString PhotoRecordsModel::cancelLabel() const {
    return wizard_words::cancel;
}

// A string is shown without quotes; other values as their JSON text, so 9.5 gives "9.5" and null
// gives "null".
QString PhotoRecordsModel::valueText(const Json& value) const {
    if (value.is_string())
        return toQString(value.get<std::string>());
    return toQString(value.dump());
}

QVariantList PhotoRecordsModel::rows() const {
    QVariantList rows;
    for (std::size_t i = 0; i < _records.size(); ++i) {
        const Json& record = _records[i];
        // Stays the title when the record is no object or its label field is missing, null or
        // empty.
        QString title = wizard_words::noName;
        QStringList others;
        if (record.is_object()) {
            for (const auto& [key, value] : record.items()) {
                if (key == _labelKey) {
                    if (!value.is_null() && !valueText(value).isEmpty())
                        title = valueText(value);
                    continue;
                }
                // A key the table does not know, or a field without a label, is shown by the key
                // itself. With the label field "name", {"name": "Tea", "price": 3} gives the title
                // "Tea" and one subtitle part for the price.
                const FieldSpec* field = _table.fieldNamed(key);
                const QString label =
                    field && !field->label.empty() ? toQString(field->label) : toQString(key);
                others << label + wizard_words::labelValue + valueText(value);
            }
        }
        rows.append(QVariantMap{{QStringLiteral("title"), title},
                                {QStringLiteral("subtitle"), others.join(wizard_words::lineJoin)},
                                {QStringLiteral("ticked"), static_cast<bool>(_ticks[i])}});
    }
    return rows;
}

int PhotoRecordsModel::tickedCount() const {
    return static_cast<int>(std::count(_ticks.begin(), _ticks.end(), true));
}

QString PhotoRecordsModel::addLabel() const {
    return wizard_words::add + QString::number(tickedCount());
}

std::vector<Json> PhotoRecordsModel::ticked() const {
    std::vector<Json> chosen;
    for (std::size_t i = 0; i < _records.size(); ++i)
        if (_ticks[i])
            chosen.push_back(_records[i]);
    return chosen;
}

void PhotoRecordsModel::toggle(int index) {
    // An index outside the list changes nothing and sends no signal.
    if (index < 0 || static_cast<std::size_t>(index) >= _ticks.size())
        return;
    _ticks[static_cast<std::size_t>(index)] = !_ticks[static_cast<std::size_t>(index)];
    Q_EMIT changed();
}

} // namespace harlune::ui

#include "moc_photo_records_model.cpp"
