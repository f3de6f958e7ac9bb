/*
 * Runs photo improvement jobs against a test engine and checks their requests, results and
 * failures, and the bar and sheets that show them. A test starts jobs on the PhotoImprover
 * belonging to the model, waits until none is working, then finishes them either directly or by
 * pressing buttons in the QML scene. Pictures that are accepted arrive in `used` through the
 * onUse() callback. The model and the scene are separate, so a test can replace the scene while
 * the jobs go on.
 */
#include "brenvik_app/src/cloud/business/photos/photo_improver.h"
#include "brenvik_app/src/cloud/business/photos/photo_jobs_bar.h"
#include "brenvik_app/src/cloud/business/photos/tests/photos_fixture.h"

#include "platform/core/user_error.h"

#include <QTest>

using namespace brenvik;
using namespace brenvik::photos_testing;

namespace {

class PhotoImproverTest : public PhotosEngineTest {
protected:
    PhotoImprover* improver() { return PhotoImprover::of(model.get()); }
    // Waits until no job of the model's improver is working. Failed jobs count as done and an
    // empty list passes at once, so a test still has to check ready() or failed() itself.
    bool allDone() {
        return waitUntil([&] {
            for (const PhotoJobPtr& job : improver()->jobs())
                if (job->working())
                    return false;
            return true;
        });
    }
    // Used pictures land here; a set failure makes onUse fail.
    std::vector<QByteArray> used;
    std::optional<QString> useFailure;
    // The failure is looked up when the callback runs, not when the job starts, so a test can set
    // or clear it between two attempts. A throw is held in the returned task and comes out where
    // that is awaited.
    PhotoJob::OnUse onUse() {
        return [this](QByteArray bytes) -> QCoro::Task<void> {
            if (useFailure)
                throw platform::UserError(*useFailure);
            used.push_back(bytes);
            co_return;
        };
    }
    QObject* jobsBar() { return harness->find(QStringLiteral("photo-jobs-bar")); }
    // Null while there is no bar in the scene, so callers that poll must test the pointer before
    // they read rows.
    PhotoJobsBarState* barState() {
        QObject* bar = jobsBar();
        return bar ? bar->property("barState").value<PhotoJobsBarState*>() : nullptr;
    }
    // Loads a bar bound to the fixture's model, so it shows the jobs that model already has as
    // well as later ones.
    void showBar(const QString& wording = QStringLiteral("en"), Look look = {}, QSize size = {620, 520}) {
        show(QStringLiteral("PhotoJobsBar { width: parent.width; model: engineModel; wording: \"%1\" }")
                 .arg(wording),
             size, look);
    }
};

TEST_F(PhotoImproverTest, OnePerEngineAndItsJobsOutliveTheBarsThatShowThem) {
    startEngine();
    PhotoImprover* first = improver();
    ASSERT_TRUE(first);
    EXPECT_EQ(PhotoImprover::of(model.get()), first);
    EXPECT_EQ(PhotoImprover::of(nullptr), nullptr);
    // A second model gets an improver of its own, so jobs are never shared between engines.
    auto other = remote->makeModel();
    EXPECT_NE(PhotoImprover::of(other.get()), first);

    showBar();
    first->start(onUse(), QStringLiteral("Lamb tagine"), picture(300, 200, "JPEG"), QStringLiteral("dish"));
    ASSERT_TRUE(waitUntil([&] { return barState() && barState()->rows().size() == 1; }));
    // The screen goes; the job finishes anyway and the next bar of the same engine shows it ready.
    harness.reset();
    ASSERT_TRUE(allDone());
    // Only the scene is rebuilt. The model was kept, and with it the improver and its finished
    // job, which the new bar must list without a new start.
    harness = std::make_unique<ViewHarness>(
        QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral("Brenvik.BusinessPages")});
    showBar();
    ASSERT_TRUE(barState());
    ASSERT_EQ(barState()->rows().size(), 1);
    EXPECT_EQ(barState()->rows()[0].toMap()["state"], "ready");
    EXPECT_EQ(barState()->rows()[0].toMap()["status"], "Ready: have a look");
    EXPECT_EQ(barState()->rows()[0].toMap()["title"], "Lamb tagine");
}

TEST_F(PhotoImproverTest, TheRequestNamesTheDishOnlyWhenItIsKnown) {
    startEngine();
    // The item is sent only for a dish: the "outside" case passes "7" as well, yet its request
    // must not contain it. Without an item the key is absent, not null.
    struct Case {
        const char* subject;
        const char* about;
        std::optional<QString> item;
        Json sent;
    } cases[] = {
        {"dish", "Lamb tagine", QStringLiteral("7"),
         Json{{"subject", "dish"}, {"about", "Lamb tagine"}, {"item", "7"}}},
        {"dish", "New dish", std::nullopt, Json{{"subject", "dish"}, {"about", "New dish"}}},
        {"outside", "", QStringLiteral("7"), Json{{"subject", "outside"}, {"about", ""}}},
    };
    const QByteArray photo = picture(64, 48, "PNG");
    // Counts the improvePhoto requests, so case 0 reads request 0, case 1 request 1 and so on.
    // Each case waits for its job before the next starts, which keeps that order.
    int n = 0;
    for (const Case& c : cases) {
        improver()->start(onUse(), QStringLiteral("t"), photo, QString::fromLatin1(c.subject),
                          QString::fromLatin1(c.about), c.item);
        ASSERT_TRUE(allDone());
        Json sent = remote->sent(QStringLiteral("business.improvePhoto"), n++)["n"];
        EXPECT_EQ(sent["photo"], photo.toBase64().toStdString()) << c.subject;
        // The photo is compared on its own and taken out, so the rest can be compared as a whole;
        // an unexpected extra field then fails the test.
        sent.erase("photo");
        EXPECT_EQ(sent, c.sent) << c.subject;
    }
}

TEST_F(PhotoImproverTest, JobsFinishInAnyOrderAndUseOrKeepAsAnswered) {
    startEngine();
    // Follows the signal through the test: two starts make 2, dropping the small photo 3, the
    // failed store adds nothing, and the successful one makes 4.
    int counts = 0;
    QObject::connect(improver(), &PhotoImprover::jobCountChanged, [&] { ++counts; });
    // The larger photo takes longer; both run at once.
    PhotoJobPtr slow = improver()->start(onUse(), "Big", picture(3000, 2000, "PNG"), "dish", "Big");
    PhotoJobPtr quick =
        improver()->start(onUse(), "Small", picture(40, 30, "JPEG", Qt::darkGreen), "dish", "Small");
    EXPECT_EQ(improver()->jobCount(), 2);
    EXPECT_EQ(counts, 2);
    ASSERT_TRUE(allDone());
    ASSERT_TRUE(slow->ready() && quick->ready());
    // The 3000 pixel wide photo comes back 1600 wide.
    EXPECT_EQ(QImage::fromData(*slow->result).width(), 1600);

    // False means the owner's photo is kept: the job goes away and onUse() is not called.
    runTask(improver()->finish(quick, false));
    EXPECT_TRUE(used.empty());
    ASSERT_EQ(improver()->jobCount(), 1);
    EXPECT_EQ(improver()->jobs()[0], slow);

    // A failing store keeps the job ready for another try.
    useFailure = QStringLiteral("The photo couldn’t be saved.");
    // The job may only be removed after onUse() has succeeded. Removing it first would lose the
    // improved picture when storing fails.
    EXPECT_THROW(runTask(improver()->finish(slow, true)), platform::UserError);
    EXPECT_EQ(improver()->jobCount(), 1);
    EXPECT_TRUE(slow->ready());
    useFailure.reset();
    runTask(improver()->finish(slow, true));
    ASSERT_EQ(used.size(), 1u);
    EXPECT_EQ(used[0], *slow->result);
    EXPECT_EQ(improver()->jobCount(), 0);
    EXPECT_EQ(counts, 4);
}

// Covers three ways to fail: the engine refuses, the picture cannot be read, and there is no
// connection. Each ends as a failed job, with no exception thrown out of start().
TEST_F(PhotoImproverTest, FailuresLeaveTheJobFailedWithTheSentence) {
    startEngine(false);
    // No business app yet: the engine refuses.
    PhotoJobPtr refused = improver()->start(onUse(), "Dish photo", picture(40, 30, "PNG"), "dish");
    // A broken picture.
    PhotoJobPtr broken = improver()->start(onUse(), "Dish photo", QByteArray("not a picture"), "dish");
    ASSERT_TRUE(allDone());
    EXPECT_EQ(refused->error, QStringLiteral("Set up the business first."));
    EXPECT_TRUE(broken->failed());

    // Without the remote link nothing is sent.
    QObject plain;
    PhotoImprover* offline = PhotoImprover::of(&plain);
    PhotoJobPtr lonely = offline->start(onUse(), "x", picture(4, 4, "PNG"), "dish");
    // This job belongs to the improver of `plain`, which allDone() does not look at, so it needs a
    // wait of its own.
    ASSERT_TRUE(waitUntil([&] { return !lonely->working(); }));
    EXPECT_EQ(lonely->error, QStringLiteral("The business isn’t connected."));
}

TEST(PhotoImproverAnswer, OnlyBase64TextIsAPicture) {
    // The answer must be the base64 text itself, so an object is refused even with a "photo"
    // inside. "QUJD" is one full group of four characters and gives the three bytes "ABC"; the
    // extra "=" in "QUJD=" makes it invalid.
    struct Case {
        const char* name;
        Json answer;
        QString failure;
    } cases[] = {
        {"an object", Json{{"photo", "AAAA"}}, "The improved picture didn’t come back."},
        {"null", Json(), "The improved picture didn’t come back."},
        {"not base64", Json("***"), "The improved picture couldn’t be read."},
        {"empty", Json(""), "The improved picture couldn’t be read."},
        {"broken padding", Json("QUJD="), "The improved picture couldn’t be read."},
    };
    for (const Case& c : cases) {
        try {
            improvedPicture(c.answer);
            // Reached only when nothing was thrown, which would otherwise pass unnoticed.
            ADD_FAILURE() << c.name;
        } catch (const platform::UserError& error) {
            EXPECT_EQ(error.message(), c.failure) << c.name;
        }
    }
    EXPECT_EQ(improvedPicture(Json("QUJD")), QByteArray("ABC"));
}

TEST_F(PhotoImproverTest, TheBarTakesNoSpaceWithoutJobsAndItsSheetUsesTheChoice) {
    startEngine();
    showBar();
    QQuickItem* bar = qobject_cast<QQuickItem*>(jobsBar());
    ASSERT_TRUE(bar);
    // The bar exists but is hidden with a height of 0, so a page can hold it permanently without a
    // gap when there are no jobs.
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(bar->implicitHeight(), 0);

    PhotoJobPtr job =
        improver()->start(onUse(), "Lamb tagine", picture(400, 300, "JPEG"), "dish", "Lamb tagine");
    ASSERT_TRUE(waitUntil([&] { return bar->isVisible() && bar->implicitHeight() > 0; }));
    EXPECT_TRUE(shown(QStringLiteral("photo-job-spinner")));
    ASSERT_TRUE(allDone());
    ASSERT_TRUE(press(QStringLiteral("improve-see")));
    // The sheet has to be on screen before its buttons can be pressed.
    ASSERT_TRUE(harlune::ui::testing::waitShown(*harness, QStringLiteral("improve-compare-title")));
    ASSERT_TRUE(press(QStringLiteral("improve-keep")));
    ASSERT_TRUE(waitUntil([&] { return improver()->jobCount() == 0; }));
    ASSERT_EQ(used.size(), 1u);
    EXPECT_EQ(used[0], *job->result);
    EXPECT_TRUE(waitUntil([&] { return !bar->isVisible(); }));

    // "Keep my photo" drops the improved one; a failed job goes with "Dismiss".
    improver()->start(onUse(), "Terrace", picture(400, 300, "JPEG"), "outside");
    improver()->start(onUse(), "Broken", QByteArray("nope"), "outside");
    ASSERT_TRUE(allDone());
    ASSERT_TRUE(press(QStringLiteral("improve-see")));
    ASSERT_TRUE(press(QStringLiteral("improve-drop")));
    ASSERT_TRUE(waitUntil([&] { return improver()->jobCount() == 1; }));
    // Still the one picture from the first half: dropping a result must not call onUse().
    EXPECT_EQ(used.size(), 1u);
    ASSERT_TRUE(press(QStringLiteral("photo-job-dismiss")));
    EXPECT_TRUE(waitUntil([&] { return improver()->jobCount() == 0; }));
}

TEST_F(PhotoImproverTest, AFailedStoreShowsItsSentenceAndKeepsTheJob) {
    startEngine();
    showBar();
    improver()->start(onUse(), "Lamb tagine", picture(400, 300, "JPEG"), "dish");
    ASSERT_TRUE(allDone());
    // Set after the job is done, so the improvement itself succeeds and only the storing fails.
    useFailure = QStringLiteral("That dish isn’t there any more.");
    ASSERT_TRUE(press(QStringLiteral("improve-see")));
    ASSERT_TRUE(press(QStringLiteral("improve-keep")));
    ASSERT_TRUE(waitUntil([&] { return snackText() == "That dish isn’t there any more."; }))
        << snackText().toStdString();
    // The job survives the failure and is still ready, so the owner can try again from the bar.
    EXPECT_EQ(improver()->jobCount(), 1);
    EXPECT_TRUE(improver()->jobs()[0]->ready());
}

TEST_F(PhotoImproverTest, TheQuestionSheetAnswersOnlyMakeItBetterAsYes) {
    startEngine(false);
    // Each case checks one explanation and one answer together: the dish text with yes, the place
    // text with no.
    struct Case {
        bool dish;
        const char* button;
        bool answer;
        const char* explanation;
    } cases[] = {
        {true, "improve-yes", true, "askDish"},
        {false, "improve-no", false, "askPlace"},
    };
    for (const Case& c : cases) {
        showBar();
        // Started without waiting for its end, because the answer only comes once the button below
        // is pressed.
        auto asked =
            harlune::ui::testing::startTask(askToImprove(qobject_cast<QQuickItem*>(jobsBar()), c.dish));
        ASSERT_TRUE(
            harlune::ui::testing::waitShown(*harness, QString::fromLatin1("improve-") + c.explanation));
        EXPECT_EQ(item(QStringLiteral("improve-title"))->property("text"), "Make it look better with AI?");
        ASSERT_TRUE(press(QString::fromLatin1(c.button)));
        ASSERT_TRUE(waitUntil([&] { return asked.done(); }));
        EXPECT_EQ(**asked.result, c.answer) << c.button;
    }
}

TEST_F(PhotoImproverTest, PicturesOfTheBarAndTheComparison) {
    startEngine();
    for (const PageLook& look : kPageLooks) {
        harness = std::make_unique<ViewHarness>(
            QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral("Brenvik.BusinessPages")});
        showBar(QString::fromLatin1(look.wording), look.look, {620, 560});
        // Clears the jobs left by the previous look, since the engine outlives the scene. The loop
        // runs over a copy because finish() removes jobs from the list it would otherwise be
        // walking through.
        for (const PhotoJobPtr& job : std::vector<PhotoJobPtr>(improver()->jobs()))
            runTask(improver()->finish(job, false));
        improver()->start(onUse(), "Lamb tagine", picture(400, 300, "JPEG", QColor(150, 90, 40)), "dish");
        improver()->start(onUse(), "Broken", QByteArray("nope"), "dish");
        ASSERT_TRUE(allDone());
        // Started only after the other two are done, and with a large photo, so that the saved
        // picture can show a ready, a failed and a working job together.
        improver()->start(onUse(), "Terrace", picture(3000, 2000, "PNG", QColor(60, 90, 130)), "outside");
        ASSERT_TRUE(waitUntil([&] { return barState()->rows().size() == 3; }));
        savePicture(QStringLiteral("photo-jobs-bar-") + look.suffix);
        ASSERT_TRUE(allDone());
        ASSERT_TRUE(press(QStringLiteral("improve-see")));
        ASSERT_TRUE(harlune::ui::testing::waitShown(*harness, QStringLiteral("improve-keep")));
        QTest::qWait(300);
        savePicture(QStringLiteral("photo-compare-sheet-") + look.suffix);
        ASSERT_TRUE(press(QStringLiteral("improve-drop")));
        // One of the three jobs was dropped; the remaining two are cleared at the start of the
        // next look.
        ASSERT_TRUE(waitUntil([&] { return improver()->jobCount() == 2; }));
    }
}

} // namespace
