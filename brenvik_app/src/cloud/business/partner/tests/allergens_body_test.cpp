// The allergens step over a real cloud session on the stand-in's partner record: what it starts from, what it
// stores (also when the person goes back), and a refused save reaching the screen.

#include "brenvik_app/src/cloud/business/partner/allergens_body.h"

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/business/partner/partner_onboarding_state.h"
#include "brenvik_app/src/cloud/tests/session_fixture.h"
#include "brenvik_environment/api_exception.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace brenvik {
namespace {
namespace allergens_cases {

using platform::testing::runTask;
using session_testing::CloudStandin;
using session_testing::SessionTest;

// Runs an AllergensBodyState against a PartnerOnboardingState without any view. The screen reads
// the partner record, the body takes its first inputs from that, and saving sends a PUT whose body
// the tests read back from the request log. Stored profiles and set answers must be ready before
// open(), which makes both objects and then clears the log, so that counted requests are the
// test's own.
const QString kTenant = QStringLiteral("biz_bakery");
const QString kPartner = QStringLiteral("/api/t/biz_bakery/partner");

class AllergensBodyTest : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        signInToWorkspace(QStringLiteral("acct_owner"), kTenant);
    }

    // Can be called repeatedly in a test. The body is dropped before its screen is replaced,
    // because it was given a bare pointer to it, and it is attached only after the record has
    // loaded.
    void open() {
        body.reset();
        screen = std::make_unique<PartnerOnboardingState>();
        screen->setSession(session.get());
        screen->setTenant(kTenant);
        ASSERT_TRUE(waitOn(*screen, [&] { return screen->loaded(); }));
        body = std::make_unique<AllergensBodyState>();
        body->setScreen(screen.get());
        cloud->clearRequests();
    }

    // Writes to the record through the session's API, past the screen. It belongs before open(),
    // since a screen that has already loaded doesn't learn of the change here.
    void storeProfile(const Json& fields) {
        RequestOptions options;
        options.body = fields;
        runTask(session->api().send(QByteArrayLiteral("PUT"), kPartner, std::move(options)));
        cloud->clearRequests();
    }

    // Declared before the body so that it is destroyed after it.
    std::unique_ptr<PartnerOnboardingState> screen;
    std::unique_ptr<AllergensBodyState> body;
};

// The table fixes how odd stored values are read: null becomes an empty text, 14 becomes "14" and
// an object becomes its compact JSON. The promise counts only as the boolean true, so "true" and 1
// both leave it unticked.
TEST_F(AllergensBodyTest, TheInputsStartFromTheProfileOnce) {
    const struct {
        const char* name;
        Json profile;
        QString text;
        bool confirmed;
    } cases[] = {
        {"nothing stored", Json{{"state", "draft"}}, QString(), false},
        {"a text and the promise",
         Json{{"state", "draft"}, {"allergenProcedures", "Separate boards."}, {"allergenConfirmed", true}},
         QStringLiteral("Separate boards."), true},
        {"null and a text that only looks true",
         Json{{"state", "draft"}, {"allergenProcedures", nullptr}, {"allergenConfirmed", "true"}}, QString(),
         false},
        {"a number and a one", Json{{"state", "draft"}, {"allergenProcedures", 14}, {"allergenConfirmed", 1}},
         QStringLiteral("14"), false},
        {"an object",
         Json{{"state", "draft"}, {"allergenProcedures", {{"boards", 2}}}, {"allergenConfirmed", false}},
         QStringLiteral("{\"boards\":2}"), false},
    };
    for (const auto& one : cases) {
        SCOPED_TRACE(one.name);
        // Drops the previous case's answer, which could otherwise be given to this case's read.
        cloud->clearFaults();
        cloud->fault(answerWith(kPartner, 200, Json{{"canManage", true}, {"profile", one.profile}}));
        open();
        EXPECT_EQ(body->text(), one.text);
        EXPECT_EQ(body->confirmed(), one.confirmed);
    }

    // A later answer does not overwrite what the person is typing.
    body->setText(QStringLiteral("Typed"));
    cloud->clearFaults();
    cloud->fault(answerWith(
        kPartner, 200,
        Json{{"canManage", true},
             {"profile",
              {{"state", "draft"}, {"allergenProcedures", "Other"}, {"allergenConfirmed", true}}}}));
    // Reads the record again on the same screen, with the body still attached.
    runTask(screen->load());
    EXPECT_EQ(body->text(), QStringLiteral("Typed"));
    // The last case left the tick off, so taking over this answer's true would show here.
    EXPECT_FALSE(body->confirmed());
}

// White space alone, "   \n\t ", is stored as an empty text and still counts as a successful save.
// Comparing the whole body also catches a key too many or too few.
TEST_F(AllergensBodyTest, SavingStoresTheTrimmedTextAndThePromiseInOrder) {
    const struct {
        const char* typed;
        bool confirmed;
        const char* stored;
    } cases[] = {{"   \n\t ", false, ""}, {"  Separate boards.\n", true, "Separate boards."}};
    for (const auto& one : cases) {
        SCOPED_TRACE(one.typed);
        open();
        body->setText(QString::fromLatin1(one.typed));
        body->setConfirmed(one.confirmed);
        EXPECT_TRUE(runTask(body->save()));
        const std::vector<Json> sent = recorded("PUT", kPartner);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].at("body"), (Json{{"allergenProcedures", one.stored},
                                            {"allergenConfirmed", one.confirmed},
                                            {"step", "identity"}}));
        // The screen holds the stored record at once.
        EXPECT_EQ(screen->profile().value("allergenProcedures", std::string("(none)")), one.stored);
        // The fallback is the opposite of the expected value, so a missing key fails the check
        // instead of passing by chance.
        EXPECT_EQ(screen->profile().value("allergenConfirmed", !one.confirmed), one.confirmed);
    }
}

TEST_F(AllergensBodyTest, GoingBackFromTheStepStoresItsInputs) {
    storeProfile(Json{{"step", "allergens"}});
    open();
    ASSERT_EQ(screen->stepId(), QStringLiteral("allergens"));
    body->setText(QStringLiteral(" We ask the chef. "));
    body->setConfirmed(true);

    // Leaving the step sends two requests: first the inputs under the current step, then the new
    // step by itself. The other order would move the record on before the inputs were stored.
    runTask(screen->goTo(1));

    const std::vector<Json> sent = recorded("PUT", kPartner);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].at("body"), (Json{{"allergenProcedures", "We ask the chef."},
                                        {"allergenConfirmed", true},
                                        {"step", "allergens"}}));
    EXPECT_EQ(sent[1].at("body"), (Json{{"step", "branches"}}));
    EXPECT_EQ(screen->stepId(), QStringLiteral("branches"));
}

// A direct save throws to its caller, while goTo takes the same failure, puts the service's
// sentence in the screen's error and doesn't change the step.
TEST_F(AllergensBodyTest, ARefusedSaveReachesTheScreenWhichStaysOnTheStep) {
    storeProfile(Json{{"step", "allergens"}});
    open();
    // The service refuses the change.
    CloudStandin::Fault refusal = answerWith(
        kPartner, 409,
        Json{{"error", {{"code", "partner_locked"}, {"message", "Your details are being checked."}}}}, "PUT");
    // Limited to one PUT, so the reads go through and the refusal has to be set again for the
    // second attempt.
    refusal.count = 1;
    cloud->fault(refusal);
    EXPECT_THROW(runTask(body->save()), ApiException);

    cloud->fault(refusal);
    runTask(screen->goTo(3));
    EXPECT_EQ(screen->stepId(), QStringLiteral("allergens"));
    EXPECT_EQ(screen->error(), QStringLiteral("Your details are being checked."));
}

} // namespace allergens_cases
} // namespace
} // namespace brenvik
