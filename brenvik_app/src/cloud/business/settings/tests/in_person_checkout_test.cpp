// The in-person checkout section over a real cloud session on the stand-in: the switches send only their
// key, the limits are read from typed text, and a switch's answer leaves typed limits alone.

#include "brenvik_app/src/cloud/business/settings/in_person_checkout_setting.h"
#include "brenvik_app/src/cloud/tests/session_fixture.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {
namespace checkout_cases {

using platform::testing::runTask;
using session_testing::SessionTest;

const QString kCheckoutTenant = QStringLiteral("biz_bakery");
// Used both to pick out the recorded requests and to place faults, so it has to contain the same
// tenant as kCheckoutTenant.
const QString kBakeryCheckout = QStringLiteral("/api/t/biz_bakery/in-person/checkout");
const QString kRefused = QStringLiteral("Enter whole pence from 0 to 1000000.");

class InPersonCheckoutTest : public SessionTest {
protected:
    // Signs in and returns a section whose first read has ended, well or not. The wording is set
    // before session and tenant, since the section opens as soon as it has both.
    std::unique_ptr<InPersonCheckoutSetting> openSection(const QString& wording = QStringLiteral("en")) {
        signInToWorkspace(QStringLiteral("acct_owner"), kCheckoutTenant);
        auto section = std::make_unique<InPersonCheckoutSetting>();
        section->setWording(wording);
        section->setSession(session.get());
        section->setTenant(kCheckoutTenant);
        // ASSERT can't be used in a function that returns a value, so a timeout is recorded here
        // and the test goes on.
        EXPECT_TRUE(waitOn(*section, [&] { return !section->loading() && !section->busy(); }));
        return section;
    }
    // Bodies of the PUT requests in the order they were recorded, so back() is the latest change;
    // reads are left out.
    std::vector<Json> sentBodies() {
        std::vector<Json> bodies;
        for (const Json& request : recorded("PUT", kBakeryCheckout))
            bodies.push_back(request.at("body"));
        return bodies;
    }
};

// Each text is typed as the highest order limit next to a valid first-order limit of 100, so a
// refusal can only come from the text under test. An empty field is refused and not taken as 0.
TEST_F(InPersonCheckoutTest, TypedLimitsBecomeWholePenceOrAreRefused) {
    auto section = openSection();
    ASSERT_TRUE(section->loaded());
    const struct {
        const char* name;
        QString typed;
        std::optional<qint64> pence;
    } cases[] = {
        {"zero", QStringLiteral("0"), 0},
        {"the most", QStringLiteral("1000000"), 1000000},
        {"thousands comma", QStringLiteral("2,500"), 2500},
        {"spaces and a pound sign", QStringLiteral(" £1200 "), 1200},
        {"Persian digits", QStringLiteral("۲۵۰۰"), 2500},
        {"Arabic-Indic digits", QStringLiteral("١٥٠"), 150},
        {"one over the most", QStringLiteral("1000001"), std::nullopt},
        {"negative", QStringLiteral("-1"), std::nullopt},
        {"negative five", QStringLiteral("-5"), std::nullopt},
        {"a fraction", QStringLiteral("12.5"), std::nullopt},
        {"an exponent", QStringLiteral("1e9"), std::nullopt},
        {"empty", QString(), std::nullopt},
        {"words", QStringLiteral("ten"), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case counts only its own requests.
        cloud->clearRequests();
        section->setMaxInput(c.typed);
        section->setFirstInput(QStringLiteral("100"));
        runTask(section->_limits());
        const std::vector<Json> sent = sentBodies();
        // Tests whether a number is expected, not its value: the case "zero" holds 0 and still
        // belongs in this branch.
        if (c.pence) {
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0], (Json{{"max_order_pence", *c.pence}, {"first_order_pence", 100}}));
            EXPECT_TRUE(section->error().isEmpty());
            // A saved limit is shown again as plain digits: " £1200 " becomes "1200".
            EXPECT_EQ(section->maxInput(), QString::number(*c.pence));
        } else {
            EXPECT_TRUE(sent.empty());
            EXPECT_EQ(section->error(), kRefused);
            // Left for correction.
            EXPECT_EQ(section->maxInput(), c.typed);
        }
    }
}

// Both limits are checked before anything is sent. 500 is fine, but the Persian digits read
// 1000001, one over the most, so the valid limit isn't sent on its own either.
TEST_F(InPersonCheckoutTest, ARefusedFirstOrderLimitSendsNeitherLimit) {
    auto section = openSection(QStringLiteral("fa"));
    section->setMaxInput(QStringLiteral("500"));
    section->setFirstInput(QStringLiteral("۱۰۰۰۰۰۱"));
    runTask(section->_limits());
    EXPECT_TRUE(sentBodies().empty());
    EXPECT_EQ(section->error(), QStringLiteral("عددی صحیح به پنس از 0 تا 1000000 وارد کنید."));
}

// A switch's answer brings the stored limits along. It may refresh a field nobody has typed in,
// but must not overwrite one that holds unsaved text.
TEST_F(InPersonCheckoutTest, ASwitchSendsOnlyItsKeyAndKeepsTypedLimits) {
    auto section = openSection();
    EXPECT_FALSE(section->cash());
    EXPECT_EQ(section->maxInput(), QStringLiteral("0"));
    section->setMaxInput(QStringLiteral("4,000"));
    runTask(section->_send(Json{{"cash", true}}));
    EXPECT_TRUE(section->cash());
    EXPECT_EQ(sentBodies(), (std::vector<Json>{Json{{"cash", true}}}));
    // Typed, not saved: still there after the switch's answer; the untouched input follows the answer.
    EXPECT_EQ(section->maxInput(), QStringLiteral("4,000"));
    EXPECT_EQ(section->firstInput(), QStringLiteral("0"));

    // The setter starts the request itself and gives no task to run, so the test waits for the
    // value and for busy to end.
    section->setPhoneVerified(true);
    ASSERT_TRUE(waitOn(*section, [&] { return section->phoneVerified() && !section->busy(); }));
    EXPECT_EQ(sentBodies().back(), (Json{{"phone_verified_required", true}}));
    EXPECT_EQ(section->maxInput(), QStringLiteral("4,000"));
    runTask(section->_limits());
    // Now both limits go out: the typed "4,000" as 4000 and the untouched first-order field as 0.
    EXPECT_EQ(sentBodies().back(), (Json{{"max_order_pence", 4000}, {"first_order_pence", 0}}));
    // Once saved the text is no longer pending, so the field takes the plain form.
    EXPECT_EQ(section->maxInput(), QStringLiteral("4000"));
    EXPECT_TRUE(section->cash());
}

TEST_F(InPersonCheckoutTest, AFailedChangeKeepsTheLastAnswerAndShowsTheError) {
    auto section = openSection();
    // Placed after the section has opened and only for PUT, so the first read succeeds and just
    // the change fails.
    cloud->fault(answerWith(kBakeryCheckout, 500, Json{{"error", "boom"}}, "PUT"));
    runTask(section->_send(Json{{"card", true}}));
    EXPECT_FALSE(section->card());
    EXPECT_FALSE(section->error().isEmpty());
    EXPECT_FALSE(section->busy());
}

TEST_F(InPersonCheckoutTest, AFailedFirstLoadShowsTheErrorAndTryAgainReads) {
    signInToWorkspace(QStringLiteral("acct_owner"), kCheckoutTenant);
    // No method is named here, and the fault has to meet the section's first read.
    cloud->fault(answerWith(kBakeryCheckout, 500, Json{{"error", "boom"}}));
    InPersonCheckoutSetting section;
    section.setSession(session.get());
    section.setTenant(kCheckoutTenant);
    ASSERT_TRUE(waitOn(section, [&] { return !section.loading() && !section.busy(); }));
    EXPECT_FALSE(section.loaded());
    EXPECT_FALSE(section.error().isEmpty());
    // Both texts are valid limits, so the missing PUT below is due to the failed read and not to a
    // refused number.
    section.setMaxInput(QStringLiteral("10"));
    section.setFirstInput(QStringLiteral("10"));
    runTask(section._limits());
    EXPECT_EQ(countOf("PUT", kBakeryCheckout), 0);
    // Must come before retry(), or the second read would meet the same fault.
    cloud->clearFaults();
    section.retry();
    ASSERT_TRUE(waitOn(section, [&] { return section.loaded() && !section.busy(); }));
    EXPECT_TRUE(section.error().isEmpty());
}

// The line is put together from two settings: phone_tap_to_pay picks the opening words, and
// without card_ready a sentence on what is still to be set up follows. A missing key counts as
// off, as card_ready does in the second case. The text "true" and the number 1 are off too, so the
// last case gives the same line as the first.
TEST(InPersonCheckoutHelp, TheCardLineFollowsTapToPayAndReadiness) {
    const struct {
        const char* name;
        Json settings;
        QString line;
    } cases[] = {
        {"no reader, not ready", Json{{"card_ready", false}, {"phone_tap_to_pay", false}},
         QStringLiteral(
             "Turn on only if your drivers carry a card machine. Customers are offered it once a card "
             "reader is added in Devices → Card readers.")},
        {"tap to pay, not ready", Json{{"phone_tap_to_pay", true}},
         QStringLiteral(
             "Drivers can take cards on their iPhone with the Delivery app (Tap to Pay), or with a card "
             "machine. Customers are offered it once card payments are set up.")},
        {"ready", Json{{"card_ready", true}, {"phone_tap_to_pay", false}},
         QStringLiteral("Turn on only if your drivers carry a card machine.")},
        {"only the JSON true counts", Json{{"card_ready", "true"}, {"phone_tap_to_pay", 1}},
         QStringLiteral(
             "Turn on only if your drivers carry a card machine. Customers are offered it once a card "
             "reader is added in Devices → Card readers.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(InPersonCheckoutSetting::cardHelpFor(c.settings, QStringLiteral("en")), c.line);
    }
}

} // namespace checkout_cases
} // namespace
} // namespace brenvik
