#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace brenvik {

// The legal views' door to the addresses, the sentence and the one opener.
class LegalTexts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // A fixed text by name in the view wording.
    Q_INVOKABLE static QString text(const QString& name, const QString& wording);
    // "terms", "partnerTerms", "customerTerms", "privacy" or "aiData"; empty for another name.
    Q_INVOKABLE static QString address(const QString& page);
    // The agreement sentence as styled text; an empty `lead` counts as none.
    Q_INVOKABLE static QString agreement(bool customer, bool partner, const QString& action,
                                         const QString& lead, const QString& wording);
    // Opens a legal address through openLegalPage.
    Q_INVOKABLE static void open(const QString& address);
};

} // namespace brenvik
