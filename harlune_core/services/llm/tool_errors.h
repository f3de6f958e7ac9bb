#pragma once

#include <QString>

namespace harlune {

// Turns the raw failure of a tool (an HTTP status, a JSON error body, a validation trace) into one short
// sentence and advice a model can act on.
class ToolErrors {
public:
    // The text reads like a failure even though the tool did not flag it.
    static bool looksFailed(const QString& text);
    static QString explain(const QString& text);
};

} // namespace harlune
