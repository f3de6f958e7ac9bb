/*
 * Checks a full-window page opened over another view through showOverlayDialog: what it answers
 * when finished or left, that it stays while busy, and that it takes its direction from the view
 * it was opened from. Each test loads a page, starts open() as a task, waits for one of the
 * overlay's items, acts on it and lets the event loop run until the task is done.
 */
#include "harlune_ui/testing/view_tasks.h"
#include "harlune_ui/testing/window_driver.h"
#include "harlune_ui/ui/shared/overlay_dialog.h"
#include "platform/testing/checkout_paths.h"

#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using namespace harlune::ui::testing;

// A page with a busy switch and a button that finishes it with an answer, as the screens pushed over the
// cloud side's pages are.
const QUrl kPage =
    QUrl::fromLocalFile(platform::testing::sourcePath(QStringLiteral(VIEWS_TEST_QML "/TestOverlayPage.qml")));

class OverlayPageTest : public ::testing::Test {
protected:
    ViewHarness view{{QStringLiteral("Harlune.Ui"), QStringLiteral("Brenvik.Views")}};
    QQuickItem* context = nullptr;

    void page(bool rtl = false) {
        // Mirroring is set on the outer Item and inherited by opener, so the overlay has to pick
        // up the direction from the view it is given.
        const QString body = QStringLiteral("Item { anchors.fill: parent; LayoutMirroring.enabled: %1\n"
                                            " LayoutMirroring.childrenInherit: true\n"
                                            " Item { objectName: \"opener\"; width: 10; height: 10 } }")
                                 .arg(rtl ? QStringLiteral("true") : QStringLiteral("false"));
        ASSERT_TRUE(view.load(body, {640, 480})) << view.errors().toStdString();
        context = view.find(QStringLiteral("opener"));
        ASSERT_TRUE(context);
    }
    QCoro::Task<QVariant> open(QVariantMap properties = {}) {
        // page() has to run first, as it sets the context. The properties become the overlay's
        // starting values, which is how the busy test opens it already busy.
        return harlune::ui::showOverlayDialog(context, kPage, std::move(properties));
    }
    template <typename T>
    bool finished(const Started<T>& started) {
        return QTest::qWaitFor([&] { return started.done(); });
    }
};

TEST_F(OverlayPageTest, FinishAnswersItsValueAndBackAnswersNothing) {
    page();
    auto finishing = startTask(open());
    ASSERT_TRUE(waitShown(view, QStringLiteral("test-finish")));
    QQuickItem* body = shown(view, QStringLiteral("page-body"));
    ASSERT_TRUE(body);
    // The page covers the whole window under its bar.
    EXPECT_EQ(body->width(), 640);
    ASSERT_TRUE(press(view, QStringLiteral("test-finish")));
    ASSERT_TRUE(finished(finishing));
    EXPECT_EQ(finishing.result->value().toString(), "done");

    for (const bool escape : {false, true}) {
        auto leaving = startTask(open());
        ASSERT_TRUE(waitShown(view, QStringLiteral("page-back")));
        if (escape)
            pressKey(view.window(), Qt::Key_Escape);
        else
            ASSERT_TRUE(press(view, QStringLiteral("page-back")));
        ASSERT_TRUE(finished(leaving)) << "escape " << escape;
        // Leaving gives an invalid QVariant, which can't be mistaken for the finish button's
        // answer, done.
        EXPECT_FALSE(leaving.result->value().isValid());
    }
}

TEST_F(OverlayPageTest, BusyRefusesTheBackAction) {
    page();
    auto held = startTask(open({{QStringLiteral("busy"), true}}));
    ASSERT_TRUE(waitShown(view, QStringLiteral("test-finish")));
    pressKey(view.window(), Qt::Key_Escape);
    (void)press(view, QStringLiteral("page-back"));
    // Escape and the back button have both been tried by now; the result of the press is ignored,
    // since only the task staying open counts. The wait gives a wrongly accepted request time to
    // finish the task before it is checked.
    QTest::qWait(50);
    EXPECT_FALSE(held.done()) << "a busy page stays";
    QQuickItem* finish = shown(view, QStringLiteral("test-finish"));
    ASSERT_TRUE(finish);
    // The finish button's page property leads to the overlay itself, the object whose busy flag
    // has to be cleared.
    QObject* popup = finish->property("page").value<QObject*>();
    ASSERT_TRUE(popup);
    popup->setProperty("busy", false);
    // The same key that was refused now ends the task, so it was the busy flag that held the page
    // and not a lost key press.
    pressKey(view.window(), Qt::Key_Escape);
    ASSERT_TRUE(finished(held));
}

TEST_F(OverlayPageTest, TakesTheReadingDirectionOfTheViewItWasOpenedFrom) {
    page(true);
    auto shownPage = startTask(open());
    ASSERT_TRUE(waitShown(view, QStringLiteral("page-title")));
    QQuickItem* title = shown(view, QStringLiteral("page-title"));
    QQuickItem* back = shown(view, QStringLiteral("page-back"));
    ASSERT_TRUE(title && back);
    // Mirrored: the back arrow stands at the right-hand end, the title to its left.
    EXPECT_GT(back->mapToScene({0, 0}).x(), title->mapToScene({0, 0}).x());
    ASSERT_TRUE(press(view, QStringLiteral("test-finish")));
    ASSERT_TRUE(finished(shownPage));
}

} // namespace
} // namespace brenvik
