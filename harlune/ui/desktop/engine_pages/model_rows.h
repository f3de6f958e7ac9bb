#pragma once

#include "harlune/ui/desktop/engine_pages/models_logic.h"
#include "harlune_ui/ui/pages/calls/live_list.h"

#include <QList>
#include <QVariantMap>

namespace harlune::desk {

// The model list's rows: the view reads one "item" per model, told apart by id, so a download's progress
// re-draws only its own row; the page's actions look up the typed rows.
class ModelRows : public ui::LiveList {
    Q_OBJECT
public:
    using ui::LiveList::LiveList;

    void apply(const QList<ModelRow>& rows);
    const QList<ModelRow>& rows() const { return _rows; }
    int count() const { return rowCount(); }
    // Null when no row has the id.
    const ModelRow* find(const QString& id) const;

    // What a row's view reads: "id", "name", "sizeText", ... as in ModelRow.
    static QVariantMap itemOf(const ModelRow& row);

private:
    QList<ModelRow> _rows;
};

} // namespace harlune::desk
