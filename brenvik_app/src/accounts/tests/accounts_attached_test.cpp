// The attached `AccountsController.controller`, as the cloud page places it for the views below.

#include "brenvik_app/src/accounts/tests/accounts_fixture.h"

#include "harlune_ui/testing/view_harness.h"

#include <QQuickItem>

using namespace brenvik;
using namespace brenvik::accounts_testing;
using harlune::ui::testing::ViewHarness;

namespace {

class AccountsAttached : public AccountsTest {
protected:
    // The items are deleted in this body, so they go before the harness and before the base
    // fixture that holds the controller.
    ~AccountsAttached() override { delete view.root(); }
    ViewHarness view{{QStringLiteral("Brenvik.Accounts")}};
};

} // namespace

TEST_F(AccountsAttached, ViewsBelowThePlacedControllerFindIt) {
    QObject* placed = controller.get();
    // The deep item sits two levels below the holder, and the Item between them places nothing, so
    // the lookup has to climb past it. The outside item is a sibling of the holder and must not
    // see what is placed there.
    QQuickItem* root = view.load(QStringLiteral(R"(
        Item {
            id: holder
            objectName: "holder"
            property QtObject given: null
            AccountsController.controller: given
            Item {
                Item { objectName: "deep" }
            }
        }
        Item { objectName: "outside" }
    )"),
                                 {200, 100}, {}, {});
    ASSERT_TRUE(root) << view.errors().toStdString();
    QQuickItem* deep = view.find(QStringLiteral("deep"));
    QQuickItem* outside = view.find(QStringLiteral("outside"));
    ASSERT_TRUE(deep && outside);
    EXPECT_EQ(AccountsControllerAttached::of(deep), nullptr) << "placed as none";

    // The binding hands the new value on to setController, so the lookup that just ended at a
    // placed null now ends at the controller.
    view.find(QStringLiteral("holder"))->setProperty("given", QVariant::fromValue(placed));
    EXPECT_EQ(AccountsControllerAttached::of(deep), controller.get());
    EXPECT_EQ(AccountsControllerAttached::of(outside), nullptr);
    EXPECT_EQ(AccountsControllerAttached::of(nullptr), nullptr);
}
