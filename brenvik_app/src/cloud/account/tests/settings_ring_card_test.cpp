// The general tab of the cloud Settings page starts with the card that lets calls and orders ring this
// device, over push prompts the test scripts in place of the push service.

#include "brenvik_app/src/cloud/account/tests/settings_fixture.h"
#include "brenvik_app/src/push/notification_prompts.h"

#include <QQuickItem>

#include <gtest/gtest.h>

#include <memory>

namespace brenvik::settings_testing {
namespace {

class SettingsRingPrompts : public NotificationPrompts {
public:
    std::optional<platform::PushPermission> permission = platform::PushPermission::denied;

    bool offered() const override { return true; }
    bool unavailable() const override { return false; }
    QCoro::Task<std::optional<platform::PushPermission>> permissionNow() override {
        const std::optional<platform::PushPermission> now = permission;
        co_return now;
    }
    QCoro::Task<bool> enable() override { co_return false; }
};

class SettingsRingCardTest : public SettingsViewTest {
protected:
    ~SettingsRingCardTest() override { setNotificationPrompts(nullptr); }
    std::shared_ptr<SettingsRingPrompts> prompts = std::make_shared<SettingsRingPrompts>();
};

TEST_F(SettingsRingCardTest, TheGeneralTabStartsWithTheCardOnlyWhilePermissionIsMissing) {
    for (const bool granted : {false, true}) {
        SCOPED_TRACE(granted);
        prompts->permission =
            granted ? platform::PushPermission::authorized : platform::PushPermission::denied;
        setNotificationPrompts(prompts);
        harness = std::make_unique<ViewHarness>(
            QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral("Brenvik.Account")});
        if (!session)
            readyAs(QStringLiteral("acct_owner"));
        ASSERT_TRUE(show(QStringLiteral("CloudSettings")));
        QQuickItem* content = harness->find(QStringLiteral("settings-tab-content"));
        ASSERT_TRUE(content);
        QQuickItem* card = shown(QStringLiteral("ring-this-phone"));
        EXPECT_EQ(card != nullptr, !granted);
        if (card) {
            // Above everything else of the tab.
            EXPECT_LT(card->mapToItem(content, QPointF(0, 0)).y(), 1.0);
        }
    }
}

} // namespace
} // namespace brenvik::settings_testing
