#pragma once

#include <QString>

#include <exception>

namespace brenvik {

// A failure written out as the program's own text of it, the way the website editors show it: a refusal
// for want of state (no engine link) reads "Bad state: " and its sentence; any other failure its own
// sentence.
QString failureTextForm(const std::exception_ptr& failure);

} // namespace brenvik
