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

} // namespace
} // namespace harlune::ui::testing
