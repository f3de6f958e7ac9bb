#pragma once

#include <QString>

// The abilities an agent is given, as the agents table stores them.
namespace harlune::AbilityNames {

inline const QString kMessage = QStringLiteral("message");
inline const QString kBooking = QStringLiteral("booking");
inline const QString kOrder = QStringLiteral("order");

} // namespace harlune::AbilityNames
