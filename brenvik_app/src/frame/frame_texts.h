#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace brenvik {

// The side menu's own texts by their English form, in the view wording given ("en", "fa", or "faDigits":
// Persian with Persian digits). A text the table lacks comes back as itself.
QString frameText(const QString& english, const QString& wording);

// The same for the views.
class FrameTexts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE static QString text(const QString& english, const QString& wording);
};

} // namespace brenvik
