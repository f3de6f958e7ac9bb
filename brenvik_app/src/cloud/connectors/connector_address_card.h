/*
 * Gives QML the connector address and the wording around it: the address is declared constant,
 * while both labels are read again on changed(), for instance after a locale switch.
 */
#pragma once

#include "brenvik_app/src/cloud/connectors/connector_view_model.h"

namespace brenvik {

// The connector address with its copy button.
class ConnectorAddressModel : public ConnectorViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString label READ label NOTIFY changed)
    Q_PROPERTY(QString address READ address CONSTANT)
    Q_PROPERTY(QString copyLabel READ copyLabel NOTIFY changed)

public:
    explicit ConnectorAddressModel(QObject* parent = nullptr);

    QString label() const;
    QString address() const;
    QString copyLabel() const;

    Q_INVOKABLE void copy();
};

} // namespace brenvik
