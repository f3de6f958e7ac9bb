#pragma once

#include "platform/json/json.h"

#include <QLoggingCategory>

#include <optional>
#include <string>

Q_DECLARE_LOGGING_CATEGORY(lcReports)

namespace harlune {

// Money summed from decimal amounts, rounded to whole pence with halves away from zero. The sum is first
// snapped to a millionth, so 2.675 (stored as 2.67499...) rounds up as written.
double roundPence(double amount);

// A whole value as a JSON integer (a count reads 3, not 3.0); anything else as it is.
Json numberJson(double value);

// Reads numbers out of stored records for one run. A value that is not a number is read as missing and
// logged rather than failing the run: one odd record must not hide everybody else's figures.
class NumberReader {
public:
    explicit NumberReader(std::string what)
        : _what(std::move(what)) {}

    // The number under the key; nullopt when it is missing, null or not a number.
    std::optional<double> at(const Json& object, const std::string& key, const Json& record);
    // How many values were not numbers.
    int oddValues() const { return _odd; }

private:
    std::string _what;
    int _odd = 0;
};

} // namespace harlune
