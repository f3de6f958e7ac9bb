// The reward customers page and the customer detail drawn offscreen over scripted reads: the controls by
// their keys, the rows and the pager, opening a customer on the page host, the detail's cards and order
// tiles, the credit balance, and pictures of the list in light, dark and Persian right to left.

#include "brenvik_app/src/rewards/reward_customer_detail.h"
#include "brenvik_app/src/rewards/reward_customers_page.h"
#include "brenvik_app/src/rewards/tests/scripted_reward_customers.h"
#include "harlune_ui/testing/view_harness.h"
#include "platform/testing/checkout_paths.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

namespace brenvik::rewards_testing {
namespace {

using harlune::ui::testing::Look;
using harlune::ui::testing::ViewHarness;

// Draws the rewards pages offscreen in a ViewHarness, with C++ states over scripted reads behind
// the customer pages. Input goes in by item key, as typing and clicks, and its effect is read from
// the script's recorded calls, from the rows or from an item's properties. The customer pages load
// by themselves once shown, so an answer or a failure has to be laid before the view is loaded.
// The list answer keeps fifty rows, which enables the next page, and gives the first two rows
// fuller customers for the clicks and the pictures.
Json rewardViewCustomers() {
    Json answer = scriptedCustomers(50);
    // A reference into the answer, so the two assignments below change what is returned.
    Json& rows = answer["customers"];
    rows[0] = Json{{"customer_id", "cust_001"},
                   {"name", "Ava Stone"},
                   {"phone", "+44 7700 900123"},
                   {"email", "ava@example.com"},
                   {"order_count", 12},
                   {"points", 40},
                   {"stamps", 3},
                   {"rewards_ready", 1},
                   {"visits", 9},
                   {"total_pence", 15250},
                   {"last_visit", "2025-03-21T12:00:00Z"}};
    // A name in two scripts, without contact details, points or stamps, which exercises the
    // shorter row and the mixed text direction.
    rows[1] = Json{{"customer_id", "cust_002"}, {"name", "سارا Karimi"},
                   {"order_count", 1},          {"visits", 3},
                   {"total_pence", 0},          {"last_visit", "2025-02-03T12:00:00Z"}};
    return answer;
}

class RewardCustomersViewTest : public ::testing::Test {
protected:
    RewardCustomersViewTest() {
        page.setOps(script.ops());
        page.setTenant(QStringLiteral("biz"));
        // Laid before any test calls show(), since showing the page sends the first request.
        script.answer = rewardViewCustomers();
    }

    // Loads the page beside a small page host that records the customerId of each page it is asked
    // to open and opens nothing. The wording goes both to the state, which writes the row texts,
    // and to the QML page, which has its own labels.
    QQuickItem* show(const QString& wording, Look look = {}) {
        page.setWording(wording);
        QQuickItem* root = view.load(
            QStringLiteral("QtObject { id: hubPages; property var opened: []\n"
                           "  function openHubPage(title, body, props, width) { opened = "
                           "opened.concat([props.customerId]);"
                           " return null } }\n"
                           "RewardCustomersPage { objectName: \"customers-under-test\"; width: parent.width; "
                           "height: 760;"
                           " state: testState; wording: \"%1\"; pages: hubPages }\n")
                .arg(wording),
            {720, 800}, look, {{QStringLiteral("testState"), QVariant::fromValue<QObject*>(&page)}});
        EXPECT_NE(root, nullptr) << view.errors().toStdString();
        // Drawing one frame lets the list lay out its rows, so that the tests can find them by key
        // straight after.
        view.grab();
        return root;
    }

    // Makes the folder first, because saving an image does not create missing folders; mkpath does
    // nothing harmful when it is already there.
    void savePicture(const QString& name) {
        QDir().mkpath(platform::testing::buildPath(QStringLiteral(PAGE_PNG_DIR)));
        EXPECT_TRUE(view.grab().save(platform::testing::buildPath(QStringLiteral(PAGE_PNG_DIR)) + u'/' +
                                     name + QStringLiteral(".png")));
    }

    // The order of these three matters: members are destroyed in reverse, so the view goes first,
    // then the state its QML is bound to, and the script last.
    ScriptedRewardCustomers script;
    RewardCustomersPageState page;
    ViewHarness view{{QStringLiteral("Harlune.Ui"), QStringLiteral("Brenvik.Rewards")}};
};

TEST_F(RewardCustomersViewTest, TheControlsByTheirKeysAndTheRows) {
    // Watches the model while a real list view is attached to it, and aborts the test if the model
    // breaks its contract.
    QAbstractItemModelTester tester(page.rows(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_NE(show(QStringLiteral("en")), nullptr);
    ASSERT_EQ(script.calls.size(), 1u) << "the page loads once it is shown";
    for (const char* key :
         {"customer-source", "reward-customers-search", "reward-customers-filter", "reward-customer-cust_001",
          "reward-customer-cust_002", "reward-customers-next"}) {
        EXPECT_NE(view.find(QString::fromLatin1(key)), nullptr) << key;
    }
    // The error line exists even without an error and is only hidden, so visibility is checked and
    // not presence.
    EXPECT_EQ(view.find(QStringLiteral("reward-customers-error"))->isVisible(), false);
    EXPECT_TRUE(view.find(QStringLiteral("reward-customers-pager"))->isVisible());
    EXPECT_TRUE(view.property(QStringLiteral("reward-customers-next"), "enabled").toBool());
    EXPECT_FALSE(view.property(QStringLiteral("reward-customers-previous"), "enabled").toBool());

    // The typed spaces are trimmed before the search is sent, and the Return key is what submits
    // it.
    view.type(QStringLiteral("reward-customers-search"), QStringLiteral(" ava "));
    QTest::keyClick(view.window(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return script.calls.size() == 2u; }));
    EXPECT_EQ(script.calls.back().search, QStringLiteral("ava"));

    // The pager sits under the last row.
    QMetaObject::invokeMethod(view.find(QStringLiteral("reward-customers-list")), "positionViewAtEnd");
    // The scrolled position has to be drawn before the click, which lands where the button is at
    // that moment.
    view.grab();
    view.click(QStringLiteral("reward-customers-next"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return script.calls.size() == 3u; }));
    // Scrolls back so that the first row is on screen for the click below. The script answers the
    // second page with the same customers, so cust_001 is there again.
    QMetaObject::invokeMethod(view.find(QStringLiteral("reward-customers-list")), "positionViewAtBeginning");
    view.grab();
    EXPECT_EQ(script.calls.back().offset, 50);

    view.click(QStringLiteral("reward-customer-cust_001"));
    QQuickItem* under = view.find(QStringLiteral("customers-under-test"));
    ASSERT_NE(under, nullptr);
    // Reaches the recording host through the page's own pages property. One entry means that the
    // click opened the customer exactly once, and it carries the id of the row clicked.
    const QVariantList opened = under->property("pages").value<QObject*>()->property("opened").toList();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first().toString(), QStringLiteral("cust_001"));
}

TEST_F(RewardCustomersViewTest, AFailureShowsTheErrorLineAndTryAgain) {
    // Replaces the constructor's answer for the first load only. Once it is cleared, "Try again"
    // gets the fifty customers laid there.
    script.failure = QStringLiteral("The customers could not be loaded.");
    ASSERT_NE(show(QStringLiteral("en")), nullptr);
    EXPECT_TRUE(view.find(QStringLiteral("reward-customers-error"))->isVisible());
    EXPECT_EQ(view.property(QStringLiteral("reward-customers-error"), "text").toString(),
              QStringLiteral("The customers could not be loaded."));
    script.failure.clear();
    view.click(QStringLiteral("reward-customers-retry"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.rows()->rowCount() == 50; }));
}

// One picture: its file name, the wording, and the look, which says whether it is dark and whether
// it runs right to left.
struct RewardCustomersPicture {
    const char* name = "";
    const char* wording = "en";
    Look look{};
};

class RewardCustomersPictureTest : public RewardCustomersViewTest,
                                   public ::testing::WithParamInterface<RewardCustomersPicture> {};

// The picture is saved for people to look at and is not compared with an earlier one. What the
// test checks itself is that the title has text and, right to left, the Persian title and date.
TEST_P(RewardCustomersPictureTest, ThePageAsAPersonSeesIt) {
    ASSERT_NE(show(QString::fromLatin1(GetParam().wording), GetParam().look), nullptr);
    const QString title = view.property(QStringLiteral("reward-customers-title"), "text").toString();
    EXPECT_FALSE(title.isEmpty());
    savePicture(QStringLiteral("reward_customers_") + QString::fromLatin1(GetParam().name));
    if (GetParam().look.rtl) {
        EXPECT_EQ(title, QStringLiteral("مشتریان"));
        // The first row's last visit, 21 March 2025, has to appear as 1 Farvardin 1404 in the
        // solar calendar with Persian digits.
        EXPECT_TRUE(page.rows()
                        ->data(page.rows()->index(0), RewardCustomerRows::RowTextRole)
                        .toString()
                        .contains(QStringLiteral("۱ فروردین ۱۴۰۴")));
    }
}

// The case name ends the picture's file name, so "dark" is saved as reward_customers_dark.png, and
// two cases with one name would overwrite each other.
INSTANTIATE_TEST_SUITE_P(Looks, RewardCustomersPictureTest,
                         ::testing::Values(RewardCustomersPicture{"light", "en", Look{false, false}},
                                           RewardCustomersPicture{"dark", "en", Look{true, false}},
                                           RewardCustomersPicture{"persian", "fa", Look{false, true}}),
                         [](const auto& named) { return std::string(named.param.name); });

TEST(RewardCustomerDetailViewTest, CardsTilesAndPagingByKeys) {
    ScriptedRewardCustomers script;
    // One order with two drop-offs, the second without an accuracy, so that the tile has to draw a
    // section for each whether or not that field is there. The has_more of true is what makes the
    // next-orders button usable.
    script.answer = Json{
        {"name", "Ava Stone"},
        {"phone", "+44 7700 900123"},
        {"email", "ava@example.com"},
        {"points", 40},
        {"cards",
         Json::array({Json{{"name", "Coffee card"}, {"stamps", 3}, {"rewards_ready", 1}, {"to_next", 2}}})},
        {"orders",
         Json::array(
             {Json{{"total_pence", 450},
                   {"paid", true},
                   {"dropoffs", Json::array({Json{{"id", "d1"}, {"accuracy", 5}}, Json{{"id", "d2"}}})}}})},
        {"has_more", true}};
    RewardCustomerDetailState detail;
    detail.setOps(script.ops());
    detail.setCustomerId(QStringLiteral("cust_001"));
    ViewHarness view{{QStringLiteral("Harlune.Ui"), QStringLiteral("Brenvik.Rewards")}};
    // No call to open() is needed: the page asks for the customer itself, and the texts are there
    // when load returns.
    ASSERT_NE(
        view.load(
            QStringLiteral("RewardCustomerDetailPage { width: parent.width; height: 700; state: testState }"),
            {640, 740}, {}, {{QStringLiteral("testState"), QVariant::fromValue<QObject*>(&detail)}}),
        nullptr)
        << view.errors().toStdString();
    EXPECT_EQ(view.property(QStringLiteral("reward-customer-name"), "text").toString(),
              QStringLiteral("Ava Stone"));
    EXPECT_NE(view.find(QStringLiteral("reward-customer-card-0")), nullptr);
    EXPECT_NE(view.find(QStringLiteral("customer-order-tile-0")), nullptr);
    // Sections are numbered from 0, so this is the second drop-off, d2.
    EXPECT_NE(view.find(QStringLiteral("order-tile-dropoff-1")), nullptr) << "one section per drop-off";
    EXPECT_FALSE(view.property(QStringLiteral("reward-customer-previous-orders"), "enabled").toBool());
    // Only the click can cause the second request, which has to ask for the orders from 50 on.
    view.click(QStringLiteral("reward-customer-next-orders"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return script.calls.size() == 2u; }));
    EXPECT_EQ(script.calls.back().offset, 50);
}

// The vouchers are written straight into the QML, without a state or a script. The one pending
// voucher of 250 pence counts as £2.50 pending and adds nothing to the available sum, which is
// still shown as £0.00 and not left blank.
TEST(RewardCreditBalanceViewTest, TheBalanceByItsKey) {
    ViewHarness view{{QStringLiteral("Harlune.Ui"), QStringLiteral("Brenvik.Rewards")}};
    ASSERT_NE(view.load(QStringLiteral(
                  "RewardCreditBalance { width: parent.width; title: \"Your referral food credit\";"
                  " vouchers: [{kind: \"referral_referrer\", state: \"pending\", remaining_pence: 250}] }")),
              nullptr)
        << view.errors().toStdString();
    ASSERT_NE(view.find(QStringLiteral("reward-credit-balance")), nullptr);
    EXPECT_EQ(view.property(QStringLiteral("reward-credit-pending"), "text").toString(),
              QStringLiteral("Pending: £2.50"));
    EXPECT_EQ(view.property(QStringLiteral("reward-credit-available"), "text").toString(),
              QStringLiteral("Available: £0.00"));
}

} // namespace
} // namespace brenvik::rewards_testing
