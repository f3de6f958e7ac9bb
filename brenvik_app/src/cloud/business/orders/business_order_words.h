/*
 * Gives QML one shared object whose const methods turn order texts into the words of a given
 * wording; the wording is passed on each call, so nothing has to be set first and no change signal
 * exists.
 */
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace brenvik {

// The order words for views that show engine and service words themselves.
class BusinessOrderWords : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit BusinessOrderWords(QObject* parent = nullptr);

    Q_INVOKABLE QString statusWord(const QString& wording, const QString& word) const;
    Q_INVOKABLE QString shownStatus(const QString& wording, const QString& status) const;
    Q_INVOKABLE QString lineWords(const QString& wording, const QString& line) const;
    Q_INVOKABLE QString paymentWords(const QString& wording, const QString& note) const;
    Q_INVOKABLE QString localDigits(const QString& wording, const QString& text) const;
};

} // namespace brenvik
