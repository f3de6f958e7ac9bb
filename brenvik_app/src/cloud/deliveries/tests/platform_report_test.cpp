// The platform report: its rows in answer order with their counts and completed value in the business's
// currency, the empty report, loading it through the page (a failure goes to the page's error line and
// opens no sheet; a page gone meanwhile gets nothing), and the sheet as a person sees it.

#include "brenvik_app/src/cloud/deliveries/platform_report_state.h"

#include "brenvik_app/src/cloud/deliveries/tests/delivery_settings_host.h"
#include "brenvik_app/src/cloud/deliveries/tests/delivery_settings_views.h"

#include "harlune_ui/testing/view_tasks.h"
#include "platform/testing/run_task.h"

#include <gtest/gtest.h>

#include <memory>

namespace brenvik::deliveries_testing {
namespace {

using platform::testing::runTask;

// One answer with three kinds of entry: a complete one, a string where an object belongs, and one
// that lacks some counts and has text for its value. The loading and view tests use it too.
Json report() {
    return Json{
        {"platforms",
         Json::array({Json{{"platform", "Just Eat"},
                           {"deliveries", 12},
                           {"completed", 10},
                           {"cancelled", 1},
                           {"unknown_totals", 1},
                           {"completed_pence", 123456}},
                      "not a platform",
                      Json{{"platform", "Website"}, {"deliveries", 2}, {"completed_pence", "lots"}}})}};
}

// An index past the end gives an empty map, so a missing row fails a comparison instead of
// crashing the test.
QVariantMap rowOf(const PlatformReportState& state, int n) {
    return state.rows().value(n).toMap();
}

TEST(PlatformReport, RowsInAnswerOrderWithTheirValueInTheBusinesssCurrency) {
    const PlatformReportState state(report(), QStringLiteral("gbp"), QStringLiteral("en"));
    EXPECT_EQ(state.title(), u"Deliveries by platform · last 30 days");
    EXPECT_EQ(state.note(),
              u"Completed value is the receipt/order total, before fees or refunds. Unknown totals "
              u"are counted separately.");
    // Three entries give two rows: the string is skipped, so Website moves up to row 1.
    ASSERT_EQ(state.rows().size(), 2);
    EXPECT_EQ(rowOf(state, 0).value("platform").toString(), u"Just Eat");
    EXPECT_EQ(rowOf(state, 0).value("line").toString(),
              u"12 deliveries · 10 completed · 1 cancelled · 1 unknown totals");
    // 123456 pence divided by 100 is 1234.56, written without a thousands separator.
    EXPECT_EQ(rowOf(state, 0).value("amount").toString(), u"£1234.56");
    // Counts it lacks read as none; a value that is no number shows no amount.
    EXPECT_EQ(rowOf(state, 1).value("line").toString(),
              u"2 deliveries · 0 completed · 0 cancelled · 0 unknown totals");
    EXPECT_EQ(rowOf(state, 1).value("amount").toString(), u"");
    EXPECT_EQ(state.emptyLine(), u"");

    // The same number is shown under each currency, with no conversion. Euro and dollar have a
    // sign; "sek" falls back to its code in capitals and a space.
    const struct {
        const char* currency;
        const char16_t* amount;
    } currencies[] = {{"eur", u"€1234.56"}, {"usd", u"$1234.56"}, {"sek", u"SEK 1234.56"}};
    for (const auto& one : currencies) {
        SCOPED_TRACE(one.currency);
        const PlatformReportState other(report(), QString::fromLatin1(one.currency), QStringLiteral("en"));
        EXPECT_EQ(rowOf(other, 0).value("amount").toString(), QString::fromUtf16(one.amount));
    }

    const PlatformReportState persian(report(), QStringLiteral("gbp"), QStringLiteral("fa"));
    EXPECT_EQ(persian.title(), u"تحویل‌ها به تفکیک پلتفرم، ۳۰ روز گذشته");
    EXPECT_EQ(rowOf(persian, 0).value("line").toString(),
              u"۱۲ تحویل، ۱۰ تکمیل‌شده، ۱ لغوشده، ۱ بی‌مبلغ");
    // The amount is wrapped in a left-to-right isolate (U+2066 to U+2069), which keeps the pound
    // sign and digits in order inside right-to-left text.
    EXPECT_EQ(rowOf(persian, 0).value("amount").toString(), QStringLiteral("\u2066£۱۲۳۴٫۵۶\u2069"));
}

// A missing list, an empty list and a value that is no list all end the same way: no rows, the
// title and note still there, and the empty line filled.
TEST(PlatformReport, NoPlatformsSaysSo) {
    for (const Json& answer :
         {Json::object(), Json{{"platforms", Json::array()}}, Json{{"platforms", "none"}}}) {
        SCOPED_TRACE(answer.dump());
        const PlatformReportState state(answer, QStringLiteral("gbp"), QStringLiteral("en"));
        EXPECT_TRUE(state.rows().isEmpty());
        EXPECT_FALSE(state.title().isEmpty());
        EXPECT_FALSE(state.note().isEmpty());
        EXPECT_EQ(state.emptyLine(), u"No deliveries in this period.");
    }
}

class PlatformReportLoad : public ::testing::Test {
protected:
    // The order of these members matters: the host refers to the api, so the api is built first
    // and destroyed last. The owner goes first of all and deletes the states loaded into it.
    ScriptedDeliveriesApi api;
    DeliverySettingsHost host{api};
    QObject owner;
};

TEST_F(PlatformReportLoad, TheReportComesInTheCurrencyOfTheBoardsDeliveries) {
    // The report itself names no currency; the euro comes from the order on the board.
    host.setBoard(Json{{"orders", Json::array({Json{{"id", 1}, {"currency", "eur"}}})}});
    api.answer(QStringLiteral("deliveries.platformReport"), report());
    PlatformReportState* state = runTask(PlatformReportState::load(host, &owner));
    ASSERT_TRUE(state);
    // The state belongs to the owner passed in, so the test does not delete the raw pointer it
    // gets.
    EXPECT_EQ(state->parent(), &owner);
    EXPECT_EQ(rowOf(*state, 0).value("amount").toString(), u"€1234.56");
    EXPECT_EQ(api.sent(QStringLiteral("deliveries.platformReport")), Json::object());
    EXPECT_EQ(host.error, u"");

    // Without a board (or deliveries) the business's currency is taken as pounds.
    DeliverySettingsHost bare(api);
    api.answer(QStringLiteral("deliveries.platformReport"), report());
    PlatformReportState* pounds = runTask(PlatformReportState::load(bare, &owner));
    ASSERT_TRUE(pounds);
    EXPECT_EQ(rowOf(*pounds, 0).value("amount").toString(), u"£1234.56");
}

TEST_F(PlatformReportLoad, AFailureGoesToTheErrorLineAndOpensNoSheet) {
    api.fail(QStringLiteral("deliveries.platformReport"), QStringLiteral("The report is not ready."));
    EXPECT_EQ(runTask(PlatformReportState::load(host, &owner)), nullptr);
    EXPECT_EQ(host.error, u"The report is not ready.");
    // A failed load leaves no state object behind under the owner.
    EXPECT_TRUE(owner.children().isEmpty());
}

TEST_F(PlatformReportLoad, APageGoneMeanwhileGetsNothing) {
    // Holding the answer stops the load halfway. The request must be waiting before the page is
    // marked as gone; otherwise the test would not cover a page that closes during the call.
    api.hold = true;
    api.answer(QStringLiteral("deliveries.platformReport"), report());
    auto started = harlune::ui::testing::startTask(PlatformReportState::load(host, &owner));
    ASSERT_EQ(api.waiting, 1);
    host.shown = false;
    api.release(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return started.done(); }, 5000));
    // The answer did arrive, yet the load ends with null and creates nothing under the owner.
    EXPECT_EQ(**started.result, nullptr);
    EXPECT_TRUE(owner.children().isEmpty());

    // The same for a failure: nothing reaches a page that has gone.
    api.fail(QStringLiteral("deliveries.platformReport"), QStringLiteral("Down."));
    auto failing = harlune::ui::testing::startTask(PlatformReportState::load(host, &owner));
    api.release(2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return failing.done(); }, 5000));
    // The host is still marked as gone here, so the message that filled the error line in the test
    // before is dropped.
    EXPECT_EQ(host.error, u"");
}

class PlatformReportView : public SheetViewTest {};

TEST_F(PlatformReportView, TheSheetInEachLook) {
    for (const SheetLook& shown : kSheetLooks) {
        SCOPED_TRACE(shown.name);
        // The state lives on the stack for one round and the view gets a plain pointer to it. The
        // const_cast is there because the property takes a non-const QObject pointer.
        const PlatformReportState state(report(), QStringLiteral("gbp"), QString::fromLatin1(shown.wording));
        ASSERT_TRUE(
            show(QStringLiteral("PlatformReportSheet { objectName: \"view\"; width: parent.width; report: "
                                "theReport }"),
                 shown.look,
                 {{QStringLiteral("theReport"),
                   QVariant::fromValue<QObject*>(const_cast<PlatformReportState*>(&state))}}));
        // Row 0 has a value to show; row 1 had "lots" for its value, so its amount is hidden
        // instead of appearing blank.
        EXPECT_TRUE(shownNow(QStringLiteral("platform-amount-0")));
        EXPECT_FALSE(shownNow(QStringLiteral("platform-amount-1")));
        EXPECT_FALSE(shownNow(QStringLiteral("platform-report-empty")));
        // The exact text is compared only in the light left-to-right look; Persian digits and
        // isolates would make it differ elsewhere.
        if (shown.look.rtl == false && !shown.look.dark) {
            EXPECT_EQ(textOf(QStringLiteral("platform-amount-0")), u"£1234.56");
        }
        savePicture(QStringLiteral("platform-report-") + QString::fromLatin1(shown.name));
        // Closed before the round ends, because the view still points at the state that is about
        // to be destroyed.
        closeView();
    }
    // An answer without platforms must show the empty line and not even a first row.
    const PlatformReportState empty(Json::object(), QStringLiteral("gbp"), QStringLiteral("en"));
    ASSERT_TRUE(show(QStringLiteral("PlatformReportSheet { width: parent.width; report: theReport }"), {},
                     {{QStringLiteral("theReport"),
                       QVariant::fromValue<QObject*>(const_cast<PlatformReportState*>(&empty))}}));
    EXPECT_EQ(textOf(QStringLiteral("platform-report-empty")), u"No deliveries in this period.");
    EXPECT_FALSE(shownNow(QStringLiteral("platform-row-0")));
    savePicture(QStringLiteral("platform-report-empty-light"));
    closeView();
}

} // namespace
} // namespace brenvik::deliveries_testing
