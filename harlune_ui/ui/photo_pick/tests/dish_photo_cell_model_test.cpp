/*
 * Exercises the photo cell's model without a view. A FakeDishRow plays the row: its gate answers
 * the pick, and its changes counter shows how many edits reached the dish. Pictures decode
 * asynchronously, so the tests wait with settled or a signal spy before they judge a picture, and
 * drive a pick to its end with runTask. Two tables cover what each photo value shows and what
 * happens when the row goes away during a pick; the other tests follow single commands.
 */
#include "harlune_ui/ui/photo_pick/dish_photo_cell_model.h"

#include "harlune_ui/theme/icon_provider.h"
#include "harlune_ui/ui/photo_pick/tests/dish_photo_fixture.h"
#include "platform/testing/run_task.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <memory>

namespace harlune::ui {
namespace {

using platform::testing::runTask;
using testing::base64Of;
using testing::encoded;
using testing::FakeDishRow;
using testing::filled;
using testing::settled;
using State = DishPhotoCellModel::State;

// Encoded on first use and then shared, so each case that needs a readable picture gets the same
// red one.
const std::string& pngPhoto() {
    static const std::string photo = base64Of(encoded(filled({40, 30}, Qt::red), "PNG"));
    return photo;
}

// A picker whose chosen file cannot be read.
class MissingFilePicker : public FilePicker {
public:
    // The choice itself succeeds and only opening the path fails. The last part of the path is the
    // name that the failure sentence must quote.
    QCoro::Task<QStringList> choose(QString, QStringList, bool) override {
        co_return QStringList{QStringLiteral("/nonexistent/folder/dish.png")};
    }
};

// What one wording is expected to show. The texts are UTF-8, so they are compared through
// fromUtf8, which keeps the Persian captions intact.
struct Shown {
    const char* icon;
    const char* caption;
};

// What the square shows for one photo value, in each wording.
struct PhotoCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    std::string photo;
    State state;
    Shown desktop;
    Shown cloudEnglish;
    Shown cloudPersian;
    bool removeShown;
    bool pictureShown;
};

// The list is static because the test suite is built from it by reference and the cases hold
// strings made at run time.
const std::vector<PhotoCase>& photoCases() {
    static const Shown photoPlaceholder{"image_outline", "Photo"};
    static const Shown persianPlaceholder{"image_outline", "عکس"};
    static const Shown none{"", ""};
    // Two rows are easy to misread. The data address counts as not base64 although a valid picture
    // follows its comma, because its prefix holds characters outside the base64 alphabet, such as
    // the colon. The base64 of plain text is the one value whose icon depends on the wording: the
    // cloud wordings set marksUnreadable and get the not-supported icon, while the desktop keeps
    // the ordinary placeholder.
    static const std::vector<PhotoCase> cases{
        {"empty",
         "",
         State::Empty,
         {"add_a_photo", "Add photo"},
         {"add_a_photo", "Add a photo"},
         {"add_a_photo", "افزودن عکس"},
         false,
         false},
        {"httpsAddress", "https://cdn.example.com/margherita.jpg", State::Reference, photoPlaceholder,
         photoPlaceholder, persianPlaceholder, true, false},
        {"storedFile", "/files/x.jpg", State::Reference, photoPlaceholder, photoPlaceholder,
         persianPlaceholder, true, false},
        {"stockPhoto", "unsplash:abc", State::Reference, photoPlaceholder, photoPlaceholder,
         persianPlaceholder, true, false},
        {"inlinePng", pngPhoto(), State::Picture, none, none, none, true, true},
        {"notBase64", "this is not base64!", State::NotBase64, photoPlaceholder, photoPlaceholder,
         persianPlaceholder, true, false},
        {"dataAddress", "data:image/png;base64," + pngPhoto(), State::NotBase64, photoPlaceholder,
         photoPlaceholder, persianPlaceholder, true, false},
        {"base64OfText",
         base64Of("a recipe, not a picture"),
         State::Unreadable,
         photoPlaceholder,
         {"image_not_supported_outline", ""},
         {"image_not_supported_outline", ""},
         true,
         false},
    };
    return cases;
}

class PhotoValues : public ::testing::TestWithParam<PhotoCase> {};

// Runs one photo value through all three wordings, with a new row for each, so that nothing
// carries over from the wording before.
TEST_P(PhotoValues, showInEachWording) {
    const PhotoCase& c = GetParam();
    const std::vector<std::pair<DishPhotoWording, Shown>> wordings{
        {DishPhotoWording::desktop(), c.desktop},
        {DishPhotoWording::cloud(false), c.cloudEnglish},
        {DishPhotoWording::cloud(true), c.cloudPersian}};
    for (const auto& [wording, shown] : wordings) {
        SCOPED_TRACE(wording.addPhoto.toStdString());
        FakeDishRow row(c.photo, wording);
        // Inline data is in the Picture state while it decodes, so Unreadable can be told from
        // Picture only after the cell has settled.
        ASSERT_TRUE(settled(*row.cell));
        EXPECT_EQ(row.cell->state(), c.state);
        EXPECT_EQ(row.cell->iconName(), QString::fromUtf8(shown.icon));
        EXPECT_EQ(row.cell->caption(), QString::fromUtf8(shown.caption));
        // The kit ships the icon (an unknown name would draw the link icon).
        if (!row.cell->iconName().isEmpty()) {
            EXPECT_TRUE(IconProvider::has(row.cell->iconName()));
        }
        EXPECT_EQ(row.cell->removeShown(), c.removeShown);
        EXPECT_EQ(row.cell->pictureShown(), c.pictureShown);
        EXPECT_EQ(row.cell->removeText(), wording.remove);
        // Showing a photo is not an edit. If it counted as one, the page would save a draft just
        // because a dish was displayed.
        EXPECT_EQ(row.changes, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(DishPhotoCell, PhotoValues, ::testing::ValuesIn(photoCases()),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// Spells the texts out, because showInEachWording compares the remove text with the wording itself
// and would not notice a changed word.
TEST(DishPhotoCell, wordingsAreTheSidesOwn) {
    const DishPhotoWording desktop = DishPhotoWording::desktop();
    const DishPhotoWording english = DishPhotoWording::cloud(false);
    const DishPhotoWording persian = DishPhotoWording::cloud(true);
    EXPECT_EQ((QStringList{desktop.photo, desktop.addPhoto, desktop.remove}),
              (QStringList{"Photo", "Add photo", "Remove"}));
    EXPECT_EQ((QStringList{english.photo, english.addPhoto, english.remove}),
              (QStringList{"Photo", "Add a photo", "Remove"}));
    EXPECT_EQ((QStringList{persian.photo, persian.addPhoto, persian.remove}),
              (QStringList{"عکس", "افزودن عکس", "حذف"}));
}

TEST(DishPhotoCell, keyIsTheDishName) {
    FakeDishRow row("", DishPhotoWording::desktop(), "Garlic bread");
    EXPECT_EQ(row.cell->key(), "dish-photo-Garlic bread");
    MenuDish renamed = row.dish;
    renamed.name = "Garlic bread with cheese";
    QSignalSpy changed(row.cell.get(), &DishPhotoCellModel::changed);
    row.cell->setDish(renamed);
    EXPECT_EQ(row.cell->key(), "dish-photo-Garlic bread with cheese");
    // Exactly one signal: a new name must be announced even though the photo is the same, and with
    // no photo there is no decode to announce a second change.
    EXPECT_EQ(changed.size(), 1);
}

TEST(DishPhotoCell, removeEmptiesThePhotoAndSavesOnce) {
    // An address has nothing decoded behind it, while the inline picture also has a decoded image
    // that must no longer show after the removal.
    for (const std::string& photo : {std::string("https://cdn.example.com/a.jpg"), pngPhoto()}) {
        FakeDishRow row(photo);
        ASSERT_TRUE(settled(*row.cell));
        row.cell->remove();
        EXPECT_EQ(row.dish.photo, "");
        EXPECT_EQ(row.changes, 1);
        EXPECT_EQ(row.cell->state(), State::Empty);
        EXPECT_FALSE(row.cell->removeShown());
        EXPECT_FALSE(row.cell->pictureShown());
        EXPECT_EQ(row.cell->caption(), "Add photo");
        // The other fields of the dish stay.
        EXPECT_EQ(row.dish.name, "Margherita");
        EXPECT_EQ(row.dish.price, 900);
    }
}

// The remove command can still be called while its button is hidden, and must not report a change
// then.
TEST(DishPhotoCell, removeWithoutAPhotoSavesNothing) {
    FakeDishRow row("");
    row.cell->remove();
    EXPECT_EQ(row.changes, 0);
}

TEST(DishPhotoCell, aLargePickIsStoredWithinTheWidthAndShowsAtOnce) {
    FakeDishRow row("");
    // Answered in advance, so the pick finds its photo waiting and runTask does not hang on the
    // gate.
    row.gate->answer({PickedPhoto{encoded(filled({3000, 2000}, QColor(20, 120, 200)), "PNG"), "big.png"}});
    runTask(row.cell->pickPhoto(), std::chrono::seconds(30));
    EXPECT_EQ(row.changes, 1);
    const QImage stored = QImage::fromData(QByteArray::fromBase64(QByteArray::fromStdString(row.dish.photo)));
    ASSERT_FALSE(stored.isNull());
    EXPECT_LE(stored.width(), 1280);
    // The width shrinks to 1280 and the height follows the ratio: 1280 * 2000 / 3000 = 853.3,
    // stored as 853.
    EXPECT_EQ(stored.size(), QSize(1280, 853));
    // The cell's copy and the row's dish must agree after the edit, or the square would show
    // something other than what gets saved.
    EXPECT_EQ(row.cell->dish().photo, row.dish.photo);
    ASSERT_TRUE(settled(*row.cell));
    EXPECT_TRUE(row.cell->pictureShown());
    // Under a picture the square has no caption but is still named.
    EXPECT_EQ(row.cell->caption(), "");
    EXPECT_EQ(row.cell->accessibleName(), "Photo");
    EXPECT_EQ(row.cell->picture().size(), QSize(128, 128));
    EXPECT_EQ(row.cell->picture().pixelColor(64, 64), QColor(20, 120, 200));
}

// The width of 1280 is exactly uploadWidth, so the limit itself still counts as fitting. Encoding
// the photo again would change its bytes and cost quality.
TEST(DishPhotoCell, aJpegWithinTheLimitsIsStoredByteForByte) {
    const QByteArray jpeg = encoded(filled({1280, 720}, QColor(200, 80, 40)), "JPEG", 90);
    // These two bytes open every JPEG. Checking them first shows that a failure below comes from
    // the cell and not from the test's own photo.
    ASSERT_TRUE(jpeg.startsWith("\xFF\xD8"));
    FakeDishRow row("https://cdn.example.com/old.jpg");
    row.gate->answer({PickedPhoto{jpeg, "dish.jpg"}});
    runTask(row.cell->pickPhoto());
    EXPECT_EQ(row.dish.photo, base64Of(jpeg));
    EXPECT_EQ(row.changes, 1);
}

// An empty list means the user cancelled. The counter of the gate shows that the chooser really
// was asked, and the spy that cancelling is not reported as a failure.
TEST(DishPhotoCell, aCancelledPickChangesNothing) {
    FakeDishRow row("unsplash:abc");
    QSignalSpy failed(row.cell.get(), &DishPhotoCellModel::pickFailed);
    row.gate->answer({});
    runTask(row.cell->pickPhoto());
    EXPECT_EQ(row.gate->asked, 1);
    EXPECT_EQ(row.dish.photo, "unsplash:abc");
    EXPECT_EQ(row.changes, 0);
    EXPECT_TRUE(failed.isEmpty());
}

// The row goes away (the cell disposed by its row, or destroyed with it) while the user is still choosing,
// or while the photo is being prepared: the pick ends and touches nothing.
struct GoneCase {
    const char* name;
    // When true, the gate is answered only after the row is gone. When false, it is answered
    // first, so the pick is already past the chooser and preparing the photo.
    bool whileChoosing;
    // True destroys the cell; false only disposes it, so that it can still be inspected and called
    // afterwards.
    bool destroy;
};

class RowGone : public ::testing::TestWithParam<GoneCase> {};

TEST_P(RowGone, aPickEndingLaterTouchesNothing) {
    const GoneCase& c = GetParam();
    FakeDishRow row("/files/old.jpg");
    const QList<PickedPhoto> photo{PickedPhoto{encoded(filled({2000, 1000}, Qt::green), "PNG"), "new.png"}};
    if (!c.whileChoosing)
        row.gate->answer(photo);
    // A QCoro task starts running at once and returns at its first suspension, so the chooser has
    // been asked by the next line. The task is held here, outside the cell, and can still be
    // awaited when the cell has been destroyed.
    QCoro::Task<void> picking = row.cell->pickPhoto();
    EXPECT_EQ(row.gate->asked, 1);
    if (c.destroy)
        row.cell.reset();
    else
        row.cell->dispose();
    if (c.whileChoosing)
        row.gate->answer(photo);
    // The pick must also come to an end: a coroutine left hanging would run into the time limit.
    runTask(std::move(picking), std::chrono::seconds(30));
    EXPECT_EQ(row.dish.photo, "/files/old.jpg");
    EXPECT_EQ(row.changes, 0);
    if (!c.destroy) {
        EXPECT_EQ(row.cell->dish().photo, "/files/old.jpg");
        // Disposed, the cell no longer asks or removes.
        row.cell->pick();
        row.cell->remove();
        EXPECT_EQ(row.gate->asked, 1);
        EXPECT_EQ(row.changes, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(DishPhotoCell, RowGone,
                         ::testing::Values(GoneCase{"disposedWhileChoosing", true, false},
                                           GoneCase{"destroyedWhileChoosing", true, true},
                                           GoneCase{"disposedWhilePreparing", false, false},
                                           GoneCase{"destroyedWhilePreparing", false, true}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(DishPhotoCell, aFailedPickIsReportedAndChangesNothing) {
    // The desktop chooser fails when the chosen file cannot be read.
    MissingFilePicker picker;
    MenuDish dish = FakeDishRow::dishOf("Margherita", "unsplash:abc");
    int changes = 0;
    // Built by hand to use the real desktop chooser instead of a gate. The edit callback holds
    // dish and changes by reference, so both are declared before the cell and outlive it.
    DishPhotoCellModel cell(dish, DishPhotoWording::desktop(), desktopPhotoChooser(picker),
                            [&](const std::function<void(MenuDish&)>& change) {
                                change(dish);
                                ++changes;
                            });
    QSignalSpy failed(&cell, &DishPhotoCellModel::pickFailed);
    cell.pick();
    // This picker answers without delay, so the signal may already have come during pick; waiting
    // for another one would then time out.
    if (failed.isEmpty()) {
        ASSERT_TRUE(failed.wait(5000));
    }
    EXPECT_EQ(failed.first().first().toString(), "Couldn't read the photo dish.png.");
    EXPECT_EQ(dish.photo, "unsplash:abc");
    EXPECT_EQ(changes, 0);
}

TEST(DishPhotoCell, theOldPictureStaysWhileTheNextDecodes) {
    FakeDishRow row(pngPhoto());
    ASSERT_TRUE(settled(*row.cell));
    ASSERT_EQ(row.cell->picture().pixelColor(64, 64), QColor(Qt::red));
    // The changed copy goes straight to the cell, so this test covers setDish alone and involves
    // no edit.
    MenuDish next = row.dish;
    next.photo = base64Of(encoded(filled({30, 40}, Qt::blue), "PNG"));
    QSignalSpy changed(row.cell.get(), &DishPhotoCellModel::changed);
    row.cell->setDish(next);
    EXPECT_TRUE(row.cell->pictureShown());
    // A fast pool may finish the small decode before setDish returns; either way no empty picture shows
    // in between, and until the new one is there the old one does.
    const QColor shownAtOnce = row.cell->picture().pixelColor(64, 64);
    EXPECT_TRUE(shownAtOnce == QColor(Qt::red) || shownAtOnce == QColor(Qt::blue))
        << shownAtOnce.name().toStdString();
    if (shownAtOnce == QColor(Qt::red)) {
        // The wait ends only on a signal sent after it begins, so one sent earlier by setDish
        // itself does not end it too soon.
        ASSERT_TRUE(changed.wait(10000));
    }
    EXPECT_EQ(row.cell->picture().pixelColor(64, 64), QColor(Qt::blue));
    // An unreadable photo after a picture shows no stale picture.
    next.photo = base64Of("still not an image");
    // As above: a decode the pool finished before it was awaited settles within setDish itself.
    QSignalSpy decoded(row.cell.get(), &DishPhotoCellModel::changed);
    row.cell->setDish(next);
    if (row.cell->state() != State::Unreadable) {
        ASSERT_TRUE(decoded.wait(10000));
    }
    EXPECT_EQ(row.cell->state(), State::Unreadable);
    EXPECT_FALSE(row.cell->pictureShown());
}

TEST(DishPhotoCell, coverSquareCropsTheMiddleOfAWidePicture) {
    // Left and right thirds red, the middle third blue: the square shows only the blue middle.
    QImage wide(300, 100, QImage::Format_RGB32);
    wide.fill(Qt::red);
    for (int y = 0; y < 100; ++y)
        for (int x = 100; x < 200; ++x)
            wide.setPixelColor(x, y, Qt::blue);
    // To cover a side of 64, the 300 by 100 picture scales to 192 by 64. The centred cut then
    // spans x from 64 to 128, which is just the blue third.
    const QImage square = DishPhotoCellModel::coverSquare(encoded(wide, "PNG"), 64);
    ASSERT_EQ(square.size(), QSize(64, 64));
    // Both samples lie a few pixels inside the edges, where smoothing could mix in some of the
    // neighbouring red.
    EXPECT_EQ(square.pixelColor(4, 32), QColor(Qt::blue));
    EXPECT_EQ(square.pixelColor(59, 32), QColor(Qt::blue));
    // Starts like a PNG but holds no image, so a reader that trusts the first bytes would be
    // caught out here.
    EXPECT_TRUE(DishPhotoCellModel::coverSquare(QByteArray("\x89PNG broken"), 64).isNull());
}

} // namespace
} // namespace harlune::ui
