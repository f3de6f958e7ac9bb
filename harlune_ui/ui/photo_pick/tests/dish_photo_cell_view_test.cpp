/*
 * Loads the DishPhotoCell view over a real cell model and checks what a user sees and can do. The
 * table-driven test compares the visible parts, their texts and a pixel for each state, in a light
 * and a dark look; the others click, press a key or rename the dish. Each test runs with a message
 * handler installed by SetUp, and TearDown fails the test when a warning named this module. Items
 * are looked up by name, and the square's name contains that of its dish.
 */
#include "harlune_ui/ui/photo_pick/dish_photo_cell_model.h"

#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/testing/window_driver.h"
#include "harlune_ui/ui/photo_pick/tests/dish_photo_fixture.h"

#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>

namespace harlune::ui {
namespace {

using testing::base64Of;
using testing::encoded;
using testing::FakeDishRow;
using testing::filled;
using testing::Look;
using testing::settled;
using testing::ViewHarness;

// Every warning a file of this module gives while a test runs: a view that loads but warns is broken.
QStringList* qmlWarnings = nullptr;
// Messages are passed on to this handler, so they still appear in the test log, and TearDown puts
// it back.
QtMessageHandler previousHandler = nullptr;

// Qt takes a plain function here, which cannot carry the fixture, so the list is reached through a
// global that is null between tests.
void collectWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (qmlWarnings && type != QtDebugMsg && type != QtInfoMsg &&
        message.contains(QStringLiteral("Harlune/Ui/PhotoPick")))
        qmlWarnings->append(message);
    if (previousHandler)
        previousHandler(type, context, message);
}

// Equal but for the rounding of scaling and blending.
bool closeTo(const QColor& a, const QColor& b) {
    // Each channel may differ by up to 3: for a red of 250, 247 still passes and 246 does not.
    return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 &&
           std::abs(a.blue() - b.blue()) <= 3;
}

class DishPhotoCellView : public ::testing::Test {
protected:
    void SetUp() override {
        qmlWarnings = &warnings;
        previousHandler = qInstallMessageHandler(collectWarnings);
    }
    void TearDown() override {
        // The old handler returns before the list is let go and checked, so nothing is added to it
        // from then on.
        qInstallMessageHandler(previousHandler);
        qmlWarnings = nullptr;
        EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
    }
    QQuickItem* load(DishPhotoCellModel* cell, Look look = {}) {
        // The size given here is larger than the cell, so the width of 64 checked later is the
        // cell's own choice. The name theCell in the QML text must match the key in the map.
        QQuickItem* root = view.load(QStringLiteral("DishPhotoCell { objectName: \"cell\"; cell: theCell }"),
                                     {140, 120}, look, {{"theCell", QVariant::fromValue<QObject*>(cell)}});
        EXPECT_TRUE(root) << view.errors().toStdString();
        return root;
    }
    // Shown on screen: the item and everything above it visible.
    bool shown(const QString& name) const { return testing::findShownItem(view.root(), name) != nullptr; }
    // Takes a point in the item's own coordinates. The scene position is used directly as a pixel
    // position, which holds only while the grabbed image has one pixel per scene unit.
    QColor pixelAt(QQuickItem* item, QPointF at) {
        return view.grab().pixelColor(item->mapToScene(at).toPoint());
    }

    QStringList warnings;
    // Built before SetUp and destroyed after TearDown, so only messages from the time between the
    // two are collected.
    ViewHarness view{{QStringLiteral("Harlune.Ui"), QStringLiteral("Harlune.Ui.PhotoPick")}};
};

struct ViewCase {
    const char* name;
    std::string photo;
    bool cloud;
    // Changes the wording only together with cloud, since the desktop has a single language; the
    // look receives it in either case.
    bool persian;
    const char* icon;
    const char* caption;
    bool remove;
    bool picture;
};

// The last two rows share one photo value and differ only in the client, which pins down that
// marksUnreadable alone decides the icon.
const std::vector<ViewCase>& viewCases() {
    static const std::vector<ViewCase> cases{
        {"desktopEmpty", "", false, false, "add_a_photo", "Add photo", false, false},
        {"cloudEmpty", "", true, false, "add_a_photo", "Add a photo", false, false},
        {"persianEmpty", "", true, true, "add_a_photo", "افزودن عکس", false, false},
        {"desktopAddress", "https://cdn.example.com/a.jpg", false, false, "image_outline", "Photo", true,
         false},
        {"persianAddress", "https://cdn.example.com/a.jpg", true, true, "image_outline", "عکس", true, false},
        {"desktopPicture", base64Of(encoded(filled({90, 60}, QColor(250, 200, 0)), "PNG")), false, false, "",
         "", true, true},
        {"desktopNotBase64", "#not base64#", false, false, "image_outline", "Photo", true, false},
        {"cloudNotBase64", "#not base64#", true, false, "image_outline", "Photo", true, false},
        {"desktopNotImage", base64Of("plain words"), false, false, "image_outline", "Photo", true, false},
        {"cloudNotImage", base64Of("plain words"), true, false, "image_not_supported_outline", "", true,
         false},
    };
    return cases;
}

class DishPhotoStates : public DishPhotoCellView, public ::testing::WithParamInterface<ViewCase> {};

TEST_P(DishPhotoStates, showWhatTheCellHolds) {
    const ViewCase& c = GetParam();
    const DishPhotoWording wording =
        c.cloud ? DishPhotoWording::cloud(c.persian) : DishPhotoWording::desktop();
    FakeDishRow row(c.photo, wording);
    ASSERT_TRUE(settled(*row.cell));
    // The same settled cell is loaded once per look, so the items must be looked up again after
    // each load.
    for (const Look look : {Look{false, c.persian}, Look{true, c.persian}}) {
        ASSERT_TRUE(load(row.cell.get(), look));
        QQuickItem* square = view.find(QStringLiteral("dish-photo-Margherita"));
        ASSERT_TRUE(square);
        EXPECT_EQ(square->size(), QSizeF(64, 64));
        EXPECT_EQ(view.find(QStringLiteral("cell"))->width(), 64);
        EXPECT_EQ(shown(QStringLiteral("dish-photo-picture")), c.picture);
        EXPECT_EQ(shown(QStringLiteral("dish-photo-placeholder")), std::string(c.icon) != "");
        // The icon's name is checked even when the placeholder is hidden: under a picture the cell
        // must give no icon at all.
        EXPECT_EQ(view.property(QStringLiteral("dish-photo-icon"), "name").toString(),
                  QString::fromUtf8(c.icon));
        EXPECT_EQ(shown(QStringLiteral("dish-photo-caption")), std::string(c.caption) != "");
        EXPECT_EQ(view.property(QStringLiteral("dish-photo-caption"), "text").toString(),
                  QString::fromUtf8(c.caption));
        EXPECT_EQ(shown(QStringLiteral("dish-photo-remove")), c.remove);
        if (c.remove) {
            QQuickItem* remove = view.find(QStringLiteral("dish-photo-remove"));
            EXPECT_GE(remove->height(), 22);
            EXPECT_EQ(view.property(QStringLiteral("dish-photo-remove-label"), "text").toString(),
                      wording.remove);
        }
        if (c.picture) {
            // The middle of the 64 by 64 square, well away from the rounded corners, where the
            // background shows through.
            EXPECT_TRUE(closeTo(pixelAt(square, {32, 32}), QColor(250, 200, 0)));
        }
        // The suffix keeps the dark picture from overwriting the light one.
        view.savePng(QStringLiteral("dish_photo_%1%2")
                         .arg(QString::fromUtf8(c.name), look.dark ? QStringLiteral("_dark") : QString()));
    }
}

INSTANTIATE_TEST_SUITE_P(DishPhotoCellView, DishPhotoStates, ::testing::ValuesIn(viewCases()),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(DishPhotoCellView, tappingPicksAndThePictureShowsAtOnce) {
    FakeDishRow row("");
    row.gate->answer({PickedPhoto{encoded(filled({3000, 2000}, QColor(0, 160, 90)), "PNG"), "big.png"}});
    ASSERT_TRUE(load(row.cell.get()));
    view.click(QStringLiteral("dish-photo-Margherita"));
    // Checked straight after the click, since the chooser is asked before the pick first suspends;
    // preparing and decoding the photo take longer and are waited for below.
    EXPECT_EQ(row.gate->asked, 1);
    ASSERT_TRUE(testing::waitUntil([&] { return row.cell->pictureShown(); }, std::chrono::seconds(30)));
    EXPECT_EQ(row.changes, 1);
    EXPECT_TRUE(shown(QStringLiteral("dish-photo-picture")));
    EXPECT_TRUE(shown(QStringLiteral("dish-photo-remove")));
    EXPECT_FALSE(shown(QStringLiteral("dish-photo-placeholder")));
    EXPECT_TRUE(
        closeTo(pixelAt(view.find(QStringLiteral("dish-photo-Margherita")), {32, 32}), QColor(0, 160, 90)));
}

TEST_F(DishPhotoCellView, theKeyboardPicksToo) {
    FakeDishRow row("");
    // An empty answer cancels the pick, so the key press is proved by the gate's counter while the
    // dish stays as it was.
    row.gate->answer({});
    ASSERT_TRUE(load(row.cell.get()));
    QQuickItem* square = view.find(QStringLiteral("dish-photo-Margherita"));
    ASSERT_TRUE(square);
    // Keys reach the focused item only in the active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.window()));
    square->forceActiveFocus(Qt::TabFocusReason);
    ASSERT_TRUE(square->hasActiveFocus());
    testing::pressKey(view.window(), Qt::Key_Space);
    EXPECT_EQ(row.gate->asked, 1);
    EXPECT_EQ(row.changes, 0);
}

TEST_F(DishPhotoCellView, removeEmptiesThePhotoAndSavesOnce) {
    // A stock photo is a reference that is not fetched, so there is no decode to wait for before
    // the click.
    FakeDishRow row("unsplash:abc", DishPhotoWording::cloud(true));
    ASSERT_TRUE(load(row.cell.get(), {false, true}));
    EXPECT_EQ(view.property(QStringLiteral("dish-photo-remove-label"), "text").toString(), "حذف");
    view.click(QStringLiteral("dish-photo-remove"));
    EXPECT_EQ(row.dish.photo, "");
    EXPECT_EQ(row.changes, 1);
    EXPECT_FALSE(shown(QStringLiteral("dish-photo-remove")));
    EXPECT_EQ(view.property(QStringLiteral("dish-photo-caption"), "text").toString(), "افزودن عکس");
}

TEST_F(DishPhotoCellView, theKeyFollowsTheDishName) {
    FakeDishRow row("", DishPhotoWording::desktop(), "Olives");
    ASSERT_TRUE(load(row.cell.get()));
    EXPECT_TRUE(view.find(QStringLiteral("dish-photo-Olives")));
    MenuDish renamed = row.dish;
    renamed.name = "Green olives";
    row.cell->setDish(renamed);
    // The square's name is bound to the cell's key, so after the rename the new name must be found
    // and the old one must be gone.
    EXPECT_TRUE(view.find(QStringLiteral("dish-photo-Green olives")));
    EXPECT_FALSE(view.find(QStringLiteral("dish-photo-Olives")));
}

} // namespace
} // namespace harlune::ui
