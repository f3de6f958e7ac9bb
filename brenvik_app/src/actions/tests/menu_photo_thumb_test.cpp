/*
 * Checks that a picture held as base64 text becomes a 64 by 48 thumbnail, and that unusable text
 * becomes a null image. halvesPng draws a two-coloured PNG in memory, and entryWith wraps its text
 * in the map that both thumbOf and the view take as an entry. The first two tests call thumbOf
 * directly, while the last loads two thumbnails through QML and looks at which child item each one
 * shows.
 */
#include "brenvik_app/src/actions/menu_photo_thumb.h"

#include "harlune_ui/testing/view_harness.h"

#include <QBuffer>
#include <QPainter>
#include <QQuickItem>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

// A picture whose left half is red and right half blue, as base64 of its PNG.
QString halvesPng(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(0, 0, width / 2, height, Qt::red);
    // The right half takes the spare column of an odd width: 5 gives 2 red and 3 blue. A column
    // left out would hold garbage, as a new QImage is not initialised.
    painter.fillRect(width / 2, 0, width - width / 2, height, Qt::blue);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(bytes.toBase64());
}

QVariantMap entryWith(const QVariant& base64) {
    return QVariantMap{{QStringLiteral("name"), QStringLiteral("menu.png")},
                       {QStringLiteral("base64"), base64}};
}

TEST(MenuPhotoThumb, AWidePictureCoversTheThumbnailCroppedAtItsCentre) {
    // 256 by 48 scaled to cover 64 by 48 stays 256 wide; the centre 64 columns are half red, half blue.
    const QImage thumb = MenuPhotoPicture::thumbOf(entryWith(halvesPng(256, 48)));
    ASSERT_FALSE(thumb.isNull());
    EXPECT_EQ(thumb.size(), QSize(64, 48));
    // (256 - 64) / 2 = 96 columns go from each side, so thumbnail column 4 is picture column 100
    // and column 59 is 155, either side of the colour change at 128.
    EXPECT_EQ(QColor(thumb.pixel(4, 24)), QColor(Qt::red));
    EXPECT_EQ(QColor(thumb.pixel(59, 24)), QColor(Qt::blue));

    // A tall one is scaled to the width and cut at the top and bottom.
    const QImage tall = MenuPhotoPicture::thumbOf(entryWith(halvesPng(32, 300)));
    ASSERT_FALSE(tall.isNull());
    // 32 by 300 grows to 64 by 600, of which (600 - 48) / 2 = 276 rows go at each end.
    EXPECT_EQ(tall.size(), QSize(64, 48));
    EXPECT_EQ(QColor(tall.pixel(4, 2)), QColor(Qt::red));
    EXPECT_EQ(QColor(tall.pixel(59, 45)), QColor(Qt::blue));
}

TEST(MenuPhotoThumb, TextThatIsNotAPictureLeavesItUnreadable) {
    const QString png = halvesPng(64, 48);
    // Base64 text from toBase64 is a multiple of four characters long, so taking 3 off leaves a
    // last group of one character, too few for a byte. The 48 characters of the last case are
    // whole groups and decode to 36 bytes, so there the failure has to come from reading the
    // picture.
    const struct {
        const char* name;
        QVariantMap entry;
    } cases[] = {
        {"no base64", QVariantMap{{QStringLiteral("name"), QStringLiteral("menu.png")}}},
        {"empty text", entryWith(QString())},
        {"characters outside base64", entryWith(png.left(40) + QStringLiteral("*!") + png.mid(40))},
        {"cut off in the middle of a group", entryWith(png.left(png.size() - 3))},
        {"base64 of bytes that are no picture",
         entryWith(QString::fromLatin1(QByteArray("not a photo").toBase64()))},
        {"a truncated picture", entryWith(png.left(48))},
    };
    for (const auto& item : cases)
        EXPECT_TRUE(MenuPhotoPicture::thumbOf(item.entry).isNull()) << item.name;
}

TEST(MenuPhotoThumb, TheViewShowsThePictureOrTheDocumentIcon) {
    harlune::ui::testing::ViewHarness view{{QStringLiteral("Harlune.Ui"), QStringLiteral("Brenvik.Actions")}};
    QQuickItem* page =
        view.load(QStringLiteral("Column { MenuPhotoThumb { objectName: \"good\"; entry: goodEntry } "
                                 "MenuPhotoThumb { objectName: \"bad\"; entry: badEntry } }"),
                  {200, 160}, {},
                  {{QStringLiteral("goodEntry"), entryWith(halvesPng(64, 48))},
                   {QStringLiteral("badEntry"), entryWith(QStringLiteral("@@not base64@@"))}});
    ASSERT_NE(page, nullptr) << view.errors().toStdString();
    view.grab();
    const auto pictureOf = [&](const char* thumb) {
        return view.find(QString::fromLatin1(thumb))
            ->findChild<QQuickItem*>(QStringLiteral("menu-photo-picture"));
    };
    const auto iconOf = [&](const char* thumb) {
        return view.find(QString::fromLatin1(thumb))
            ->findChild<QQuickItem*>(QStringLiteral("menu-photo-unreadable"));
    };
    EXPECT_EQ(view.find(QStringLiteral("good"))->width(), 64);
    EXPECT_EQ(view.find(QStringLiteral("good"))->height(), 48);
    // Both children are looked up in both thumbnails, so the view has to hide the unused one:
    // leaving it out would give a null pointer here.
    EXPECT_TRUE(pictureOf("good")->isVisible());
    EXPECT_FALSE(iconOf("good")->isVisible());
    EXPECT_FALSE(pictureOf("bad")->isVisible());
    ASSERT_TRUE(iconOf("bad")->isVisible());
    EXPECT_EQ(iconOf("bad")->property("size").toReal(), 36);
    EXPECT_EQ(iconOf("bad")->property("name").toString(), QStringLiteral("description"));
}

} // namespace
} // namespace brenvik
