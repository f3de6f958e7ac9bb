/*
 * Tests the dialog that starts a batch of test scenarios, first its model alone and then the real
 * dialog over the desktop's state. The model tests pin the choices on offer, the defaults and the
 * refusal of unknown values. The view tests open the dialog through openRunScenariosDialog(),
 * press its items by object name and follow it through a QPointer until it is destroyed. Whether
 * something started is judged from the outside, by toasts, the engine's scenario run and the run
 * files.
 */
#include "harlune/ui/desktop/test_runs_section/run_scenarios_dialog_model.h"

#include "harlune/ui/desktop/test_runs_section/open_test_dialogs.h"
#include "harlune/ui/desktop/test_runs_section/tests/test_dialogs_fixture.h"
#include "harlune_model/apps/templates/app_template.h"

#include <QPointer>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace harlune::desk {
namespace {

using harlune::ui::testing::Look;
using harlune::ui::testing::press;
using harlune::ui::testing::shown;
using harlune::ui::testing::ViewHarness;
using harlune::ui::testing::waitShown;
using testing::shownItems;
using testing::shownTexts;

// Picks one field out of each row. A row without the key gives an empty string instead of being
// skipped, so a missing field shows up as a mismatch in the comparison.
QStringList choiceValues(const QVariantList& items, const char* key) {
    QStringList out;
    for (const QVariant& item : items)
        out << item.toMap().value(QString::fromLatin1(key)).toString();
    return out;
}

TEST(RunScenariosChoice, ListsTheSixPicksInOrderWithTheirTexts) {
    const QVariantList picks = RunScenariosDialogModel::picks();
    // These values are the names choosePick() accepts, and the view tests also find the rows by
    // them, as "run-scenarios-pick-" plus the value.
    EXPECT_EQ(choiceValues(picks, "value"),
              (QStringList{"quick", "app", "journeys", "challenges", "security", "all"}));
    EXPECT_EQ(choiceValues(picks, "label"), (QStringList{"Quick check", "One app", "Call-backs and teams",
                                                         "Hard calls", "Security", "Everything"}));
    const QStringList descriptions = choiceValues(picks, "description");
    ASSERT_EQ(descriptions.size(), 6);
    EXPECT_EQ(descriptions[0], "One of each kind of call for every app (about 70 calls, about an hour)");
    EXPECT_EQ(descriptions[1], "Every scenario for one business");
    EXPECT_EQ(descriptions[5], "All 2,143 scenarios, security included (a day or more)");
    // Covers the three descriptions that are not spelled out above.
    for (const QString& description : descriptions)
        EXPECT_FALSE(description.isEmpty());
    EXPECT_EQ(choiceValues(RunScenariosDialogModel::parallelChoices(), "label"),
              (QStringList{"One", "Two", "Three", "Four"}));
    // Labels and values are separate lists matched by position, so both are compared in full.
    EXPECT_EQ(choiceValues(RunScenariosDialogModel::parallelChoices(), "value"),
              (QStringList{"1", "2", "3", "4"}));
}

TEST(RunScenariosChoice, TheAppListIsEveryTemplateInItsOrder) {
    const QVariantList apps = RunScenariosDialogModel::apps();
    // The sizes have to agree before the loop, which indexes both lists with the same i.
    ASSERT_EQ(apps.size(), qsizetype(appTemplates().size()));
    for (std::size_t i = 0; i < appTemplates().size(); ++i) {
        EXPECT_EQ(apps[qsizetype(i)].toMap().value("value").toString().toStdString(), appTemplates()[i].id);
        EXPECT_EQ(apps[qsizetype(i)].toMap().value("label").toString().toStdString(), appTemplates()[i].name);
    }
    // The dialog opens with this app chosen, so the list must contain it.
    EXPECT_TRUE(choiceValues(apps, "value").contains("barber"));
}

TEST(RunScenariosChoice, OpensOnAQuickCheckOfTheBarberOneCallAtATime) {
    RunScenariosDialogModel choice;
    EXPECT_EQ(choice.pick(), ScenarioPick::quick);
    EXPECT_EQ(choice.pickName(), "quick");
    EXPECT_FALSE(choice.showApps());
    EXPECT_EQ(choice.app(), "barber");
    EXPECT_EQ(choice.parallel(), 1);
}

TEST(RunScenariosChoice, TheAppListShowsOnlyForOneAppAndKeepsItsChoice) {
    RunScenariosDialogModel choice;
    QString other;
    // Any template but the default will do; the loop ends up with the last one. The test would
    // prove nothing with "barber" itself, as it could not tell a kept choice from a reset one.
    for (const AppTemplate& made : appTemplates())
        if (made.id != "barber")
            other = QString::fromStdString(made.id);
    ASSERT_FALSE(other.isEmpty());

    choice.choosePick(QStringLiteral("app"));
    EXPECT_TRUE(choice.showApps());
    EXPECT_EQ(choice.app(), "barber");
    choice.chooseApp(other);
    // Leaving "One app" hides the list but must not forget the app, which is what the return to it
    // below checks.
    choice.choosePick(QStringLiteral("security"));
    EXPECT_FALSE(choice.showApps());
    choice.choosePick(QStringLiteral("app"));
    EXPECT_TRUE(choice.showApps());
    EXPECT_EQ(choice.app(), other);
}

TEST(RunScenariosChoice, UnknownChoicesChangeNothing) {
    RunScenariosDialogModel choice;
    QSignalSpy changes(&choice, &RunScenariosDialogModel::choiceChanged);
    // Names must match exactly, case included: "Quick" is as unknown as an empty name, and so is
    // "Barber" among the apps.
    for (const char* name : {"", "Quick", "ScenarioPick.quick", "everything"})
        choice.choosePick(QString::fromLatin1(name));
    for (const char* id : {"", "no-such-app", "Barber"})
        choice.chooseApp(QString::fromLatin1(id));
    // 0 and 5 lie just outside the accepted range of 1 to 4.
    for (int count : {0, -1, 5, 100})
        choice.chooseParallel(count);
    // A refused choice must not even signal, since bindings would run for nothing.
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(choice.pick(), ScenarioPick::quick);
    EXPECT_EQ(choice.app(), "barber");
    EXPECT_EQ(choice.parallel(), 1);
    // The accepted range, both ends included, after the refusals have left the model usable.
    for (int count = 1; count <= 4; ++count) {
        choice.chooseParallel(count);
        EXPECT_EQ(choice.parallel(), count);
    }
}

// ---- the dialog over the desktop's state ----

class RunScenariosView : public testing::DialogsEngineTest {
protected:
    void TearDown() override {
        // The dialog works on the desktop's state, so it goes before the base class takes that
        // down. If it has closed already the pointer is null, and deleting null does nothing.
        delete dialog.data();
        DialogsEngineTest::TearDown();
    }

    void open(Look look = {}) {
        // An empty item serves as the page the dialog opens over.
        QQuickItem* root = show(view, QStringLiteral("Item { anchors.fill: parent }"), {900, 860}, look);
        ASSERT_TRUE(root) << view.errors().toStdString();
        dialog = openRunScenariosDialog(root, state.get());
        ASSERT_TRUE(dialog);
        ASSERT_TRUE(waitShown(view, QStringLiteral("run-scenarios-title")));
    }
    RunScenariosDialogModel* choice() const {
        // The dialog owns its choice model; once the dialog is gone there is none, and this
        // returns null.
        return dialog ? dialog->findChild<RunScenariosDialogModel*>() : nullptr;
    }
    bool closed() {
        // The QPointer turns null when the dialog is destroyed, so this waits for its real end and
        // not just for it to be hidden. Events keep running meanwhile, for up to 5 s.
        return QTest::qWaitFor([&] { return !dialog; }, 5000);
    }
    // The rows whose radio mark is filled.
    QStringList picked() {
        // Asks each row in turn and gathers every one that is picked, so two filled marks or none
        // would fail a comparison with a single name.
        QStringList out;
        for (const QVariant& pick : RunScenariosDialogModel::picks()) {
            const QString value = pick.toMap().value("value").toString();
            QQuickItem* row = shown(view, QStringLiteral("run-scenarios-pick-") + value);
            if (row && row->property("picked").toBool())
                out << value;
        }
        return out;
    }

    ViewHarness view{{"Harlune.Ui", "Harlune.Desk.TestRuns"}};
    QPointer<QObject> dialog;
};

TEST_F(RunScenariosView, OpensOnQuickCheckWithoutTheAppListAndOneCall) {
    startDesk(false);
    open();
    EXPECT_EQ(shownTexts(view, "run-scenarios-title"), QStringList{"Run test scenarios"});
    EXPECT_EQ(picked(), QStringList{"quick"});
    EXPECT_EQ(shownItems(view, "run-scenarios-radio").size(), 6);
    // The app list belongs to "One app" and stays out of sight for a quick check.
    EXPECT_FALSE(shown(view, QStringLiteral("run-scenarios-app")));
    ASSERT_TRUE(shown(view, QStringLiteral("segment-1")));
    // One call at a time is the default, so the first segment is the selected one.
    EXPECT_TRUE(shown(view, QStringLiteral("segment-1"))->property("selected").toBool());
    EXPECT_EQ(shownTexts(view, "btn-label"), (QStringList{"Cancel", "Start"}));
    EXPECT_TRUE(dialog->property("modal").toBool());
}

TEST_F(RunScenariosView, PickingOneAppShowsTheAppListAndFourCallsAtOnceIsChosenByItsSegment) {
    startDesk(false);
    open();
    ASSERT_TRUE(press(view, QStringLiteral("run-scenarios-pick-app")));
    EXPECT_EQ(picked(), QStringList{"app"});
    ASSERT_TRUE(waitShown(view, QStringLiteral("run-scenarios-app")));
    // The box must show the template's name for people, not the id the model holds.
    EXPECT_EQ(
        shown(view, QStringLiteral("run-scenarios-app"))->property("displayText").toString().toStdString(),
        templateById("barber")->name);
    ASSERT_TRUE(press(view, QStringLiteral("segment-4")));
    // Checks both ends of the binding: the model took the number, and the segment shows it as
    // selected.
    EXPECT_EQ(choice()->parallel(), 4);
    EXPECT_TRUE(shown(view, QStringLiteral("segment-4"))->property("selected").toBool());
    ASSERT_TRUE(press(view, QStringLiteral("run-scenarios-pick-journeys")));
    view.grab();
    // Picking another kind takes the app list away again.
    EXPECT_FALSE(shown(view, QStringLiteral("run-scenarios-app")));
    EXPECT_EQ(picked(), QStringList{"journeys"});
}

TEST_F(RunScenariosView, ATapOutsideOrCancelClosesItAndStartsNothing) {
    startDesk(false);
    open();
    view.grab();
    // The point is in the corner of a 900 by 860 window, outside the dialog, so the click lands on
    // what lies behind it.
    QTest::mouseClick(view.window(), Qt::LeftButton, {}, QPoint(6, 6));
    EXPECT_TRUE(closed());
    // A second dialog is needed because the click destroyed the first; both ways of leaving are
    // covered in one test.
    open();
    ASSERT_TRUE(press(view, QStringLiteral("run-scenarios-cancel")));
    EXPECT_TRUE(closed());
    // Checked once at the end, for both closings together: neither may have raised a toast or
    // written a run file.
    EXPECT_TRUE(toasts.isEmpty());
    EXPECT_TRUE(runFiles().isEmpty());
}

TEST_F(RunScenariosView, StartWithoutTheAiClosesFirstThenToastsTheRefusalAndRunsNothing) {
    startDesk(false);
    // The refusal depends on the AI not being ready, so the test stops here if the desk started
    // with it.
    ASSERT_FALSE(engine().ai().aiReady());
    open();
    ASSERT_TRUE(press(view, QStringLiteral("segment-2")));
    ASSERT_TRUE(press(view, QStringLiteral("run-scenarios-start")));
    // The dialog has to go away even though the start is refused. The toast is looked for only
    // afterwards, when it can no longer hide behind the dialog.
    EXPECT_TRUE(closed());
    EXPECT_TRUE(toasted(QStringLiteral("Set up the AI first (Settings).")));
    // No run, no status note and no files: the refusal must come before anything of the batch is
    // set up.
    EXPECT_EQ(engine().scenarioRun(), nullptr);
    EXPECT_EQ(state->scenarioNote(), QString());
    EXPECT_TRUE(runFiles().isEmpty());
}

TEST_F(RunScenariosView, Pictures) {
    startDesk(false);
    const std::pair<const char*, Look> looks[] = {
        {"light", {false, false}}, {"dark", {true, false}}, {"rtl", {false, true}}};
    for (const auto& [suffix, look] : looks) {
        open(look);
        // Set through the model and not by presses, so the picture shows the app list and two
        // calls at once in each look without depending on where the items lie.
        choice()->choosePick(QStringLiteral("app"));
        choice()->chooseParallel(2);
        ASSERT_TRUE(waitShown(view, QStringLiteral("run-scenarios-app")));
        // Right to left puts the radio marks on the right of their labels.
        QQuickItem* radio = shownItems(view, "run-scenarios-radio").value(0);
        QQuickItem* row = shown(view, QStringLiteral("run-scenarios-pick-quick"));
        ASSERT_TRUE(radio && row);
        // Both positions are taken in scene coordinates, where mirroring shows. The mark must lie
        // right of the row's middle exactly when the look is right to left, so the check holds for
        // all three looks.
        const qreal middle = row->mapToScene({row->width() / 2, 0}).x();
        EXPECT_EQ(radio->mapToScene({0, 0}).x() > middle, look.rtl) << suffix;
        testing::savePicture(view, QStringLiteral("run-scenarios-dialog-") + QString::fromLatin1(suffix));
        // Each dialog is closed and gone before the next look opens its own; otherwise items of
        // two dialogs would share the same names.
        ASSERT_TRUE(press(view, QStringLiteral("run-scenarios-cancel")));
        ASSERT_TRUE(closed());
    }
}

TEST_F(RunScenariosView, NoShownViewNoDialog) {
    startDesk(false);
    // Without an item to open over, the call returns null instead of a dialog.
    EXPECT_FALSE(openRunScenariosDialog(nullptr, state.get()));
}

} // namespace
} // namespace harlune::desk
