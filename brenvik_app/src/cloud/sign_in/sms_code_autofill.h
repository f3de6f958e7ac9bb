#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <optional>

namespace brenvik {

// The latest code read from an incoming text message, for the whole process. Nothing on this platform reads
// text messages, so nothing here writes it; a platform that can may feed it, and the verification screen
// confirms what arrives. The code is never a property: it stays out of QML and of logs.
class SmsCodeAutofill : public QObject {
    Q_OBJECT

public:
    static SmsCodeAutofill& instance();

    const std::optional<QString>& code() const { return _code; }
    // Emits codeChanged when the value differs.
    void setCode(std::optional<QString> code);

    // Listening for text messages: complete at once and do nothing here.
    static QCoro::Task<void> startListening();
    static QCoro::Task<void> stopListening();

Q_SIGNALS:
    void codeChanged();

private:
    using QObject::QObject;

    std::optional<QString> _code{};
};

} // namespace brenvik
