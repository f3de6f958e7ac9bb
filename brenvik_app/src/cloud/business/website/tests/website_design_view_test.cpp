/*
 * Drives the website design screen in a window, over a cloud that answers as the tests tell it,
 * and reads the result from shown items, page state objects and recorded requests. Each test signs
 * in, may store a design through savedEarlier(), opens the screen with openDesign() and then
 * presses items by object name. A tap on a grid card puts the preview page on top, and the save is
 * sent from there. The session must exist before savedEarlier() or openDesign(), as both use it.
 * Requests pile up in the cloud until cleared, so counts of PUTs depend on when that happens.
 */
#include "brenvik_app/src/cloud/business/website/website_design_screen.h"

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/business_requests.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/ui/tests/account_view_fixture.h"

#include <QQuickItem>

#include <gtest/gtest.h>

#include <chrono>

namespace brenvik {
namespace {

using account_testing::AccountViewTest;
using harlune::ui::testing::Look;
using harlune::ui::testing::ViewHarness;
using platform::testing::runTask;

const QString kViewDesignTenant = QStringLiteral("biz_bakery");
// Site 7 here must match the "app": 7 that openDesign() hands to the screen; otherwise the faults
// and request counts keyed on this path would miss its calls.
const QString kViewDesignPath = QStringLiteral("/api/t/biz_bakery/sites/7/design");

// The design screen opened as the hub's websites screen opens it: a page of the hub's pages, with the
// session, tenant, site, engine model and wording.
class WebsiteDesignViewTest : public AccountViewTest {
protected:
    // The window goes before the session because its page was given the bare session pointer and
    // would otherwise outlive what it points to.
    ~WebsiteDesignViewTest() override {
        harness.reset();
        session.reset();
        runFrames();
    }
    // Replaces any earlier window, so a test can open the screen again in another look. Item and
    // state pointers taken from the old window are dead after this call.
    void freshWindow() {
        harness = std::make_unique<ViewHarness>(QStringList{
            QStringLiteral("Harlune.Ui"), QStringLiteral(PAGE_QML_MODULE), QStringLiteral("Brenvik.Hub")});
    }
    // Opens the screen; `loaded`: waits for its first load.
    QQuickItem* openDesign(const QString& wording, Look look, bool loaded = true) {
        freshWindow();
        // The empty home Item counts as the first page, so pageCount() is 2 with the design screen
        // open and 3 with the preview above it. The wording is the one value filled in from
        // outside, through %1.
        const QString body =
            QStringLiteral("SnackMessenger { objectName: \"snacks\"; width: parent.width; height: 1000\n"
                           "  HubPages { id: hub; objectName: \"hub\"; anchors.fill: parent\n"
                           "    home: Component { Item {} } }\n"
                           "  Component { id: design; WebsiteDesignScreen {} }\n"
                           "  function openDesign(session) { return hub.openHubPage(\"Design\", design, "
                           "{\"session\": session, \"tenant\": \"biz_bakery\", \"app\": 7, \"model\": null, "
                           "\"wording\": \"%1\"}, 0, null) } }")
                .arg(wording);
        QQuickItem* root = harness->load(body, {960, 1040}, look);
        EXPECT_TRUE(root) << harness->errors().toStdString();
        // A plain return follows the EXPECT because gtest's ASSERT macros work only in functions
        // returning void. The caller's ASSERT on the null result then ends the test.
        if (!root)
            return nullptr;
        QVariant page;
        // A function declared in QML takes and returns QVariant, so the session travels as a
        // QObject pointer inside one, and the result needs a QVariant to land in even though it is
        // not read.
        QMetaObject::invokeMethod(harness->find(QStringLiteral("snacks")), "openDesign",
                                  Q_RETURN_ARG(QVariant, page),
                                  Q_ARG(QVariant, QVariant::fromValue<QObject*>(session.get())));
        EXPECT_TRUE(waitShown(QStringLiteral("design-grid")));
        // A test whose first load is meant to fail passes false, since the preview would stay
        // unknown and this wait would run its full 10 seconds.
        if (loaded) {
            EXPECT_TRUE(QTest::qWaitFor(
                [&] { return screen() && screen()->previewKnown() && !screen()->loading(); }, 10'000));
        }
        return item(QStringLiteral("website-design-screen"));
    }
    // Looks the state up afresh at each call and gives null while the view is not there, so waits
    // can poll it before the page exists. Code that dereferences the result directly relies on the
    // page being open.
    WebsiteDesignScreenState* screen() {
        QQuickItem* view = item(QStringLiteral("website-design-screen"));
        return view ? view->property("state").value<WebsiteDesignScreenState*>() : nullptr;
    }
    DesignPreviewPageState* preview() {
        QQuickItem* view = item(QStringLiteral("design-preview-page"));
        return view ? view->property("state").value<DesignPreviewPageState*>() : nullptr;
    }
    // A control of the page on top of the hub's pages (the pages under it hold namesakes).
    bool pressOnTop(const QString& name) {
        // The search starts at the current page, not at the window's root, so a namesake on a
        // covered page cannot be the one clicked.
        QQuickItem* top = harness->property(QStringLiteral("hub"), "currentPage").value<QQuickItem*>();
        QQuickItem* found = top ? harlune::ui::testing::findShownItem(top, name) : nullptr;
        if (!found)
            return false;
        harness->grab();
        harlune::ui::testing::clickItem(harness->window(), found);
        // True means that the item was found and clicked, not that the click had an effect;
        // callers check the outcome themselves.
        return true;
    }
    int pageCount() { return harness->property(QStringLiteral("hub"), "pageCount").toInt(); }
    // A missing item reads as not enabled, so a false result says something about the button only
    // beside a check that it is there, such as one on its text.
    bool enabledNow(const QString& name) {
        QQuickItem* found = item(name);
        return found && found->isEnabled();
    }
    QString topTitle() {
        QQuickItem* top = harness->property(QStringLiteral("hub"), "currentPage").value<QQuickItem*>();
        QQuickItem* title =
            top ? harlune::ui::testing::findItem(top, QStringLiteral("hub-page-title")) : nullptr;
        return title ? title->property("text").toString() : QString();
    }
    // Stores a design through the API instead of the screen, then drops the request record.
    // Without that the PUT sent here would count as well, and a test expecting one PUT after a
    // press would find two. Call it after signing in and before opening the screen.
    void savedEarlier(int theme, int palette) {
        runTask(setSiteDesign(session->api(), kViewDesignTenant, 7, theme, palette));
        cloud->clearRequests();
    }
};

TEST_F(WebsiteDesignViewTest, TheGridInEveryLook) {
    const struct {
        const char* wording;
        Look look;
        const char* picture;
        const char* title;
    } looks[] = {
        {"en", Look{false, false}, "website-design-grid-light", "Website → Design"},
        {"en", Look{true, false}, "website-design-grid-dark", "Website → Design"},
        {"fa", Look{false, true}, "website-design-grid-fa-rtl", "وب‌سایت ← طراحی"},
    };
    // Signing in and saving happen once, ahead of the loop: the looks differ only in wording,
    // brightness and direction, and share theme 42 as the saved one.
    signInToWorkspace(QStringLiteral("acct_owner"), kViewDesignTenant);
    savedEarlier(42, 2);
    for (const auto& one : looks) {
        SCOPED_TRACE(one.picture);
        ASSERT_TRUE(openDesign(QString::fromLatin1(one.wording), one.look));
        EXPECT_EQ(topTitle(), QString::fromUtf8(one.title));
        // The refresh button sits in the page's title bar.
        QQuickItem* refresh = item(QStringLiteral("design-refresh"));
        ASSERT_TRUE(refresh);
        ASSERT_TRUE(refresh->parentItem());
        EXPECT_EQ(refresh->parentItem()->objectName(), QStringLiteral("hub-page-bar"));
        EXPECT_TRUE(refresh->isEnabled());
        // The saved classic theme first, then the designs; without a web view each shows its colours.
        ASSERT_TRUE(waitShown(QStringLiteral("design-42")));
        EXPECT_TRUE(shownNow(QStringLiteral("design-201")));
        EXPECT_TRUE(shownNow(QStringLiteral("design-current")));
        EXPECT_TRUE(shownNow(QStringLiteral("design-placeholder")));
        QQuickItem* saved = item(QStringLiteral("design-42"));
        // The saved card is told apart by its border, 3 wide against 1 for the others. The border
        // is a grouped QML property, so it is read as an object first and its width second.
        EXPECT_EQ(saved->property("border").value<QObject*>()->property("width").toReal(), 3.0);
        QQuickItem* other = item(QStringLiteral("design-201"));
        EXPECT_EQ(other->property("border").value<QObject*>()->property("width").toReal(), 1.0);
        EXPECT_LE(other->width(), 200.0);
        // The saved theme leads the row from the reading side.
        const qreal savedAt = saved->mapToScene(QPointF(0, 0)).x();
        const qreal otherAt = other->mapToScene(QPointF(0, 0)).x();
        // Equal heights in the scene prove that both cards share a row; only then does comparing
        // their x positions say which comes first.
        EXPECT_EQ(saved->mapToScene(QPointF(0, 0)).y(), other->mapToScene(QPointF(0, 0)).y());
        // Scene x grows to the right in both directions of reading, so the leading card has the
        // larger x in a right-to-left look and the smaller one otherwise.
        if (one.look.rtl)
            EXPECT_GT(savedAt, otherAt);
        else
            EXPECT_LT(savedAt, otherAt);
        // Cards are upright: at the widest allowed 200, a ratio of 0.56 gives a height of about
        // 357.
        EXPECT_NEAR(other->width() / other->height(), 0.56, 0.01);
        EXPECT_FALSE(shownNow(QStringLiteral("design-error")));
        savePicture(QString::fromLatin1(one.picture));
    }
}

TEST_F(WebsiteDesignViewTest, ThePreviewPageInEveryLook) {
    const struct {
        const char* wording;
        Look look;
        const char* picture;
        const char* chip;
        const char* use;
    } looks[] = {
        {"en", Look{false, false}, "website-design-preview-light", "Current design", "This is your design"},
        {"en", Look{true, false}, "website-design-preview-dark", "Current design", "This is your design"},
        {"fa", Look{false, true}, "website-design-preview-fa-rtl", "طرح فعلی", "این طرح شماست"},
    };
    signInToWorkspace(QStringLiteral("acct_owner"), kViewDesignTenant);
    // Theme and palette both match what the preview opens with below, which is what makes it the
    // current design and not merely the same theme in other colours.
    savedEarlier(203, 2);
    for (const auto& one : looks) {
        SCOPED_TRACE(one.picture);
        ASSERT_TRUE(openDesign(QString::fromLatin1(one.wording), one.look));
        ASSERT_TRUE(press(QStringLiteral("design-203")));
        ASSERT_TRUE(waitShown(QStringLiteral("design-preview-page")));
        // Home, design screen and preview make three pages.
        EXPECT_EQ(pageCount(), 3);
        // The title is compared with the theme's own name from the engine, so renaming a theme
        // there does not break this test.
        EXPECT_EQ(topTitle(), QString::fromStdString(harlune::RestaurantTheme::pick(203, 1)->name()));
        EXPECT_TRUE(shownNow(QStringLiteral("preview-device")));
        EXPECT_TRUE(shownNow(QStringLiteral("palette-1")));
        EXPECT_TRUE(shownNow(QStringLiteral("palette-2")));
        EXPECT_EQ(textOf(QStringLiteral("design-current-chip-text")), QString::fromUtf8(one.chip));
        EXPECT_EQ(textOf(QStringLiteral("use-design")), QString::fromUtf8(one.use));
        // With the shown theme and palette already saved there is nothing to send, so the button
        // carries a statement and cannot be pressed.
        EXPECT_FALSE(enabledNow(QStringLiteral("use-design")));
        // Without a web view the preview offers the browser.
        EXPECT_TRUE(shownNow(QStringLiteral("site-preview-open")));
        // The phone is the device the preview starts with.
        EXPECT_TRUE(preview()->phone());
        savePicture(QString::fromLatin1(one.picture));
    }
}

TEST_F(WebsiteDesignViewTest, ChoosingAnotherPaletteAndUsingIt) {
    signInToWorkspace(QStringLiteral("acct_owner"), kViewDesignTenant);
    // Palette 2 is saved so that picking palette 1 later changes the colours while the theme stays
    // the same.
    savedEarlier(203, 2);
    ASSERT_TRUE(openDesign(QStringLiteral("en"), Look{}));
    ASSERT_TRUE(press(QStringLiteral("design-203")));
    ASSERT_TRUE(waitShown(QStringLiteral("use-design")));
    ASSERT_TRUE(press(QStringLiteral("preview-device-computer")));
    EXPECT_FALSE(preview()->phone());
    ASSERT_TRUE(press(QStringLiteral("palette-1")));
    // The chip has three cases: theme and palette both saved gives "Current design", the same
    // theme with another palette gives this text, and another theme shows no chip.
    EXPECT_EQ(textOf(QStringLiteral("design-current-chip-text")),
              QStringLiteral("Current design, other colours"));
    EXPECT_EQ(textOf(QStringLiteral("use-design")), QStringLiteral("Use this design"));
    EXPECT_TRUE(enabledNow(QStringLiteral("use-design")));
    // The address follows the picked palette before anything is saved: theme 203 with palette 1
    // ends in /203?palette=1.
    EXPECT_TRUE(preview()->previewAddress().endsWith(QStringLiteral("/203?palette=1")));
    ASSERT_TRUE(press(QStringLiteral("use-design")));
    EXPECT_TRUE(waitSnack(QStringLiteral("Design saved. Your menu, photos and bookings are kept.")));
    // The message alone does not show that the page has finished, so the wait for busy to end
    // comes before the texts and the request record are read.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !preview()->busy(); }, 10'000));
    // An ASSERT, because the next line takes front(), which is undefined on an empty list.
    ASSERT_EQ(sent("PUT", kViewDesignPath).size(), 1u);
    EXPECT_EQ(sent("PUT", kViewDesignPath).front()["body"], (Json{{"theme", 203}, {"palette", 1}}));
    // The page stays, now this design.
    EXPECT_EQ(pageCount(), 3);
    EXPECT_EQ(textOf(QStringLiteral("use-design")), QStringLiteral("This is your design"));
    EXPECT_EQ(textOf(QStringLiteral("design-current-chip-text")), QStringLiteral("Current design"));
    // The covered design screen knows the new palette too, without being reopened: the preview's
    // save reached its state.
    EXPECT_EQ(screen()->savedPalette(), 1);
    // Back: nothing more is saved by leaving.
    ASSERT_TRUE(pressOnTop(QStringLiteral("hub-page-back")));
    // The page is not gone at once after the press, so the count is polled until home and design
    // screen remain.
    ASSERT_TRUE(QTest::qWaitFor([&] { return pageCount() == 2; }, 5'000));
    EXPECT_EQ(sent("PUT", kViewDesignPath).size(), 1u);
}

TEST_F(WebsiteDesignViewTest, AFailedSaveShowsOnThePreviewPage) {
    signInToWorkspace(QStringLiteral("acct_owner"), kViewDesignTenant);
    // Nothing was saved beforehand, so no theme is current and the preview of 202 opens without a
    // chip.
    ASSERT_TRUE(openDesign(QStringLiteral("en"), Look{}));
    ASSERT_TRUE(press(QStringLiteral("design-202")));
    ASSERT_TRUE(waitShown(QStringLiteral("use-design")));
    EXPECT_FALSE(shownNow(QStringLiteral("design-current-chip")));
    EXPECT_EQ(textOf(QStringLiteral("use-design")), QStringLiteral("Use this design"));
    // The fault is tied to PUT, as loads use the same path, and its count of 1 lets later calls
    // through.
    auto refused = answerWith(
        kViewDesignPath, 400,
        Json{{"error", {{"code", "invalid_request"}, {"message", "That design is resting."}}}}, "PUT");
    refused.count = 1;
    cloud->fault(refused);
    ASSERT_TRUE(press(QStringLiteral("use-design")));
    ASSERT_TRUE(waitShown(QStringLiteral("design-preview-error")));
    // The service's own message is shown word for word on the page, and no snack appears beside
    // it.
    EXPECT_EQ(textOf(QStringLiteral("design-preview-error")), QStringLiteral("That design is resting."));
    EXPECT_TRUE(snackText().isEmpty());
    // A refused save leaves the saved design as it was, here none, and the button stays enabled so
    // the user can try again.
    EXPECT_FALSE(screen()->savedTheme());
    EXPECT_TRUE(enabledNow(QStringLiteral("use-design")));
}

TEST_F(WebsiteDesignViewTest, ATapBeforeTheFirstLoadOpensNothingAndAFailedLoadOffersReload) {
    signInToWorkspace(QStringLiteral("acct_owner"), kViewDesignTenant);
    auto failed =
        answerWith(kViewDesignPath, 503, Json{{"error", {{"code", "down"}, {"message", "Down for now."}}}});
    failed.count = 1;
    cloud->fault(failed);
    // Passing false skips the wait for a finished load, which this failure would never satisfy.
    ASSERT_TRUE(openDesign(QStringLiteral("en"), Look{}, false));
    ASSERT_TRUE(waitShown(QStringLiteral("design-error")));
    EXPECT_EQ(textOf(QStringLiteral("design-error")), QStringLiteral("Down for now."));
    // The card is there and takes the press even though the load failed, but no page opens: the
    // count stays at 2.
    ASSERT_TRUE(press(QStringLiteral("design-201")));
    EXPECT_EQ(pageCount(), 2);
    EXPECT_FALSE(shownNow(QStringLiteral("design-preview-page")));
    ASSERT_TRUE(press(QStringLiteral("design-reload")));
    ASSERT_TRUE(waitGone(QStringLiteral("design-error")));
    // The error disappearing does not yet mean that the design has arrived, so the test also waits
    // for the state that lets a tap open the preview. The same press as before then works.
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen()->previewKnown(); }, 10'000));
    ASSERT_TRUE(press(QStringLiteral("design-201")));
    EXPECT_TRUE(waitShown(QStringLiteral("design-preview-page")));
}

} // namespace
} // namespace brenvik
