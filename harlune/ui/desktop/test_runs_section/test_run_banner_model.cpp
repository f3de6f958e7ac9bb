/*
 * Keeps the first record of each poll of the live tests and turns it into the banner's texts; with
 * no records it holds a null Json, which hides the banner and empties both texts. Tapping "Watch"
 * moves the app to its test calls.
 */
#include "harlune/ui/desktop/test_runs_section/test_run_banner_model.h"

#include "harlune_ui/state/page_id.h"

#include <QLoggingCategory>

#include <exception>

namespace harlune::desk {

namespace {

Q_LOGGING_CATEGORY(bannerLog, "harlune.desk.test_runs")

} // namespace

TestRunBannerModel::TestRunBannerModel(QObject* parent)
    : DeskViewModel(parent)
    , _poll(
          kPollEvery, [](Json records) { return records.empty() ? Json() : records.front(); },
          [this](const Json& record) {
              // Stored before the signal, since bindings read the properties again as soon as it
              // fires.
              _record = record;
              emit recordChanged();
          }) {}

QString TestRunBannerModel::headline() const {
    return shown() ? liveBannerHeadline(_record) : QString();
}

QString TestRunBannerModel::nowText() const {
    return shown() ? liveBannerNow(_record) : QString();
}

void TestRunBannerModel::watch() {
    try {
        AppState* shownState = state();
        if (!shownState)
            return;
        // The Calls page opens on its test calls, where the test runs section lives.
        shownState->setCallsFilter(QStringLiteral("test"));
        shownState->showPage(harlune::ui::PageId::calls);
    } catch (const std::exception& error) {
        // Caught here so that no exception leaves a method called from QML.
        qCWarning(bannerLog) << "the test runs did not open:" << error.what();
        toast(QString::fromUtf8(error.what()));
    }
}

} // namespace harlune::desk

#include "moc_test_run_banner_model.cpp"
