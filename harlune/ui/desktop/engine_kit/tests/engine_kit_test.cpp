/*
 * Checks the shared pieces of the engine pages: the fit texts, the percentage, the pill in QML and
 * the delete question. The text tests call the functions directly, while the others load QML into
 * a harness window and find items by object name. The delete question is a task, so each test
 * starts it, acts on the dialog and waits for it to finish before reading the answer.
 */
#include "harlune/ui/desktop/engine_kit/confirm_delete.h"
#include "harlune/ui/desktop/engine_kit/fit_labels.h"
#include "harlune_ui/testing/view_tasks.h"

#include <QQuickItem>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

namespace harlune::desk {
namespace {

using namespace harlune::ui::testing;

TEST(FitLabels, EveryFitHasItsPillOnEveryPage) {
    struct Case {
        Fit fit;
        const char* name;
        const char* label;
        const char* tone;
    };
    // Written out apart from the table in the code, so a changed text or a swapped row fails here.
    const Case cases[] = {
        {Fit::great, "great", "Great fit", "green"},
        {Fit::fits, "fits", "Fits", "blue"},
        {Fit::tight, "tight", "Tight", "amber"},
        {Fit::tooLarge, "tooLarge", "Too large", "red"},
    };
    FitLabels labels;
    for (const Case& c : cases) {
        EXPECT_EQ(fitName(c.fit), QLatin1String(c.name));
        EXPECT_EQ(fitLabel(c.fit), QLatin1String(c.label));
        EXPECT_EQ(labels.label(QLatin1String(c.name)), QLatin1String(c.label));
        EXPECT_EQ(labels.tone(QLatin1String(c.name)), QLatin1String(c.tone));
    }
    EXPECT_EQ(fitName(std::optional<Fit>()), QString());
    // Names outside the table, the empty one included, give empty texts and not those of the last
    // row, which only an unknown enum value falls back to.
    EXPECT_EQ(labels.label(QStringLiteral("huge")), QString());
    EXPECT_EQ(labels.tone(QString()), QString());
}

TEST(FitLabels, PercentDoneIsWholeAndBounded) {
    struct Case {
        std::optional<double> fraction;
        const char* shown;
    };
    // 0.004 gives 0.4 + 0.5 = 0.9, floored to 0. The values 1.7 and -0.2 are clamped to the ends,
    // and NaN counts as not known.
    const Case cases[] = {
        {std::nullopt, "0%"}, {0.0, "0%"},   {0.004, "0%"}, {0.426, "43%"},
        {1.0, "100%"},        {1.7, "100%"}, {-0.2, "0%"},  {std::numeric_limits<double>::quiet_NaN(), "0%"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(percentDone(c.fraction), QLatin1String(c.shown));
}

TEST(FitPillView, ShowsTheFitsLabelAndToneOrNothing) {
    ViewHarness view{{"Harlune.Ui", "Harlune.Desk.EngineKit"}};
    QQuickItem* root = view.load(QStringLiteral("Column { FitPill { objectName: \"tight\"; fit: \"tight\" } "
                                                "FitPill { objectName: \"none\" } }"));
    ASSERT_TRUE(root) << view.errors().toStdString();
    EXPECT_EQ(view.property("tight", "label").toString(), QStringLiteral("Tight"));
    EXPECT_EQ(view.property("tight", "tone").toString(), QStringLiteral("amber"));
    EXPECT_TRUE(view.property("tight", "visible").toBool());
    // This pill was given no fit, so it hides itself and does not show an empty shape.
    EXPECT_FALSE(view.property("none", "visible").toBool());
}

class ConfirmDeleteView : public ::testing::Test {
protected:
    ViewHarness view{{"Harlune.Ui", "Harlune.Desk.EngineKit"}};
    QQuickItem* root = nullptr;

    void SetUp() override {
        // The question gets an empty item that fills the window as the place to open from.
        root = view.load(QStringLiteral("Item { anchors.fill: parent }"), {700, 500});
        ASSERT_TRUE(root) << view.errors().toStdString();
    }
    Started<bool> ask() {
        return startTask(
            confirmDelete(root, QStringLiteral("Delete Qwen3 4B?"),
                          QStringLiteral("This frees 2.5 GB. You can download it again later.")));
    }
};

// Asks three times in a row, so it also shows that a closed question leaves the next one free to
// open.
TEST_F(ConfirmDeleteView, OnlyDeleteSaysYes) {
    auto yes = ask();
    ASSERT_TRUE(waitShown(view, "confirm-delete-title"));
    EXPECT_EQ(shown(view, "confirm-delete-title")->property("text").toString(),
              QStringLiteral("Delete Qwen3 4B?"));
    EXPECT_EQ(shown(view, "confirm-delete-text")->property("text").toString(),
              QStringLiteral("This frees 2.5 GB. You can download it again later."));
    EXPECT_EQ(shown(view, "confirm-delete-cancel")->property("label").toString(), QStringLiteral("Cancel"));
    EXPECT_EQ(shown(view, "confirm-delete-yes")->property("label").toString(), QStringLiteral("Delete"));
    view.savePng(QStringLiteral("engine-kit-confirm-delete"));
    ASSERT_TRUE(press(view, "confirm-delete-yes"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return yes.done(); }));
    EXPECT_TRUE(**yes.result);

    auto cancelled = ask();
    ASSERT_TRUE(press(view, "confirm-delete-cancel"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return cancelled.done(); }));
    EXPECT_FALSE(**cancelled.result);

    auto escaped = ask();
    // The key goes to the window and not to a named item, so the dialog has to be up before Escape
    // is pressed.
    ASSERT_TRUE(waitShown(view, "confirm-delete-yes"));
    pressKey(view.window(), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return escaped.done(); }));
    EXPECT_FALSE(**escaped.result);
}

// With no item to show the question on, the task still finishes and answers no, so a caller
// neither hangs nor deletes.
TEST_F(ConfirmDeleteView, NoViewNoDelete) {
    auto answer = startTask(confirmDelete(nullptr, QStringLiteral("Delete?"), QString()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.done(); }));
    EXPECT_FALSE(**answer.result);
}

} // namespace
} // namespace harlune::desk
