#include "brenvik_app/src/cloud/business/website/website_address_screen.h"

#include "brenvik_app/src/cloud/purchase/external_link.h"
#include "brenvik_app/src/cloud/ui/tests/account_view_fixture.h"

#include <QQuickItem>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using account_testing::AccountViewTest;
using harlune::ui::testing::Look;
using harlune::ui::testing::ViewHarness;

const QString kAddressViewTenant = QStringLiteral("biz_bakery");
const QString kAddressViewPath = QStringLiteral("/api/t/biz_bakery/sites/12/address");

class WebsiteAddressViewTest : public AccountViewTest {
protected:
    WebsiteAddressViewTest() {
        _kept = setExternalLinkOpener([this](const QUrl& url) {
            opened << url;
            return true;
        });
    }
    ~WebsiteAddressViewTest() override {
        // The recorder captures this, so it is taken out first. The harness with the view and its
        // state goes next, while the session still exists.
        setExternalLinkOpener(_kept);
        harness.reset();
        session.reset();
        runFrames();
    }
    QQuickItem* showScreen(const QString& wording, Look look) {
        signInToWorkspace(QStringLiteral("acct_owner"), kAddressViewTenant);
        QQuickItem* view = show(QStringLiteral("WebsiteAddressScreen"), wording, look, {700, 900});
        if (!view)
            return nullptr;
        // The view is shown without a tenant or site; both arrive as properties, and the wait then
        // lasts until the state holds data. A wait that runs out is recorded, but the view is
        // still returned.
        view->setProperty("tenant", kAddressViewTenant);
        view->setProperty("app", 12);
        EXPECT_TRUE(QTest::qWaitFor([&] { return state(view) && state(view)->hasData(); }, 10'000));
        return view;
    }
    static WebsiteAddressScreenState* state(QQuickItem* view) {
        return view ? view->property("state").value<WebsiteAddressScreenState*>() : nullptr;
    }
    bool enabledNow(const QString& name) {
        QQuickItem* found = item(name);
        // A missing item reads as not enabled, so tests that expect false first wait for the
        // second step to show.
        return found && found->isEnabled();
    }

    QList<QUrl> opened;

private:
    platform::UrlOpener _kept;
};

TEST_F(WebsiteAddressViewTest, TheSecondStepInEveryLook) {
    const struct {
        const char* wording;
        Look look;
        const char* picture;
    } looks[] = {
        {"en", Look{false, false}, "website-address-light"},
        {"en", Look{true, false}, "website-address-dark"},
        {"fa", Look{false, true}, "website-address-fa-rtl"},
    };
    for (const auto& one : looks) {
        SCOPED_TRACE(one.picture);
        QQuickItem* view = showScreen(QString::fromLatin1(one.wording), one.look);
        ASSERT_TRUE(view);
        // Compared with the state's own line, so one check serves the English and the Persian
        // look.
        EXPECT_EQ(textOf(QStringLiteral("address-current")), state(view)->currentLine());
        type(QStringLiteral("new-address-name"), QStringLiteral("bakery-new"));
        ASSERT_TRUE(press(QStringLiteral("review-address")));
        ASSERT_TRUE(waitShown(QStringLiteral("confirm-address")));
        EXPECT_FALSE(shownNow(QStringLiteral("new-address-name")));
        // Only part of the address is typed, so the picture shows the confirm button still off.
        type(QStringLiteral("confirm-address"), QStringLiteral("https://bakery-new"));
        EXPECT_FALSE(enabledNow(QStringLiteral("confirm-address-change")));
        savePicture(QString::fromLatin1(one.picture));
        // The old view goes before its session does; showScreen() signs in anew for the next look.
        harness = std::make_unique<ViewHarness>(
            QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral(PAGE_QML_MODULE)});
        session.reset();
        runFrames();
    }
}

TEST_F(WebsiteAddressViewTest, TypingTheAddressAgainChangesItAndOffersTheGoogleEditor) {
    QQuickItem* view = showScreen(QStringLiteral("en"), Look{});
    ASSERT_TRUE(view);
    EXPECT_EQ(textOf(QStringLiteral("address-current")),
              QStringLiteral("Current address: https://olivias-bakery.brenvik.site"));
    EXPECT_EQ(textOf(QStringLiteral("address-domain")), QStringLiteral(".brenvik.site"));
    EXPECT_FALSE(shownNow(QStringLiteral("google-address-task")));
    EXPECT_FALSE(shownNow(QStringLiteral("address-error")));
    type(QStringLiteral("new-address-name"), QStringLiteral(" bakery-new "));
    ASSERT_TRUE(press(QStringLiteral("review-address")));
    ASSERT_TRUE(waitShown(QStringLiteral("address-confirm-prompt")));
    EXPECT_EQ(textOf(QStringLiteral("address-confirm-prompt")),
              QStringLiteral("To confirm, type https://bakery-new.brenvik.site"));
    // Cancel goes back with the name kept.
    ASSERT_TRUE(press(QStringLiteral("cancel-address-change")));
    ASSERT_TRUE(waitShown(QStringLiteral("new-address-name")));
    EXPECT_EQ(textOf(QStringLiteral("new-address-name")), QStringLiteral(" bakery-new "));
    ASSERT_TRUE(press(QStringLiteral("review-address")));
    type(QStringLiteral("confirm-address"), QStringLiteral("https://Bakery-new.brenvik.site"));
    EXPECT_FALSE(enabledNow(QStringLiteral("confirm-address-change")));
    // The press itself succeeds on the disabled button; what matters is that no POST follows from
    // it.
    ASSERT_TRUE(press(QStringLiteral("confirm-address-change")));
    EXPECT_TRUE(sent("POST", kAddressViewPath).empty());
    // Empties the field, so that the right address is not typed on top of the wrong one.
    state(view)->setConfirmation(QString());
    // The trailing space is ignored in the comparison, so the button comes on.
    type(QStringLiteral("confirm-address"), QStringLiteral("https://bakery-new.brenvik.site "));
    ASSERT_TRUE(enabledNow(QStringLiteral("confirm-address-change")));
    ASSERT_TRUE(press(QStringLiteral("confirm-address-change")));
    ASSERT_TRUE(waitShown(QStringLiteral("address-saved")));
    EXPECT_EQ(textOf(QStringLiteral("address-saved")), QStringLiteral("Website address changed."));
    EXPECT_EQ(textOf(QStringLiteral("address-current")),
              QStringLiteral("Current address: https://bakery-new.brenvik.site"));
    ASSERT_EQ(sent("POST", kAddressViewPath).size(), 1u);
    // A successful change leads back to the first step, with the name field showing again.
    EXPECT_TRUE(shownNow(QStringLiteral("new-address-name")));
    ASSERT_TRUE(waitShown(QStringLiteral("google-address-task")));
    ASSERT_TRUE(press(QStringLiteral("open-google-editor")));
    EXPECT_EQ(opened, QList<QUrl>{QUrl(QStringLiteral("https://business.google.com/edit/website"))});
    // Starting the next review is what takes the "changed" line away.
    ASSERT_TRUE(press(QStringLiteral("review-address")));
    ASSERT_TRUE(waitGone(QStringLiteral("address-saved")));
}

} // namespace
} // namespace brenvik
