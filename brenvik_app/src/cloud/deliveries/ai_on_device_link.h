#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace brenvik {

// The texts of AiOnDeviceLink.qml ("aiTitle", "aiLine") in a wording ("en", "fa", "faDigits").
class AiOnDeviceLinkWords : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    Q_INVOKABLE QVariantMap words(const QString& wording) const;
};

} // namespace brenvik
