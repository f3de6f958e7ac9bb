/*
 * Tests the sheet that explains why the application wants the location before the device's own
 * request is made. A test starts ask() on a view in a loaded window, with a fake device behind it.
 * While that task is suspended, the test finds the sheet's buttons by object name and presses
 * them, then reads the task's answer. A LocationFirstAsk shows its sheet once, so tests that need
 * several sheets build a new object for each. The sheet comes and goes over time, hence the waits
 * with a limit.
 */
#include "brenvik_app/src/place/location_first_ask.h"

#include "brenvik_app/l10n/localization_scope.h"
#include "brenvik_app/src/place/tests/fake_location_access.h"
#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/testing/view_tasks.h"
#include "harlune_ui/testing/window_driver.h"

#include <QFile>
#include <QFont>
#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using harlune::ui::testing::Look;
using harlune::ui::testing::Started;
using harlune::ui::testing::ViewHarness;
using testing::FakeLocationAccess;
namespace ui = harlune::ui::testing;

// This label and the body below mark the blocked sheet, whose main button leads to the settings
// instead of making a request.
const QString openSettings = QStringLiteral("Open Settings");
const QString blockedBody =
    QStringLiteral("Location is turned off for this app. Turn it on in Settings to find what’s near you.");

class LocationSheet : public ::testing::Test {
public:
    void SetUp() override {
        load();
        view.theme()->setReducedMotion(true);
    }

    // The item is called "page" because ask() looks it up by that name. The picture test loads
    // again for each look and then finds its items afresh.
    void load(Look look = {}) {
        ASSERT_TRUE(view.load(QStringLiteral("Item { objectName: \"page\"; width: 388; height: 600 }"),
                              {420, 640}, look))
            << view.errors().toStdString();
    }

    // Returns while the ask is still running, so that the test can act on the sheet before there
    // is an answer.
    Started<LocationAskResult> ask(LocationReason reason = LocationReason::business) {
        return ui::startTask(first.ask(view.find(QStringLiteral("page")), reason));
    }

    // Null when no such item is showing; text() and enabled() count on that.
    QQuickItem* shown(const QString& name) { return ui::shown(view, name); }
    // The allow button stands for the whole sheet, here and in sheetGone().
    bool sheetShown() { return ui::waitShown(view, QStringLiteral("location-ask-allow")); }
    bool sheetGone() {
        return QTest::qWaitFor([&] { return !shown(QStringLiteral("location-ask-allow")); }, 5000);
    }
    // An item that is not showing gives an empty text. The buttons keep their words in "label", so
    // tests name that property for them.
    QString text(const QString& name, const char* property = "text") {
        QQuickItem* item = shown(name);
        return item ? item->property(property).toString() : QString();
    }
    // Also false for an item that is not showing, so a false result proves a disabled button only
    // while the sheet is known to be open.
    bool enabled(const QString& name) {
        QQuickItem* item = shown(name);
        return item && item->isEnabled();
    }
    // A failed assertion leaves this helper but not the calling test, which runs on and is
    // reported as failed.
    void press(const QString& name) { ASSERT_TRUE(ui::press(view, name)) << name.toStdString(); }
    // Waits up to five seconds for the answer. If none comes, the failure is recorded and
    // alreadyAllowed is returned merely as a filler; the result is dereferenced only once the task
    // is done.
    static LocationAskResult finished(Started<LocationAskResult>& asking) {
        if (!QTest::qWaitFor([&] { return asking.done(); }, 5000))
            ADD_FAILURE() << "the ask never answered";
        return asking.done() ? **asking.result : LocationAskResult::alreadyAllowed;
    }

    ViewHarness view{{"Harlune.Ui", "Brenvik.Place"}};
    // Shared by first and by the extra asks some tests build, so answers set here and calls
    // counted here cover them all.
    std::shared_ptr<FakeLocationAccess> access = std::make_shared<FakeLocationAccess>();
    LocationFirstAsk first{access};
};

TEST_F(LocationSheet, alreadyAllowedAnswersWithoutASheet) {
    for (const LocationPermission allowed : {LocationPermission::whileInUse, LocationPermission::always}) {
        access->current = allowed;
        auto asking = ask();
        EXPECT_EQ(finished(asking), LocationAskResult::alreadyAllowed);
        EXPECT_FALSE(shown(QStringLiteral("location-ask-title")));
    }
    // asked() tells whether the sheet was shown, not whether ask() was called, so an answer
    // without a sheet leaves it false.
    EXPECT_FALSE(first.asked());
}

TEST_F(LocationSheet, allowingGrantsAndClosesTheSheet) {
    auto asking = ask(LocationReason::food);
    ASSERT_TRUE(sheetShown());
    // True as soon as the sheet is up, before a button is pressed.
    EXPECT_TRUE(first.asked());
    EXPECT_EQ(text(QStringLiteral("location-ask-title")), QStringLiteral("Find food near you"));
    EXPECT_EQ(text(QStringLiteral("location-ask-allow"), "label"), QStringLiteral("Allow location"));
    EXPECT_EQ(text(QStringLiteral("location-ask-later"), "label"), QStringLiteral("Not now"));
    press(QStringLiteral("location-ask-allow"));
    EXPECT_EQ(finished(asking), LocationAskResult::allowedNow);
    EXPECT_EQ(access->requests, 1);
    // Waited for separately, as the answer may arrive before the sheet has gone.
    EXPECT_TRUE(sheetGone());
}

TEST_F(LocationSheet, notNowAnswersNotAllowedWithoutARequest) {
    auto asking = ask();
    ASSERT_TRUE(sheetShown());
    press(QStringLiteral("location-ask-later"));
    EXPECT_EQ(finished(asking), LocationAskResult::notAllowed);
    // Declining stays inside the application: the device's own request is not made.
    EXPECT_EQ(access->requests, 0);
    EXPECT_TRUE(sheetGone());
}

TEST_F(LocationSheet, theSecondAskInARunShowsNoSheet) {
    auto asking = ask();
    ASSERT_TRUE(sheetShown());
    press(QStringLiteral("location-ask-later"));
    ASSERT_EQ(finished(asking), LocationAskResult::notAllowed);
    ASSERT_TRUE(sheetGone());

    // The same object with another reason: the limit of one sheet holds across reasons.
    auto again = ask(LocationReason::delivery);
    EXPECT_EQ(finished(again), LocationAskResult::notAllowed);
    EXPECT_FALSE(shown(QStringLiteral("location-ask-title")));

    // Allowed meanwhile (in the desktop's settings): that is still reported.
    access->current = LocationPermission::whileInUse;
    auto allowed = ask();
    EXPECT_EQ(finished(allowed), LocationAskResult::alreadyAllowed);
}

TEST_F(LocationSheet, deniedForEverKeepsTheSheetOpenToOpenTheSettings) {
    auto asking = ask();
    ASSERT_TRUE(sheetShown());
    EXPECT_NE(text(QStringLiteral("location-ask-body")), blockedBody);
    // Set once the sheet is open. The first check answered denied, so the sheet began in its
    // ordinary form, and the refusal for good comes from the request itself.
    access->requestAnswer = LocationPermission::deniedForever;
    press(QStringLiteral("location-ask-allow"));
    // The new label appears only after the request's answer has been handled, so it is waited for
    // before the rest of the blocked state is checked.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return text(QStringLiteral("location-ask-allow"), "label") == openSettings; }, 5000));
    EXPECT_EQ(text(QStringLiteral("location-ask-body")), blockedBody);
    EXPECT_EQ(text(QStringLiteral("location-ask-allow"), "iconName"), QStringLiteral("settings"));
    EXPECT_TRUE(enabled(QStringLiteral("location-ask-allow")));
    // A refusal for good does not end the ask, because the settings are still on offer.
    EXPECT_FALSE(asking.done());

    // The same button now opens the settings. That grants nothing by itself, so the answer is
    // notAllowed, and the request count stays at the one from the first press.
    press(QStringLiteral("location-ask-allow"));
    EXPECT_EQ(finished(asking), LocationAskResult::notAllowed);
    EXPECT_EQ(access->settingsOpened, 1);
    EXPECT_EQ(access->requests, 1);
}

TEST_F(LocationSheet, aPermissionOffForGoodOpensTheSheetBlocked) {
    // Here the check already reports the refusal, so the sheet opens blocked without a press on
    // the allow button.
    access->current = LocationPermission::deniedForever;
    auto asking = ask(LocationReason::delivery);
    ASSERT_TRUE(sheetShown());
    EXPECT_EQ(text(QStringLiteral("location-ask-allow"), "label"), openSettings);
    EXPECT_EQ(text(QStringLiteral("location-ask-body")), blockedBody);
    press(QStringLiteral("location-ask-later"));
    EXPECT_EQ(finished(asking), LocationAskResult::notAllowed);
    EXPECT_EQ(access->settingsOpened, 0);
}

TEST_F(LocationSheet, aDenialForNowClosesTheSheet) {
    // Unlike deniedForever, a plain denial ends the ask and closes the sheet without a step to the
    // settings.
    access->requestAnswer = LocationPermission::denied;
    auto asking = ask();
    ASSERT_TRUE(sheetShown());
    press(QStringLiteral("location-ask-allow"));
    EXPECT_EQ(finished(asking), LocationAskResult::notAllowed);
    EXPECT_TRUE(sheetGone());
}

TEST_F(LocationSheet, bothButtonsWaitWhileTheRequestIsPending) {
    // The request now stops inside the fake until release(), which holds the sheet in its waiting
    // state.
    access->holdRequests = true;
    auto asking = ask();
    ASSERT_TRUE(sheetShown());
    press(QStringLiteral("location-ask-allow"));
    ASSERT_TRUE(access->pending);
    view.grab();
    EXPECT_FALSE(enabled(QStringLiteral("location-ask-allow")));
    EXPECT_FALSE(enabled(QStringLiteral("location-ask-later")));
    // A press on a waiting button does nothing.
    ui::clickItem(view.window(), shown(QStringLiteral("location-ask-later")));
    // On an idle sheet a press on the later button would have answered notAllowed; here the ask
    // goes on.
    EXPECT_FALSE(asking.done());

    access->release(LocationPermission::whileInUse);
    EXPECT_EQ(finished(asking), LocationAskResult::allowedNow);
    EXPECT_EQ(access->requests, 1);
}

TEST_F(LocationSheet, aDismissedSheetIsNotAllowedEvenWhenTheDeviceAnswersLater) {
    access->holdRequests = true;
    auto asking = ask();
    ASSERT_TRUE(sheetShown());
    press(QStringLiteral("location-ask-allow"));
    ui::pressKey(view.window(), Qt::Key_Escape);
    // The answer comes while the device's request is still held, so dismissing does not wait for
    // the device.
    EXPECT_EQ(finished(asking), LocationAskResult::notAllowed);
    // The grant arrives too late to change the answer, and the resumed request must cope with a
    // sheet that is closed.
    access->release(LocationPermission::whileInUse);
    // Carries out deletions put off by deleteLater() now, so a late use of the sheet's objects
    // would show up within this test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(sheetGone());
}

TEST_F(LocationSheet, aFailingDeviceInsideTheSheetLeavesBothButtonsUsable) {
    struct Case {
        const char* name;
        LocationPermission current;
        bool requestFails;
        bool settingsFail;
    };
    // The starting permission selects the call that fails: with denied the button makes a request,
    // with deniedForever it opens the settings.
    const Case cases[] = {
        {"request", LocationPermission::denied, true, false},
        {"settings", LocationPermission::deniedForever, false, true},
    };
    for (const Case& c : cases) {
        // Built anew for each row, because an object that has shown its sheet would answer the
        // second row without one.
        LocationFirstAsk fresh(access);
        access->current = c.current;
        access->requestFails = c.requestFails;
        access->settingsFail = c.settingsFail;
        auto asking = ui::startTask(fresh.ask(view.find(QStringLiteral("page")), LocationReason::business));
        ASSERT_TRUE(sheetShown()) << c.name;
        press(QStringLiteral("location-ask-allow"));
        // The failure neither ends the ask nor leaves the buttons disabled, so the person can try
        // again or decline.
        ASSERT_TRUE(QTest::qWaitFor([&] { return enabled(QStringLiteral("location-ask-allow")); }, 5000))
            << c.name;
        EXPECT_TRUE(enabled(QStringLiteral("location-ask-later"))) << c.name;
        EXPECT_FALSE(asking.done()) << c.name;
        press(QStringLiteral("location-ask-later"));
        EXPECT_EQ(finished(asking), LocationAskResult::notAllowed) << c.name;
        ASSERT_TRUE(sheetGone()) << c.name;
    }
}

TEST_F(LocationSheet, aFailingCheckIsNotAllowedWithoutASheet) {
    // The check comes before the sheet, so its failure ends the ask with nothing shown; the caller
    // gets notAllowed instead of the exception.
    access->checkFails = true;
    auto asking = ask();
    EXPECT_EQ(finished(asking), LocationAskResult::notAllowed);
    EXPECT_FALSE(shown(QStringLiteral("location-ask-title")));
    // Nothing was shown: a later ask may still explain.
    EXPECT_FALSE(first.asked());
}

TEST_F(LocationSheet, aViewOutOfTheWindowGetsNoSheet) {
    QQuickItem* page = view.find(QStringLiteral("page"));
    // Without a parent item the page belongs to no window, though the object itself still exists.
    page->setParentItem(nullptr);
    auto asking = ui::startTask(first.ask(page, LocationReason::food));
    EXPECT_EQ(finished(asking), LocationAskResult::notAllowed);
    EXPECT_FALSE(first.asked());
    // A null view gets the same answer as one outside a window.
    auto none = ui::startTask(first.ask(nullptr, LocationReason::food));
    EXPECT_EQ(finished(none), LocationAskResult::notAllowed);
}

TEST_F(LocationSheet, eachReasonHasItsWordsInEnglishAndPersian) {
    struct Case {
        LocationReason reason;
        bool persian;
        QString title;
        QString bodyStart;
    };
    // The English rows come first: once the root has been placed under the Persian scope, it stays
    // there for the rest of the loop.
    const Case cases[] = {
        {LocationReason::food, false, QStringLiteral("Find food near you"),
         QStringLiteral("Allow location so")},
        {LocationReason::business, false, QStringLiteral("Allow location"),
         QStringLiteral("Brenvik Business uses")},
        {LocationReason::delivery, false, QStringLiteral("Allow location"),
         QStringLiteral("Brenvik Delivery uses")},
        {LocationReason::food, true, QStringLiteral("غذا را نزدیک خودتان پیدا کنید"),
         QStringLiteral("اجازهٔ دسترسی")},
        {LocationReason::business, true, QStringLiteral("اجازهٔ دسترسی به موقعیت"),
         QStringLiteral("برنویک بیزینس")},
        {LocationReason::delivery, true, QStringLiteral("اجازهٔ دسترسی به موقعیت"),
         QStringLiteral("برنویک دلیوری")},
    };
    LocalizationScope persian;
    ASSERT_TRUE(persian.setLocale(QStringLiteral("fa")));
    for (const Case& c : cases) {
        if (c.persian)
            view.root()->setParent(&persian);
        LocationFirstAsk fresh(access);
        auto asking = ui::startTask(fresh.ask(view.find(QStringLiteral("page")), c.reason));
        ASSERT_TRUE(sheetShown());
        // Used only to name the row in a failure message.
        const QString name = enumText(c.reason);
        EXPECT_EQ(text(QStringLiteral("location-ask-title")), c.title) << name.toStdString();
        EXPECT_TRUE(text(QStringLiteral("location-ask-body")).startsWith(c.bodyStart)) << name.toStdString();
        EXPECT_EQ(text(QStringLiteral("location-ask-later"), "label"),
                  c.persian ? QStringLiteral("فعلاً نه") : QStringLiteral("Not now"));
        press(QStringLiteral("location-ask-later"));
        ASSERT_EQ(finished(asking), LocationAskResult::notAllowed);
        ASSERT_TRUE(sheetGone());
    }
    // Detached before persian goes out of scope, since a QObject deletes its children and the
    // fixture's view still uses this root.
    view.root()->setParent(nullptr);
}

TEST_F(LocationSheet, picturesLightDarkAndPersian) {
    struct Case {
        const char* name;
        Look look;
        bool persian;
        bool blocked;
    };
    const Case cases[] = {
        {"location-ask-light", {false, false}, false, false},
        {"location-ask-dark", {true, false}, false, false},
        {"location-ask-persian", {false, true}, true, false},
        {"location-ask-persian-blocked", {true, true}, true, true},
    };
    LocalizationScope persian;
    ASSERT_TRUE(persian.setLocale(QStringLiteral("fa")));
    for (const Case& c : cases) {
        // Comes first in the row, so that the parent set below and the page looked up later belong
        // to the newly loaded content.
        load(c.look);
        if (c.persian)
            view.root()->setParent(&persian);
        // The check's answer alone decides between the blocked and the ordinary sheet.
        access->current = c.blocked ? LocationPermission::deniedForever : LocationPermission::denied;
        LocationFirstAsk fresh(access);
        auto asking = ui::startTask(fresh.ask(view.find(QStringLiteral("page")), LocationReason::business));
        ASSERT_TRUE(sheetShown()) << c.name;
        // The window is 420 wide, so a button wider than 360 fills the sheet except for its sides.
        QQuickItem* allow = shown(QStringLiteral("location-ask-allow"));
        QQuickItem* title = shown(QStringLiteral("location-ask-title"));
        // Full width, under the title, and right to left in Persian.
        EXPECT_GT(allow->width(), 360) << c.name;
        EXPECT_GT(allow->mapToScene({0, 0}).y(), title->mapToScene({0, 0}).y()) << c.name;
        // Compared both ways: the Persian rows must use this family and the English rows must not.
        EXPECT_EQ(title->property("font").value<QFont>().family() == QStringLiteral("Noto Sans Arabic"),
                  c.persian)
            << c.name;
        // The label follows the icon in reading order, once the button has laid its row out.
        harlune::ui::testing::settleLayout(allow->window());
        QQuickItem* label = ui::findItem(allow, QStringLiteral("btn-label"));
        ASSERT_TRUE(label) << c.name;
        // In Persian the icon stands to the right, so the label starts at the row's left edge,
        // with x below 1. In English the icon comes first and pushes the label to the right.
        EXPECT_EQ(label->x() < 1, c.persian) << c.name;
        // Only the picture's existence is checked; its contents are not compared with anything.
        EXPECT_TRUE(QFile::exists(view.savePng(QString::fromLatin1(c.name))));
        press(QStringLiteral("location-ask-later"));
        ASSERT_EQ(finished(asking), LocationAskResult::notAllowed);
        ASSERT_TRUE(sheetGone());
        // Detached in each row, before the next load and before persian is destroyed with its
        // children.
        view.root()->setParent(nullptr);
    }
}

} // namespace
} // namespace brenvik
