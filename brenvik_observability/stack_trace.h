#pragma once

#include "platform/json/json.h"

#include <QString>

#include <vector>

namespace brenvik {

struct StackFrame {
    QString function;
    QString filename;
    int lineno = 0;
    quint64 instructionAddr = 0;
};

// Innermost frame first.
using StackTrace = std::vector<StackFrame>;

// The calling thread's stack, without the frames of this function itself.
StackTrace currentStack();
// The error-report client's JSON form: {"frames": [...]}, outermost frame first.
Json stackTraceJson(const StackTrace& stack);

} // namespace brenvik
