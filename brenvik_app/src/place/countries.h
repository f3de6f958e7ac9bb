#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace brenvik {

// A phone country the application offers.
struct Country {
    QString code;     // two-letter ISO country code
    QString name;     // English name
    QString dialCode; // for example "+44"

    bool operator==(const Country&) const = default;
};

// The offered phone countries and the device's own among them.
class Countries {
public:
    // The offered countries, in the order the pickers list them.
    static const std::vector<Country>& all();
    // The first offered country named by a locale of deviceLocales, in order; United Kingdom when none is.
    static Country deviceCountry();

    // The device's preferred locales in order; by default the platform's configured list. Process-wide and
    // replaceable, so tests and the start-up can answer for the device.
    static std::function<QStringList()> deviceLocales;
};

} // namespace brenvik
