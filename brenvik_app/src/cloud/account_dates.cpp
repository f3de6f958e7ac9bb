/*
 * Turns a moment into short account text: one of two formatters, built together on first use and
 * then shared, gets the date in device time.
 */
#include "brenvik_app/src/cloud/account_dates.h"

#include "brenvik_app/l10n/local_dates.h"

#include <map>
#include <memory>

namespace brenvik {

namespace {

// Made once on first use; the formatters keep no state, so concurrent reads are safe.
const std::map<QString, std::unique_ptr<LocalDateFormat>>& accountDateFormats() {
    static const auto formats = [] {
        const QString pattern = QStringLiteral("d MMM y");
        std::map<QString, std::unique_ptr<LocalDateFormat>> made;
        made.emplace(QStringLiteral("en"), LocalDateFormat::forPattern(pattern, QStringLiteral("en")));
        made.emplace(QStringLiteral("fa"), LocalDateFormat::forPattern(pattern, QStringLiteral("fa")));
        return made;
    }();
    return formats;
}

} // namespace

QString AccountDates::format(const QDateTime& date, const QString& language) {
    const auto& formats = accountDateFormats();
    // The map holds just these two keys, so folding the code first keeps at() from throwing: "de"
    // looks up "en", and so does "FA", because the comparison is case-sensitive.
    const QString key = language == QStringLiteral("fa") ? QStringLiteral("fa") : QStringLiteral("en");
    return formats.at(key)->format(date.toLocalTime());
}

} // namespace brenvik
