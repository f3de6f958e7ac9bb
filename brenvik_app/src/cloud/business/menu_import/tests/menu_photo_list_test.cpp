// The stored menu photo list: its status lines in both wordings and the view's rows and buttons.

#include "brenvik_app/src/cloud/business/menu_import/menu_photo_list.h"
#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/testing/window_driver.h"
#include "platform/core/user_error.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/run_task.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QTest>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using harlune::ui::testing::Look;
using harlune::ui::testing::ViewHarness;
using platform::testing::runTask;

// Encodes a solid 30 by 40 picture as PNG in memory and returns the bare base64 text, without a
// "data:" prefix. Stored records carry their content in this form, so the prefix checked in the
// row test must come from the list itself.
QString pngBase64(QColor colour) {
    QImage picture(30, 40, QImage::Format_RGB32);
    picture.fill(colour);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return QString::fromLatin1(buffer.data().toBase64());
}

// A stored time whose local date and time are known whatever the machine's time zone.
std::string storedAt(int year, int month, int day, int hour, int minute) {
    // The date is built in the machine's own zone and then written out as UTC. In a zone 3:30
    // ahead, 18:05 is stored as 14:35 UTC and turns back into 18:05 when shown, so the expected
    // lines hold on machines in other zones.
    const QDateTime local(QDate(year, month, day), QTime(hour, minute));
    return local.toUTC().toString(Qt::ISODate).toStdString();
}

// Runs one status line per record through the wording. The date part appears where created_at
// parses as a time. A missing value, the word "yesterday" and the number 5 leave the status words
// alone, with no separator in front of them.
TEST(MenuPhotoListWords, StatusLinesFollowTheRecordAndTheWording) {
    const std::string at = storedAt(2025, 3, 21, 18, 5);
    struct Case {
        const char* what;
        Json record;
        const char* wording;
        QString line;
    };
    // "fa" takes Persian words and the Solar Hijri date but keeps Western digits, while "faDigits"
    // also changes the digits. A status outside the four known ones, or none at all, falls back to
    // the word for "Saved".
    const Case cases[] = {
        {"unread", Json{{"read_status", "unread"}, {"created_at", at}}, "en",
         QStringLiteral("21 Mar 2025 18:05 · Not read yet")},
        {"reading", Json{{"read_status", "reading"}}, "en", QStringLiteral("Reading the menu…")},
        {"read", Json{{"read_status", "read"}, {"created_at", "yesterday"}}, "en", QStringLiteral("Read")},
        {"failed", Json{{"read_status", "failed"}, {"created_at", 5}}, "en",
         QStringLiteral("Couldn’t read — try again")},
        {"unknown status", Json{{"read_status", "lost"}}, "en", QStringLiteral("Saved")},
        {"missing status", Json::object(), "fa", QStringLiteral("ذخیره شده")},
        // 21 March 2025 is 1 Farvardin 1404 in the Solar Hijri calendar.
        {"persian date", Json{{"read_status", "read"}, {"created_at", at}}, "fa",
         QStringLiteral("1 فروردین 1404 18:05 ، خوانده شده")},
        {"persian digits", Json{{"read_status", "unread"}, {"created_at", at}}, "faDigits",
         QStringLiteral("۱ فروردین ۱۴۰۴ ۱۸:۰۵ ، هنوز خوانده نشده")},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.what);
        EXPECT_EQ(menuPhotoStatusLine(QString::fromUtf8(entry.wording), entry.record), entry.line);
    }
}

// An empty name, a number and a missing name are treated alike: they give the fallback in the
// asked wording instead of an empty label or an error.
TEST(MenuPhotoListWords, NameFallsBackWhenNotAText) {
    EXPECT_EQ(menuPhotoName(QStringLiteral("en"), Json{{"name", "page1.jpg"}}), QStringLiteral("page1.jpg"));
    EXPECT_EQ(menuPhotoName(QStringLiteral("en"), Json{{"name", ""}}), QStringLiteral("Menu photo"));
    EXPECT_EQ(menuPhotoName(QStringLiteral("en"), Json{{"name", 12}}), QStringLiteral("Menu photo"));
    EXPECT_EQ(menuPhotoName(QStringLiteral("fa"), Json::object()), QStringLiteral("عکس منو"));
}

// Loads the list view inside a snack messenger, so a failing action has somewhere to put its
// message. The tests drive the state object behind the view and then look at the items the view
// made from it.
class MenuPhotoListView : public ::testing::Test {
protected:
    // Returns null when the view did not load, so callers assert on the result before using it.
    // The load itself is checked with EXPECT because gtest's ASSERT macros cannot be used in a
    // function that returns a value.
    MenuPhotoListState* show(const QString& wording, Look look = {}) {
        const QString body =
            QStringLiteral("SnackMessenger { objectName: \"snacks\"; width: parent.width; height: 400\n"
                           "  MenuPhotoList { objectName: \"view\"; width: parent.width; wording: \"%1\" } }")
                .arg(wording);
        QQuickItem* root = harness.load(body, {520, 420}, look);
        EXPECT_TRUE(root) << harness.errors().toStdString();
        QQuickItem* view = harness.find(QStringLiteral("view"));
        return view ? view->property("list").value<MenuPhotoListState*>() : nullptr;
    }
    QString snackText() const { return harness.property(QStringLiteral("snacks"), "text").toString(); }
    // Two records chosen to differ: the first has a name, a real picture and a date, the second
    // has an empty name, content that gives no picture and no created_at. Row 0 is therefore aa11
    // and row 1 is bb22.
    std::vector<Json> records() const {
        return {Json{{"hash", "aa11"},
                     {"name", "Starters page"},
                     {"base64", pngBase64(Qt::darkGreen).toStdString()},
                     {"read_status", "read"},
                     {"created_at", storedAt(2025, 3, 21, 9, 30)}},
                Json{{"hash", "bb22"},
                     {"name", ""},
                     {"base64", "bm90IGEgcGljdHVyZQ=="},
                     {"read_status", "unread"}}};
    }
    void savePicture(const QString& name) {
        // Saving an image does not create missing folders, so the target folder is made first. It
        // does no harm when the folder already exists.
        QDir().mkpath(platform::testing::buildPath(QStringLiteral(PAGE_PNG_DIR)));
        EXPECT_TRUE(harness.grab().save(platform::testing::buildPath(QStringLiteral(PAGE_PNG_DIR)) + u'/' +
                                        name + QStringLiteral(".png")));
    }
    ViewHarness harness{QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral(PAGE_QML_MODULE)}};
};

TEST_F(MenuPhotoListView, EmptyListShowsNothing) {
    MenuPhotoListState* list = show(QStringLiteral("en"));
    ASSERT_TRUE(list);
    // The view is still found by its name when it is hidden, which is why the check is on
    // visibility and not on a null item.
    EXPECT_FALSE(harness.find(QStringLiteral("view"))->isVisible());
}

TEST_F(MenuPhotoListView, RowsShowPictureOrDocumentAndRunTheirActions) {
    MenuPhotoListState* list = show(QStringLiteral("en"));
    ASSERT_TRUE(list);
    std::vector<Json> asked;
    // The handler keeps a copy of the record it was given. It holds a reference to the local
    // vector, so it must not be run after this test's body ends.
    list->setOnRead([&asked](Json record) -> QCoro::Task<void> {
        asked.push_back(record);
        co_return;
    });
    list->setOnDelete([](Json) -> QCoro::Task<void> {
        throw platform::UserError(QStringLiteral("That photo could not be deleted."));
        // Never reached, but the co_return is what makes this lambda a coroutine. The exception
        // then travels inside the task and surfaces where the task is awaited, as with a real
        // failing request.
        co_return;
    });
    list->setPhotos(records());
    // Lets pending events run so the rows for the new photos exist before they are looked up by
    // hash.
    QCoreApplication::processEvents();
    EXPECT_TRUE(harness.find(QStringLiteral("view"))->isVisible());
    QQuickItem* first = harness.find(QStringLiteral("saved-menu-photo-aa11"));
    QQuickItem* second = harness.find(QStringLiteral("saved-menu-photo-bb22"));
    ASSERT_TRUE(first && second);
    const QVariantList rows = list->rows();
    EXPECT_EQ(rows[1].toMap()[QStringLiteral("name")], QStringLiteral("Menu photo"));
    EXPECT_TRUE(
        rows[0].toMap()[QStringLiteral("picture")].toString().startsWith(QStringLiteral("data:image/png")));
    EXPECT_TRUE(rows[1].toMap()[QStringLiteral("picture")].toString().isEmpty());

    // The action takes a row number and hands the handler the stored record at that row, so row 1
    // must arrive as hash bb22.
    EXPECT_TRUE(runTask(list->runRead(1)));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0]["hash"], "bb22");
    // A failing delete keeps the row and tells why.
    EXPECT_FALSE(runTask(list->runDelete(0)));
    EXPECT_EQ(snackText(), QStringLiteral("That photo could not be deleted."));
    EXPECT_EQ(list->rows().size(), 2);

    // While the list is busy an action reports false and its handler is not called: the count of
    // asked records stays at 1 from the earlier read.
    list->setBusy(true);
    QCoreApplication::processEvents();
    EXPECT_FALSE(runTask(list->runRead(0)));
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_TRUE(harness.find(QStringLiteral("menu-photos-reading"))->isVisible());
    for (QQuickItem* item : harness.root()->findChildren<QQuickItem*>(QStringLiteral("menu-photo-read")))
        EXPECT_FALSE(item->isEnabled());
}

TEST_F(MenuPhotoListView, PicturesInThreeLooks) {
    struct Shot {
        const char* name;
        Look look;
        const char* wording;
    };
    // The same harness loads each look in turn, and the shot's name becomes the file name, as in
    // menu_photo_list_dark.png. The names must differ or a later picture would overwrite an
    // earlier one.
    for (const Shot& shot :
         {Shot{"menu_photo_list_light", Look{}, "en"}, Shot{"menu_photo_list_dark", Look{true, false}, "en"},
          Shot{"menu_photo_list_persian_rtl", Look{false, true}, "faDigits"}}) {
        SCOPED_TRACE(shot.name);
        MenuPhotoListState* list = show(QString::fromUtf8(shot.wording), shot.look);
        ASSERT_TRUE(list);
        list->setPhotos(records());
        // Gives the event loop time to build and lay out the rows before the window is grabbed.
        QTest::qWait(50);
        savePicture(QString::fromUtf8(shot.name));
    }
}

} // namespace
} // namespace brenvik
