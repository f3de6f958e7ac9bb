#pragma once

#include <QString>

#include <stdexcept>

namespace harlune {

// A tool argument of the wrong JSON type (an "id" as text, a "search" that is a list): the caller's
// mistake, answered as invalid parameters rather than as a tool's refusal or an internal fault.
class ToolArgumentError : public std::invalid_argument {
public:
    explicit ToolArgumentError(const QString& sentence)
        : std::invalid_argument(sentence.toStdString()) {}
};

} // namespace harlune
