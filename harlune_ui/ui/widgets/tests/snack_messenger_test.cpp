/*
 * Loads small QML scenes into a ViewHarness and checks how a snack bar appears, closes and runs
 * its action. The first test goes through showSnack, starting from an item in the scene; the
 * second calls the SnackMessenger itself. Durations of 50 and 30 ms let real timers run out
 * quickly while signal spies do the waiting.
 */
#include "harlune_ui/testing/view_harness.h"

#include "harlune_ui/ui/widgets/snack_messenger.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace harlune::ui::testing {
namespace {

TEST(ShowSnack, showsInTheNearestMessengerAndClosesByItself) {
    ViewHarness view;
    ASSERT_TRUE(view.load(R"(
        SnackHost {
            objectName: "host"; width: parent.width; height: 200; duration: 50
            Item { objectName: "page"; anchors.fill: parent }
        }
        Item { objectName: "orphan"; width: 10; height: 10 }
    )",
                          {560, 260}))
        << view.errors().toStdString();
    // The orphan is a sibling of the host, not inside it, so no messenger is found and the result
    // is null.
    EXPECT_EQ(showSnack(view.find("orphan"), "Lost"), nullptr);
    SnackController* snack = showSnack(view.find("page"), "Saved");
    ASSERT_TRUE(snack);
    EXPECT_TRUE(view.find("snack-bar")->isVisible());
    EXPECT_EQ(view.find("snack-bar")->width(), 460);
    EXPECT_EQ(view.property("host", "text"), "Saved");
    view.savePng("snack-light");
    QSignalSpy closed(snack, &SnackController::closed);
    ASSERT_TRUE(closed.wait(2000));
    view.grab();
    EXPECT_FALSE(view.find("snack-bar")->isVisible());
}

TEST(ShowSnack, aBarWithAnActionStaysUntilItIsUsedOrDismissed) {
    ViewHarness view;
    ASSERT_TRUE(view.load(R"(
        SnackHost {
            objectName: "host"; width: parent.width; height: 200; duration: 30
            Item { objectName: "page"; anchors.fill: parent }
        }
    )",
                          {560, 260}))
        << view.errors().toStdString();
    auto* host = qobject_cast<SnackMessenger*>(view.find("host"));
    ASSERT_TRUE(host);
    int used = 0;
    host->show("Your balance has run out.", "Add balance", [&used] { ++used; });
    // Attached after show(), so a change signalled during show() is not counted and only a later
    // one could end the wait.
    QSignalSpy changes(host, &SnackMessenger::snackChanged);
    // Many times the duration: still there, with its action beside the text.
    EXPECT_FALSE(changes.wait(300));
    view.grab();
    EXPECT_TRUE(view.find("snack-bar")->isVisible());
    EXPECT_TRUE(view.find("snack-action")->isVisible());
    EXPECT_EQ(view.property("snack-action", "text"), "Add balance");
    view.savePng("snack-action");
    view.click("snack-action");
    EXPECT_EQ(used, 1);
    EXPECT_FALSE(host->showing());

    // The same bar, now closed by its dismiss button: the count must stay at 1 from the first
    // round, as dismissing does not run the action.
    host->show("Your balance has run out.", "Add balance", [&used] { ++used; });
    view.grab();
    view.click("snack-dismiss");
    EXPECT_FALSE(host->showing());
    EXPECT_EQ(used, 1);
    // A plain bar after it goes by itself again, without the action.
    host->show("Saved");
    view.grab();
    EXPECT_FALSE(view.find("snack-action")->isVisible());
    // wait() needs a new signal from here on; those the spy recorded earlier do not satisfy it.
    EXPECT_TRUE(changes.wait(2000));
    EXPECT_FALSE(host->showing());
}

} // namespace
} // namespace harlune::ui::testing
