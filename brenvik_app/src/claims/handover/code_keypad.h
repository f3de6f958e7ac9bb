#pragma once

#include "platform/core/notifier.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace brenvik {

// The customer's 4-digit hand-over code: four boxes and the digit keys. The fourth digit sends the code to
// `onCode` at once; any answer but an acceptance empties the boxes for another try. No limit on tries on the
// device. The code is never logged.
class CodeKeypadState : public platform::Notifier {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the hand-over with its code check")
    Q_PROPERTY(QString wording READ wording CONSTANT)
    Q_PROPERTY(QString code READ code NOTIFY changed)
    // The four boxes' digits, "" for an empty box.
    Q_PROPERTY(QStringList boxes READ boxes NOTIFY changed)
    Q_PROPERTY(bool checking READ checking NOTIFY changed)
    Q_PROPERTY(bool enabled READ enabled NOTIFY changed)
    // Whether the keys react: enabled and not checking.
    Q_PROPERTY(bool keysEnabled READ keysEnabled NOTIFY changed)
    // The box to fill next; -1 when the keypad is disabled or full.
    Q_PROPERTY(int highlighted READ highlighted NOTIFY changed)
    // Why a pasted or typed text was not taken; empty otherwise.
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(QString deleteLabel READ deleteLabel CONSTANT)
    // The keys' labels of the digits 0 to 9, in the wording's digits.
    Q_PROPERTY(QStringList digitLabels READ digitLabels CONSTANT)

public:
    // Answers true when the code was accepted; never fails (failures are answered false).
    using OnCode = std::function<QCoro::Task<bool>(QString)>;

    CodeKeypadState(OnCode onCode, QString wording, QObject* parent = nullptr);

    const QString& wording() const { return _wording; }
    const QString& code() const { return _code; }
    QStringList boxes() const;
    bool checking() const { return _checking; }
    bool enabled() const { return _enabled; }
    bool keysEnabled() const { return _enabled && !_checking; }
    int highlighted() const;
    const QString& message() const { return _message; }
    QString deleteLabel() const;
    QStringList digitLabels() const;

    void setEnabled(bool enabled);

    // A digit key ("0" to "9"); the fourth sends the code.
    Q_INVOKABLE void press(const QString& digit);
    // The delete key.
    Q_INVOKABLE void back();
    // A pasted or typed text: taken only when it is exactly 4 digits 0 to 9 and the keypad is empty and
    // usable; then sent like four presses.
    Q_INVOKABLE void enter(const QString& text);
    // A paste from the keyboard: the clipboard's text through enter().
    Q_INVOKABLE void paste();
    // The keypad left the screen: a late answer changes nothing.
    Q_INVOKABLE void hide();

    QCoro::Task<void> pressDigit(QString digit);
    QCoro::Task<void> enterText(QString text);

private:
    QCoro::Task<void> submit();
    void setMessage(QString message);

    OnCode _onCode;
    QString _wording;
    QString _code{};
    bool _checking = false;
    bool _enabled = false;
    bool _shown = true;
    QString _message{};
};

} // namespace brenvik
