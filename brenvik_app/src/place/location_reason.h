#pragma once

#include <QString>

#include <ostream>

namespace brenvik {

// Why the application asks for the location: the sheet explains it in those words.
enum class LocationReason { food, business, delivery };

enum class LocationAskResult { alreadyAllowed, allowedNow, notAllowed };

// "LocationReason.food", "LocationAskResult.allowedNow", ...
QString enumText(LocationReason reason);
QString enumText(LocationAskResult result);

inline std::ostream& operator<<(std::ostream& out, LocationAskResult result) {
    return out << enumText(result).toStdString();
}

} // namespace brenvik
