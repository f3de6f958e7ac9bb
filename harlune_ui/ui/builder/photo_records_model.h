#pragma once

#include "harlune_model/apps/table_spec.h"
#include "platform/json/json.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace harlune::ui {

// The records read from a picture as the owner reviews them: each starts ticked; the ticked ones are added.
class PhotoRecordsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the records-from-a-photo flow")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString note READ note CONSTANT)
    Q_PROPERTY(QString cancelLabel READ cancelLabel CONSTANT)
    // {title, subtitle, ticked}
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(QString addLabel READ addLabel NOTIFY changed)
    Q_PROPERTY(bool canAdd READ canAdd NOTIFY changed)

public:
    PhotoRecordsModel(TableSpec table, std::vector<Json> records, QObject* parent = nullptr);

    QString title() const;
    QString note() const;
    QString cancelLabel() const;
    QVariantList rows() const;
    QString addLabel() const;
    bool canAdd() const { return tickedCount() > 0; }
    int tickedCount() const;
    // The ticked records, in their order.
    std::vector<Json> ticked() const;

    Q_INVOKABLE void toggle(int index);

Q_SIGNALS:
    void changed();

private:
    QString valueText(const Json& value) const;

    TableSpec _table;
    std::vector<Json> _records;
    std::vector<bool> _ticks;
    std::string _labelKey;
};

} // namespace harlune::ui
