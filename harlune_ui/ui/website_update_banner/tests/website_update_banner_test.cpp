/*
 * Checks the website update banner in three layers: the text functions, the view model over a
 * scripted apps service, and the QML view in a test window. BannerEngine joins the fake service to
 * the fake app model, which collects the toasts. Giving a banner its model already reads the
 * update list, so a test scripts the list or a list failure before that. Outcomes are looked up by
 * update id, and a held update goes on only after the service's release is woken.
 */
#include "harlune_ui/ui/website_update_banner/website_update_banner_model.h"

#include "harlune_ui/state/testing/fake_app_model.h"
#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/testing/window_driver.h"
#include "harlune_ui/ui/website_update_banner/banner_texts.h"
#include "harlune_ui/ui/website_update_banner/tests/fake_update_apps.h"
#include "platform/async/clock.h"
#include "platform/async/clock_timers.h"
#include "platform/testing/run_task.h"

#include <QPointer>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace harlune::ui {
namespace {

using namespace std::chrono_literals;
using testing::FakeAppModel;
using testing::FakeUpdateApps;

// Three notes, so its message ends in "and more"; id 7 is the key the tests use to script its
// outcome.
WebsiteUpdate riversideUpdate() {
    return {7, "Riverside Dental", {"Online booking", "Gift cards", "A price list"}};
}

// The second update, with a single note. It shows what the banner moves on to once the first is
// put off or done.
WebsiteUpdate harbourUpdate() {
    return {9, "Harbour Café", {"Table plan"}};
}

// The engine model and its apps service, with the banner's view model over them.
struct BannerEngine {
    // Declared before the model, which keeps a pointer to it, so the model is destroyed first.
    FakeUpdateApps apps;
    FakeAppModel model;

    // The list is filled here because banner() triggers the first read.
    explicit BannerEngine(std::vector<WebsiteUpdate> updates = {}) {
        apps.list = std::move(updates);
        model.appsService = &apps;
    }

    // The banner keeps a pointer to this engine's model, so it has to be destroyed before the
    // engine. Timers, when given, are set before the model.
    std::unique_ptr<WebsiteUpdateBannerModel> banner(platform::ClockTimers* timers = nullptr) {
        auto banner = std::make_unique<WebsiteUpdateBannerModel>();
        if (timers)
            banner->setTimers(timers);
        banner->setModel(&model);
        return banner;
    }
};

TEST(BannerTexts, messageOfAnUpdate) {
    struct Case {
        const char* name;
        QStringList notes;
        QString rest;
    };
    // Two notes are the most that get named; the rows with three and five notes both end in "and
    // more".
    const Case cases[] = {
        {"one note", {"Online booking"}, ": Online booking."},
        {"two notes", {"Online booking", "Gift cards"}, ": Online booking · Gift cards."},
        {"three notes",
         {"Online booking", "Gift cards", "A price list"},
         ": Online booking · Gift cards and more."},
        {"five notes", {"a", "b", "c", "d", "e"}, ": a · b and more."},
    };
    for (const Case& c : cases) {
        const UpdateMessage message = updateMessage({1, "Riverside", c.notes});
        EXPECT_EQ(message.bold, "An update for Riverside is ready") << c.name;
        EXPECT_EQ(message.rest, c.rest) << c.name;
    }
}

TEST(BannerTexts, outcomeOfAnUpdate) {
    struct Case {
        qsizetype added;
        QString toast;
    };
    const Case cases[] = {
        {0, "Riverside is already up to date."},
        {1, "Riverside is updated: 1 new thing."},
        {2, "Riverside is updated: 2 new things."},
        {4, "Riverside is updated: 4 new things."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(updateOutcome("Riverside", c.added), c.toast) << c.added;
    EXPECT_EQ(updateFailure("The template is gone."), "Could not update it: The template is gone.");
}

TEST(WebsiteUpdateBannerModel, namesTheFirstUpdate) {
    BannerEngine engine({riversideUpdate(), harbourUpdate()});
    auto banner = engine.banner();
    EXPECT_TRUE(banner->shown());
    EXPECT_EQ(banner->message(),
              "An update for Riverside Dental is ready: Online booking · Gift cards and more.");
    // Setting the model is enough for the first read, and it causes exactly one.
    EXPECT_EQ(engine.apps.listCalls, 1);
}

TEST(WebsiteUpdateBannerModel, engineTextsNeverBecomeMarkup) {
    BannerEngine engine({{3, "Bella & <i>Co</i>", {"<b>Gift</b> cards"}}});
    auto banner = engine.banner();
    // The bold tags around the first part are the only real markup. The tags and the ampersand in
    // the name and the note come out as entities.
    EXPECT_EQ(banner->messageMarkup(), "<b>An update for Bella &amp; &lt;i&gt;Co&lt;/i&gt; is ready</b>: "
                                       "&lt;b&gt;Gift&lt;/b&gt; cards.");
}

TEST(WebsiteUpdateBannerModel, laterLastsForThisBannerOnly) {
    BannerEngine engine({riversideUpdate(), harbourUpdate()});
    auto banner = engine.banner();
    // The spy starts after the first load, so it counts only the redraws caused by the two
    // putOff() calls.
    QSignalSpy redraws(banner.get(), &WebsiteUpdateBannerModel::changed);

    banner->putOff();
    EXPECT_EQ(banner->message(), "An update for Harbour Café is ready: Table plan.");
    banner->putOff();
    EXPECT_FALSE(banner->shown());
    EXPECT_EQ(banner->message(), "");
    EXPECT_EQ(redraws.size(), 2);
    // The ids are remembered in the banner itself. The service still lists both updates, which is
    // why the new banner below starts again with the first one.
    EXPECT_EQ(banner->later(), (QSet<qint64>{7, 9}));

    // A later reload does not bring them back; a new banner does.
    platform::testing::runTask(banner->loadUpdates());
    EXPECT_FALSE(banner->shown());
    auto next = engine.banner();
    EXPECT_EQ(next->message(),
              "An update for Riverside Dental is ready: Online booking · Gift cards and more.");
    EXPECT_TRUE(engine.model.toasts.isEmpty());
}

// Covers the three ways an update can end: new things, nothing new, and a failure. Each gives one
// toast and leaves the banner not busy.
TEST(WebsiteUpdateBannerModel, updateToastsItsOutcomeAndReloads) {
    struct Case {
        const char* name;
        FakeUpdateApps::Outcome outcome;
        QString toast;
        bool stillListed;
    };
    const Case cases[] = {
        {"one new thing", {{"Online booking"}, {}}, "Riverside Dental is updated: 1 new thing.", false},
        {"four new things", {{"a", "b", "c", "d"}, {}}, "Riverside Dental is updated: 4 new things.", false},
        {"already up to date", {{}, {}}, "Riverside Dental is already up to date.", true},
        {"failure",
         {{}, "The template could not be read."},
         "Could not update it: The template could not be read.",
         true},
    };
    for (const Case& c : cases) {
        BannerEngine engine({riversideUpdate(), harbourUpdate()});
        // Only id 7 is scripted. The fake answers any other id with an empty list, which means
        // already up to date.
        engine.apps.outcomes[7] = c.outcome;
        auto banner = engine.banner();
        platform::testing::runTask(banner->runUpdate(riversideUpdate()));
        EXPECT_EQ(engine.apps.updated, QList<qint64>{7}) << c.name;
        EXPECT_EQ(engine.model.toasts, QStringList{c.toast}) << c.name;
        EXPECT_FALSE(banner->busy()) << c.name;
        const bool success = !c.outcome.failure;
        // Only a finished update reads the list again.
        EXPECT_EQ(engine.apps.listCalls, success ? 2 : 1) << c.name;
        // The fake drops an update from its list only when something was added, so after the
        // reload the banner names Harbour Café. With nothing new, or after a failure, Riverside
        // Dental is still first.
        EXPECT_EQ(banner->message().contains("Riverside Dental"), c.stillListed) << c.name;
        EXPECT_TRUE(banner->shown()) << c.name;
    }
}

TEST(WebsiteUpdateBannerModel, upToDateAppRefreshesTheBanner) {
    BannerEngine engine({harbourUpdate()});
    auto banner = engine.banner();
    // The engine meanwhile stopped listing it.
    engine.apps.list.clear();
    // No outcome is scripted for id 9, so the answer is empty and the fake removes nothing itself.
    // The banner can only disappear because it reads the list again after an update that added
    // nothing.
    platform::testing::runTask(banner->runUpdate(harbourUpdate()));
    EXPECT_EQ(engine.model.toasts, QStringList{"Harbour Café is already up to date."});
    EXPECT_FALSE(banner->shown());
}

// Three cases: a service that fails on the first read, an app model with no service at all, and a
// service that fails later. None of them may toast or throw out of the load.
TEST(WebsiteUpdateBannerModel, failingServiceShowsNoBannerAndKeepsTheLastList) {
    BannerEngine failing({riversideUpdate()});
    failing.apps.listFailure = "The engine is not running.";
    auto none = failing.banner();
    EXPECT_EQ(failing.apps.listCalls, 1);
    EXPECT_FALSE(none->shown());

    // Its appsService is left unset, so the banner has nothing to ask.
    FakeAppModel serviceless;
    WebsiteUpdateBannerModel alone;
    alone.setModel(&serviceless);
    EXPECT_FALSE(alone.shown());
    EXPECT_TRUE(serviceless.toasts.isEmpty());

    BannerEngine flaky({riversideUpdate()});
    auto banner = flaky.banner();
    // The list is emptied as well, so what the banner still shows can only be what it held from
    // the first read.
    flaky.apps.list.clear();
    flaky.apps.listFailure = "The engine is not running.";
    platform::testing::runTask(banner->loadUpdates());
    EXPECT_EQ(flaky.apps.listCalls, 2);
    EXPECT_TRUE(banner->shown());
    EXPECT_TRUE(flaky.model.toasts.isEmpty());
}

// Reporting a failure can itself fail. The busy flag has to be cleared even then, or the banner
// would stay busy for good.
TEST(WebsiteUpdateBannerModel, failingFailureToastStillClearsBusy) {
    BannerEngine engine({riversideUpdate()});
    engine.apps.outcomes[7] = {{}, "No."};
    engine.apps.holdUpdates = true;
    auto banner = engine.banner();
    // A second app model, on the heap, can be destroyed in the middle of the update. It shares the
    // engine's service, so the held update is still released through engine.apps.
    auto model = std::make_unique<FakeAppModel>();
    model->appsService = &engine.apps;
    banner->setModel(model.get());
    // The task runs at once up to the held wait, so busy() is already true when the call returns.
    auto task = banner->runUpdate(riversideUpdate());
    EXPECT_TRUE(banner->busy());
    // The engine model goes away before the answer: there is nowhere left to toast.
    model.reset();
    engine.apps.release.wake();
    // The scripted failure finds no model to toast to, so the task ends in an exception, which
    // runTask() passes on.
    EXPECT_THROW(platform::testing::runTask(std::move(task)), std::runtime_error);
    EXPECT_FALSE(banner->busy());
}

TEST(WebsiteUpdateBannerModel, actionsWrapBelow600) {
    struct Case {
        qreal width;
        bool narrow;
    };
    // 599.5 shows that the width is compared as it is: rounded to 600 it would count as wide.
    const Case cases[] = {{360, true}, {599, true}, {599.5, true}, {600, false}, {1280, false}};
    for (const Case& c : cases) {
        WebsiteUpdateBannerModel banner;
        banner.setScreenWidth(c.width);
        EXPECT_EQ(banner.narrow(), c.narrow) << c.width;
    }
}

// The clock is moved by hand and timers run only in fireDue(), so the half hour passes without
// waiting.
TEST(WebsiteUpdateBannerModel, reloadsEveryThirtyMinutesOnItsClock) {
    platform::ManualClock clock;
    platform::ClockTimers timers(clock);
    BannerEngine engine({riversideUpdate()});
    auto banner = engine.banner(&timers);
    EXPECT_EQ(engine.apps.listCalls, 1);

    engine.apps.list = {harbourUpdate()};
    // One second short of the interval must not reload; the second added below makes it exactly 30
    // minutes.
    clock.advance(30min - 1s);
    timers.fireDue();
    EXPECT_EQ(engine.apps.listCalls, 1);
    clock.advance(1s);
    timers.fireDue();
    EXPECT_EQ(engine.apps.listCalls, 2);
    EXPECT_EQ(banner->message(), "An update for Harbour Café is ready: Table plan.");
    // Another full interval gives another read, so the timer repeats and is not a single shot.
    clock.advance(30min);
    timers.fireDue();
    EXPECT_EQ(engine.apps.listCalls, 3);

    // Gone with the banner.
    banner.reset();
    // The timer has to go with the banner; one left behind would fire for an object that no longer
    // exists.
    EXPECT_EQ(timers.activeCount(), 0);
    clock.advance(30min);
    timers.fireDue();
    EXPECT_EQ(engine.apps.listCalls, 3);
}

TEST(WebsiteUpdateBannerModel, timersGivenLaterTakeOverTheReload) {
    platform::ManualClock clock;
    platform::ClockTimers timers(clock);
    BannerEngine engine({riversideUpdate()});
    // Made without timers, so the banner is already loaded when the manual ones arrive. They must
    // take over the reload with a single timer: one interval adds one read, from 1 to 2.
    auto banner = engine.banner();
    banner->setTimers(&timers);
    EXPECT_EQ(timers.activeCount(), 1);
    clock.advance(30min);
    timers.fireDue();
    EXPECT_EQ(engine.apps.listCalls, 2);
}

// Loads the real QML view over a BannerEngine. Tests change the engine's list, outcomes or hold
// first and then call load(), because loading the view makes the banner read the list.
class WebsiteUpdateBannerView : public ::testing::Test {
protected:
    // Declared before the view, whose QML is bound to engine.model, so the view is destroyed
    // first.
    BannerEngine engine{{riversideUpdate(), harbourUpdate()}};
    testing::ViewHarness view{{"Harlune.Ui", "Harlune.Ui.WebsiteUpdateBanner"}};

    QQuickItem* load(QSize size = {900, 260}, testing::Look look = {}) {
        QQuickItem* root = view.load("WebsiteUpdateBanner { width: parent.width; model: app }", size, look,
                                     {{"app", QVariant::fromValue<QObject*>(&engine.model)}});
        EXPECT_TRUE(root) << view.errors().toStdString();
        return root;
    }
    // Dialog parts live in the window's overlay, outside the loaded view's tree.
    QQuickItem* findAnywhere(const QString& name) const {
        return testing::findItem(view.window()->contentItem(), name);
    }
    // A missing item counts as not shown, so the same check can wait for a dialog to appear or to
    // go away.
    bool shows(const QString& name) const {
        QQuickItem* item = findAnywhere(name);
        return item && item->isVisible();
    }
    // The view model is created by the QML, so it is looked up by object name under the current
    // root; after another view is loaded, pointers from here are stale.
    WebsiteUpdateBannerModel* banner() const {
        return view.root()->findChild<WebsiteUpdateBannerModel*>("banner-model");
    }
};

TEST_F(WebsiteUpdateBannerView, takesNoSpaceWithoutUpdates) {
    engine.apps.list.clear();
    load();
    QQuickItem* strip = view.find("banner");
    ASSERT_TRUE(strip);
    EXPECT_FALSE(strip->isVisible());
    // Hiding the strip is not enough: the item around it has to shrink to zero, or the page would
    // keep a gap.
    EXPECT_EQ(strip->parentItem()->height(), 0);
}

TEST_F(WebsiteUpdateBannerView, actionsTakeASecondLineBelow600) {
    struct Case {
        int width;
        bool ownLine;
    };
    for (const Case c : {Case{599, true}, Case{600, false}}) {
        load({c.width, 260});
        QQuickItem* message = view.find("banner-message");
        QQuickItem* actions = view.find("banner-actions");
        ASSERT_TRUE(message && actions);
        // Message and actions may sit in different parents, so both edges are converted to scene
        // coordinates before they are compared.
        const qreal messageBottom = message->mapToScene({0, message->height()}).y();
        const qreal actionsTop = actions->mapToScene({0, 0}).y();
        // The actions are on their own line when their top is at or below the message's bottom:
        // expected at 599, not at 600.
        EXPECT_EQ(actionsTop >= messageBottom, c.ownLine) << c.width;
        // On their own line they keep to the right edge.
        if (c.ownLine) {
            const qreal right = actions->mapToScene({actions->width(), 0}).x();
            const qreal stripRight = view.find("banner")->mapToScene({view.find("banner")->width(), 0}).x();
            // The actions end 16 short of the strip's right edge; the tolerance of 1 allows for
            // rounding in the layout.
            EXPECT_NEAR(right, stripRight - 16, 1) << c.width;
        }
    }
}

// There are two updates, so the first click moves on to Harbour Café and the second leaves nothing
// to show.
TEST_F(WebsiteUpdateBannerView, laterShowsTheNextThenHides) {
    load();
    view.click("banner-later");
    EXPECT_TRUE(banner()->message().startsWith("An update for Harbour Café"));
    view.click("banner-later");
    EXPECT_FALSE(view.find("banner")->isVisible());
}

TEST_F(WebsiteUpdateBannerView, dialogListsTheNotesAndRunsTheUpdate) {
    // A single update, so the banner has to disappear once it is done. Its first note contains
    // tags, to show that the dialog prints them as they are.
    engine.apps.list = {{7, "Riverside Dental", {"<b>Gift</b> cards", "Online booking"}}};
    engine.apps.outcomes[7] = {{"Gift cards", "Online booking"}, {}};
    load();

    view.click("banner-whats-new");
    ASSERT_TRUE(shows("banner-dialog-title"));
    EXPECT_EQ(findAnywhere("banner-dialog-title")->property("text").toString(),
              "What’s new for Riverside Dental");
    QQuickItem* note = findAnywhere("banner-dialog-note");
    ASSERT_TRUE(note);
    EXPECT_EQ(note->property("text").toString(), "<b>Gift</b> cards");
    // The text property alone would not prove it, as it holds the same string in either format;
    // plain text is what keeps the tags from being rendered.
    EXPECT_EQ(note->property("textFormat").toInt(), int(Qt::PlainText));
    EXPECT_EQ(banner()->dialogNotes(), (QStringList{"<b>Gift</b> cards", "Online booking"}));

    view.click(findAnywhere("banner-dialog-not-now"));
    EXPECT_FALSE(banner()->dialogOpen());
    // The model closes at once, but the dialog's items can stay visible a little longer, so the
    // test waits before it clicks on the banner again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shows("banner-dialog-title"); }));
    EXPECT_TRUE(engine.apps.updated.isEmpty());

    // Update opens the same dialog; only its own button updates.
    view.click("banner-update");
    ASSERT_TRUE(banner()->dialogOpen());
    ASSERT_TRUE(QTest::qWaitFor([&] { return shows("banner-dialog-update"); }));
    view.click(findAnywhere("banner-dialog-update"));
    EXPECT_FALSE(banner()->dialogOpen());
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return engine.model.toasts == QStringList{"Riverside Dental is updated: 2 new things."};
    })) << engine.model.toasts.join(QStringLiteral("|")).toStdString();
    EXPECT_EQ(engine.apps.updated, QList<qint64>{7});
    // The fake removed id 7 when it answered with new things, so the reload finds an empty list
    // and the strip hides.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.find("banner")->isVisible(); }));
}

TEST_F(WebsiteUpdateBannerView, updateButtonSpinsAndWaitsWhileBusy) {
    // Holding the answer keeps the banner busy for as long as the test needs to look at it.
    engine.apps.holdUpdates = true;
    engine.apps.outcomes[7] = {{"Online booking"}, {}};
    load();
    view.click("banner-update");
    ASSERT_TRUE(QTest::qWaitFor([&] { return shows("banner-dialog-update"); }));
    view.click(findAnywhere("banner-dialog-update"));
    ASSERT_TRUE(banner()->busy());
    view.grab();
    EXPECT_FALSE(view.find("banner-update")->isEnabled());
    EXPECT_TRUE(view.find("banner-update-spinner")->isVisible());
    EXPECT_FALSE(view.find("banner-update-icon")->isVisible());
    // Later and What’s new stay usable.
    EXPECT_TRUE(view.find("banner-whats-new")->isEnabled());
    view.savePng("website-update-banner-busy");

    engine.apps.release.wake();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !banner()->busy(); }));
    EXPECT_EQ(engine.model.toasts, QStringList{"Riverside Dental is updated: 1 new thing."});
    // The button can be used again because Harbour Café is still listed, so the banner stays.
    EXPECT_TRUE(view.find("banner-update")->isEnabled());
    EXPECT_FALSE(view.find("banner-update-spinner")->isVisible());
}

TEST_F(WebsiteUpdateBannerView, removedWhileUpdatingStillToasts) {
    engine.apps.holdUpdates = true;
    engine.apps.outcomes[7] = {{"Online booking"}, {}};
    load();
    view.click("banner-update");
    ASSERT_TRUE(QTest::qWaitFor([&] { return shows("banner-dialog-update"); }));
    view.click(findAnywhere("banner-dialog-update"));
    ASSERT_EQ(engine.apps.updated, QList<qint64>{7});
    // Taken while the update is held, so a read made after the banner is gone would raise the
    // count above it.
    const int reads = engine.apps.listCalls;

    // Another view takes the banner's place.
    QPointer<WebsiteUpdateBannerModel> gone = banner();
    // Loading another view destroys the old one with its model, and the QPointer turns null to
    // prove it. The update goes on without them: its toast goes to the app model, which is still
    // alive.
    ASSERT_TRUE(view.load("Item {}"));
    ASSERT_TRUE(gone.isNull());

    engine.apps.release.wake();
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return engine.model.toasts == QStringList{"Riverside Dental is updated: 1 new thing."};
    })) << engine.model.toasts.join(QStringLiteral("|")).toStdString();
    // Nothing is read again on behalf of a banner that is gone.
    EXPECT_EQ(engine.apps.listCalls, reads);
}

TEST_F(WebsiteUpdateBannerView, shots) {
    struct Case {
        const char* name;
        testing::Look look;
        QSize size;
    };
    // The dark and right-to-left looks each change one flag from the light one. The narrow shot
    // keeps the light look at a width of 420, below the 600 where the actions wrap.
    const Case cases[] = {
        {"website-update-banner-light", {false, false}, {900, 200}},
        {"website-update-banner-dark", {true, false}, {900, 200}},
        {"website-update-banner-rtl", {false, true}, {900, 200}},
        {"website-update-banner-narrow", {false, false}, {420, 240}},
    };
    for (const Case& c : cases) {
        load(c.size, c.look);
        ASSERT_TRUE(view.find("banner")->isVisible()) << c.name;
        EXPECT_FALSE(view.savePng(c.name).isEmpty());
    }
    // Loaded again with more height than the strips above, to give the dialog room in its picture.
    load({900, 520});
    view.click("banner-whats-new");
    ASSERT_TRUE(QTest::qWaitFor([&] { return shows("banner-dialog-update"); }));
    view.savePng("website-update-banner-dialog");
}

} // namespace
} // namespace harlune::ui
