/*
 * Turns scanned result summaries into what the section shows: the totals overall and per app, the
 * rate's colour and percentage, the filter test, and the texts of a row. These are plain functions
 * without shared state, so the same input gives the same figures.
 */
#include "harlune/ui/desktop/test_runs_section/test_runs_figures.h"

#include "harlune/ui/desktop/test_runs_section/turn_bubble.h"
#include "harlune_ui/ui/shared/shown_text.h"
#include "platform/json/json.h"

#include <QHash>

namespace harlune::desk {

ResultsTally tallyResults(const std::vector<ResultSummary>& newestFirst) {
    ResultsTally tally;
    // Maps an app to its index in `tally.apps`. An index stays right when append moves the list's
    // storage, where a pointer would not; for the same reason the reference below is taken only
    // after the append.
    QHash<QString, qsizetype> places;
    for (const ResultSummary& result : newestFirst) {
        ++tally.total;
        tally.passed += result.passed ? 1 : 0;
        tally.phoneCalls += result.phoneCalls;
        auto place = places.constFind(result.app);
        if (place == places.constEnd()) {
            place = places.insert(result.app, tally.apps.size());
            tally.apps.append({result.app, 0, 0});
        }
        AppTally& app = tally.apps[*place];
        ++app.total;
        app.passed += result.passed ? 1 : 0;
    }
    return tally;
}

QString rateTone(int passed, int total) {
    // Both sides are scaled to compare integers: 17 of 20 gives 1700 against 1700 and is green,
    // while 849 of 1000 is amber although ratePercent shows it as 85%. A total of zero is red.
    const qint64 hundredths = qint64(passed) * 100;
    if (total > 0 && hundredths >= qint64(total) * 85)
        return QStringLiteral("green");
    if (total > 0 && hundredths >= qint64(total) * 60)
        return QStringLiteral("amber");
    return QStringLiteral("red");
}

QString ratePercent(int passed, int total) {
    if (total <= 0)
        return QStringLiteral("0%");
    // passed × 100 / total to the nearest whole number, halves up, in integers.
    const qint64 percent = (qint64(passed) * 200 + total) / (qint64(total) * 2);
    return QString::number(percent) + u'%';
}

bool listedUnder(const ResultSummary& result, const QString& resultFilter, const QString& appFilter) {
    // A result filter other than the three known values lists nothing.
    const bool byResult = resultFilter == kAllResults || (resultFilter == kPassedResults && result.passed) ||
                          (resultFilter == kFailedResults && !result.passed);
    return byResult && (appFilter == kAllResults || result.app == appFilter);
}

QString resultsListTitle(int count) {
    return QString::number(count) +
           (count == 1 ? QStringLiteral(" scenario") : QStringLiteral(" scenarios")) +
           QStringLiteral(" · newest first");
}

QVariantMap resultTile(const ResultSummary& result) {
    QString subtitle;
    if (result.passed)
        subtitle = result.firstCallerTurn.value_or(QStringLiteral("Website / tools only"));
    else
        subtitle = result.firstFailure.value_or(QStringLiteral("No reason was recorded."));
    QString style = result.style;
    style.replace(u'_', u' ');
    const QString intent = intentText(Json(result.intent.toStdString()));
    return {
        {QStringLiteral("title"), harlune::ui::shownText(result.app + QStringLiteral(" · ") + intent, 300)},
        {QStringLiteral("subtitle"), harlune::ui::shownText(subtitle, 400)},
        {QStringLiteral("passed"), result.passed},
        {QStringLiteral("pill"), harlune::ui::shownText(result.setup + QStringLiteral(" · ") + style, 120)},
        {QStringLiteral("meta"),
         harlune::ui::shownText(result.id, 120) + QStringLiteral(" · ") + result.seconds + u's'}};
}

} // namespace harlune::desk
