// The older deliveries page: paging with the cursor of the answer before, one load at a time, a failed
// load kept with its rows and retried with the same cursor, the three lines of a row in English and
// Persian, the page as a person sees it, and the engine's own history through the hosted engine.

#include "brenvik_app/src/cloud/deliveries/older_deliveries_state.h"

#include "brenvik_app/src/cloud/deliveries/deliveries_api_handle.h"
#include "brenvik_app/src/cloud/deliveries/delivery_rules.h"
#include "brenvik_app/src/cloud/deliveries/older_deliveries_words.h"
#include "brenvik_app/src/cloud/deliveries/tests/deliveries_fixture.h"
#include "brenvik_app/src/cloud/deliveries/tests/delivery_settings_views.h"
#include "brenvik_app/src/cloud/deliveries/tests/scripted_deliveries_api.h"

#include "platform/json/json_fields.h"

#include <QAbstractItemModelTester>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace brenvik::deliveries_testing {
namespace {

namespace older_words = older_deliveries_words;

// Keys in `more` replace the defaults, and a null stays in the object as a null: {"driver":
// nullptr} gives a delivery whose driver field is present but null, with the other values kept.
Json finished(int id, Json more = Json::object()) {
    Json json{{"id", id},
              {"name", "Ann"},
              {"address", "1 High St"},
              {"postcode", "YO1 7HH"},
              {"status", "Delivered"},
              {"delivered_at", "2026-03-09T21:05:00Z"},
              {"driver", Json{{"id", "d1"}, {"name", "Sam"}}}};
    json.update(more);
    return json;
}

// `next` is left as JSON rather than text: the tests pass a text, a number and a null as cursor.
// An empty `orders` becomes an empty array, not a missing field.
Json page(std::vector<Json> orders, Json next, bool more) {
    return Json{{"orders", Json(std::move(orders))}, {"next", std::move(next)}, {"more", more}};
}

// Drives the state without a view. Answers are queued on the scripted api before open(), because
// setting the handle starts the first load. The member order matters: the handle is built from the
// api, and the model tester is destroyed first, while the rows it watches still exist.
class OlderDeliveries : public ::testing::Test {
protected:
    OlderDeliveries() { tester = std::make_unique<QAbstractItemModelTester>(state.rows()); }

    // Opens the page over the scripted api.
    void open() { state.setApi(&handle); }
    // The loading flag is already up when open() or load() returns, so waiting for it to drop does
    // not succeed too early. False means that 5 seconds passed with the load still running.
    bool idle() {
        return QTest::qWaitFor([&] { return !state.loading(); }, 5000);
    }
    QString line(int row, OlderDeliveriesModel::Role role) {
        return state.rows()->data(state.rows()->index(row), role).toString();
    }

    std::shared_ptr<ScriptedDeliveriesApi> api = std::make_shared<ScriptedDeliveriesApi>();
    DeliveriesApiHandle handle{api};
    OlderDeliveriesState state;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

// Two answers are queued and used in order: rows 9 and 8 with cursor "c-8", then row 7. The first
// request must be an empty object, the second must send "c-8" back as `before`, and the new row
// goes after the old ones, at index 2.
TEST_F(OlderDeliveries, PagesFollowTheCursorAndAppend) {
    api->answer(QStringLiteral("deliveries.history"), page({finished(9), finished(8)}, "c-8", true));
    api->answer(QStringLiteral("deliveries.history"), page({finished(7)}, 7, false));
    open();
    ASSERT_TRUE(idle());
    EXPECT_EQ(api->sent(QStringLiteral("deliveries.history")), Json::object());
    EXPECT_EQ(state.rows()->rowCount(), 2);
    EXPECT_TRUE(state.more());
    EXPECT_TRUE(state.buttonShown());
    EXPECT_EQ(state.buttonLabel(), u"Load more");

    state.load();
    ASSERT_TRUE(idle());
    EXPECT_EQ(api->sent(QStringLiteral("deliveries.history"), 1), (Json{{"before", "c-8"}}));
    EXPECT_EQ(state.rows()->rowCount(), 3);
    EXPECT_EQ(line(2, OlderDeliveriesModel::titleRole), u"#7 · Ann");
    // "more" false: no button, and the rows stay.
    EXPECT_FALSE(state.buttonShown());
    EXPECT_FALSE(state.emptyShown());
}

// With hold on, answers wait for release(), which lets the test look at the page in mid-load and
// call load() again. The count of 1 shows that the two extra calls sent nothing.
TEST_F(OlderDeliveries, TheFirstLoadShowsOnlyTheSkeletonAndASecondTapDoesNothing) {
    api->hold = true;
    api->answer(QStringLiteral("deliveries.history"), page({finished(9)}, "c", true));
    open();
    EXPECT_TRUE(state.loading());
    EXPECT_TRUE(state.skeletonShown());
    EXPECT_FALSE(state.buttonShown());
    EXPECT_FALSE(state.emptyShown());
    state.load();
    state.load();
    EXPECT_EQ(api->count(QStringLiteral("deliveries.history")), 1);
    api->release(1);
    ASSERT_TRUE(idle());
    EXPECT_FALSE(state.skeletonShown());
    EXPECT_EQ(state.rows()->rowCount(), 1);

    // While the next page loads the rows stay and no skeleton shows.
    api->answer(QStringLiteral("deliveries.history"), page({}, Json(), false));
    state.load();
    EXPECT_TRUE(state.loading());
    EXPECT_FALSE(state.skeletonShown());
    EXPECT_FALSE(state.buttonShown());
    api->release(2);
    ASSERT_TRUE(idle());
}

TEST_F(OlderDeliveries, AnEmptyFirstPageSaysSoWithoutAButton) {
    api->answer(QStringLiteral("deliveries.history"), page({}, Json(), false));
    open();
    ASSERT_TRUE(idle());
    EXPECT_TRUE(state.emptyShown());
    EXPECT_FALSE(state.buttonShown());
    EXPECT_FALSE(state.skeletonShown());
    // An answer without orders is an empty page.
    OlderDeliveriesState other;
    // This answer has neither `orders` nor `next`. The missing list counts as no rows and sets no
    // error, unlike an `orders` of the wrong type, which the next test expects to be refused. The
    // first state has finished loading by now, so the queued answer goes to `other`.
    api->answer(QStringLiteral("deliveries.history"), Json{{"more", false}});
    other.setApi(&handle);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !other.loading(); }, 5000));
    EXPECT_TRUE(other.emptyShown());
    EXPECT_EQ(other.error(), u"");
}

// A failure is either a text, which comes out as the page's error, or a JSON answer of the wrong
// shape, which gets a fixed message. In both, the row from the first page stays and the button
// turns to "Retry".
TEST_F(OlderDeliveries, AFailureKeepsTheRowsAndRetriesWithTheSameCursor) {
    const struct {
        const char* name;
        ScriptedDeliveriesApi::Answer failing;
        const char* error;
    } cases[] = {
        {"the engine fails", QStringLiteral("The history is unavailable."), "The history is unavailable."},
        {"orders is no list", Json{{"orders", "none"}, {"next", "x"}, {"more", true}},
         "The older deliveries could not be read."},
    };
    for (const auto& one : cases) {
        SCOPED_TRACE(one.name);
        auto fresh = std::make_shared<ScriptedDeliveriesApi>();
        DeliveriesApiHandle handleOf(fresh);
        OlderDeliveriesState shown;
        QAbstractItemModelTester rowsTester(shown.rows());
        fresh->answer(QStringLiteral("deliveries.history"), page({finished(9)}, "c-9", true));
        fresh->answer(QStringLiteral("deliveries.history"), one.failing);
        fresh->answer(QStringLiteral("deliveries.history"), page({finished(8)}, "c-8", false));
        shown.setApi(&handleOf);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.loading(); }, 5000));
        shown.load();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.loading(); }, 5000));
        EXPECT_EQ(shown.error(), QString::fromUtf8(one.error));
        EXPECT_EQ(shown.rows()->rowCount(), 1);
        EXPECT_TRUE(shown.buttonShown());
        EXPECT_EQ(shown.buttonLabel(), u"Retry");
        EXPECT_FALSE(shown.emptyShown());
        // The malformed answer also carries a cursor, "x". It must not be taken up, or the retry
        // would ask for a different page; the cursor stays at "c-9".
        EXPECT_EQ(shown.cursor(), std::optional<Json>(Json("c-9")));

        shown.load();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.loading(); }, 5000));
        // Request 0 was the first page, 1 the failed load and 2 the retry, which repeats the
        // cursor of the request that failed.
        EXPECT_EQ(fresh->sent(QStringLiteral("deliveries.history"), 2), (Json{{"before", "c-9"}}));
        EXPECT_EQ(shown.error(), u"");
        EXPECT_EQ(shown.rows()->rowCount(), 2);
        EXPECT_FALSE(shown.buttonShown());
    }
}

// Place joins address and postcode and leaves out a blank part. The finished line uses the time,
// or the status where there is no usable time, then the driver or words for having none. The
// Persian delivered case starts from 21:05 local time and converts it to UTC, so 9 March 2026
// shows as 18 Esfand 1404, 21:05, whatever the machine's time zone.
TEST(OlderDeliveryRows, ThreeLinesInEnglishAndPersian) {
    // English keeps the time's text as received and shows the status unchanged, while Persian
    // turns the time into its own calendar and digits and translates the status. "soon" cannot be
    // read as a time, so that row falls back to the status.
    const struct {
        const char* name;
        Json delivery;
        const char* wording;
        QString title;
        QString place;
        QString finishedLine;
    } cases[] = {
        {"delivered", finished(42), "en", QStringLiteral("#42 · Ann"), QStringLiteral("1 High St, YO1 7HH"),
         QStringLiteral("2026-03-09T21:05:00Z · Sam")},
        {"no address, no driver, no time", Json{{"id", 7}, {"name", "Bo"}, {"status", "driver declined"}},
         "en", QStringLiteral("#7 · Bo"), QString(), QStringLiteral("driver declined · Without a driver")},
        {"postcode only", finished(3, Json{{"address", ""}}), "en", QStringLiteral("#3 · Ann"),
         QStringLiteral("YO1 7HH"), QStringLiteral("2026-03-09T21:05:00Z · Sam")},
        {"Persian delivered",
         finished(42, Json{{"delivered_at", QDateTime(QDate(2026, 3, 9), QTime(21, 5), Qt::LocalTime)
                                                .toOffsetFromUtc(0)
                                                .toString(Qt::ISODate)
                                                .toStdString()}}),
         "faDigits", QStringLiteral("#۴۲ ، Ann"), QStringLiteral("1 High St, YO1 7HH"),
         QStringLiteral("۱۸ اسفند ۱۴۰۴، ۲۱:۰۵ ، Sam")},
        {"Persian cancelled", Json{{"id", 7}, {"name", "Bo"}, {"status", "Cancelled by shop"}}, "fa",
         QStringLiteral("#۷ ، Bo"), QString(), QStringLiteral("لغوشده ، بدون پیک")},
        {"Persian without a time",
         Json{{"id", 7}, {"name", "Bo"}, {"status", "Delivered"}, {"delivered_at", "soon"}}, "fa",
         QStringLiteral("#۷ ، Bo"), QString(), QStringLiteral("تحویل‌شده ، بدون پیک")},
    };
    for (const auto& one : cases) {
        SCOPED_TRACE(one.name);
        const Delivery delivery = Delivery::fromJson(one.delivery);
        const QString wording = QString::fromLatin1(one.wording);
        EXPECT_EQ(older_words::titleLine(delivery, wording), one.title);
        EXPECT_EQ(older_words::placeLine(delivery), one.place);
        EXPECT_EQ(older_words::finishedLine(delivery, wording), one.finishedLine);
    }
}

// Shows the QML page over a scripted api. The page gets a bare pointer to a handle that lives in
// the test body, so each test calls closeView() while that handle still exists. showPage() gives
// null when the page does not load, which callers check first.
class OlderDeliveriesView : public SheetViewTest {
protected:
    OlderDeliveriesState* showPage(DeliveriesApiHandle& handle, const QString& wording = QStringLiteral("en"),
                                   Look look = {}) {
        QQuickItem* root =
            show(QStringLiteral("OlderDeliveriesPage { objectName: \"view\"; width: parent.width; "
                                "height: 640; wording: \"%1\"; api: theApi }")
                     .arg(wording),
                 look, {{QStringLiteral("theApi"), QVariant::fromValue<QObject*>(&handle)}}, {560, 720});
        if (!root)
            return nullptr;
        return item(QStringLiteral("view"))->property("state").value<OlderDeliveriesState*>();
    }
};

TEST_F(OlderDeliveriesView, SkeletonRowsButtonAndEmptyLine) {
    auto api = std::make_shared<ScriptedDeliveriesApi>();
    DeliveriesApiHandle handle(api);
    api->hold = true;
    api->answer(QStringLiteral("deliveries.history"),
                page({finished(9), finished(8, Json{{"driver", nullptr}, {"address", ""}, {"postcode", ""}})},
                     "c", true));
    OlderDeliveriesState* state = showPage(handle);
    ASSERT_TRUE(state);
    EXPECT_EQ(textOf(QStringLiteral("older-title")), u"Older deliveries");
    EXPECT_TRUE(shownNow(QStringLiteral("older-loading")));
    EXPECT_FALSE(shownNow(QStringLiteral("older-more")));
    EXPECT_FALSE(shownNow(QStringLiteral("older-empty")));
    api->release(1);
    ASSERT_TRUE(waitShown(QStringLiteral("older-more")));
    EXPECT_FALSE(shownNow(QStringLiteral("older-loading")));
    EXPECT_EQ(textOf(QStringLiteral("older-9-title")), u"#9 · Ann");
    EXPECT_EQ(textOf(QStringLiteral("older-8-place")), u"");
    EXPECT_EQ(textOf(QStringLiteral("older-8-finished")), u"2026-03-09T21:05:00Z · Without a driver");
    EXPECT_EQ(textOf(QStringLiteral("older-more")), u"Load more");
    savePicture(QStringLiteral("older-deliveries-light"));

    // The failure is queued before the press and hold is still on, so the load stays open until
    // the release and the second tap falls inside it.
    api->fail(QStringLiteral("deliveries.history"), QStringLiteral("The engine is busy."));
    ASSERT_TRUE(press(QStringLiteral("older-more")));
    // A second tap while it loads sends nothing more.
    harlune::ui::testing::clickItem(harness->window(), item(QStringLiteral("older-more")));
    api->release(2);
    ASSERT_TRUE(waitShown(QStringLiteral("older-error")));
    // One request for the first page and one for the first press; the second tap added none.
    EXPECT_EQ(api->count(QStringLiteral("deliveries.history")), 2);
    EXPECT_EQ(textOf(QStringLiteral("older-error")), u"The engine is busy.");
    EXPECT_EQ(textOf(QStringLiteral("older-more")), u"Retry");
    EXPECT_TRUE(shownNow(QStringLiteral("older-9")));
    closeView();
}

TEST_F(OlderDeliveriesView, NoFinishedDeliveries) {
    auto api = std::make_shared<ScriptedDeliveriesApi>();
    DeliveriesApiHandle handle(api);
    api->answer(QStringLiteral("deliveries.history"), page({}, Json(), false));
    ASSERT_TRUE(showPage(handle));
    // Waiting for the empty line comes first because a page that is still loading shows no button
    // either, so checking for the missing button any earlier would prove nothing.
    ASSERT_TRUE(waitShown(QStringLiteral("older-empty")));
    EXPECT_EQ(textOf(QStringLiteral("older-empty")), u"No finished deliveries.");
    EXPECT_FALSE(shownNow(QStringLiteral("older-more")));
    EXPECT_FALSE(shownNow(QStringLiteral("older-loading")));
    closeView();
}

TEST_F(OlderDeliveriesView, DarkAndPersianLooks) {
    for (const SheetLook& shown : kSheetLooks) {
        SCOPED_TRACE(shown.name);
        auto api = std::make_shared<ScriptedDeliveriesApi>();
        DeliveriesApiHandle handle(api);
        api->answer(QStringLiteral("deliveries.history"),
                    page({finished(9), finished(8, Json{{"driver", nullptr}}),
                          Json{{"id", 7}, {"name", "Bo"}, {"status", "Cancelled"}}},
                         "c", true));
        OlderDeliveriesState* state = showPage(handle, QString::fromLatin1(shown.wording), shown.look);
        ASSERT_TRUE(state);
        ASSERT_TRUE(waitShown(QStringLiteral("older-more")));
        // Looks with a wording other than "en" must show the Persian title; the rows' Persian
        // words are covered by the line cases above.
        if (QString::fromLatin1(shown.wording) != u"en") {
            EXPECT_EQ(textOf(QStringLiteral("older-title")),
                      QStringLiteral("تحویل‌های قدیمی‌تر"));
        }
        savePicture(QStringLiteral("older-deliveries-") + QString::fromLatin1(shown.name));
        closeView();
    }
}

class OlderDeliveriesEngine : public DeliveriesTest {};

// Two deliveries are made and only the first is finished, so exactly one row shows that the open
// one is left out of the history. Expected texts are built from the board read before finishing,
// since the ids come from the engine.
TEST_F(OlderDeliveriesEngine, TheEnginesFinishedDeliveriesPageIn) {
    readyAs(standin_client::ownerId);
    const qint64 app = makeRestaurant();
    addDeliveries(app, {Json{{"name", "Ann"}, {"address", "1 High St"}, {"postcode", "YO1 7HH"}},
                        Json{{"name", "Bo"}, {"address", "2 Low St"}, {"postcode", "YO1 8AA"}}});
    const DeliveryBoard board = engineBoard();
    ASSERT_EQ(board.orders.size(), 2u);
    std::shared_ptr<DeliveriesApi> api = DeliveriesApi::makeRemote(session->model());
    // The engine keeps a driver's finished deliveries.
    const Json driver = engineCall(QStringLiteral("standin.addDriver"), Json::array({Json{{"name", "Dan"}}}),
                                   Json{{"name", "Dan"}});
    const Json finishedId = board.orders[0].id;
    // Assigned before it is completed, because the finished line is later expected to end with
    // Dan's name. The driver's id is passed in its text form, whatever JSON type the engine gave
    // it.
    runTask(api->assign(finishedId, platform::fields::textForm(driver["id"])), std::chrono::seconds(30));
    runTask(api->complete(finishedId), std::chrono::seconds(30));

    DeliveriesApiHandle handle(api);
    OlderDeliveriesState state;
    QAbstractItemModelTester rowsTester(state.rows());
    state.setApi(&handle);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state.loading(); }, 30'000));
    EXPECT_EQ(state.error(), u"");
    ASSERT_EQ(state.rows()->rowCount(), 1);
    EXPECT_EQ(state.rows()->data(state.rows()->index(0), OlderDeliveriesModel::titleRole).toString(),
              QStringLiteral("#") + deliveryIdText(board.orders[0]) + QStringLiteral(" · ") +
                  board.orders[0].name);
    EXPECT_EQ(state.rows()->data(state.rows()->index(0), OlderDeliveriesModel::placeRole).toString(),
              board.orders[0].address + QStringLiteral(", ") + board.orders[0].postcode);
    // When it finished and who took it; the engine's one page held everything.
    const QString finishedLine =
        state.rows()->data(state.rows()->index(0), OlderDeliveriesModel::finishedRole).toString();
    // The finishing time comes from the engine, so the test cannot name it. It checks instead that
    // the line ends with the driver and that something stands before the separator.
    EXPECT_TRUE(finishedLine.endsWith(u" · Dan")) << finishedLine.toStdString();
    EXPECT_FALSE(finishedLine.startsWith(u" · ")) << finishedLine.toStdString();
    EXPECT_FALSE(state.more());
    EXPECT_FALSE(state.buttonShown());
}

} // namespace
} // namespace brenvik::deliveries_testing
