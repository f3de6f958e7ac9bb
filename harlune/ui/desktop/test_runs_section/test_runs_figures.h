#pragma once

#include "harlune/ui/desktop/test_runs_section/test_runs_scan.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <vector>

namespace harlune::desk {

// The pass counts of one app.
struct AppTally {
    QString app;
    int passed = 0;
    int total = 0;
};

// The counts over all results, whatever the filters; apps in the order they first occur, newest first.
struct ResultsTally {
    int passed = 0;
    int total = 0;
    // Call records holding a conversation (website steps are no phone calls).
    int phoneCalls = 0;
    QList<AppTally> apps;
};

ResultsTally tallyResults(const std::vector<ResultSummary>& newestFirst);

// "green" from 85 % passed, "amber" from 60 %, "red" below (exact: no rounding decides a boundary).
QString rateTone(int passed, int total);
// The pass rate in whole per cent, halves rounded up, with "%".
QString ratePercent(int passed, int total);

// The result filters of the list.
inline const QString kAllResults = QStringLiteral("all");
inline const QString kFailedResults = QStringLiteral("failed");
inline const QString kPassedResults = QStringLiteral("passed");

// Whether a result shows under the result filter ("all", "failed", "passed") and the app filter ("all" or
// an app).
bool listedUnder(const ResultSummary& result, const QString& resultFilter, const QString& appFilter);

// "<n> scenario(s) · newest first".
QString resultsListTitle(int count);

// What one result's row shows: "title", "subtitle", "passed", "pill", "meta".
QVariantMap resultTile(const ResultSummary& result);

} // namespace harlune::desk
