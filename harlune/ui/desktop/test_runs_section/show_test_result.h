#pragma once

#include "platform/json/json.h"

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

namespace harlune::desk {

// Opens the details of one scenario result as a modal dialog in the overlay of the window of `context`; a tap
// outside or "Close" closes it. Null (logged) when there is no shown view.
QPointer<QObject> showTestResult(QQuickItem* context, const Json& result);

// Lets views lay out one turn of a test conversation from its text and timing record.
class TurnBubbles : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // `timing` is a JS object, or null/undefined for none.
    Q_INVOKABLE QVariantList parts(const QString& turn, const QVariant& timing) const;
};

} // namespace harlune::desk
