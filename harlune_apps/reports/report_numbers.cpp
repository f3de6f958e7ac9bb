/*
 * Reads amounts out of stored records and prepares sums for JSON output. NumberReader counts the
 * values it cannot use so that the caller can report them at the end of a run.
 */
#include "harlune_apps/reports/report_numbers.h"

#include "harlune_model/apps/spec_text.h"

#include <cmath>

Q_LOGGING_CATEGORY(lcReports, "harlune.reports")

namespace harlune {

namespace {

// Enough lines to find the records; a table full of odd values must not flood the log.
constexpr int loggedOddValues = 10;

} // namespace

double roundPence(double amount) {
    if (!std::isfinite(amount))
        return amount;
    // 2.675 becomes 2675000 millionths, then 267.5 pence, which rounds to 268 and returns 2.68.
    return std::round(std::nearbyint(amount * 1e6) / 1e4) / 100;
}

Json numberJson(double value) {
    // Below this bound a double holds whole numbers exactly, and the cast to qint64 cannot
    // overflow.
    constexpr double exactIntegers = 9007199254740992.0; // 2^53
    if (std::isfinite(value) && value == std::trunc(value) && std::abs(value) < exactIntegers)
        return Json(static_cast<qint64>(value));
    return Json(value);
}

std::optional<double> NumberReader::at(const Json& object, const std::string& key, const Json& record) {
    if (!object.is_object())
        return std::nullopt;
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return std::nullopt;
    if (it->is_number())
        return it->get<double>();
    // Every odd value is counted, but only the first ten are logged. The record serves only to
    // give the log line an id, as the object read may be an order line inside it.
    if (++_odd <= loggedOddValues)
        qCWarning(lcReports).noquote() << QString::fromStdString(_what) << "record"
                                       << QString::fromStdString(renderedText(harlune::at(record, "id")))
                                       << "holds" << QString::fromStdString(cutText(key, 40)) << "="
                                       << QString::fromStdString(cutText(platform::dumpJson(*it), 40))
                                       << "which is not a number; read as missing";
    return std::nullopt;
}

} // namespace harlune
