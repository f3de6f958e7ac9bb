// The deliveries page as QML over a scripted engine: its layout either side of 900 wide, its app bar either
// side of 600, what its controls open through the page host, and pictures in light, dark and Persian.

#include "brenvik_app/src/cloud/deliveries/tests/deliveries_page_test_support.h"
#include "brenvik_app/src/cloud/deliveries/tests/pages_double.h"
#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/testing/view_tasks.h"
#include "platform/testing/checkout_paths.h"

#include <QDir>
#include <QJSValue>
#include <QQuickItem>
#include <QTest>

namespace brenvik::deliveries_page_testing {
namespace {

using harlune::ui::testing::Look;
using harlune::ui::testing::ViewHarness;

// Loads the real QML page into a test window with the scripted api behind it and a double for the
// page host beside it. A test sets the board answer, calls show(), presses controls by object
// name, and reads either the items on screen or the double's record of what was opened. The QML
// page makes its own state, so the base fixture's page pointer stays empty here and state()
// fetches the one in use. Work started by a press may finish later, so its results are waited for.
class DeliveriesPageView : public DeliveriesPageTest {
protected:
    // The window goes before the base class restores the api factory and before the model the page
    // points to is destroyed.
    ~DeliveriesPageView() override { harness.reset(); }

    // Driver a's stops run against the ids, order 2 first and order 1 second, so a list sorted by
    // id would be noticed. Order 3 has no driver, which keeps the page on Unassigned when it
    // opens, and it carries two receipt photos. Order 9 is in the finished list.
    Json evening() {
        return boardOf(
            Json::array(
                {order(1, "a", 2,
                       Json{{"geo", Json{{"lat", 53.96}, {"lng", -1.08}}}, {"platform", "Deliveroo"}}),
                 order(2, "a", 1,
                       Json{{"geo", Json{{"lat", 53.95}, {"lng", -1.09}}}, {"address_notes", "Side door"}}),
                 order(3, {}, std::nullopt, Json{{"receipt_photos", 2}, {"platform", "Uber Eats"}}),
                 order(4, "b", 1, Json{{"geo", Json{{"lat", 53.97}, {"lng", -1.07}}}})}),
            Json::array({driver("a", "Ann Smith"), driver("b", "Bahram Karimi")}),
            Json{{"done", Json::array({order(9, "a", std::nullopt, Json{{"status", "Delivered"}})})},
                 {"base", Json{{"lat", 53.958}, {"lng", -1.081}, {"name", "Olive"}}}});
    }
    // The page in a window `width` by `height`, with the host double beside it.
    bool show(int width, int height, const QString& wording = QStringLiteral("en"), Look look = {},
              bool withEngine = true) {
        harness = std::make_unique<ViewHarness>(
            QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral(PAGE_QML_MODULE)});
        // The last two values are filled in by one call, so a percent sign inside the wording or
        // the double's QML is not taken for another placeholder.
        const QString body =
            QStringLiteral(
                "Item { width: %1; height: %2\n"
                " DeliveriesPage { objectName: \"page-under-test\"; anchors.fill: parent; wording: \"%3\";"
                " engineModel: engine; pages: pagesDouble }\n %4 }")
                .arg(width)
                .arg(height)
                .arg(wording, pagesDoubleQml());
        // A null object is passed for the page without an engine; the name must still exist,
        // because the QML refers to it.
        QObject* engine = withEngine ? &model : nullptr;
        // The window is 32 larger each way, while the item holding the page keeps the exact size
        // asked for. The width limits are therefore tested on the page's own width. A load failure
        // reports the QML errors and returns false, so callers assert on it.
        if (!harness->load(body, {width + 32, height + 32}, look,
                           {{QStringLiteral("engine"), QVariant::fromValue<QObject*>(engine)}})) {
            ADD_FAILURE() << harness->errors().toStdString();
            return false;
        }
        // Draws a frame before the caller measures or presses anything.
        harness->grab();
        return true;
    }
    // Gives null when the page item cannot be found, so a caller checks it before use.
    DeliveriesPageState* state() {
        QQuickItem* shownPage = harness->find(QStringLiteral("page-under-test"));
        return shownPage ? qvariant_cast<DeliveriesPageState*>(shownPage->property("state")) : nullptr;
    }
    QVariantList opened() {
        return harness->property(QStringLiteral("pages-double"), "opened")
            .value<QJSValue>()
            .toVariant()
            .toList();
    }
    bool press(const QString& name) { return harlune::ui::testing::press(*harness, name); }
    QQuickItem* shown(const QString& name) { return harlune::ui::testing::shown(*harness, name); }
    void picture(const QString& name) {
        // The folder is created first, since saving an image does not create it. A failed save
        // fails the test.
        QDir().mkpath(platform::testing::buildPath(QStringLiteral(PAGE_PNG_DIR)));
        EXPECT_TRUE(harness->grab().save(platform::testing::buildPath(QStringLiteral(PAGE_PNG_DIR)) + u'/' +
                                         name + QStringLiteral(".png")));
    }

    std::unique_ptr<ViewHarness> harness;
};

TEST_F(DeliveriesPageView, TheListStandsBesideTheMapFrom900WideAndUnderItBelow) {
    // The two widths sit directly on either side of the limit, so a limit that is off by one shows
    // up.
    for (const int width : {899, 900}) {
        ASSERT_TRUE(show(width, 700));
        QQuickItem* list = shown(QStringLiteral("unassigned-list"));
        ASSERT_NE(list, nullptr) << width;
        QQuickItem* map = harness->find(QStringLiteral("deliveries-map-host"));
        ASSERT_NE(map, nullptr);
        if (width == 900) {
            // At 900 the list must be narrower than 450, start at the top and end before the map
            // begins.
            EXPECT_LT(list->width(), width / 2.0);
            EXPECT_DOUBLE_EQ(list->y(), 0);
            EXPECT_GT(map->x(), list->width());
        } else {
            // At 899 the list must be wider than 859, which leaves room only for margins. With a
            // height of 700 the map's share is 238, so neither of its bounds comes into play.
            EXPECT_GT(list->width(), width - 40.0);
            // The map above: 0.34 of the height, within 180..320.
            EXPECT_GE(map->height(), 180);
            EXPECT_LE(map->height(), 320);
            EXPECT_GT(list->y(), map->height());
        }
    }
}

TEST_F(DeliveriesPageView, TheAppBarFoldsIntoAMenuUnder600Wide) {
    ASSERT_TRUE(show(599, 700));
    EXPECT_NE(shown(QStringLiteral("deliveries-more")), nullptr);
    EXPECT_EQ(shown(QStringLiteral("deliveries-refresh")), nullptr);
    ASSERT_TRUE(show(600, 700));
    EXPECT_EQ(shown(QStringLiteral("deliveries-more")), nullptr);
    // The count covers both pages shown so far, so only the difference after the press is checked.
    const int before = boards();
    ASSERT_TRUE(press(QStringLiteral("deliveries-refresh")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return boards() == before + 1; }, 5000));
    EXPECT_NE(shown(QStringLiteral("delivery-settings")), nullptr);
}

TEST_F(DeliveriesPageView, WithoutAnEngineThePageSaysSo) {
    ASSERT_TRUE(show(700, 600, QStringLiteral("en"), {}, false));
    QQuickItem* error = shown(QStringLiteral("deliveries-error"));
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->property("text").toString(), QStringLiteral("The business isn’t connected."));
    // The error takes the place of the loading sign: a page that cannot load must not look as if
    // it still were.
    EXPECT_EQ(shown(QStringLiteral("deliveries-loading")), nullptr);
    EXPECT_EQ(boards(), 0);
}

TEST_F(DeliveriesPageView, CardsOpenTheSheetsAndPagesThroughTheHost) {
    // Set before show(), because the page asks for its board as it loads.
    api->boardAnswer = evening();
    ASSERT_TRUE(show(1000, 760));
    // Order 3 is the one without a driver, so its card is on the tab the page opens with and needs
    // no tab change.
    ASSERT_TRUE(press(QStringLiteral("assign-3")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened().size() == 1; }, 5000));
    QVariantMap sheet = opened().at(0).toMap();
    EXPECT_EQ(sheet.value("kind").toString(), QStringLiteral("sheet"));
    EXPECT_TRUE(sheet.value("url").toString().endsWith(QStringLiteral("AssignDriverSheet.qml")));
    // The double marks an entry ready once its QML has been created. Asserted first, so that a
    // sheet that failed to load is told apart from one that is merely not visible.
    ASSERT_TRUE(sheet.value("ready").toBool());
    EXPECT_NE(shown(QStringLiteral("assign-driver-sheet")), nullptr);

    ASSERT_TRUE(press(QStringLiteral("receipt-badge-3")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened().size() == 2; }, 5000));
    // The double keeps earlier entries, so the sheet stays at 0 and the photos page is at 1.
    const QVariantMap photos = opened().at(1).toMap();
    EXPECT_TRUE(photos.value("url").toString().endsWith(QStringLiteral("ReceiptPhotosPage.qml")));
    const QVariantMap given = photos.value("properties").toMap();
    // Both values come from the pressed card: order 3 and its receipt photo count of 2.
    EXPECT_EQ(given.value("order").toInt(), 3);
    EXPECT_EQ(given.value("count").toInt(), 2);
    EXPECT_NE(given.value("api").value<QObject*>(), nullptr);
}

TEST_F(DeliveriesPageView, DriverTabsShowTheRunAndTheFinishedFoldOpensOlderDeliveries) {
    api->boardAnswer = evening();
    ASSERT_TRUE(show(1000, 760));
    ASSERT_TRUE(press(QStringLiteral("tab-a")));
    ASSERT_NE(shown(QStringLiteral("run-a")), nullptr);
    // The list makes the run's cards when it next lays out.
    QQuickItem* first = nullptr;
    QQuickItem* second = nullptr;
    // Both cards are looked up again on every try, and the wait ends only when one try finds the
    // two together, so their positions can be compared.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            first = shown(QStringLiteral("delivery-2"));
            second = shown(QStringLiteral("delivery-1"));
            return first && second;
        },
        5000));
    // Order 2 is stop 1 and order 1 is stop 2, so the run is shown by stop and not by id.
    EXPECT_LT(first->y(), second->y());
    EXPECT_NE(shown(QStringLiteral("best-order")), nullptr);
    // The fold has to be opened first, as the button for older deliveries is inside it.
    ASSERT_TRUE(press(QStringLiteral("finished-title")));
    ASSERT_TRUE(press(QStringLiteral("older-deliveries")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened().size() == 1; }, 5000));
    EXPECT_TRUE(
        opened().at(0).toMap().value("url").toString().endsWith(QStringLiteral("OlderDeliveriesPage.qml")));
}

TEST_F(DeliveriesPageView, SettingsAndTheReportOpenTheirSheets) {
    api->boardAnswer = evening();
    // Queued before the button is pressed, so the report has an answer waiting when it is asked
    // for.
    api->answer(QStringLiteral("deliveries.platformReport"),
                Json{{"platforms", Json::array({Json{{"platform", "Deliveroo"}, {"orders", 3}}})}});
    ASSERT_TRUE(show(1000, 760));
    ASSERT_TRUE(press(QStringLiteral("delivery-settings")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened().size() == 1; }, 5000));
    EXPECT_TRUE(
        opened().at(0).toMap().value("url").toString().endsWith(QStringLiteral("DeliverySettingsSheet.qml")));
    EXPECT_TRUE(opened().at(0).toMap().value("ready").toBool());
    ASSERT_TRUE(press(QStringLiteral("deliveries-by-platform")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened().size() == 2; }, 5000));
    const QVariantMap report = opened().at(1).toMap();
    EXPECT_TRUE(report.value("url").toString().endsWith(QStringLiteral("PlatformReportSheet.qml")));
    // The sheet is handed a report object by the page, and the count below shows that a single
    // call fetched it.
    EXPECT_NE(report.value("properties").toMap().value("report").value<QObject*>(), nullptr);
    EXPECT_EQ(api->count("deliveries.platformReport"), 1);
}

// The pictures are saved and not compared with earlier ones. The test fails only if the page does
// not load, the run does not appear or a file cannot be written.
TEST_F(DeliveriesPageView, Pictures) {
    struct Shot {
        const char* name;
        int width;
        int height;
        QString wording;
        Look look;
    };
    const std::vector<Shot> shots{
        {"deliveries_board_wide_light", 1100, 760, "en", {}},
        {"deliveries_board_wide_dark", 1100, 760, "en", {.dark = true}},
        {"deliveries_board_wide_fa_rtl", 1100, 760, "faDigits", {.dark = false, .rtl = true}},
        {"deliveries_board_narrow_light", 420, 860, "en", {}},
        {"deliveries_board_narrow_dark", 420, 860, "en", {.dark = true}},
        {"deliveries_board_narrow_fa_rtl", 420, 860, "faDigits", {.dark = false, .rtl = true}},
    };
    for (const Shot& shot : shots) {
        api->boardAnswer = evening();
        ASSERT_TRUE(show(shot.width, shot.height, shot.wording, shot.look));
        ASSERT_NE(state(), nullptr);
        // Order 3 would keep the page on Unassigned, so the tab is changed to show a driver's run
        // in the picture.
        state()->selectTab(QStringLiteral("a"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown(QStringLiteral("run-a")) != nullptr; }, 5000));
        // Draws one more frame after the run appears, because the list makes its cards during
        // layout and the saved picture should include them.
        harness->grab();
        picture(QString::fromLatin1(shot.name));
    }
}

} // namespace
} // namespace brenvik::deliveries_page_testing
