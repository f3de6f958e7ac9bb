#pragma once

#include "brenvik_app/src/cloud/connectors/connector_view_model.h"

namespace brenvik {

// The texts of the two questions asked at sign-up and set-up: may assistants show the business, and may
// the team use them. The values and what a change does belong to the screen that shows them.
class ConnectorChoicesModel : public ConnectorViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString showTitle READ showTitle NOTIFY changed)
    Q_PROPERTY(QString showSubtitle READ showSubtitle NOTIFY changed)
    Q_PROPERTY(QString teamTitle READ teamTitle NOTIFY changed)
    Q_PROPERTY(QString teamSubtitle READ teamSubtitle NOTIFY changed)
    Q_PROPERTY(QString footer READ footer NOTIFY changed)

public:
    explicit ConnectorChoicesModel(QObject* parent = nullptr);

    QString showTitle() const;
    QString showSubtitle() const;
    QString teamTitle() const;
    QString teamSubtitle() const;
    QString footer() const;
};

} // namespace brenvik
