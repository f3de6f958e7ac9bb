// The door problem sheet over the cloud stand-in: contact attempts as typed, photos kept as evidence, the
// contactless finish once arrived, hand-overs without the code, and one action at a time with its green
// or red line.

#include "brenvik_app/src/claims/handover/door_problem_sheet.h"

#include "brenvik_app/src/claims/handover/evidence_outbox.h"
#include "brenvik_app/src/claims/handover/tests/door_test_support.h"
#include "brenvik_app/src/claims/handover/without_code_handover.h"
#include "brenvik_app/src/cloud/tests/standin_client.h"
#include "brenvik_app/src/market/ui_shared/food_photo_pick.h"
#include "harlune_ui/ui/widgets/snack_messenger.h"
#include "harlune_ui/ui/widgets/text_controller.h"
#include "platform/async/wakeup.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using platform::testing::runTask;

const QString kSheetTenant = QStringLiteral("biz_cafe");
// Contains the tenant above; the two must change together or the recorded requests will not be
// found.
const QString kSheetProofPath = QStringLiteral("/api/t/biz_cafe/driver/proof");
constexpr qint64 kSheetApp = 7;

// With no position, the proof bodies carry no location, which the exact comparisons of whole
// bodies below rely on.
QCoro::Task<std::optional<Json>> sheetNoPosition() {
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> sheetChosen(std::optional<QString> path) {
    co_return path;
}

// An action that a test holds open. It notes what the sheet shows at the moment the action starts,
// then waits until the test wakes it. The parameters are shared or guarded pointers taken by
// value, so the suspended coroutine keeps what it needs and can tell when the sheet has gone.
QCoro::Task<void> sheetWaitFor(std::shared_ptr<platform::Wakeup> wakeup,
                               std::shared_ptr<QString> saidMeanwhile, QPointer<DoorProblemSheet> sheet) {
    if (sheet)
        *saidMeanwhile = sheet->said() + sheet->error();
    co_await wakeup->wait();
}

QCoro::Task<void> sheetReport(std::shared_ptr<QStringList> notes, QString note) {
    notes->append(note);
    co_return;
}

// A small, valid JPEG that the photo pick passes on unchanged, so a test can compare the uploaded
// bytes with these.
QByteArray sheetJpeg() {
    QImage image(32, 24, QImage::Format_RGB32);
    image.fill(Qt::darkYellow);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes;
}

class DoorProblemSheetTest : public standin_client::StandinClientTest {
protected:
    DoorProblemSheetTest() {
        api = signedInApi(standin_client::driverId);
        cloud->control("DELETE", "/_standin/driver/proofs");
        cloud->clearRequests();
        // Not put back in the destructor below: the hooks member saved the old source before this
        // body ran and restores it when it is destroyed.
        dutyPosition = [] { return sheetNoPosition(); };
        _previousFolder = EvidenceOutbox::dataFolder;
        const QString root = data.path();
        // The evidence goes to a temporary folder of this test. The path is captured by value, so
        // the hook does not refer to the fixture.
        EvidenceOutbox::dataFolder = [root] { return root; };
        _previousChooser = chooseFoodPhotoFile;
        view = new QQuickItem(&messenger);
    }
    ~DoorProblemSheetTest() override {
        // The order matters. The sheet goes first because it works with the note and the API
        // client, and the outbox is forgotten while the client still exists and the data folder
        // still points at the temporary one. Only then are the globals put back.
        sheet.reset();
        EvidenceOutbox::forget(*api);
        EvidenceOutbox::dataFolder = _previousFolder;
        chooseFoodPhotoFile = _previousChooser;
    }

    // The hand-over holds a plain pointer to the fixture's API client, so it must not be used
    // after the fixture has ended.
    CodeHandover code(bool arrived = false, bool contactless = false) {
        CodeHandover made;
        made.api = api.get();
        made.tenant = kSheetTenant;
        made.app = kSheetApp;
        made.order = Json(41);
        made.arrived = arrived;
        made.contactless = contactless;
        return made;
    }

    // Replaces the earlier sheet and its spy. A reference from a previous call dangles afterwards,
    // and the finish count starts again from zero for the new sheet. The note belongs to the
    // fixture and keeps its text from one sheet to the next.
    DoorProblemSheet& open(Handover handover, const QString& wording = QStringLiteral("en")) {
        sheet = std::make_unique<DoorProblemSheet>(
            std::make_shared<Handover>(std::move(handover)), &note, wording, [this] { ++photosCounted; },
            view);
        finished = std::make_unique<QSignalSpy>(sheet.get(), &DoorProblemSheet::finishRequested);
        return *sheet;
    }

    // The file closes when the helper returns, so the complete picture is on disk before the sheet
    // reads it.
    void choosePhoto(const QByteArray& bytes) {
        const QString path = pictures.filePath(QStringLiteral("door-photo"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        std::optional<QString> chosen = path;
        chooseFoodPhotoFile = [chosen](QPointer<QQuickItem>) { return sheetChosen(chosen); };
    }

    // Holds the posts recorded since the last clearRequests, so a test that loops has to clear
    // them in each round to count one per round.
    std::vector<Json> proofBodies() {
        std::vector<Json> bodies;
        for (const Json& request : recorded("POST", kSheetProofPath))
            bodies.push_back(request["body"]);
        return bodies;
    }

    // What the stand-in accepted, oldest first.
    Json keptProofs() { return cloud->control("GET", "/_standin/driver/proofs")["proofs"]; }

    // Declared first among these members so that it is destroyed last, after the sheet that may
    // still use the replaced hooks.
    door_testing::DoorHooksKept hooks;
    std::unique_ptr<ControlApi> api;
    QTemporaryDir data;
    QTemporaryDir pictures;
    harlune::ui::SnackMessenger messenger;
    QPointer<QQuickItem> view;
    harlune::ui::TextController note;
    int photosCounted = 0;
    // Declared after the client, the view and the note, so it is destroyed before the things it
    // points to.
    std::unique_ptr<DoorProblemSheet> sheet;
    std::unique_ptr<QSignalSpy> finished;

private:
    std::function<QString()> _previousFolder;
    std::function<QCoro::Task<std::optional<QString>>(QPointer<QQuickItem>)> _previousChooser;
};

// A method without a label comes back as it is in either language, as "pigeon" shows.
TEST(DoorProblemSheetWords, ContactMethodsInOrderWithTheirLabels) {
    EXPECT_EQ(contactMethods(), (QStringList{QStringLiteral("call"), QStringLiteral("sms"),
                                             QStringLiteral("doorbell"), QStringLiteral("app")}));
    struct Label {
        const char* method;
        const char* wording;
        QString label;
    };
    for (const Label& each :
         {Label{"call", "en", QStringLiteral("Called")}, Label{"sms", "en", QStringLiteral("Texted")},
          Label{"doorbell", "en", QStringLiteral("Rang the bell")},
          Label{"app", "en", QStringLiteral("In the app")},
          Label{"doorbell", "fa", QStringLiteral("زنگ در را زدم")},
          Label{"pigeon", "en", QStringLiteral("pigeon")}, Label{"pigeon", "fa", QStringLiteral("pigeon")}}) {
        SCOPED_TRACE(each.method);
        EXPECT_EQ(contactMethodLabel(QString::fromLatin1(each.method), QString::fromLatin1(each.wording)),
                  each.label);
    }
}

TEST_F(DoorProblemSheetTest, KeepingAContactAttemptWaitsForAMethod) {
    DoorProblemSheet& door = open(code());
    EXPECT_FALSE(door.canRecordContact());
    door.recordContact();
    // Calls the awaitable form as well, because the button's state alone would not show that the
    // action itself refuses to run without a method.
    runTask(door.keepContactAttempt());
    EXPECT_TRUE(proofBodies().empty());
    // An unknown method is ignored rather than stored, so recording stays off.
    door.chooseMethod(QStringLiteral("pigeon"));
    EXPECT_FALSE(door.canRecordContact());
    door.chooseMethod(QStringLiteral("doorbell"));
    EXPECT_TRUE(door.canRecordContact());
    // Tapping the chosen chip keeps it chosen.
    door.chooseMethod(QStringLiteral("doorbell"));
    EXPECT_EQ(door.method(), QStringLiteral("doorbell"));
    const QVariantList methods = door.methods();
    ASSERT_EQ(methods.size(), 4);
    // Index 2 is the doorbell in the order of contactMethods, and the key is the method with
    // "contact-" in front.
    EXPECT_EQ(methods[2].toMap().value("key").toString(), QStringLiteral("contact-doorbell"));
    EXPECT_TRUE(methods[2].toMap().value("selected").toBool());
    EXPECT_FALSE(methods[0].toMap().value("selected").toBool());
}

TEST_F(DoorProblemSheetTest, AContactAttemptSendsTheNoteAsTypedAndStaysOpen) {
    struct Attempt {
        const char* method;
        QString note;
    };
    for (const Attempt& attempt :
         {Attempt{"call", QStringLiteral("  No answer, rang twice \n")}, Attempt{"app", QString()}}) {
        SCOPED_TRACE(attempt.method);
        cloud->clearRequests();
        DoorProblemSheet& door = open(code());
        // Set in each round because the note outlives the sheet. The spaces and the line break
        // must reach the server untouched, and an empty note is sent as an empty result, not left
        // out.
        note.setText(attempt.note);
        door.chooseMethod(QString::fromLatin1(attempt.method));
        runTask(door.keepContactAttempt());
        const std::vector<Json> bodies = proofBodies();
        ASSERT_EQ(bodies.size(), 1u);
        EXPECT_EQ(bodies[0], (Json{{"app", kSheetApp},
                                   {"order", 41},
                                   {"kind", "contact"},
                                   {"method", attempt.method},
                                   {"result", attempt.note.toStdString()}}));
        EXPECT_EQ(door.said(), QStringLiteral("Contact attempt kept."));
        EXPECT_TRUE(door.error().isEmpty());
        EXPECT_FALSE(door.busy());
        EXPECT_EQ(finished->size(), 0);
    }
    // Clearing the requests in the loop does not touch the accepted proofs, so both attempts are
    // counted here.
    EXPECT_EQ(keptProofs().size(), 2u);
}

TEST_F(DoorProblemSheetTest, TheNextActionClearsTheGreenLineWhenItStarts) {
    DoorProblemSheet& door = open(code());
    door.chooseMethod(QStringLiteral("sms"));
    runTask(door.keepContactAttempt());
    ASSERT_EQ(door.said(), QStringLiteral("Contact attempt kept."));
    auto wakeup = std::make_shared<platform::Wakeup>();
    // The starting text shows whether the action ran at all: an empty string can only come from
    // the action having read the sheet's lines.
    auto seen = std::make_shared<QString>(QStringLiteral("not run"));
    QPointer<DoorProblemSheet> watched(&door);
    // The task runs at once up to its first real wait, so the action has already looked at the
    // sheet when this returns and stays suspended until the wake below.
    auto running = door.runAction([wakeup, seen, watched] { return sheetWaitFor(wakeup, seen, watched); });
    // Empty here means that the green line was cleared before the action began, not when it ended.
    EXPECT_TRUE(seen->isEmpty()) << seen->toStdString();
    EXPECT_TRUE(door.said().isEmpty());
    EXPECT_TRUE(door.busy());
    wakeup->wake();
    runTask(std::move(running));
    EXPECT_TRUE(door.said().isEmpty());
    EXPECT_FALSE(door.busy());
}

TEST_F(DoorProblemSheetTest, WhileAnActionRunsEveryOtherActionDoesNothing) {
    // Arrived, contactless and with a method chosen, the contact attempt and the contactless
    // finish would both be allowed, so the running action is what stops them.
    DoorProblemSheet& door = open(code(true, true));
    door.chooseMethod(QStringLiteral("call"));
    auto wakeup = std::make_shared<platform::Wakeup>();
    auto seen = std::make_shared<QString>();
    QPointer<DoorProblemSheet> watched(&door);
    auto running = door.runAction([wakeup, seen, watched] { return sheetWaitFor(wakeup, seen, watched); });
    ASSERT_TRUE(door.busy());
    EXPECT_FALSE(door.canRecordContact());
    EXPECT_FALSE(door.canAddPhoto());
    EXPECT_FALSE(door.canFinishContactless());
    EXPECT_FALSE(door.withoutCodeCard().canDeliver());
    door.chooseMethod(QStringLiteral("sms"));
    EXPECT_EQ(door.method(), QStringLiteral("call"));
    // These calls go past the buttons' state. Each has to return at once instead of queueing
    // behind the held action, because runTask waits for it before the wake comes.
    runTask(door.keepContactAttempt());
    runTask(door.finishContactlessNow());
    runTask(door.deliverWithoutCode(WithoutCodeHandover::deliverFields({})));
    wakeup->wake();
    runTask(std::move(running));
    // Checked after the held action has ended, so an action that had merely been put off would
    // show up here too.
    EXPECT_TRUE(proofBodies().empty());
    EXPECT_EQ(finished->size(), 0);
}

TEST_F(DoorProblemSheetTest, AFailedActionShowsTheServersMessageAndKeepsTheSheetOpen) {
    DoorProblemSheet& door = open(code());
    door.chooseMethod(QStringLiteral("call"));
    // A first success puts up the green line, so the later check proves that a failure takes it
    // away.
    runTask(door.keepContactAttempt());
    cloud->control("POST", "/_standin/driver/proofs/fail", Json{{"count", 1}});
    runTask(door.keepContactAttempt());
    EXPECT_EQ(door.error(), QStringLiteral("Something went wrong."));
    EXPECT_TRUE(door.said().isEmpty());
    EXPECT_FALSE(door.busy());
    EXPECT_EQ(finished->size(), 0);
    // The next success clears the red line.
    runTask(door.keepContactAttempt());
    EXPECT_TRUE(door.error().isEmpty());
    EXPECT_EQ(door.said(), QStringLiteral("Contact attempt kept."));
}

TEST_F(DoorProblemSheetTest, ContactlessWaitsForTheArrivalThenFinishesWithTheNote) {
    // Contactless but not arrived: the action is refused even when it is called directly, and
    // nothing is posted.
    DoorProblemSheet& waiting = open(code(false, true));
    EXPECT_TRUE(waiting.contactless());
    EXPECT_FALSE(waiting.arrived());
    EXPECT_FALSE(waiting.canFinishContactless());
    runTask(waiting.finishContactlessNow());
    EXPECT_TRUE(proofBodies().empty());

    DoorProblemSheet& door = open(code(true, true));
    note.setText(QStringLiteral("On the mat "));
    EXPECT_TRUE(door.canFinishContactless());
    runTask(door.finishContactlessNow());
    const std::vector<Json> bodies = proofBodies();
    ASSERT_EQ(bodies.size(), 1u);
    // The note keeps its trailing space, unlike the handover_note of a delivery without the code.
    EXPECT_EQ(bodies[0],
              (Json{{"app", kSheetApp}, {"order", 41}, {"kind", "photo"}, {"note", "On the mat "}}));
    ASSERT_EQ(finished->size(), 1);
    // The first argument of the first finish signal.
    EXPECT_TRUE(finished->first().first().toBool());
    EXPECT_FALSE(door.busy());
}

TEST_F(DoorProblemSheetTest, AFinishOfAnOrderAlreadyHandedOverCountsAsDone) {
    DoorProblemSheet& first = open(code(true, true));
    runTask(first.finishContactlessNow());
    // Same order number as before, on a new sheet. Opening it also replaced the spy, so the single
    // finish counted below belongs to this second attempt.
    DoorProblemSheet& again = open(code(true, true));
    runTask(again.finishContactlessNow());
    EXPECT_EQ(finished->size(), 1);
    EXPECT_TRUE(again.error().isEmpty());
}

// The typed text travels twice: "note" holds it as typed, while "handover_note" holds it trimmed
// and is left out when nothing remains. Three spaces trim to nothing, so the first body has no
// "handover_note"; the second loses the space at each end.
TEST_F(DoorProblemSheetTest, WithoutTheCodeTheProofCarriesTheTrimmedNoteOnlyWhenThereIsOne) {
    struct Case {
        const char* name;
        QString note;
        Json expected;
    };
    const std::vector<Case> cases{
        {"spaces", QStringLiteral("   "),
         Json{{"app", kSheetApp},
              {"order", 41},
              {"kind", "without_code"},
              {"accept_responsibility", true},
              {"note", "   "}}},
        {"a note", QStringLiteral(" Gave it to the concierge "),
         Json{{"app", kSheetApp},
              {"order", 42},
              {"kind", "without_code"},
              {"accept_responsibility", true},
              {"handover_note", "Gave it to the concierge"},
              {"note", " Gave it to the concierge "}}},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        cloud->clearRequests();
        CodeHandover handover = code();
        // Taken from the expected body so that the order sent and the order checked cannot drift
        // apart.
        handover.order = each.expected["order"];
        DoorProblemSheet& door = open(handover);
        note.setText(each.note);
        // The card belongs to the sheet, so this reference is good only until the next call of
        // open.
        WithoutCodeHandover& card = door.withoutCodeCard();
        card.setAccepted(true);
        runTask(card.deliverNow());
        const std::vector<Json> bodies = proofBodies();
        ASSERT_EQ(bodies.size(), 1u);
        EXPECT_EQ(bodies[0], each.expected);
        EXPECT_EQ(finished->size(), 1);
    }
}

TEST_F(DoorProblemSheetTest, AFailedDeliveryKeepsTheSheetOpenAndTheTick) {
    DoorProblemSheet& door = open(code());
    WithoutCodeHandover& card = door.withoutCodeCard();
    card.setAccepted(true);
    cloud->control("POST", "/_standin/driver/proofs/fail", Json{{"count", 1}});
    runTask(card.deliverNow());
    EXPECT_EQ(door.error(), QStringLiteral("Something went wrong."));
    EXPECT_EQ(finished->size(), 0);
    // The tick survives the failure, so the driver can try again without accepting a second time.
    EXPECT_TRUE(card.accepted());
    EXPECT_TRUE(card.canDeliver());
}

// This kind of hand-over has no API client; the sheet passes the note to a callback instead. The
// callback gets the trimmed text only, and the finish signal is the same as for an order with a
// code.
TEST_F(DoorProblemSheetTest, ADoorstepSheetHasOnlyTheNoteAndTheCardAndReportsTheTrimmedNote) {
    auto reported = std::make_shared<QStringList>();
    DoorstepHandover doorstep;
    doorstep.reportWithoutCode = [reported](QString text) { return sheetReport(reported, std::move(text)); };
    DoorProblemSheet& door = open(doorstep);
    EXPECT_FALSE(door.codeHandover());
    EXPECT_FALSE(door.contactless());
    EXPECT_FALSE(door.canFinishContactless());
    door.chooseMethod(QStringLiteral("call"));
    // Does nothing here even though a method was tapped, as the empty list of posts at the end
    // confirms.
    runTask(door.keepContactAttempt());
    note.setText(QStringLiteral("  Behind the gate "));
    door.withoutCodeCard().setAccepted(true);
    runTask(door.withoutCodeCard().deliverNow());
    EXPECT_EQ(*reported, QStringList{QStringLiteral("Behind the gate")});
    EXPECT_EQ(finished->size(), 1);
    EXPECT_TRUE(proofBodies().empty());
}

TEST_F(DoorProblemSheetTest, APhotoIsKeptCountedAndConfirmed) {
    // Ties the client to a driver's account first, so that forAccount below finds the outbox in
    // which the sheet put the photo.
    EvidenceOutbox::bindAccount(*api, standin_client::driverId);
    const QByteArray photo = sheetJpeg();
    choosePhoto(photo);
    DoorProblemSheet& door = open(code());
    runTask(door.addPhotoNow());
    EXPECT_EQ(door.said(), QStringLiteral("Photo kept."));
    EXPECT_EQ(photosCounted, 1);
    const std::shared_ptr<EvidenceOutbox> outbox = EvidenceOutbox::forAccount(*api);
    // Keeping a photo and uploading it are separate steps: the sheet confirms once the photo is
    // kept, and the flush is awaited so that the post has been recorded before it is read.
    runTask(outbox->flush());
    const std::vector<Json> bodies = proofBodies();
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(bodies[0]["kind"], "evidence");
    // Equal to the picked file's own bytes in base64, so the usable JPEG was not encoded again on
    // the way.
    EXPECT_EQ(bodies[0]["photo"], photo.toBase64().toStdString());
    EXPECT_EQ(finished->size(), 0);
}

TEST_F(DoorProblemSheetTest, APhotoThatCannotBeKeptShowsWhyAndIsNotCounted) {
    EvidenceOutbox::bindAccount(*api, standin_client::driverId);
    // Awaited before the photo folder is replaced, so that this flush is not still working in it.
    runTask(EvidenceOutbox::forAccount(*api)->flush());
    // A file where the outbox writes its photos.
    const QString photos =
        EvidenceOutbox::folderOf(api->baseUri().toString(QUrl::FullyEncoded), standin_client::driverId) +
        QStringLiteral("/photos");
    QDir(photos).removeRecursively();
    // A plain file under the folder's name stops photos from being created below it. Unlike
    // removed permissions, this also holds for a privileged user.
    QFile blocker(photos);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    choosePhoto(sheetJpeg());
    DoorProblemSheet& door = open(code());
    runTask(door.addPhotoNow());
    EXPECT_EQ(door.error(), QStringLiteral("Could not keep this photo on the device."));
    EXPECT_TRUE(door.said().isEmpty());
    // The screen's count goes up only for photos that were really kept, so a failed write must not
    // reach the callback.
    EXPECT_EQ(photosCounted, 0);
    EXPECT_FALSE(door.busy());
}

// The snack bar tells the driver about an unreadable file, so the sheet's own green and red lines
// both stay empty.
TEST_F(DoorProblemSheetTest, APickedFileThatIsNoPictureSendsNothing) {
    choosePhoto(QByteArray("a letter, not a photo"));
    DoorProblemSheet& door = open(code());
    runTask(door.addPhotoNow());
    EXPECT_EQ(messenger.text(),
              QStringLiteral("Could not read this photo. Take another photo or choose a JPEG or PNG."));
    EXPECT_TRUE(door.said().isEmpty());
    EXPECT_TRUE(door.error().isEmpty());
    EXPECT_EQ(photosCounted, 0);
    EXPECT_TRUE(EvidenceOutbox::forAccount(*api)->items().empty());
}

TEST_F(DoorProblemSheetTest, AClosedSheetIsLeftAloneWhenItsActionEnds) {
    // Arrived and contactless, so at the end only the closing can be what stops the finish.
    DoorProblemSheet& door = open(code(true, true));
    auto wakeup = std::make_shared<platform::Wakeup>();
    auto seen = std::make_shared<QString>();
    QPointer<DoorProblemSheet> watched(&door);
    auto running =
        door.runAction([wakeup, seen, watched] { return sheetWaitFor(wakeup, seen, watched); }, true);
    // The sheet is closed but the object still exists. The action ends after this and must not ask
    // for a finish on a sheet that is already gone from the screen.
    door.sheetClosed();
    wakeup->wake();
    runTask(std::move(running));
    EXPECT_EQ(finished->size(), 0);
    // Nothing runs on a closed sheet.
    runTask(door.finishContactlessNow());
    EXPECT_TRUE(proofBodies().empty());
}

// The sheet edits the screen's own note controller, so the text is read from both sides. Typing
// 1001 characters leaves 1000, and the counter shows the length kept, in Persian digits for "fa"
// and for "faDigits".
TEST_F(DoorProblemSheetTest, TheNoteIsTheScreensKeptToItsLimitWithACounter) {
    struct Count {
        const char* wording;
        int typed;
        QString counter;
    };
    for (const Count& each :
         {Count{"en", 0, QStringLiteral("0/1000")}, Count{"en", 12, QStringLiteral("12/1000")},
          Count{"en", 1001, QStringLiteral("1000/1000")}, Count{"fa", 12, QStringLiteral("۱۲/۱۰۰۰")},
          Count{"faDigits", 7, QStringLiteral("۷/۱۰۰۰")}}) {
        SCOPED_TRACE(std::to_string(each.typed) + each.wording);
        DoorProblemSheet& door = open(code(), QString::fromLatin1(each.wording));
        QSignalSpy noted(&door, &DoorProblemSheet::noteChanged);
        door.setNoteText(QString(each.typed, u'n'));
        EXPECT_EQ(note.text().size(), std::min(each.typed, 1000));
        EXPECT_EQ(door.noteText(), note.text());
        EXPECT_EQ(door.counter(), each.counter);
        // Setting an empty text on an empty note changes nothing, so no signal is required in that
        // round.
        if (each.typed > 0) {
            EXPECT_GE(noted.size(), 1);
        }
        // The controller outlives each sheet, so without this the next one would open with the
        // previous round's text.
        note.setText({});
    }
}

TEST_F(DoorProblemSheetTest, TheSheetSpeaksPersian) {
    DoorProblemSheet& door = open(code(), QStringLiteral("fa"));
    EXPECT_TRUE(door.persian());
    // The English sentence is the key of the translation, so rewording it in the sheet means
    // changing it here too.
    EXPECT_EQ(door.text(QStringLiteral("Problem at the door?")), QStringLiteral("مشکلی دم در دارید؟"));
    door.chooseMethod(QStringLiteral("call"));
    runTask(door.keepContactAttempt());
    EXPECT_EQ(door.said(), QStringLiteral("تلاش برای تماس ثبت شد."));
    EXPECT_EQ(door.methods()[0].toMap().value("label").toString(), QStringLiteral("تماس گرفتم"));
}

} // namespace
} // namespace brenvik
