#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace brenvik {

/** @brief The kinds of order a badge can name, each with its label and the kit icon it shows. */
class OrderKinds : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    enum class Kind { Table, Delivery, Collection };
    Q_ENUM(Kind)

    using QObject::QObject;

    Q_INVOKABLE QString label(brenvik::OrderKinds::Kind kind) const;
    Q_INVOKABLE QString icon(brenvik::OrderKinds::Kind kind) const;
    /** @brief Every kind's badge is neutral. */
    Q_INVOKABLE QString tone(brenvik::OrderKinds::Kind kind) const;
};

} // namespace brenvik
