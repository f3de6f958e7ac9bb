/*
 * Drives the setup pages in a Qt Quick window and checks what they show against the model behind
 * them. The fixture tests bind StepContent to a SetupStepsModel they own, so they can change the
 * model and then read the page, or click the page and then read the model. Items are found by
 * objectName among the visible ones. The last two tests go through showSetupSteps instead, where a
 * coroutine stores the outcome in a local variable while the test clicks.
 */
#include "harlune_ui/ui/setup/setup_steps_model.h"
#include "harlune_ui/ui/setup/show_setup_steps.h"

#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/testing/window_driver.h"
#include "harlune_ui/ui/setup/tests/setup_fixture.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace harlune::ui {
namespace {

using namespace testing;

class SetupStepsView : public ::testing::Test {
protected:
    // The steps outlive the view that binds to them.
    std::unique_ptr<SetupStepsModel> steps =
        std::make_unique<SetupStepsModel>(restaurantTemplate(), false, noReading());
    // Must stay declared after steps: members are destroyed in reverse order, so the page goes
    // before the model.
    ViewHarness view{{"Harlune.Ui", "Harlune.Ui.Setup"}};

    // Hands the model to the page under the name setup and makes the content 32 shorter than the
    // window, so the default 1400 gives 1368. A second call, as in the picture test, loads the
    // page again around the same model.
    QQuickItem* load(QSize size = {900, 1400}, Look look = {}) {
        QQuickItem* root =
            view.load(QStringLiteral("StepContent { width: parent.width; height: %1; steps: setup }")
                          .arg(size.height() - 32),
                      size, look, {{QStringLiteral("setup"), QVariant::fromValue<QObject*>(steps.get())}});
        // EXPECT rather than ASSERT, because ASSERT returns without a value and does not compile
        // in a function that returns a pointer.
        EXPECT_TRUE(root) << view.errors().toStdString();
        return root;
    }
    // The visible item of that name, in the page or in a popup over it (delegates of earlier pages may
    // linger hidden until deleted).
    QQuickItem* shown(const QString& name) {
        // Carries out pending deleteLater calls first, so the search does not meet delegates that
        // are already on their way out.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return visibleIn(view.window()->contentItem(), name);
    }

public:
    // Searches depth first and gives the first match. A hidden item ends the search of its whole
    // branch. Static and public because the ShowSetupSteps tests call it without the fixture.
    static QQuickItem* visibleIn(QQuickItem* item, const QString& name) {
        if (!item || !item->isVisible())
            return nullptr;
        if (item->objectName() == name)
            return item;
        for (QQuickItem* child : item->childItems())
            if (QQuickItem* found = visibleIn(child, name))
                return found;
        return nullptr;
    }
    // A missing item gives an empty string, so a match with a non-empty sentence also proves that
    // the item is shown.
    QString text(const QString& name) {
        QQuickItem* item = shown(name);
        return item ? item->property("text").toString() : QString();
    }
    // The ASSERT leaves only this helper when the item is missing: the failure is recorded, but
    // the calling test goes on.
    void click(const QString& name) {
        QQuickItem* item = shown(name);
        ASSERT_TRUE(item) << name.toStdString();
        view.grab();
        clickItem(view.window(), item);
    }
    // A missing item counts as disabled, so false means either not shown or shown but disabled.
    bool enabled(const QString& name) {
        QQuickItem* item = shown(name);
        return item && item->isEnabled();
    }
};

TEST_F(SetupStepsView, TheNameIsAskedForAndTypingClearsTheMessage) {
    load();
    EXPECT_EQ(text("setup-step"), "Step 1 of 7");
    EXPECT_EQ(text("setup-title"), "Your business");
    // The first step has nothing to go back to, so it offers "Cancel" and no "Back".
    EXPECT_TRUE(shown("setup-cancel"));
    EXPECT_FALSE(shown("setup-back"));
    // With the name still empty, "Next" must stay on the step and show the message.
    click("setup-next");
    EXPECT_EQ(text("setup-error"), "Type the name of your business.");
    // One letter is enough both to clear the message and to let the next click through.
    typeInto(view.window(), shown("biz-name"), QStringLiteral("B"));
    EXPECT_FALSE(shown("setup-error"));
    EXPECT_EQ(steps->nameText()->text(), "B");
    click("setup-next");
    EXPECT_EQ(text("setup-step"), "Step 2 of 7");
    EXPECT_EQ(text("setup-title"), "Where you are");
    EXPECT_TRUE(shown("setup-back"));
    EXPECT_TRUE(shown("setup-skip"));
    EXPECT_TRUE(shown("biz-address"));
    click("setup-back");
    EXPECT_EQ(text("setup-step"), "Step 1 of 7");
}

// Moves the model itself from step to step instead of clicking, so a missing key points at the
// page and not at the navigation.
TEST_F(SetupStepsView, EveryStepCarriesItsKeys) {
    load();
    const QString tables = QString::fromUtf8(tablesQuestion);
    const QString hours = QString::fromUtf8(hoursQuestion);
    // Holds all seven steps in the order they are walked. Keys for questions are built from the
    // question constants, and the style key from the model's automatic choice, so they follow
    // those values.
    const std::vector<std::pair<SetupStep, QStringList>> keys = {
        {SetupStep::Business, {"biz-name", "biz-phone", "biz-email", "social-open"}},
        {SetupStep::Place, {"biz-address"}},
        {SetupStep::Menu, {"setup-menu-import"}},
        {SetupStep::Look,
         {"style-" + steps->autoStyle(), "colour-style", "colour-#2563EB", "colour-#0A0A0A", "look-logo",
          "look-cover"}},
        {SetupStep::Features,
         {"feature-collection", "feature-delivery", "feature-drivers_take", "feature-duz", "setup-radius",
          QStringLiteral("setup-") + feeQuestion, QStringLiteral("setup-") + readyQuestion,
          QStringLiteral("setup-") + qrQuestion}},
        {SetupStep::Work,
         {"setup-" + tables, "later-" + tables, "count-minus", "count-n", "count-plus", "all-2", "all-8",
          "each-1", "each-10", "setup-" + hours, "later-" + hours}},
        {SetupStep::Finish, {"finish-menu", "finish-yes", "setup-preview", "setup-examples"}},
    };
    for (const auto& [step, names] : keys) {
        ASSERT_TRUE(walkTo(*steps, step));
        view.grab();
        for (const QString& name : names)
            EXPECT_TRUE(shown(name)) << steps->stepId().toStdString() << ": " << name.toStdString();
    }
    // The loop has left the model on the Finish step, where "Next" carries the label of the
    // approval.
    EXPECT_EQ(shown("setup-next")->property("label").toString(), "Approve and create my website");
}

// The number of tables and the list of seats are two separate answers that must agree: the list
// holds one entry for each table, in table order.
TEST_F(SetupStepsView, TheCountEditorWritesBothAnswers) {
    load();
    ASSERT_TRUE(walkTo(*steps, SetupStep::Work));
    view.grab();
    click("count-plus");
    // The template starts with ten tables of four seats, so one click gives 11 tables and an
    // eleventh "4" in the list.
    EXPECT_EQ(steps->answer(tablesQuestion)->text(), "11");
    EXPECT_EQ(steps->answer(seatsQuestion)->text(), "4,4,4,4,4,4,4,4,4,4,4");
    click("all-2");
    EXPECT_EQ(steps->answer(seatsQuestion)->text(), "2,2,2,2,2,2,2,2,2,2,2");

    // Opens the picker for the first table alone; choosing a number closes it and changes only the
    // first entry.
    click("each-1");
    ASSERT_TRUE(shown("pick-title"));
    EXPECT_EQ(text("pick-title"), "Table 1: how many seats?");
    click("pick-6");
    EXPECT_FALSE(shown("pick-title"));
    EXPECT_EQ(steps->answer(seatsQuestion)->text(), "6,2,2,2,2,2,2,2,2,2,2");

    // More than twelve through one more and "Done"; a picker closed otherwise changes nothing.
    click("each-2");
    // The second table stands at 2 after "all-2", so twelve clicks lead to 14.
    for (int i = 0; i < 12; ++i)
        click("pick-plus");
    EXPECT_EQ(text("pick-value"), "14");
    click("pick-done");
    EXPECT_EQ(steps->answer(seatsQuestion)->text(), "6,14,2,2,2,2,2,2,2,2,2");
    click("each-3");
    pressKey(view.window(), Qt::Key_Escape);
    EXPECT_FALSE(shown("pick-title"));
    EXPECT_EQ(steps->answer(seatsQuestion)->text(), "6,14,2,2,2,2,2,2,2,2,2");

    click("count-n");
    ASSERT_TRUE(shown("count-input"));
    QQuickItem* input = shown("count-input");
    ASSERT_TRUE(input);
    // Sets the text directly, without key events. 500 is above the limit, so the count is held at
    // 200, where "plus" has no further to go and "minus" still works.
    input->setProperty("text", QStringLiteral("500"));
    click("count-ok");
    EXPECT_EQ(steps->answer(tablesQuestion)->text(), "200");
    EXPECT_FALSE(enabled("count-plus"));
    EXPECT_TRUE(enabled("count-minus"));

    // Zero is the lower end: the list of seats becomes empty, "minus" is disabled, and the buttons
    // for single tables and for all tables disappear.
    click("count-n");
    shown("count-input")->setProperty("text", QStringLiteral("0"));
    click("count-ok");
    EXPECT_EQ(steps->answer(seatsQuestion)->text(), "");
    EXPECT_FALSE(enabled("count-minus"));
    EXPECT_FALSE(shown("each-1"));
    EXPECT_FALSE(shown("all-4"));
}

TEST_F(SetupStepsView, WhileTheMenuIsReadNextAndSkipAreUnavailable) {
    load();
    ASSERT_TRUE(walkTo(*steps, SetupStep::Menu));
    view.grab();
    EXPECT_TRUE(enabled("setup-next"));
    EXPECT_EQ(shown("setup-skip")->property("label").toString(), "Skip: add it later");
    // Sets the phase on the draft by hand, so the waiting state is tested without any reading
    // taking place.
    steps->draft()->setPhase(MenuDraft::Phase::Reading);
    view.grab();
    EXPECT_FALSE(enabled("setup-next"));
    EXPECT_FALSE(shown("setup-skip"));
    MenuDish margherita;
    margherita.category = "Pizza";
    margherita.name = "Margherita";
    margherita.price = 950;
    // The dishes go in before the phase changes, so the draft already has something to approve
    // when the review begins.
    steps->draft()->setDishes({margherita});
    steps->draft()->setPhase(MenuDraft::Phase::Review);
    view.grab();
    EXPECT_EQ(shown("setup-next")->property("label").toString(), "Approve this menu");
    // Approving the menu also moves on, to the step after it.
    click("setup-next");
    EXPECT_EQ(text("setup-title"), "How it looks");
}

// Putting a question off swaps its editor for a row with a sentence, and "now-" swaps it back,
// which the return of the "later-" button shows.
TEST_F(SetupStepsView, SetLaterAndSetNow) {
    load();
    ASSERT_TRUE(walkTo(*steps, SetupStep::Work));
    const QString hours = QString::fromUtf8(hoursQuestion);
    view.grab();
    click("later-" + hours);
    view.grab();
    ASSERT_TRUE(shown("later-row-" + hours));
    EXPECT_EQ(shown("later-row-" + hours)->findChild<QQuickItem*>("later-text")->property("text").toString(),
              "Opening hours: you\u2019ll set this later");
    click("now-" + hours);
    view.grab();
    EXPECT_FALSE(shown("later-row-" + hours));
    EXPECT_TRUE(shown("later-" + hours));
}

TEST_F(SetupStepsView, TabGoesThroughTheBusinessFieldsInOrder) {
    load();
    view.grab();
    shown("biz-name")->forceActiveFocus();
    QStringList order{"biz-name"};
    for (int i = 0; i < 3; ++i) {
        pressKey(view.window(), Qt::Key_Tab);
        QQuickItem* focused = view.window()->activeFocusItem();
        // An empty name stands for no focus, so a broken chain shows up in the comparison below
        // instead of as a null pointer.
        order.append(focused ? focused->objectName() : QString());
    }
    EXPECT_EQ(order, (QStringList{"biz-name", "biz-phone", "biz-email", "social-open"}));
    // Return in a field moves on; in the e-mail field it runs "Next".
    shown("biz-name")->forceActiveFocus();
    pressKey(view.window(), Qt::Key_Return);
    EXPECT_EQ(view.window()->activeFocusItem()->objectName(), "biz-phone");
    // The name is still empty, so the message about it in the model proves that Return ran "Next".
    shown("biz-email")->forceActiveFocus();
    pressKey(view.window(), Qt::Key_Return);
    EXPECT_EQ(steps->error(), "Type the name of your business.");
}

TEST_F(SetupStepsView, PicturesInEveryLookWithPersianBusinessData) {
    // The data goes into the model before the first load, and all three looks then show the same
    // answers.
    steps->nameText()->setText(QStringLiteral(
        "\u0631\u0633\u062a\u0648\u0631\u0627\u0646 \u0634\u0627\u0644\u06cc\u0632\u0627\u0631"));
    steps->phoneText()->setText(
        QStringLiteral("\u06f0\u06f2\u06f1 \u06f8\u06f8\u06f7\u06f7 \u06f1\u06f2\u06f3\u06f4"));
    steps->spot()->set(
        35.7, 51.4,
        QStringLiteral("\u062a\u0647\u0631\u0627\u0646\u060c \u062e\u06cc\u0627\u0628\u0627\u0646 "
                       "\u0648\u0644\u06cc\u0639\u0635\u0631"));
    steps->answer(hoursQuestion)
        ->setText(QStringLiteral("\u06f1\u06f2:\u06f0\u06f0-\u06f2\u06f2:\u06f0\u06f0"));
    const std::vector<std::pair<const char*, Look>> looks = {
        {"light", Look{}}, {"dark", Look{.dark = true}}, {"rtl", Look{.rtl = true}}};
    for (const auto& [name, look] : looks) {
        // The model is kept between looks and ends each round on the last step, so it is sent back
        // by as many steps as it has advanced.
        steps->go(-steps->step());
        load({900, 1100}, look);
        for (SetupStep step : {SetupStep::Business, SetupStep::Look, SetupStep::Features, SetupStep::Work,
                               SetupStep::Finish}) {
            ASSERT_TRUE(walkTo(*steps, step));
            view.grab();
            const QString path =
                view.savePng(QStringLiteral("setup-%1-%2").arg(steps->stepId(), QLatin1String(name)));
            // Reads the file back from disk, so a picture that was not written or cannot be
            // decoded fails here.
            EXPECT_FALSE(QImage(path).isNull()) << path.toStdString();
        }
        // The walk ended on Finish, the step that has the preview button.
        click("setup-preview");
        view.grab();
        ASSERT_TRUE(shown("site-preview"));
        EXPECT_EQ(text("sketch-name"), steps->businessName());
        EXPECT_EQ(text("sketch-no-menu"), "Your menu goes here once you add it.");
        view.savePng(QStringLiteral("setup-preview-%1").arg(QLatin1String(name)));
        click("setup-preview-close");
    }
}

// The steps opened over a window as the builder page opens them: approval gives the record, "Cancel" none.
TEST(ShowSetupSteps, ApprovalGivesTheAnswersAndCancelGivesNone) {
    ViewHarness view{{"Harlune.Ui", "Harlune.Ui.Setup"}};
    QQuickItem* root =
        view.load(QStringLiteral("Item { objectName: \"host\"; width: 10; height: 10 }"), {900, 800});
    ASSERT_TRUE(root) << view.errors().toStdString();
    QQuickItem* host = view.find("host");
    // Unlike shown(), this does not carry out pending deletions, so the test does that itself
    // before checking that the steps are gone.
    const auto visible = [&](const QString& name) {
        return SetupStepsView::visibleIn(view.window()->contentItem(), name);
    };
    const auto press = [&](const QString& name) {
        view.grab();
        QQuickItem* item = visible(name);
        ASSERT_TRUE(item) << name.toStdString();
        clickItem(view.window(), item);
    };

    // The outer optional tells whether the coroutine has finished, the inner one whether it
    // brought answers: cancelling gives a filled outer and an empty inner one.
    std::optional<std::optional<SetupAnswers>> result;
    // The coroutine uses the captures held in this lambda object, so run must live until the task
    // has finished.
    auto run = [&]() -> QCoro::Task<void> {
        auto steps = showSetupSteps(host, nullptr, bareTemplate(), false, noReading());
        result = co_await std::move(steps);
    };
    auto first = run();
    // The outcome arrives through result, so the callback has nothing to do.
    QCoro::connect(std::move(first), view.window(), [] {});
    view.grab();
    typeInto(view.window(), visible("biz-name"), QStringLiteral("Studio Nine"));
    // With the bare template the fifth "Next" is the approval, so after four there must be no
    // result yet.
    for (int i = 0; i < 4; ++i)
        press("setup-next");
    ASSERT_FALSE(result.has_value());
    press("setup-next");
    ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 5000));
    ASSERT_TRUE(result->has_value());
    EXPECT_EQ((*result)->name, "Studio Nine");
    EXPECT_EQ((*result)->features, (std::vector<std::pair<std::string, bool>>{{"duz", true}}));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(visible("setup-next"));

    // Cleared so that the second wait cannot be satisfied by the first run's result.
    result.reset();
    auto second = run();
    QCoro::connect(std::move(second), view.window(), [] {});
    press("setup-cancel");
    ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 5000));
    EXPECT_FALSE(result->has_value());
}

TEST(ShowSetupSteps, NarrowerThanSixHundredTheyFillTheWindow) {
    ViewHarness view{{"Harlune.Ui", "Harlune.Ui.Setup"}};
    QQuickItem* root =
        view.load(QStringLiteral("Item { objectName: \"host\"; width: 10; height: 10 }"), {480, 800});
    ASSERT_TRUE(root) << view.errors().toStdString();
    std::optional<std::optional<SetupAnswers>> result;
    auto run = [&]() -> QCoro::Task<void> {
        auto steps = showSetupSteps(view.find("host"), nullptr, bareTemplate(), false, noReading());
        result = co_await std::move(steps);
    };
    auto task = run();
    QCoro::connect(std::move(task), view.window(), [] {});
    view.grab();
    QQuickItem* frame = view.window()->contentItem();
    EXPECT_FALSE(SetupStepsView::visibleIn(frame, "setup-cancel"));
    QQuickItem* close = SetupStepsView::visibleIn(frame, "setup-close");
    ASSERT_TRUE(close);
    // The middle of the button, in window coordinates, must lie within the width of 480 to be
    // clickable.
    const QPointF centre = close->mapToScene(QPointF(close->width() / 2, close->height() / 2));
    EXPECT_LT(centre.x(), 480);
    clickItem(view.window(), close);
    ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 5000));
    // Closing counts as cancelling: the coroutine finished but brought no answers.
    EXPECT_FALSE(result->has_value());
}

} // namespace
} // namespace harlune::ui
