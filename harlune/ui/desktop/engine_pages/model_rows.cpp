/*
 * Turns typed model rows into the id-and-map entries that the base list shows, and keeps the typed
 * rows beside them so that page actions can look one up by id.
 */
#include "harlune/ui/desktop/engine_pages/model_rows.h"

namespace harlune::desk {

QVariantMap ModelRows::itemOf(const ModelRow& row) {
    return {
        {QStringLiteral("id"), row.id},
        {QStringLiteral("name"), row.name},
        {QStringLiteral("sizeText"), row.sizeText},
        {QStringLiteral("note"), row.note},
        {QStringLiteral("fit"), row.fit},
        {QStringLiteral("chosen"), row.chosen},
        {QStringLiteral("installed"), row.installed},
        {QStringLiteral("loaded"), row.loaded},
        {QStringLiteral("pulling"), row.pulling},
        {QStringLiteral("progress"), row.progress},
        {QStringLiteral("downloadLabel"), row.downloadLabel},
        {QStringLiteral("canDownload"), row.canDownload},
        {QStringLiteral("busy"), row.busy},
        {QStringLiteral("loadLabel"), row.loadLabel},
    };
}

void ModelRows::apply(const QList<ModelRow>& rows) {
    // The typed rows are replaced first, so a find() made while the base list takes over the
    // entries already sees the new rows.
    _rows = rows;
    QList<Entry> entries;
    entries.reserve(rows.size());
    for (const ModelRow& row : rows)
        entries.append({row.id, itemOf(row)});
    ui::LiveList::apply(entries);
}

// Scans in list order. The pointer leads into _rows, so it must not be kept past the next apply().
const ModelRow* ModelRows::find(const QString& id) const {
    for (const ModelRow& row : _rows) {
        if (row.id == id)
            return &row;
    }
    return nullptr;
}

} // namespace harlune::desk

#include "moc_model_rows.cpp"
