#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace brenvik {

// The fixed texts of the sign-up form, for its view and for the checks of its handler. The texts with values
// ("Join {x}", "Did you mean {x}?") are messages of the catalogue.
class SignUpWords : public QObject {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit SignUpWords(QObject* parent = nullptr);

    // A text by name in the wording `locale`, Persian in Persian digits; an unknown name comes back as it is.
    static QString text(const QString& name, const QString& locale);
    // What an invited person may do in the business; empty for a role the form does not know.
    static QString roleDescription(const QString& role, const QString& locale);

    // For the view: the wording is an argument, so a binding follows a change of it.
    Q_INVOKABLE QString word(const QString& name, const QString& locale) const { return text(name, locale); }
};

} // namespace brenvik
