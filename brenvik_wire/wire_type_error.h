#pragma once

#include "platform/json/record_error.h"

#include <QString>

namespace brenvik {

// A wire record held a value of the wrong type where a number, boolean, list or object is needed. The
// whole read fails: a half-read delivery would show wrong amounts or lose its driver.
class WireTypeError : public platform::RecordError {
public:
    // field is the JSON key (empty when the value stands alone); expected reads "a number", "a list", ...
    WireTypeError(const QString& field, const QString& expected)
        : platform::RecordError(field.isEmpty()
                                    ? QStringLiteral("The value must be %1.").arg(expected)
                                    : QStringLiteral("The field \"%1\" must be %2.").arg(field, expected))
        , _field(field) {}

    const QString& field() const noexcept { return _field; }

private:
    QString _field;
};

} // namespace brenvik
