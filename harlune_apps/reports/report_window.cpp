/*
 * Turns a range word into whole local days counted back from the day `now` falls in.
 */
#include "harlune_apps/reports/report_window.h"

namespace harlune {

ReportWindow ReportWindow::of(std::string_view range, const QDateTime& now) {
    const QDate today = now.toLocalTime().date();
    // Today is one of the days, so seven days go back six: on the 10th the window starts on the
    // 4th.
    QDate first = today.addDays(-6);
    QDate afterLast = today.addDays(1);
    if (range == "today")
        first = today;
    else if (range == "yesterday") {
        first = today.addDays(-1);
        afterLast = today;
    } else if (range == "30d")
        first = today.addDays(-29);
    else if (range == "90d")
        first = today.addDays(-89);
    else if (range == "month")
        first = QDate(today.year(), today.month(), 1);
    else if (range == "all")
        first = QDate(2000, 1, 1);
    return {first.startOfDay(), afterLast.startOfDay()};
}

} // namespace harlune
