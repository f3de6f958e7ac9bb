/*
 * Drives a DeferredPart view with a loader that the test holds back and lets fail a chosen number
 * of times. Each load stops at a wakeup, so the loading state can be inspected before the load is
 * released into failure or success. The loader is set for the whole process, so it has to be in
 * place before the view is shown and taken out after each test.
 */
#include "brenvik_app/src/modes/deferred_load.h"

#include "harlune_ui/testing/view_tasks.h"
#include "platform/async/wakeup.h"
#include "platform/core/user_error.h"

#include <QTest>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using namespace harlune::ui::testing;

class DeferredPartView : public ::testing::Test {
protected:
    // The loader keeps a pointer to this fixture, so it must not outlive the test.
    void TearDown() override { DeferredLoad::setLocalPartLoader({}); }

    // Each load waits until the test releases it, then fails until `failures` is used up.
    void loadsFailing(int failures) {
        DeferredLoad::setLocalPartLoader([this, failures]() -> QCoro::Task<void> {
            // The number is taken before the wait, so each load keeps its own. With failures at 2,
            // loads 1 and 2 throw and load 3 completes.
            const int attempt = ++loads;
            co_await release.wait();
            if (attempt <= failures)
                throw platform::UserError(QStringLiteral("The local part is missing."));
        });
    }
    void show(const QString& wording = QStringLiteral("en")) {
        const QString body =
            QStringLiteral("DeferredPart { width: parent.width; height: 420; wording: \"%1\"\n"
                           " part: Component { Rectangle { objectName: \"the-part\"; color: \"teal\" } } }")
                .arg(wording);
        // A failed assertion in a helper leaves only the helper; the test that called it runs on.
        ASSERT_TRUE(harness.load(body, {560, 460})) << harness.errors().toStdString();
    }
    QString status() { return harness.property(QStringLiteral("deferred-part"), "status").toString(); }
    bool visible(const char* name) { return shown(harness, QString::fromLatin1(name)) != nullptr; }
    void releaseLoad() {
        release.wake();
        // The load goes on through the event loop after the wake, so the new status has to be
        // waited for.
        ASSERT_TRUE(QTest::qWaitFor([&] { return status() != QStringLiteral("loading"); }, 5000));
    }

    ViewHarness harness{{QStringLiteral("Harlune.Ui"), QStringLiteral("Brenvik.Modes")}};
    platform::Wakeup release;
    // Counts loads started, including those that fail.
    int loads = 0;
};

TEST_F(DeferredPartView, FailingTwiceShowsTheFailureTwiceThenThePart) {
    loadsFailing(2);
    show();
    // Rounds 1 and 2 end in the failure page and a retry; round 3 ends in the part. Each round
    // begins with a load still held back.
    for (int attempt = 1; attempt <= 3; ++attempt) {
        SCOPED_TRACE(attempt);
        EXPECT_EQ(status(), QStringLiteral("loading"));
        EXPECT_TRUE(visible("deferred-part-loading"));
        EXPECT_FALSE(visible("deferred-part-failure"));
        // The placeholder keeps a height of its own, 288, although the part is given 420.
        EXPECT_EQ(harness.property(QStringLiteral("deferred-part-loading"), "height").toReal(), 288);
        releaseLoad();
        if (attempt < 3) {
            EXPECT_EQ(status(), QStringLiteral("failed"));
            EXPECT_TRUE(visible("deferred-part-failure"));
            EXPECT_FALSE(visible("deferred-part-loading"));
            EXPECT_FALSE(visible("the-part"));
            // The page shows its fixed wording, not the text of the error the loader threw.
            EXPECT_EQ(
                harness.property(QStringLiteral("deferred-part-failure-text"), "text").toString(),
                QStringLiteral("Couldn’t load this part of Brenvik. Check your connection and try again."));
            EXPECT_EQ(harness.property(QStringLiteral("deferred-part-retry"), "label").toString(),
                      QStringLiteral("Try again"));
            if (attempt == 1)
                harness.savePng(QStringLiteral("deferred-part-failed"));
            // The retry must put the view back into loading at once, since the next round checks
            // that without waiting.
            ASSERT_TRUE(press(harness, QStringLiteral("deferred-part-retry")));
        }
    }
    EXPECT_EQ(status(), QStringLiteral("loaded"));
    EXPECT_TRUE(visible("the-part"));
    EXPECT_FALSE(visible("deferred-part-failure"));
    EXPECT_FALSE(visible("deferred-part-loading"));
    // One load for the first showing and one for each of the two retries: nothing reloads by
    // itself.
    EXPECT_EQ(loads, 3);
}

TEST_F(DeferredPartView, TheFailurePageInPersian) {
    loadsFailing(1);
    show(QStringLiteral("fa"));
    // The only load allowed to fail is released here, so the texts below are those of the failure
    // page.
    releaseLoad();
    EXPECT_EQ(harness.property(QStringLiteral("deferred-part-failure-text"), "text").toString(),
              QStringLiteral("این بخش از برنویک بارگیری نشد. اتصالتان را بررسی کنید و دوباره امتحان کنید."));
    EXPECT_EQ(harness.property(QStringLiteral("deferred-part-retry"), "label").toString(),
              QStringLiteral("تلاش دوباره"));
}

TEST_F(DeferredPartView, TheLinkedInPartIsThereAtOnce) {
    show();
    // This test sets no loader and waits for nothing: the part must be there as soon as the view
    // has loaded.
    EXPECT_EQ(status(), QStringLiteral("loaded"));
    EXPECT_TRUE(visible("the-part"));
}

} // namespace
} // namespace brenvik
