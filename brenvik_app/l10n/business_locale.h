#pragma once

#include <QString>

#include <optional>

namespace brenvik {

// The Persian counter under a text field with a length limit: "۷/۴۰", or "۷" without a maximum.
QString persianCounter(int currentLength, std::optional<int> maxLength);

} // namespace brenvik
