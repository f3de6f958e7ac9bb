/*
 * Checks the picture tile's path from a tap to a stored picture: pick, send to the engine, then
 * perhaps ask about an improvement. The tests open the details screen, take the tile's state
 * object from its item and replace the picker and the question with prepared answers, so no dialog
 * is needed. Results are read from the state, from the log of sent calls and from a count of the
 * questions asked. One fixture leaves out the business app to make uploads fail, and the last test
 * uses the state object alone, with no screen or engine.
 */
#include "brenvik_app/src/cloud/business/details/picture_tile.h"
#include "brenvik_app/src/cloud/business/details/tests/details_fixture.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

namespace brenvik::details_testing {
namespace {

// Encodes a solid 8 by 8 image as PNG in memory. The buffer writes straight into `bytes`, so the
// result is a complete file that can be compared byte for byte with what the tile sends.
QByteArray pngOf(Qt::GlobalColor colour) {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class PictureTileTest : public DetailsEngineTest {
protected:
    void SetUp() override {
        startEngine();
        // Read while SetUp runs, so a derived fixture must change the flag before it calls this
        // one.
        if (withApp)
            makeRestaurant();
        ASSERT_TRUE(show(QStringLiteral("DetailsScreen")));
        ASSERT_TRUE(waitDetails());
    }
    bool withApp = true;
    // Gives null when the item is not found or does not carry this type of state, which is why
    // callers assert the result before using it.
    PictureTileState* tile(const QString& kind) {
        QQuickItem* found = item(QStringLiteral("picture-") + kind);
        return found ? found->property("tileState").value<PictureTileState*>() : nullptr;
    }
    // The tile picks `photos` and counts the improvement questions, answering `improve`.
    void seams(PictureTileState* state, QList<harlune::ui::PickedPhoto> photos, bool improve = false) {
        state->setPicker([photos](QPointer<QQuickItem>) -> QCoro::Task<QList<harlune::ui::PickedPhoto>> {
            co_return photos;
        });
        state->setAsker([this, improve](QPointer<QQuickItem>) -> QCoro::Task<bool> {
            // Counted before the answer is given, so a count of 0 proves that the question was not
            // put, whichever answer was prepared.
            ++asked;
            co_return improve;
        });
    }
    int asked = 0;
};

TEST_F(PictureTileTest, TheLogoIsSentAndNeverOfferedTheImprovement) {
    PictureTileState* logo = tile(QStringLiteral("logo"));
    ASSERT_TRUE(logo);
    EXPECT_EQ(logo->line(), QStringLiteral("Tap to add a photo"));
    const QByteArray photo = pngOf(Qt::darkGreen);
    // A yes is prepared although the logo should not lead to the question: if it were asked, the
    // count at the end would show it.
    seams(logo, {{photo, QStringLiteral("logo.png")}}, true);
    remote->clearSent();
    ASSERT_TRUE(press(QStringLiteral("picture-logo")));
    // The busy state and its line have to be read before the wait below, which returns once
    // sending is over.
    EXPECT_TRUE(logo->busy());
    EXPECT_EQ(logo->line(), QStringLiteral("Sending…"));
    ASSERT_TRUE(waitUntil([&] { return !logo->busy(); }, std::chrono::seconds(30)));
    EXPECT_FALSE(logo->failed()) << logo->line().toStdString();
    const Json sent = remote->sent(QStringLiteral("business.setPicture"))["n"];
    EXPECT_EQ(sent["use"], "logo");
    // The photo travels as base64 of the picked file's own bytes, so the tile must not scale or
    // encode it again on the way.
    EXPECT_EQ(sent["photo"], QString::fromLatin1(photo.toBase64()).toStdString());
    EXPECT_EQ(logo->picked(), photo);
    EXPECT_TRUE(logo->source().startsWith(QStringLiteral("data:")));
    EXPECT_EQ(logo->line(), QStringLiteral("Tap to change"));
    EXPECT_EQ(asked, 0);
}

TEST_F(PictureTileTest, NothingPickedSendsNothing) {
    PictureTileState* cover = tile(QStringLiteral("cover"));
    ASSERT_TRUE(cover);
    seams(cover, {});
    remote->clearSent();
    ASSERT_TRUE(press(QStringLiteral("picture-cover")));
    // There is no change to wait for when nothing is picked, so the event loop runs for a moment
    // to let a mistaken send appear in the log.
    QTest::qWait(50);
    EXPECT_EQ(remote->sentCount(QStringLiteral("business.setPicture")), 0);
    EXPECT_FALSE(cover->busy());
    EXPECT_FALSE(cover->picked());
}

TEST_F(PictureTileTest, TheCoverIsOfferedTheImprovementOnlyAfterItWasSent) {
    PictureTileState* cover = tile(QStringLiteral("cover"));
    ASSERT_TRUE(cover);
    const QByteArray photo = pngOf(Qt::darkBlue);
    seams(cover, {{photo, QStringLiteral("front.png")}}, false);
    remote->clearSent();
    ASSERT_TRUE(press(QStringLiteral("picture-cover")));
    ASSERT_TRUE(waitUntil([&] { return !cover->busy(); }, std::chrono::seconds(30)));
    EXPECT_EQ(remote->sent(QStringLiteral("business.setPicture"))["n"]["use"], "cover");
    // A refused upload keeps the picked photo, shows the refusal, and asks nothing.
    EXPECT_EQ(cover->picked(), photo);
    // The engine may accept or refuse this small image, and both are covered: a refusal must give
    // 0 questions, a success exactly 1. The prepared answer is no, so neither path may send an
    // improvement request.
    EXPECT_EQ(asked, cover->failed() ? 0 : 1);
    EXPECT_EQ(remote->sentCount(QStringLiteral("business.improvePhoto")), 0);
}

// An engine with no business app refuses every picture.
class RefusedPictureTest : public PictureTileTest {
protected:
    void SetUp() override {
        // Must come before the base SetUp, which reads the flag to decide whether to make the
        // restaurant.
        withApp = false;
        PictureTileTest::SetUp();
    }
};

TEST_F(RefusedPictureTest, AFailedUploadShowsItsSentenceAndCanBeTriedAgain) {
    PictureTileState* logo = tile(QStringLiteral("logo"));
    ASSERT_TRUE(logo);
    seams(logo, {{pngOf(Qt::red), QStringLiteral("x.png")}}, true);
    ASSERT_TRUE(press(QStringLiteral("picture-logo")));
    ASSERT_TRUE(waitUntil([&] { return !logo->busy(); }, std::chrono::seconds(30)));
    EXPECT_TRUE(logo->failed());
    EXPECT_FALSE(logo->line().isEmpty());
    EXPECT_NE(logo->line(), QStringLiteral("Tap to change"));
    // A failed upload keeps the picked photo and leaves the tile enabled, so the user can try
    // again.
    EXPECT_TRUE(logo->picked().has_value());
    EXPECT_TRUE(item(QStringLiteral("picture-logo"))->isEnabled());
    EXPECT_EQ(asked, 0);
    // Tapping again picks and sends anew.
    ASSERT_TRUE(press(QStringLiteral("picture-logo")));
    // The log was not cleared after the first tap, so 2 means the refused send plus the new one.
    ASSERT_TRUE(waitUntil([&] { return remote->sentCount(QStringLiteral("business.setPicture")) == 2; }));
}

TEST_F(RefusedPictureTest, ARefusedCoverIsNotOfferedTheImprovement) {
    PictureTileState* cover = tile(QStringLiteral("cover"));
    ASSERT_TRUE(cover);
    // With a yes prepared, the refused upload is what must keep both the question and the
    // improvement request from happening.
    seams(cover, {{pngOf(Qt::darkGreen), QStringLiteral("front.png")}}, true);
    ASSERT_TRUE(press(QStringLiteral("picture-cover")));
    ASSERT_TRUE(waitUntil([&] { return !cover->busy(); }, std::chrono::seconds(30)));
    EXPECT_TRUE(cover->failed());
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(remote->sentCount(QStringLiteral("business.improvePhoto")), 0);
}

TEST(PictureTileAddress, CurrentPictureResolvesOrShowsNone) {
    struct Case {
        const char* name;
        const char* current;
        const char* base;
        const char* source;
        const char* line;
    };
    const Case cases[] = {
        {"FilesPathUnderTheBase", "/files/logo.png", "https://olive.test",
         "https://olive.test/files/logo.png", "Tap to change"},
        {"FilesPathWithoutABase", "/files/logo.png", "", "", "Tap to add a photo"},
        {"SecureLink", "https://cdn.test/a.png", "", "https://cdn.test/a.png", "Tap to change"},
        {"PlainHttpIsNotShown", "http://cdn.test/a.png", "", "", "Tap to add a photo"},
        {"Nothing", "", "https://olive.test", "", "Tap to add a photo"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PictureTileState tile;
        tile.setCurrent(QString::fromLatin1(c.current));
        tile.setPictureBase(QString::fromLatin1(c.base));
        EXPECT_EQ(tile.source(), QString::fromLatin1(c.source));
        EXPECT_EQ(tile.line(), QString::fromLatin1(c.line));
    }
    // A state whose kind was not set has the storefront icon, and changing the kind changes the
    // icon at once.
    PictureTileState logo;
    EXPECT_EQ(logo.icon(), QStringLiteral("storefront"));
    logo.setKind(QStringLiteral("cover"));
    EXPECT_EQ(logo.icon(), QStringLiteral("image_outline"));
}

} // namespace
} // namespace brenvik::details_testing
