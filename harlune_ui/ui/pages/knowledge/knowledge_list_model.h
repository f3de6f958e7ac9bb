#pragma once

#include "harlune_ui/ui/pages/knowledge/knowledge_view_model.h"

#include <QCoroTask>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace harlune::ui {

// The list of knowledge sources, newest first: on the knowledge page with the row actions, in its short
// form (`compact`) on the assistant page with add buttons instead. The rows come from a live `Rows` in the
// view; this model words each row and runs its buttons.
class KnowledgeListModel : public KnowledgeViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool compact READ compact WRITE setCompact NOTIFY compactChanged)
    Q_PROPERTY(QString title READ title NOTIFY compactChanged)
    Q_PROPERTY(QVariantMap words READ words CONSTANT)

public:
    using KnowledgeViewModel::KnowledgeViewModel;

    bool compact() const { return _compact; }
    void setCompact(bool compact);
    QString title() const;
    static QVariantMap words();

    // How a row shows: name, pill, tone, indexing, meter, current, subtitle, icon.
    Q_INVOKABLE QVariantMap look(const QVariantMap& row) const;
    Q_INVOKABLE void reindex(qint64 id);
    // The row as the list holds it: its id and name.
    Q_INVOKABLE void remove(const QVariantMap& row);

    // Removes at once: the source, then the skills' links to it, then one log line.
    QCoro::Task<void> _remove(qint64 id, QString name);

signals:
    void compactChanged();

private:
    bool _compact{false};
};

} // namespace harlune::ui
