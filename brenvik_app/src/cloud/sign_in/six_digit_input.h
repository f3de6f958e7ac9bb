#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace brenvik {

// The state of one six-digit code field. The code itself is never a property: a code is a secret for its ten
// minutes, so it stays out of bindings, the QML debugger and anything that dumps an object's properties. The
// field hands every edit to edit() and shows what it answers; the owner reads code() in C++.
class SixDigitInput : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A screen's state owns its code inputs.")
    // Digits kept, 0 to 6.
    Q_PROPERTY(int length READ length NOTIFY changed)
    // Six digits kept.
    Q_PROPERTY(bool complete READ complete NOTIFY changed)

public:
    explicit SixDigitInput(QObject* parent = nullptr);

    // Keeps what SixDigits makes of the field's new text and answers what the field must show.
    Q_INVOKABLE QString edit(const QString& typed);
    // Return in the field.
    Q_INVOKABLE void submit();

    const QString& code() const { return _code; }
    int length() const { return static_cast<int>(_code.size()); }
    bool complete() const { return _code.size() == 6; }
    // Empties the input and the field.
    void clear();
    // A code from elsewhere (an autofill): filtered like a paste into the empty field.
    void setCode(const QString& code);

Q_SIGNALS:
    void changed();
    // The kept code became six digits.
    void completed();
    void submitted();
    // The owner changed the code: the field must show `shown`.
    void replaced(const QString& shown);

private:
    void keep(const QString& kept);

    QString _code{};
};

} // namespace brenvik
