#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace brenvik {

// The code step's and provider buttons' fixed texts for the views, by name and wording.
class CodeStepWords : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE QString word(const QString& name, const QString& locale) const;
    Q_INVOKABLE QString lostAuthenticator(const QString& locale) const;
};

} // namespace brenvik
