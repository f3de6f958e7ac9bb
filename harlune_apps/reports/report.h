#pragma once

#include "harlune_model/apps/app_spec.h"
#include "platform/core/user_error.h"
#include "platform/json/json.h"

#include <QCoroTask>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace harlune {

class AppData;

// A report's JSON could not be read (only a "top" that is not a number refuses it).
class ReportError : public platform::UserError {
public:
    using platform::UserError::UserError;
};

// One small question over an app's orders or bookings: which list, which days, what to measure, how to
// group, which values to keep and how to draw it. Owners save them and language models write them, so
// reading is tolerant: whatever is missing or unknown takes its default.
struct Report {
    // Field id and the values accepted for it, in the order read.
    using Filter = std::vector<std::pair<std::string, std::vector<std::string>>>;

    std::string title = "Report";
    std::string list = "orders";   // "orders" or "bookings"
    std::string range = "7d";      // "today", "yesterday", "7d", "30d", "90d", "month", "all"
    std::string measure = "count"; // "count", "revenue", "quantity", "guests"
    std::string by = "none";       // "none", "item", "category", "day", "hour", "weekday", "type", ...
    Filter filter;
    int top = 10;              // 1 to 50
    std::string chart = "bar"; // "bar", "number", "table"

    static const std::vector<std::string>& ranges();
    static const std::vector<std::string>& measures();
    static const std::vector<std::string>& groupings();
    static const std::vector<std::string>& charts();

    // nullopt for anything that is not a JSON object; throws ReportError for a "top" that is present and
    // neither a number nor null.
    static std::optional<Report> fromJson(const Json& value);
    Json toJson() const;

    // Runs the report over the app's records (read only): the report's JSON with "rows", "total" and
    // "records", or the error object when the app has no table for the list.
    QCoro::Task<Json> run(AppData& data) const;

    // Teaches a language model the report JSON for this app: its lists, and the choice fields a filter
    // may name.
    static std::string prompt(const AppSpec& spec);

    bool operator==(const Report&) const = default;
};

} // namespace harlune
