/*
 * Exercises the picture step of an app-building wizard against a scripted service: how pictures
 * are listed, when adding is refused, the retry after a vision model is fetched, screenshots and
 * the download text. The model under test reads the app model, the app model points at the fake
 * service, and the service's notify callback sends changes back through the app model's listeners.
 * Tests fill in the fakes first, drive the coroutines with runTask, then read what the fakes
 * recorded.
 */
#include "harlune_ui/ui/builder/build_pictures_model.h"

#include "harlune_ui/ui/builder/tests/wizard_fixture.h"
#include "platform/testing/run_task.h"

#include <gtest/gtest.h>

namespace harlune::ui::testing {
namespace {

using platform::testing::runTask;

class BuildPicturesTest : public ::testing::Test {
protected:
    void SetUp() override {
        model.appsService = &apps;
        apps.notify = [this] { model.notifyListeners(); };
        pictures.setModel(&model);
        // Counts each offer and answers with the value download holds when asked, so a test can
        // still set it after SetUp has run.
        pictures.setVisionAsk([this]() -> QCoro::Task<bool> {
            ++offers;
            co_return download;
        });
    }

    // Members are destroyed in reverse order, so pictures goes before the app model it was given
    // in SetUp.
    WizardAppModel model;
    WizardApps apps;
    BuildPicturesModel pictures;
    int offers = 0;
    bool download = false;
};

TEST_F(BuildPicturesTest, NotesShowLookingUntilTheyComeAndAreCutAt140) {
    PictureNotes notes;
    notes.kind = "menu";
    notes.content = std::string(200, 'x');
    apps.current->pictures = {BuildPicture{"AAA", std::nullopt}, BuildPicture{"BBB", notes}};
    const QVariantList shown = pictures.pictures();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0].toMap()[QStringLiteral("notes")].toString(), QStringLiteral("Looking…"));
    const QString cut = shown[1].toMap()[QStringLiteral("notes")].toString();
    // The 140 kept characters plus the single ellipsis character make 141.
    EXPECT_EQ(cut.size(), 141);
    EXPECT_TRUE(cut.endsWith(QStringLiteral("…")));
    EXPECT_EQ(cut.left(140), QString::fromStdString(notes.asText()).left(140));
    EXPECT_EQ(shown[0].toMap()[QStringLiteral("source")].toString(),
              QStringLiteral("data:image/png;base64,AAA"));
}

TEST_F(BuildPicturesTest, WhileBusyNothingCanBeAddedButPicturesCanBeRemoved) {
    apps.current->pictures = {BuildPicture{"AAA", std::nullopt}};
    apps.current->busy = "Looking at your picture…";
    EXPECT_FALSE(pictures.canAdd());
    // This pick has bytes ready, so the missing addPicture call cannot be put down to an empty
    // choice.
    pictures.setPicturePick([]() -> QCoro::Task<std::optional<QByteArray>> { co_return QByteArray("x"); });
    runTask(pictures.addPictureTask());
    EXPECT_FALSE(apps.calls.contains(QStringLiteral("addPicture")));
    pictures.removePicture(0);
    EXPECT_EQ(apps.calls, QStringList{QStringLiteral("removePicture=0")});
}

TEST_F(BuildPicturesTest, NoVisionOffersTheModelAndAddsTheSamePictureOnceMore) {
    apps.pictureAnswers = {QStringLiteral("novision")};
    download = true;
    model.visionAfterPull = QStringLiteral("gemma3:4b");
    runTask(pictures.addBuildPicture(QByteArray("raw")));
    EXPECT_EQ(offers, 1);
    EXPECT_EQ(model.pullsAsked, 1);
    // Two adds reach the service, the refused one and the repeat after the pull, but only the
    // second is stored in the app.
    ASSERT_EQ(apps.pictures.size(), 2);
    EXPECT_EQ(apps.pictures[0], apps.pictures[1]);
    EXPECT_EQ(apps.pictures[0], QString::fromLatin1(QByteArray("raw").toBase64()));
    EXPECT_EQ(apps.current->pictures.size(), 1u);
}

TEST_F(BuildPicturesTest, DecliningTheOfferAddsNothing) {
    apps.pictureAnswers = {QStringLiteral("novision")};
    download = false;
    runTask(pictures.addBuildPicture(QByteArray("raw")));
    EXPECT_EQ(offers, 1);
    EXPECT_EQ(model.pullsAsked, 0);
    // The one recorded picture is the refused first try; declining must not send it again.
    EXPECT_EQ(apps.pictures.size(), 1);
    EXPECT_TRUE(apps.current->pictures.empty());
}

TEST_F(BuildPicturesTest, AScreenshotIsAddedAndNoneDoesNothing) {
    runTask(pictures.takeScreenshotTask());
    EXPECT_TRUE(apps.pictures.isEmpty());
    model.screenshot = QByteArray("shot");
    runTask(pictures.takeScreenshotTask());
    EXPECT_EQ(apps.pictures, QStringList{QString::fromLatin1(QByteArray("shot").toBase64())});
}

TEST_F(BuildPicturesTest, TheVisionModelDownloadShowsItsProgress) {
    EXPECT_EQ(pictures.pullText(), QString());
    model.pulling = {{QStringLiteral("gemma3:4b"), std::nullopt}};
    // With no fraction known yet, the text stops at its trailing space, where the percentage would
    // follow.
    EXPECT_EQ(pictures.pullText(), QStringLiteral("Downloading gemma3:4b so your AI can see pictures… "));
    model.pulling = {{QStringLiteral("gemma3:4b"), 0.425}};
    // 0.425 is 42.5 percent and shows as 43, so the figure is rounded; cutting it off would give
    // 42.
    EXPECT_EQ(pictures.pullText(), QStringLiteral("Downloading gemma3:4b so your AI can see pictures… 43%"));
    model.pulling = {{QStringLiteral("qwen3:4b"), 0.5}};
    // A download of some other model must leave this text empty.
    EXPECT_EQ(pictures.pullText(), QString());
}

} // namespace
} // namespace harlune::ui::testing
