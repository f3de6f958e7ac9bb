// The door problem sheet as a driver uses it over the hand-over screen, against the cloud stand-in: chips,
// contact attempts, the contactless finish, the card for a hand-over without the code, and dismissing;
// pictures in light, dark and Persian right to left.

#include "brenvik_app/src/claims/handover/door_problem_sheet.h"

#include "brenvik_app/src/cloud/tests/standin_client.h"
#include "brenvik_app/src/market/ui_shared/food_photo_pick.h"
#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/testing/window_driver.h"
#include "harlune_ui/ui/widgets/snack_messenger.h"
#include "harlune_ui/ui/widgets/text_controller.h"
#include "platform/async/start_guarded.h"
#include "platform/testing/checkout_paths.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace brenvik {
namespace {

using harlune::ui::testing::Look;
using harlune::ui::testing::ViewHarness;

// Contact attempts, the contactless finish and the card's delivery all post here, so the tests
// tell them apart by the fields of the body.
const QString kSheetViewProofPath = QStringLiteral("/api/t/biz_cafe/driver/proof");

// Stands in for the device's position: the task finishes without one, so a hand-over in these
// tests runs as if no location could be had.
QCoro::Task<std::optional<Json>> sheetViewNoPosition() {
    co_return std::nullopt;
}

// Runs the sheet to its end and stores its result. `answer` stays empty while the sheet is open,
// then holds true for a finished hand-over or false for a dismissed one. Parameters are taken by
// value so that they live in the coroutine's frame; `note` is a bare pointer and has to outlive
// the run.
QCoro::Task<void> sheetViewShow(std::shared_ptr<std::optional<bool>> answer, QPointer<QQuickItem> context,
                                std::shared_ptr<Handover> handover, harlune::ui::TextController* note,
                                QString wording) {
    // The empty last argument leaves the sheet with no way to keep photos, which the card photo
    // test relies on.
    auto showing = showDoorProblemSheet(context, std::move(handover), note, std::move(wording), {});
    *answer = co_await std::move(showing);
}

// Gives the picker's answer as a finished task. The path is a value parameter, so the frame has
// its own copy.
QCoro::Task<std::optional<QString>> sheetViewChosen(std::optional<QString> path) {
    co_return path;
}

// Depth-first search through the visual children, starting with the item itself. The first match
// wins, and null means that nothing under `item` has the name.
QQuickItem* sheetViewFindIn(QQuickItem* item, const QString& name) {
    if (!item)
        return nullptr;
    if (item->objectName() == name)
        return item;
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = sheetViewFindIn(child, name))
            return found;
    }
    return nullptr;
}

// Shares one signed-in driver, one note and one view among the helpers. A test calls `show` first,
// since the other view helpers reach through `harness`, and may call it again to replace the
// sheet.
class SheetViewTest : public standin_client::StandinClientTest {
protected:
    // Old proofs are removed before the request record is cleared, so the record starts empty and
    // a count such as `proofsSent() == 1` covers the test's own requests.
    SheetViewTest() {
        api = signedInApi(standin_client::driverId);
        cloud->control("DELETE", "/_standin/driver/proofs");
        cloud->clearRequests();
        // The position source is shared beyond this fixture, so the earlier one is saved before it
        // is replaced and put back in the destructor.
        _previousPosition = dutyPosition;
        dutyPosition = [] { return sheetViewNoPosition(); };
    }
    // The view goes first, while the replaced position source is still in place; only then does
    // the earlier source return.
    ~SheetViewTest() override {
        harness.reset();
        dutyPosition = _previousPosition;
    }

    // A hand-over with a customer code for a fixed tenant, app and order; only the arrival and the
    // contactless choice vary. It carries a bare pointer to `api`, which the fixture keeps alive.
    CodeHandover code(bool arrived, bool contactless) {
        CodeHandover made;
        made.api = api.get();
        made.tenant = QStringLiteral("biz_cafe");
        made.app = 7;
        made.order = Json(41);
        made.arrived = arrived;
        made.contactless = contactless;
        return made;
    }

    // The hand-over screen with the sheet opened over it.
    void show(Handover handover, const QString& wording = QStringLiteral("en"), Look look = {}) {
        // On a second call the new harness is built before the assignment destroys the old one,
        // and the old sheet goes with it.
        harness = std::make_unique<ViewHarness>(
            QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral(PAGE_QML_MODULE)});
        harness->theme()->setReducedMotion(true);
        // The sheet opens over the inner item, and the SnackHost around that item is what a snack
        // bar finds when it looks upwards from there.
        QQuickItem* loaded = harness->load(
            QStringLiteral(
                "SnackHost { width: parent.width; height: 1060; Item { objectName: \"screen\" } }"),
            {480, 1100}, look);
        ASSERT_TRUE(loaded) << harness->errors().toStdString();
        screen = harness->find(QStringLiteral("screen"));
        ASSERT_TRUE(screen);
        // Each call gets a fresh answer. A coroutine left from an earlier sheet still holds its
        // own pointer, so it cannot write into the new one.
        answer = std::make_shared<std::optional<bool>>();
        platform::startGuarded(
            nullptr,
            sheetViewShow(answer, screen, std::make_shared<Handover>(std::move(handover)), &note, wording));
        // The sheet comes up asynchronously, so the helper waits up to five seconds for it before
        // the test looks at its controls.
        ASSERT_TRUE(QTest::qWaitFor([this] { return shown(QStringLiteral("door-problems")); }, 5000));
    }

    // Grabs a frame before searching, so each lookup follows a fresh rendering. The search starts
    // at the window's root because the sheet is not inside the screen item it was opened over.
    QQuickItem* find(const QString& name) {
        harness->grab();
        return sheetViewFindIn(harness->window()->contentItem(), name);
    }
    // Visibility in Qt Quick includes the parents, so an item in a hidden group counts as hidden.
    // A name that is not found gives false as well.
    bool shown(const QString& name) {
        QQuickItem* item = find(name);
        return item && item->isVisible();
    }
    // Like visibility, this takes the parents into account, and a missing item reads as disabled.
    bool enabled(const QString& name) {
        QQuickItem* item = find(name);
        return item && item->isEnabled();
    }
    // Reads the QML property by name. A missing item and an item without a `text` property both
    // give an empty string.
    QString textOf(const QString& name) {
        QQuickItem* item = find(name);
        return item ? item->property("text").toString() : QString();
    }
    QString labelOf(const QString& name) {
        QQuickItem* item = find(name);
        return item ? item->property("label").toString() : QString();
    }
    // Returns void because ASSERT_TRUE leaves the function with a plain return.
    void click(const QString& name) {
        QQuickItem* item = find(name);
        ASSERT_TRUE(item) << name.toStdString();
        harness->click(item);
    }
    std::size_t proofsSent() { return recorded("POST", kSheetViewProofPath).size(); }

    // The folder is made first, since QImage does not create missing folders when it saves.
    void savePng(const QString& name) {
        QDir().mkpath(platform::testing::buildPath(QStringLiteral(PAGE_PNG_DIR)));
        EXPECT_TRUE(harness->grab().save(platform::testing::buildPath(QStringLiteral(PAGE_PNG_DIR)) + u'/' +
                                         name + QStringLiteral(".png")));
    }

    // Hand-overs made by `code` point to this object, so it must live as long as a sheet can use
    // it.
    std::unique_ptr<ControlApi> api;
    // The sheet gets this controller's address. Text typed in one sheet is still there if the same
    // test opens another.
    harlune::ui::TextController note;
    std::unique_ptr<ViewHarness> harness;
    QPointer<QQuickItem> screen;
    // The outer pointer is shared with the running coroutine; the inner optional tells an open
    // sheet from an answered one.
    std::shared_ptr<std::optional<bool>> answer;

private:
    DutyPositionSource _previousPosition;
};

// Keeping an attempt needs a chosen way of contact: the button is disabled until a chip is
// clicked, and the prompt leaves with that click.
TEST_F(SheetViewTest, AChipEnablesKeepingTheAttemptWhichShowsTheGreenLine) {
    show(code(true, false));
    EXPECT_TRUE(shown(QStringLiteral("contact-prompt")));
    EXPECT_FALSE(enabled(QStringLiteral("contact-record")));
    EXPECT_FALSE(shown(QStringLiteral("door-problem-said")));
    EXPECT_FALSE(shown(QStringLiteral("handover-contactless")));
    for (const char* key : {"contact-call", "contact-sms", "contact-doorbell", "contact-app"})
        EXPECT_TRUE(shown(QString::fromLatin1(key))) << key;
    EXPECT_EQ(labelOf(QStringLiteral("contact-doorbell")), QStringLiteral("Rang the bell"));
    click(QStringLiteral("contact-sms"));
    EXPECT_FALSE(shown(QStringLiteral("contact-prompt")));
    EXPECT_TRUE(find(QStringLiteral("contact-sms"))->property("selected").toBool());
    ASSERT_TRUE(enabled(QStringLiteral("contact-record")));
    harlune::ui::testing::typeInto(harness->window(), find(QStringLiteral("handover-note")),
                                   QStringLiteral("No answer"));
    // The field writes straight into the hand-over screen's controller, so the text is there
    // before anything is sent.
    EXPECT_EQ(note.text(), QStringLiteral("No answer"));
    click(QStringLiteral("contact-record"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return shown(QStringLiteral("door-problem-said")); }, 5000));
    EXPECT_EQ(textOf(QStringLiteral("door-problem-said")), QStringLiteral("Contact attempt kept."));
    const std::vector<Json> sent = recorded("POST", kSheetViewProofPath);
    ASSERT_EQ(sent.size(), 1u);
    // The chip `contact-sms` travels as the method "sms", and the note becomes the attempt's
    // result.
    EXPECT_EQ(sent[0]["body"]["method"], "sms");
    EXPECT_EQ(sent[0]["body"]["result"], "No answer");
    // A kept attempt does not finish the hand-over, so the sheet stays open without an answer.
    EXPECT_FALSE(answer->has_value());
}

TEST_F(SheetViewTest, AFailedAttemptShowsTheRedLine) {
    show(code(true, false));
    click(QStringLiteral("contact-call"));
    cloud->control("POST", "/_standin/driver/proofs/fail", Json{{"count", 1}});
    click(QStringLiteral("contact-record"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return shown(QStringLiteral("door-problem-error")); }, 5000));
    EXPECT_EQ(textOf(QStringLiteral("door-problem-error")), QStringLiteral("Something went wrong."));
    // The chip is still chosen after the failure, so the driver can send the attempt again at
    // once.
    EXPECT_TRUE(enabled(QStringLiteral("contact-record")));
}

// The arrival is part of the hand-over given at opening, so the test opens two sheets: one before
// the arrival, where the button is visible but disabled, and one after it.
TEST_F(SheetViewTest, ContactlessIsDisabledUntilTheArrivalAndThenFinishesTheHandover) {
    show(code(false, true));
    ASSERT_TRUE(shown(QStringLiteral("handover-contactless")));
    EXPECT_FALSE(enabled(QStringLiteral("handover-contactless")));
    EXPECT_TRUE(shown(QStringLiteral("contactless-needs-arrival")));
    EXPECT_EQ(textOf(QStringLiteral("contactless-needs-arrival")),
              QStringLiteral("Say you’ve arrived first."));

    show(code(true, true));
    EXPECT_FALSE(shown(QStringLiteral("contactless-needs-arrival")));
    ASSERT_TRUE(enabled(QStringLiteral("handover-contactless")));
    click(QStringLiteral("handover-contactless"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return answer->has_value(); }, 5000));
    EXPECT_TRUE(**answer);
    // The count spans both sheets: the first sent nothing and the second sent one proof.
    EXPECT_EQ(proofsSent(), 1u);
}

// A doorstep hand-over offers no contact attempts, contactless finish or proof photo, and neither
// result line shows on opening.
TEST_F(SheetViewTest, ADoorstepSheetShowsOnlyTheNoteAndTheCard) {
    show(DoorstepHandover{});
    EXPECT_TRUE(shown(QStringLiteral("handover-note")));
    EXPECT_TRUE(shown(QStringLiteral("without-code")));
    for (const char* key : {"contact-record", "contact-call", "handover-photo", "handover-contactless",
                            "contactless-needs-arrival", "door-problem-error", "door-problem-said"})
        EXPECT_FALSE(shown(QString::fromLatin1(key))) << key;
}

// The card does not depend on the arrival: this hand-over has neither arrived nor been marked
// contactless, and it can still be delivered.
TEST_F(SheetViewTest, TheCardDeliversOnlyOnceTickedAndClosesTheSheetWithTrue) {
    show(code(false, false));
    EXPECT_FALSE(enabled(QStringLiteral("without-code-deliver")));
    EXPECT_EQ(labelOf(QStringLiteral("without-code-photo")), QStringLiteral("Add a photo (optional)"));
    click(QStringLiteral("without-code-accept"));
    ASSERT_TRUE(enabled(QStringLiteral("without-code-deliver")));
    click(QStringLiteral("without-code-accept"));
    EXPECT_FALSE(enabled(QStringLiteral("without-code-deliver")));
    // The third click leaves the box ticked: off to on, on to off, then on again.
    click(QStringLiteral("without-code-accept"));
    click(QStringLiteral("without-code-deliver"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return answer->has_value(); }, 5000));
    EXPECT_TRUE(**answer);
    const std::vector<Json> sent = recorded("POST", kSheetViewProofPath);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["body"]["kind"], "without_code");
    // The note was left empty, so its key is absent from the body and not sent as an empty text.
    EXPECT_FALSE(sent[0]["body"].contains("handover_note"));
}

TEST_F(SheetViewTest, ACardPhotoThatIsNotKeptKeepsItsButtonAndSaysSo) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("door.jpg"));
    // A real JPEG on disk gives the picker a file that can be read, so the failure comes from the
    // keeping and not from the picking.
    QImage picture(24, 16, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    ASSERT_TRUE(picture.save(path, "JPEG"));
    // The file chooser is shared by the whole program, so the earlier one is put back at the end.
    const auto previous = chooseFoodPhotoFile;
    std::optional<QString> chosen = path;
    chooseFoodPhotoFile = [chosen](QPointer<QQuickItem>) { return sheetViewChosen(chosen); };
    // No way to keep photos: every keeping fails.
    show(DoorstepHandover{});
    click(QStringLiteral("without-code-photo"));
    harlune::ui::SnackMessenger* snacks = harlune::ui::snackMessengerAbove(screen);
    ASSERT_TRUE(snacks);
    EXPECT_TRUE(QTest::qWaitFor([snacks] { return snacks->showing(); }, 5000));
    EXPECT_EQ(snacks->text(),
              QStringLiteral("Photo could not be kept. Please retry adding it. You can still finish."));
    // The label turns to "Photo added" only after a successful keeping, so here it must read as
    // before.
    EXPECT_EQ(labelOf(QStringLiteral("without-code-photo")), QStringLiteral("Add a photo (optional)"));
    chooseFoodPhotoFile = previous;
}

// The hand-over is ready for a contactless finish, yet Escape answers false and sends no proof.
TEST_F(SheetViewTest, DismissingTheSheetAnswersFalse) {
    show(code(true, true));
    QTest::keyClick(harness->window(), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([this] { return answer->has_value(); }, 5000));
    EXPECT_FALSE(**answer);
    EXPECT_EQ(proofsSent(), 0u);
}

TEST_F(SheetViewTest, Pictures) {
    struct Shot {
        const char* name;
        QString wording;
        Look look;
    };
    // The first flag of Look selects dark and the second right to left. The wording is passed
    // separately, so the Persian shot sets both.
    for (const Shot& shot : {Shot{"door_sheet_light", QStringLiteral("en"), Look{}},
                             Shot{"door_sheet_dark", QStringLiteral("en"), Look{true, false}},
                             Shot{"door_sheet_persian", QStringLiteral("fa"), Look{false, true}}}) {
        SCOPED_TRACE(shot.name);
        show(code(false, true), shot.wording, shot.look);
        // With a chip chosen, the pictures show a selected chip and the attempt button enabled.
        click(QStringLiteral("contact-doorbell"));
        savePng(QString::fromLatin1(shot.name));
    }
    // The harness still holds the last sheet of the loop, the Persian one.
    EXPECT_EQ(labelOf(QStringLiteral("contact-doorbell")), QStringLiteral("زنگ در را زدم"));
}

} // namespace
} // namespace brenvik
