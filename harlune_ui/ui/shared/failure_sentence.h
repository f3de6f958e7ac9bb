#pragma once

#include <QString>

#include <exception>

namespace harlune::ui {

// What the pages tell the person when an action fails: the system's own errors carry a sentence meant for
// them; anything else (a programming or platform error) is said in general words, never in its own.
QString failureSentence(const std::exception& failure);

} // namespace harlune::ui
