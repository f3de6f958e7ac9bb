// The reports page's view over the engine behind the cloud stand-in: the report cards and the question,
// the error line without an engine, and a picture of each look.

#include "brenvik_app/src/cloud/business/reports/manager_reports.h"

#include "brenvik_app/src/cloud/business/tests/shared_engine_test.h"
#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/testing/window_driver.h"
#include "platform/testing/checkout_paths.h"

#include <QDir>
#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using harlune::ui::testing::Look;
using harlune::ui::testing::ViewHarness;

// Loads the whole reports page in a window and hands tests its state object, so they can check
// both the state and what is drawn.
class ReportsViewTest : public business_testing::SharedEngineTest {
protected:
    void TearDown() override { harness.reset(); }
    // engineModel may be null, which is how a test reaches the page's error look. The result is
    // null if the page does not load, has no state or stays busy for 20 seconds; a page whose
    // calls failed still returns its state. A pointer from an earlier call must not be used
    // afterwards, because the harness it was read from is replaced.
    ManagerReportsState* show(QObject* engineModel, const QString& wording = QStringLiteral("en"),
                              Look look = {}) {
        harness = std::make_unique<ViewHarness>(
            QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral("Brenvik.Business")});
        // The name shownEngine is not defined in this text; load() below supplies it, so the page
        // has its engine binding from the start, null included.
        const QString body =
            QStringLiteral("ReportsPage { objectName: \"reports\"; width: 720; height: 1100; "
                           "app: 1; wording: \"%1\"; engine: shownEngine }")
                .arg(wording);
        if (!harness->load(body, {760, 1140}, look,
                           {{QStringLiteral("shownEngine"), QVariant::fromValue<QObject*>(engineModel)}})) {
            ADD_FAILURE() << harness->errors().toStdString();
            return nullptr;
        }
        auto* state =
            harness->find(QStringLiteral("reports"))->property("reportsState").value<ManagerReportsState*>();
        if (!state || !QTest::qWaitFor([&] { return !state->busy(); }, 20000))
            return nullptr;
        // Draws the settled page before a test looks for items; the image itself is not used.
        harness->grab();
        return state;
    }
    bool shown(const QString& name) {
        return harlune::ui::testing::findShownItem(harness->root(), name) != nullptr;
    }
    // Makes the folder if needed. A failed write is recorded without stopping the test, so later
    // looks are still tried.
    void savePicture(const QString& name) {
        QDir().mkpath(platform::testing::buildPath(QStringLiteral(BUSINESS_PNG_DIR)));
        EXPECT_TRUE(harness->grab().save(platform::testing::buildPath(QStringLiteral(BUSINESS_PNG_DIR)) +
                                         u'/' + name + QStringLiteral(".png")));
    }
    std::unique_ptr<ViewHarness> harness;
};

TEST_F(ReportsViewTest, CardsAndTheQuestionShowAndTheErrorOnlyWhenACallFailed) {
    ManagerReportsState* state = show(model.get());
    ASSERT_TRUE(state);
    for (const char* name :
         {"report-standard-0", "report-standard-1", "report-standard-3", "report-question", "report-add"})
        EXPECT_TRUE(shown(QString::fromLatin1(name))) << name;
    EXPECT_FALSE(shown(QStringLiteral("reports-error")));
    savePicture(QStringLiteral("reports_light"));

    // This passes although the page has no engine, because show() waits for the page to go idle
    // and not for a successful load.
    ASSERT_TRUE(show(nullptr));
    EXPECT_TRUE(shown(QStringLiteral("reports-error")));
    EXPECT_EQ(harness->property(QStringLiteral("reports-error"), "text").toString(),
              QStringLiteral("Your business is not connected."));
    EXPECT_FALSE(shown(QStringLiteral("report-question")));
}

// Proves only that the dark and right-to-left pages settle and can be saved; nothing compares the
// pictures.
TEST_F(ReportsViewTest, PicturesInDarkAndPersian) {
    ASSERT_TRUE(show(model.get(), QStringLiteral("en"), {.dark = true}));
    savePicture(QStringLiteral("reports_dark"));
    ASSERT_TRUE(show(model.get(), QStringLiteral("faDigits"), {.dark = false, .rtl = true}));
    savePicture(QStringLiteral("reports_fa_rtl"));
}

} // namespace
} // namespace brenvik
