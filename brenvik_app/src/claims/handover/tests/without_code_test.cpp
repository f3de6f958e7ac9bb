// The card for a hand-over without the customer's code: the acceptance gates the delivery, the note goes
// trimmed or not at all, and a photo reads as added only once it has been kept.

#include "brenvik_app/src/claims/handover/without_code_handover.h"

#include "brenvik_app/src/market/ui_shared/food_photo_pick.h"
#include "harlune_ui/ui/widgets/snack_messenger.h"
#include "harlune_ui/ui/widgets/text_controller.h"
#include "platform/core/user_error.h"
#include "platform/testing/run_task.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QQuickItem>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace brenvik {
namespace {

using platform::testing::runTask;

// The path is taken by value, so the coroutine frame owns it. It finishes without suspending: a
// path stands for a chosen file, std::nullopt for a pick the user called off.
QCoro::Task<std::optional<QString>> withoutCodeChosen(std::optional<QString> path) {
    co_return path;
}

// What the card handed on: the fields it delivered with and the photos it asked to keep.
struct WithoutCodeCalls {
    std::vector<Json> delivered;
    std::vector<QByteArray> saved;
    // The next keepings that fail.
    int failSaves = 0;
};

// Parameters are copied into the coroutine frame, so the shared pointer keeps the record alive for
// as long as the task runs, even if the card that called it has been replaced.
QCoro::Task<void> withoutCodeDeliver(std::shared_ptr<WithoutCodeCalls> calls, Json fields) {
    calls->delivered.push_back(std::move(fields));
    co_return;
}

QCoro::Task<void> withoutCodeSave(std::shared_ptr<WithoutCodeCalls> calls, QByteArray photo) {
    // Recorded before the failure check, so a keeping that fails still counts: one good and one
    // failed photo leave two entries here.
    calls->saved.push_back(photo);
    // Counts down, so 1 fails just the next keeping and the one after it succeeds.
    if (calls->failSaves > 0) {
        --calls->failSaves;
        // Worded differently from withoutCodeNotKept, so the tests can tell the card's own line
        // from the thrown text.
        throw platform::UserError(QStringLiteral("Could not keep this photo on the device."));
    }
    co_return;
}

// The buffer writes straight into bytes, giving a real JPEG whose exact bytes a test later
// compares with what the card handed on.
QByteArray withoutCodeJpeg() {
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes;
}

const QString withoutCodeNotKept =
    QStringLiteral("Photo could not be kept. Please retry adding it. You can still finish.");

// Builds a card around recording hooks, so a test acts on the card and then reads calls, the label
// and the messenger. Members are destroyed in reverse order: the card is declared last and goes
// first, while the note it points to, the view and the messenger are still there.
class WithoutCodeTest : public ::testing::Test {
protected:
    WithoutCodeTest() {
        // The messenger is the parent and deletes this item; the QPointer only watches it. The
        // card is given the view and never the messenger, whose text the tests read.
        view = new QQuickItem(&messenger);
        // The picker hook is shared beyond this fixture, so it is saved before being replaced. The
        // destructor puts it back; otherwise later code would be sent to a file in a folder that
        // is gone.
        _previous = chooseFoodPhotoFile;
        photo = withoutCodeJpeg();
        const QString path = folder.filePath(QStringLiteral("door.jpg"));
        // Being local, the file closes when the constructor ends, which flushes the bytes before a
        // test body reads them.
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(photo);
        chooseFoodPhotoFile = [path](QPointer<QQuickItem>) { return withoutCodeChosen(path); };
        makeCard(QStringLiteral("en"));
    }
    ~WithoutCodeTest() override { chooseFoodPhotoFile = _previous; }

    // Replaces the current card but keeps the same note and the same record, so a test can switch
    // the wording and go on reading calls. The lambdas hold the shared record, not the fixture.
    void makeCard(const QString& wording) {
        std::shared_ptr<WithoutCodeCalls> seen = calls;
        card = std::make_unique<WithoutCodeHandover>(
            [seen](Json fields) { return withoutCodeDeliver(seen, std::move(fields)); }, &note,
            [seen](QByteArray bytes) { return withoutCodeSave(seen, std::move(bytes)); }, view, wording);
    }

    QTemporaryDir folder;
    harlune::ui::SnackMessenger messenger;
    QPointer<QQuickItem> view;
    harlune::ui::TextController note;
    QByteArray photo;
    std::shared_ptr<WithoutCodeCalls> calls = std::make_shared<WithoutCodeCalls>();
    std::unique_ptr<WithoutCodeHandover> card;

private:
    std::function<QCoro::Task<std::optional<QString>>(QPointer<QQuickItem>)> _previous;
};

TEST_F(WithoutCodeTest, DeliveringWaitsForTheTickAndStopsWhileTheSheetIsBusy) {
    EXPECT_FALSE(card->canDeliver());
    // Calling deliver directly must respect the gate too, not just the state that canDeliver
    // reports.
    card->deliver();
    EXPECT_TRUE(calls->delivered.empty());
    card->toggleAccepted();
    EXPECT_TRUE(card->canDeliver());
    card->setBusy(true);
    EXPECT_FALSE(card->canDeliver());
    EXPECT_FALSE(card->canAddPhoto());
    card->deliver();
    EXPECT_TRUE(calls->delivered.empty());
    // The box stays usable while busy.
    card->toggleAccepted();
    EXPECT_FALSE(card->accepted());
    card->setBusy(false);
    // The toggle during the busy time took the tick away, so ending the busy state alone does not
    // open the gate.
    EXPECT_FALSE(card->canDeliver());
    card->setAccepted(true);
    card->deliver();
    // Exactly one: the two refused calls were dropped, not queued to go out once the gate opened.
    ASSERT_EQ(calls->delivered.size(), 1u);
}

TEST_F(WithoutCodeTest, UntickingAfterTickingDisablesDeliveryAgain) {
    card->setAccepted(true);
    card->setAccepted(false);
    EXPECT_FALSE(card->canDeliver());
    card->deliver();
    // Both ways in are tried, the plain call and the awaited task, because each must refuse
    // without the tick.
    runTask(card->deliverNow());
    EXPECT_TRUE(calls->delivered.empty());
}

struct WithoutCodeNote {
    const char* name = "";
    QString note{};
    // The "handover_note" sent; none when the fields have none.
    std::optional<std::string> sent{};
};

class WithoutCodeNotes : public WithoutCodeTest, public testing::WithParamInterface<WithoutCodeNote> {};

TEST_P(WithoutCodeNotes, TheFieldsCarryTheTrimmedNoteOnlyWhenThereIsOne) {
    note.setText(GetParam().note);
    card->setAccepted(true);
    runTask(card->deliverNow());
    ASSERT_EQ(calls->delivered.size(), 1u);
    Json expected{{"kind", "without_code"}, {"accept_responsibility", true}};
    if (GetParam().sent)
        expected["handover_note"] = *GetParam().sent;
    // Whole objects are compared, so an empty "handover_note" sent for a blank note would fail
    // just as a wrong text would. For "  Left with no. 3\n" the field must be "Left with no. 3",
    // inner spaces kept.
    EXPECT_EQ(calls->delivered[0], expected);
}

// Each row's name becomes part of the test's name, where GoogleTest takes only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    WithoutCode, WithoutCodeNotes,
    testing::Values(WithoutCodeNote{"Empty", QString(), std::nullopt},
                    WithoutCodeNote{"OnlySpaces", QStringLiteral("    "), std::nullopt},
                    WithoutCodeNote{"OnlyLineBreaksAndTabs", QStringLiteral("\n\t \n"), std::nullopt},
                    WithoutCodeNote{"Trimmed", QStringLiteral("  Left with no. 3\n"), "Left with no. 3"},
                    WithoutCodeNote{"Persian", QStringLiteral(" به همسایه دادم "), "به همسایه دادم"}),
    [](const auto& named) { return std::string(named.param.name); });

TEST_F(WithoutCodeTest, AKeptPhotoReadsAsAdded) {
    EXPECT_EQ(card->photoLabel(), QStringLiteral("Add a photo (optional)"));
    runTask(card->addPhotoNow());
    ASSERT_EQ(calls->saved.size(), 1u);
    EXPECT_EQ(calls->saved[0], photo);
    EXPECT_TRUE(card->photoAdded());
    EXPECT_EQ(card->photoLabel(), QStringLiteral("Photo added"));
    EXPECT_FALSE(messenger.showing());
}

TEST_F(WithoutCodeTest, APhotoThatWasNotKeptNeverReadsAsAdded) {
    calls->failSaves = 1;
    runTask(card->addPhotoNow());
    // The photo did reach the keeping hook, so what follows tests the failure and not a pick that
    // never happened.
    EXPECT_EQ(calls->saved.size(), 1u);
    EXPECT_FALSE(card->photoAdded());
    EXPECT_EQ(card->photoLabel(), QStringLiteral("Add a photo (optional)"));
    EXPECT_EQ(messenger.text(), withoutCodeNotKept);
    // Delivering stays possible.
    card->setAccepted(true);
    EXPECT_TRUE(card->canDeliver());
}

TEST_F(WithoutCodeTest, AFailedSecondPhotoLeavesTheKeptOneAdded) {
    runTask(card->addPhotoNow());
    calls->failSaves = 1;
    runTask(card->addPhotoNow());
    EXPECT_EQ(calls->saved.size(), 2u);
    // The flag tells that some photo was kept, so a later failure must not clear it.
    EXPECT_TRUE(card->photoAdded());
    EXPECT_EQ(messenger.text(), withoutCodeNotKept);
}

TEST_F(WithoutCodeTest, ACancelledPickKeepsNothing) {
    chooseFoodPhotoFile = [](QPointer<QQuickItem>) { return withoutCodeChosen(std::nullopt); };
    runTask(card->addPhotoNow());
    EXPECT_TRUE(calls->saved.empty());
    EXPECT_FALSE(card->photoAdded());
    // Calling off the pick is no error, so no message may appear.
    EXPECT_FALSE(messenger.showing());
}

TEST_F(WithoutCodeTest, TheCardSpeaksPersian) {
    makeCard(QStringLiteral("fa"));
    EXPECT_EQ(card->photoLabel(), QStringLiteral("افزودن عکس (اختیاری)"));
    calls->failSaves = 1;
    runTask(card->addPhotoNow());
    EXPECT_EQ(messenger.text(), QStringLiteral("عکس نگه داشته نشد. لطفاً دوباره آن را اضافه کنید. همچنان "
                                               "می‌توانید کار را تمام کنید."));
    // The failure count is back at 0, so the retry is kept and the label changes.
    runTask(card->addPhotoNow());
    EXPECT_EQ(card->photoLabel(), QStringLiteral("عکس افزوده شد"));
}

} // namespace
} // namespace brenvik
