/*
 * Checks deletion from the request's JSON text up to a deletion asked of a real engine. The first
 * tests cover plain values: requests, parsed plans, the source table and the composed summary.
 * RecordDeletionSheet then drives DeleteSheetState against HeldDeletion, which holds each preview
 * until the test answers it, so the test decides the order of the answers.
 * RecordDeletionOverEngine puts orders into a real engine and goes through preview, question and
 * refusal. Answers reach the sheet through the event loop, so the tests wait before they read
 * results.
 */
#include "brenvik_app/src/cloud/business/deleting/delete_sheet_state.h"
#include "brenvik_app/src/cloud/business/deleting/order_source_kind.h"
#include "brenvik_app/src/cloud/business/engine/delete_sheet.h"
#include "brenvik_app/src/cloud/business/engine/deletion_api.h"

#include "brenvik_app/src/cloud/business/tests/shared_engine_test.h"
#include "harlune_ui/state/data_api.h"
#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/testing/view_tasks.h"
#include "harlune_ui/ui/widgets/snack_messenger.h"
#include "platform/testing/run_task.h"

#include <QCoroFuture>
#include <QDateTime>
#include <QFuture>
#include <QPromise>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace brenvik {
namespace {

using harlune::ui::testing::ViewHarness;
using platform::testing::runTask;

TEST(RecordDeletionRequest, WritesTheListFirstThenTheSetKeysInTheirFixedOrder) {
    // Each case starts from a default DeleteRequest, whose list is "orders"; that is why the case
    // with empty ids still prints a list.
    const auto make = [](auto fill) {
        DeleteRequest request;
        fill(request);
        // Texts are compared instead of Json values, so a change in the order of the keys fails as
        // well.
        return request.toJson().dump();
    };
    const struct {
        const char* name;
        std::string json;
        const char* expected;
    } cases[] = {
        {"list alone", make([](DeleteRequest& r) { r.list = QStringLiteral("calls"); }),
         R"({"list":"calls"})"},
        {"empty ids left out", make([](DeleteRequest& r) { r.ids = {}; }), R"({"list":"orders"})"},
        {"every key, set in reverse", make([](DeleteRequest& r) {
             // Filled from the last key to the first, so the expected text comes out only if
             // toJson() orders the keys itself.
             r.status = QStringLiteral("Cancelled");
             r.source = QStringLiteral("just_eat");
             r.fulfilment = QStringLiteral("table");
             r.payment = QStringLiteral("cash");
             r.to = QStringLiteral("2026-03-31");
             r.from = QStringLiteral("2026-03-01");
             r.day = QStringLiteral("today");
             r.ids = {4, 9};
         }),
         R"({"list":"orders","ids":[4,9],"day":"today","from":"2026-03-01","to":"2026-03-31","payment":"cash",)"
         R"("fulfilment":"table","source":"just_eat","status":"Cancelled"})"},
        {"dates without a day", make([](DeleteRequest& r) {
             // A range without a day leaves no empty day key behind; DeleteSheetState sends this
             // shape for chosen dates.
             r.list = QStringLiteral("bookings");
             r.to = QStringLiteral("2026-01-02");
             r.from = QStringLiteral("2026-01-01");
         }),
         R"({"list":"bookings","from":"2026-01-01","to":"2026-01-02"})"},
    };
    for (const auto& each : cases)
        EXPECT_EQ(each.json, each.expected) << each.name;
}

TEST(RecordDeletionPlan, WholeNumbersAreCutAndTheTotalBecomesMinorUnits) {
    // Fractions are cut toward zero: 3.9 gives 3 and -2.7 gives -2. A value of the wrong type,
    // such as the text "7" or true, counts as absent, leaving 0 for count and kept and nothing for
    // the total. The total is scaled by the currency's decimals: 25.5 GBP is 2550, 1200 JPY stays
    // 1200 and 1.5 KWD is 1500. Without a currency GBP is taken, and an answer that is an array
    // gives a plan of defaults.
    const struct {
        Json answer;
        qint64 count;
        qint64 kept;
        std::optional<qint64> minutes;
        std::optional<qint64> total;
        const char* currency;
    } cases[] = {
        {Json{{"count", 3.9}, {"kept", 1.99}, {"total", 25.5}}, 3, 1, std::nullopt, 2550, "GBP"},
        {Json{{"count", -2.7}, {"minutes", 14.2}}, -2, 0, 14, std::nullopt, "GBP"},
        {Json{{"count", "7"}, {"kept", true}, {"total", "12"}}, 0, 0, std::nullopt, std::nullopt, "GBP"},
        {Json{{"count", 1}, {"currency", "JPY"}, {"total", 1200}}, 1, 0, std::nullopt, 1200, "JPY"},
        {Json{{"count", 1}, {"currency", "KWD"}, {"total", 1.5}}, 1, 0, std::nullopt, 1500, "KWD"},
        {Json{{"count", 2}, {"currency", "EUR"}, {"total", 0.1}}, 2, 0, std::nullopt, 10, "EUR"},
        {Json::array({1, 2}), 0, 0, std::nullopt, std::nullopt, "GBP"},
    };
    for (const auto& each : cases) {
        const DeletePlan plan = DeletePlan::fromJson(each.answer);
        EXPECT_EQ(plan.count, each.count) << each.answer.dump();
        EXPECT_EQ(plan.kept, each.kept) << each.answer.dump();
        EXPECT_EQ(plan.minutes, each.minutes) << each.answer.dump();
        EXPECT_EQ(plan.total, each.total) << each.answer.dump();
        EXPECT_EQ(plan.currency, QString::fromLatin1(each.currency)) << each.answer.dump();
        // None of the answers names a deleted count or a batch, so both must keep their starting
        // values.
        EXPECT_EQ(plan.deleted, 0);
        EXPECT_FALSE(plan.batch);
    }
}

TEST(RecordDeletionSources, NineKindsWithTheirWireKeysNamesAndPersianWords) {
    using V = OrderSourceKind::Value;
    // Spelled out again and not read from all(), so a changed key, word or position in the table
    // is caught.
    const struct {
        V value;
        const char16_t* key;
        const char16_t* name;
        const char16_t* persian;
    } expected[] = {
        {V::website, u"website", u"Website", u"سایت"},
        {V::app, u"app", u"Brenvik app", u"برنامه برنویک"},
        {V::phone, u"phone", u"Phone", u"تلفن"},
        {V::byHand, u"by_hand", u"By hand", u"ثبت دستی"},
        {V::deliveroo, u"deliveroo", u"Deliveroo", u"Deliveroo"},
        {V::justEat, u"just_eat", u"Just Eat", u"Just Eat"},
        {V::uberEats, u"uber_eats", u"Uber Eats", u"Uber Eats"},
        {V::localReceipt, u"local_receipt", u"Paper receipt", u"رسید کاغذی"},
        {V::other, u"other", u"Other", u"سایر"},
    };
    const auto& all = OrderSourceKind::all();
    // Stops the test on a size mismatch, since the loop uses the positions of all() to index
    // expected.
    ASSERT_EQ(all.size(), std::size(expected));
    for (std::size_t i = 0; i < all.size(); ++i) {
        const QString key = QString::fromUtf16(expected[i].key);
        EXPECT_EQ(all[i].value, expected[i].value) << i;
        EXPECT_EQ(QString::fromUtf16(all[i].key), key);
        EXPECT_EQ(all[i].label(QStringLiteral("en")), QString::fromUtf16(expected[i].name))
            << key.toStdString();
        EXPECT_EQ(all[i].label(QStringLiteral("fa")), QString::fromUtf16(expected[i].persian))
            << key.toStdString();
        EXPECT_EQ(OrderSourceKind::fromKey(key).value, expected[i].value);
    }
    EXPECT_EQ(OrderSourceKind::fromKey(QStringLiteral("fax")).value, V::other);
    // The three delivery platforms share one icon; the others each have their own.
    EXPECT_EQ(QString::fromUtf16(all[4].icon), QString::fromUtf16(all[6].icon));
    QSet<QString> own;
    for (const OrderSourceKind& kind : all)
        own.insert(QString::fromUtf16(kind.icon));
    // Six kinds have an icon of their own and three share one, so the nine rows leave 7 distinct
    // icons.
    EXPECT_EQ(own.size(), 7);
}

TEST(RecordDeletionSummary, EnglishIsTheEnginesTextAndPersianIsComposedFromTheFigures) {
    DeletePlan plan;
    // Of the 3 kept records 1 waits for a customer, so the Persian text puts the other 2 down to
    // card payments.
    plan.count = 12;
    plan.kept = 3;
    plan.waiting = 1;
    plan.total = 123450;
    plan.summary = QStringLiteral("12 orders · £1,234.50");
    // For English the engine's sentence comes back unchanged; the figures are not used.
    EXPECT_EQ(deletePlanSummary(QStringLiteral("en"), plan, QStringLiteral("orders")), plan.summary);
    const QString sep = QStringLiteral(" \u060C ");
    const QString money = QStringLiteral("\u2066£۱٬۲۳۴٫۵۰\u2069");
    const QString card = QStringLiteral(
        " مورد نگه داشته می‌شود چون پرداخت کارتی هنوز در جریان "
        "است؛ "
        "ابتدا "
        "پرداخت را تکمیل یا بازپرداخت کنید.");
    const QString waiting = QStringLiteral(
        " مورد نگه داشته می‌شود چون مشتری برنویک هنوز منتظر "
        "است؛ "
        "ابتدا "
        "آن‌ها را تکمیل یا لغو کنید.");
    // With "fa" the counts keep Latin digits while the money already has Persian ones; with
    // "faDigits" below the counts change too.
    EXPECT_EQ(deletePlanSummary(QStringLiteral("fa"), plan, QStringLiteral("orders")),
              QStringLiteral("\u206612\u2069 مورد از سفارش‌ها") + sep + money + sep +
                  QStringLiteral("\u20662\u2069") + card + sep + QStringLiteral("\u20661\u2069") + waiting);
    EXPECT_EQ(deletePlanSummary(QStringLiteral("faDigits"), plan, QStringLiteral("orders")),
              QStringLiteral("\u2066۱۲\u2069 مورد از سفارش‌ها") + sep + money + sep +
                  QStringLiteral("\u2066۲\u2069") + card + sep + QStringLiteral("\u2066۱\u2069") + waiting);

    // Minutes appear for calls, and with no total set the money part is left out.
    DeletePlan calls;
    calls.count = 4;
    calls.minutes = 9;
    EXPECT_EQ(deletePlanSummary(QStringLiteral("fa"), calls, QStringLiteral("calls")),
              QStringLiteral("\u20664\u2069 مورد از تماس‌ها") + sep +
                  QStringLiteral("\u20669\u2069 دقیقه، همراه با متن مکالمه"));
    DeletePlan euros;
    euros.count = 1;
    euros.currency = QStringLiteral("EUR");
    // 705 minor units are 7.05, and the euro amount is written with its currency code where pounds
    // have a sign.
    euros.total = 705;
    EXPECT_EQ(deletePlanSummary(QStringLiteral("fa"), euros, QStringLiteral("bookings")),
              QStringLiteral("\u20661\u2069 مورد از رزروها") + sep + QStringLiteral("\u2066EUR۷٫۰۵\u2069"));
    // The minus goes before the pound sign, and five pence still get a leading zero. Yen have no
    // decimals, so 120000 prints as 120,000 and not as 1,200.00.
    EXPECT_EQ(deletionMoneyText(-5, QStringLiteral("GBP")), QStringLiteral("-£0.05"));
    EXPECT_EQ(deletionMoneyText(120000, QStringLiteral("JPY")), QStringLiteral("JPY120,000"));
}

// A deletion front whose previews the test answers, in any order, after they were asked.
class HeldDeletion : public DeletionApi {
public:
    // One preview that was asked for: its filter as JSON and the promise its coroutine waits on.
    // The promise is shared because this record and the coroutine both hold it.
    struct Held {
        Json request;
        std::shared_ptr<QPromise<std::optional<DeletePlan>>> promise;
    };
    // The request is recorded before the first wait, so held has grown by the time a choice on the
    // sheet returns, and a test can look at the filter before it answers.
    QCoro::Task<DeletePlan> preview(DeleteRequest request) const override {
        auto promise = std::make_shared<QPromise<std::optional<DeletePlan>>>();
        promise->start();
        held.push_back({request.toJson(), promise});
        QFuture<std::optional<DeletePlan>> future = promise->future();
        const std::optional<DeletePlan> answer = co_await future;
        // An empty optional is how fail() marks a failure. The error thrown here comes out of the
        // co_await in the sheet's preview(), which turns it into text.
        if (!answer)
            throw platform::UserError(QStringLiteral("The engine said no."));
        co_return *answer;
    }
    // Completes the interface; the tests that use this front stop at previews and ask for no
    // deletion.
    QCoro::Task<DeletePlan> remove(DeleteRequest, qint64) const override { co_return DeletePlan{}; }

    // Indexes follow the order of asking and entries are never removed, so 0 stays the first
    // preview. Answer each index once, as finish() ends its promise.
    void answer(std::size_t index, Json plan) const {
        held.at(index).promise->addResult(DeletePlan::fromJson(plan));
        held.at(index).promise->finish();
    }
    void fail(std::size_t index) const {
        held.at(index).promise->addResult(std::optional<DeletePlan>());
        held.at(index).promise->finish();
    }

    // Mutable because preview() is const in the interface and still has to record the request.
    mutable std::vector<Held> held;
};

class RecordDeletionSheet : public ::testing::Test {
protected:
    void SetUp() override {
        // Given before a preview runs, so no front is made from an engine, which these tests don't
        // set. The fixed day makes the range bounds predictable.
        state.setApi(api);
        state.setToday(QDate(2026, 6, 15));
    }
    // Runs the event loop until a plan is in, which a failed preview sets too. It returns false on
    // a timeout, so callers assert it.
    bool settled() {
        return QTest::qWaitFor([&] { return !state.counting(); });
    }
    // Null when nothing was asked, so a missing preview shows up as a failed comparison and not as
    // a read from an empty vector.
    Json lastSent() const { return api->held.empty() ? Json() : api->held.back().request; }

    std::shared_ptr<HeldDeletion> api = std::make_shared<HeldDeletion>();
    DeleteSheetState state;
};

TEST_F(RecordDeletionSheet, OnlyTheLatestPreviewIsShownWhateverOrderTheAnswersCome) {
    state.start();
    state.chooseWhen(QStringLiteral("yesterday"));
    state.chooseWhen(QStringLiteral(""));
    // All three previews are open at once, as none waits for the one before it. The empty choice
    // means any day, so the third filter has no day key.
    ASSERT_EQ(api->held.size(), 3u);
    EXPECT_EQ(api->held[0].request, (Json{{"list", "orders"}, {"day", "today"}}));
    EXPECT_EQ(api->held[1].request, (Json{{"list", "orders"}, {"day", "yesterday"}}));
    EXPECT_EQ(api->held[2].request, (Json{{"list", "orders"}}));
    // The newest preview is answered first, while the two older ones are still open.
    api->answer(2, Json{{"count", 9}, {"summary", "9 orders"}});
    ASSERT_TRUE(settled());
    EXPECT_EQ(state.summary(), QStringLiteral("9 orders"));
    // Older answers arrive late: a failure and a count; neither replaces the latest.
    api->fail(0);
    api->answer(1, Json{{"count", 2}, {"summary", "2 orders"}});
    // The dropped answers change no state that could be waited for, so the event loop is turned by
    // hand to let them run.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(state.summary(), QStringLiteral("9 orders"));
    EXPECT_EQ(state.error(), QString());
    EXPECT_EQ(state.goLabel(), QStringLiteral("Delete 9"));
    EXPECT_TRUE(state.canDelete());
}

TEST_F(RecordDeletionSheet, ChoicesForAnotherListStayButAreNotSent) {
    // Picks the first list without a preview; the first request comes from the payment choice
    // below.
    state.setLists({QStringLiteral("orders"), QStringLiteral("calls")});
    EXPECT_EQ(state.list(), QStringLiteral("orders"));
    EXPECT_EQ(state.listOptions().size(), 2);
    state.choose(QStringLiteral("payment"), QStringLiteral("cash"));
    state.choose(QStringLiteral("status"), QStringLiteral("Cancelled"));
    EXPECT_EQ(lastSent(),
              (Json{{"list", "orders"}, {"day", "today"}, {"payment", "cash"}, {"status", "Cancelled"}}));
    state.chooseList(QStringLiteral("calls"));
    // Calls take neither the order choices nor a status, so cash and Cancelled vanish from the
    // request while the sheet still remembers them. Going back to orders sends both again.
    EXPECT_EQ(lastSent(), (Json{{"list", "calls"}, {"day", "today"}}));
    EXPECT_FALSE(state.orderChoices());
    EXPECT_FALSE(state.statusChoice());
    EXPECT_EQ(state.payment(), QStringLiteral("cash"));
    state.chooseList(QStringLiteral("orders"));
    EXPECT_EQ(lastSent(),
              (Json{{"list", "orders"}, {"day", "today"}, {"payment", "cash"}, {"status", "Cancelled"}}));
    state.chooseList(QStringLiteral("bookings"));
    EXPECT_EQ(state.list(), QStringLiteral("orders")) << "a list the sheet was not opened with";
}

TEST_F(RecordDeletionSheet, DatesAskForARangeAndSendItInPlaceOfTheDay) {
    state.start();
    QSignalSpy asked(&state, &DeleteSheetState::rangeWanted);
    state.chooseWhen(QStringLiteral("dates"));
    ASSERT_EQ(asked.size(), 1);
    // Today is fixed at 15 June 2026, so the bounds are 1 January 2021 and 1 January 2027. The
    // third date is invalid because no range has been chosen yet.
    EXPECT_EQ(asked[0][0].toDate(), QDate(2021, 1, 1));
    EXPECT_EQ(asked[0][1].toDate(), QDate(2027, 1, 1));
    EXPECT_FALSE(asked[0][2].toDate().isValid());
    // Cancelled: nothing changes and nothing more is asked of the engine.
    EXPECT_EQ(state.when(), QStringLiteral("today"));
    EXPECT_EQ(api->held.size(), 1u);

    state.chooseRange(QDate(2026, 3, 1), QDate(2026, 3, 31));
    EXPECT_EQ(state.when(), QStringLiteral("dates"));
    // The day key is gone as soon as a range is sent.
    EXPECT_EQ(lastSent(), (Json{{"list", "orders"}, {"from", "2026-03-01"}, {"to", "2026-03-31"}}));
    state.chooseWhen(QStringLiteral("today"));
    // Entry 3 is the dates option. It still names the range although today is chosen again.
    EXPECT_EQ(state.whenOptions()[3].toMap()[QStringLiteral("label")],
              QStringLiteral("2026-03-01 to 2026-03-31"));
    state.setWording(QStringLiteral("faDigits"));
    // In this wording the digits of the dates are Persian too, though dayKey() writes Latin ones.
    EXPECT_EQ(state.whenOptions()[3].toMap()[QStringLiteral("label")],
              QStringLiteral("از ۲۰۲۶-۰۳-۰۱ تا ۲۰۲۶-۰۳-۳۱"));
    state.chooseWhen(QStringLiteral("dates"));
    ASSERT_EQ(asked.size(), 2);
    // Asking for dates again offers the earlier range, since going back to today didn't clear it.
    EXPECT_EQ(asked[1][2].toDate(), QDate(2026, 3, 1));
    EXPECT_EQ(asked[1][3].toDate(), QDate(2026, 3, 31));
    EXPECT_EQ(dayKey(QDate(2026, 12, 5)), QStringLiteral("2026-12-05"));
}

TEST_F(RecordDeletionSheet, AFailedPreviewShowsItsTextDisablesDeleteAndCanBeRetried) {
    state.start();
    EXPECT_TRUE(state.counting());
    EXPECT_EQ(state.summary(), QStringLiteral("Counting…"));
    api->fail(0);
    ASSERT_TRUE(settled());
    EXPECT_EQ(state.error(), QStringLiteral("The engine said no."));
    EXPECT_EQ(state.summary(), QStringLiteral("The engine said no."));
    // The failure left an empty plan, so counting has ended but there is nothing to delete.
    EXPECT_FALSE(state.canDelete());
    EXPECT_EQ(state.goLabel(), QStringLiteral("Delete"));
    state.retry();
    // True straight after the call, with no wait: retry() clears the plan and the error before it
    // returns.
    EXPECT_TRUE(state.counting());
    EXPECT_EQ(state.error(), QString());
    // Index 1 is the retried preview. A count of zero is a success without an error, yet it keeps
    // deletion off and the number out of the label.
    api->answer(1, Json{{"count", 0}, {"summary", "0 orders"}});
    ASSERT_TRUE(settled());
    EXPECT_EQ(state.summary(), QStringLiteral("0 orders"));
    EXPECT_FALSE(state.canDelete());
    EXPECT_EQ(state.goLabel(), QStringLiteral("Delete"));
}

// The sheet over a real engine hosted by the stand-in, with orders the test counted by hand.
class RecordDeletionOverEngine : public business_testing::SharedEngineTest {
protected:
    void SetUp() override {
        SharedEngineTest::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone, so without this
        // check the steps below would run on a setup that failed.
        if (HasFatalFailure())
            return;
        const Json overview = runTask(model->call(QStringLiteral("business.create"), Json::array(),
                                                  Json{{"type", "restaurant"}, {"name", "Harbour"}}));
        app = overview.value("app", Json(0)).get<qint64>();
        ASSERT_GT(app, 0) << overview.dump();
        const QList<Json> skills =
            runTask(model->db().all(QStringLiteral("skills"), QStringLiteral("app_kind LIKE 'order:%'")));
        ASSERT_FALSE(skills.isEmpty());
        // Cuts the six characters of "order:" and leaves the table name, so "order:abc" would give
        // "abc".
        table = skills.front()["app_kind"].get<std::string>().substr(6);
        // Rows already in the table go first, so the orders a test adds make up the whole count.
        for (const Json& row : runTask(model->db().all(QStringLiteral("app_rows"), QStringLiteral("tbl = ?"),
                                                       QList<Json>{Json(table)})))
            runTask(model->db().delete_(QStringLiteral("app_rows"), row["id"].get<qint64>()));
    }
    qint64 addOrder(Json data) {
        // Stamped with the present time, which puts the order under today, the choice the sheet
        // starts with.
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        return runTask(model->db().insert(QStringLiteral("app_rows"), Json{{"app_id", app},
                                                                           {"tbl", table},
                                                                           {"data", data.dump()},
                                                                           {"created_at", now},
                                                                           {"updated_at", now}}));
    }
    qint64 ordersLeft() {
        return runTask(model->db().count(QStringLiteral("app_rows"),
                                         QStringLiteral("tbl = '") + QString::fromStdString(table) + u'\''));
    }

    qint64 app = 0;
    std::string table;
};

TEST_F(RecordDeletionOverEngine, TheFiguresAreTheHandCountedOnesAndAChangedCountDeletesNothing) {
    // Counted by hand: the cash and card orders can go, and 12.50 + 7.25 is 19.75, or 1975 pence.
    // The order with a pending payment and the new one are kept, and of those the new one is
    // waiting. That makes count 2, kept 2 and waiting 1.
    addOrder(Json{{"status", "done"}, {"payment", "Paid cash"}, {"type", "Collection"}, {"total", 12.5}});
    addOrder(Json{{"status", "done"}, {"payment", "Paid card"}, {"type", "Delivery"}, {"total", 7.25}});
    addOrder(Json{{"status", "done"}, {"pay", Json{{"status", "pending"}}}, {"total", 40}});
    addOrder(Json{{"status", "new"}, {"total", 9}});

    // The question needs a scene to open in: asker is the item it is opened over, and snacks shows
    // the message that follows.
    ViewHarness view{{QStringLiteral("Harlune.Ui"), QStringLiteral("Brenvik.Business")}};
    ASSERT_TRUE(view.load(QStringLiteral("SnackMessenger { objectName: \"snacks\"; anchors.fill: parent\n"
                                         " property string wording: \"en\"\n"
                                         " Item { objectName: \"asker\"; width: 10; height: 10 } }"),
                          {640, 600}))
        << view.errors().toStdString();
    auto* snacks = qobject_cast<harlune::ui::SnackMessenger*>(view.find(QStringLiteral("snacks")));
    DeleteSheetState sheet;
    // Set before start(), because the first preview makes its front from this engine.
    sheet.setEngine(model.get());
    sheet.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet.counting(); }, 20000));
    ASSERT_EQ(sheet.error(), QString());
    EXPECT_EQ(sheet.plan()->count, 2);
    EXPECT_EQ(sheet.plan()->kept, 2);
    EXPECT_EQ(sheet.plan()->waiting, 1);
    EXPECT_EQ(sheet.plan()->total, 1975);
    EXPECT_EQ(sheet.goLabel(), QStringLiteral("Delete 2"));

    QSignalSpy closing(&sheet, &DeleteSheetState::closeRequested);
    // Started without waiting for the end, so the test can add an order while the question is on
    // screen.
    const auto deleting = harlune::ui::testing::startTask(sheet.deleting(view.find(QStringLiteral("asker"))));
    ASSERT_TRUE(harlune::ui::testing::waitShown(view, QStringLiteral("delete-yes")));
    // Someone takes another paid order while the question is open.
    addOrder(Json{{"status", "done"}, {"payment", "Paid cash"}, {"total", 3}});
    ASSERT_TRUE(harlune::ui::testing::press(view, QStringLiteral("delete-yes")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return deleting.done(); }, 20000));
    // The engine found 3 records where the request expected 2, so the deletion was refused as a
    // whole.
    EXPECT_FALSE(**deleting.result);
    EXPECT_EQ(snacks->text(),
              QStringLiteral("That changed meanwhile (now 3): nothing was deleted. Try again."));
    // The four orders from the start and the late one are all there, including the two that could
    // have gone.
    EXPECT_EQ(ordersLeft(), 5);
    EXPECT_TRUE(closing.isEmpty());
    // The sheet counts again and shows the new figures.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet.counting() && sheet.plan()->count == 3; }, 20000));
    // The earlier 19.75 plus the late 3.00 is 22.75.
    EXPECT_EQ(sheet.plan()->total, 2275);
    // The request carries 2, the count from before the late order; comparing it with the present
    // count is what reveals the change.
    EXPECT_EQ(engine->sent(QStringLiteral("business.delete"))["n"],
              (Json{{"filter", Json{{"list", "orders"}, {"day", "today"}}}, {"expected", 2}}));
}

} // namespace
} // namespace brenvik
