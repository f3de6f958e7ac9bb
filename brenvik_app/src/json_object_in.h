#pragma once

#include "platform/core/user_error.h"
#include "platform/json/json.h"

#include <QString>

namespace brenvik {

class ReceiptParseException : public platform::UserError {
public:
    ReceiptParseException()
        : platform::UserError(QStringLiteral("No JSON object in the answer")) {}
};

// The index of the brace that closes the one at `start`, braces inside strings not counted; -1 when none
// does.
qsizetype objectEnd(const QString& text, qsizetype start);

// The first usable JSON object in a model's answer, which may wrap it in prose or a fenced block, use
// typographic quotes or leave trailing commas. Raises ReceiptParseException when there is none.
Json jsonObjectIn(const QString& answer);

} // namespace brenvik
