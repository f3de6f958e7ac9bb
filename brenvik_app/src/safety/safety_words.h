#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace brenvik {

// The texts of account deletion and of content reports and blocking, by name, in the view wording given
// ("en", "fa", or "faDigits": Persian with Persian digits). A name the table lacks comes back as itself.
QString safetyWord(const QString& name, const QString& wording);

// The same texts for the views that only show them.
class SafetyTexts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE static QString text(const QString& name, const QString& wording);
    // The deletion row's line under its title, which depends on whether the person owns a business.
    Q_INVOKABLE static QString deleteTileSubtitle(bool ownsBusiness, const QString& wording);
};

} // namespace brenvik
