/*
 * Checks how a business finds out whether it has a phone line and under which number, using two
 * sources in a fixed order. Bought numbers laid on the cloud side are looked at first, and the
 * lines stored in a real engine are read when no bought number qualifies. Each test lays out both
 * sources, then runs the lookup to its end through check() and compares the number and the ready
 * flag. One engine serves the whole suite, while the model and the session are set up again for
 * each test.
 */
#include "brenvik_app/src/cloud/business/hub/phone_availability.h"

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/business/hub/tests/calls_fixture.h"
#include "brenvik_remote_ui/services/rpc_business_api.h"
#include "brenvik_remote_ui/testing/remote_engine.h"
#include "harlune_ui/state/data_api.h"

#include <gtest/gtest.h>

namespace brenvik::calls_testing {
namespace {

using testing::RemoteEngine;

// The numbers come from the cloud session on one stand-in; the lines from a real engine behind another.
class PhoneAvailabilityTest : public CallsTest {
protected:
    static void SetUpTestSuite() { engine = new RemoteEngine(); }
    static void TearDownTestSuite() {
        delete engine;
        engine = nullptr;
    }

    // The engine outlives a single test, so its stored lines do too. They are deleted one by one
    // here, otherwise a connected line left by an earlier test would make a later "not ready" case
    // ready.
    void SetUp() override {
        ASSERT_NE(engine, nullptr);
        model = engine->makeModel();
        ASSERT_TRUE(RemoteEngine::waitReady(*model));
        for (const Json& line : runTask(model->db().all(QStringLiteral("lines"))))
            runTask(model->db().delete_(QStringLiteral("lines"), line["id"].get<qint64>()));
        enterAs(QStringLiteral("acct_owner"));
    }
    void TearDown() override {
        model.reset();
        CallsTest::TearDown();
    }

    // A null number leaves the key out of the inserted row altogether, which is how the test of a
    // line without a number gets one.
    void addLine(const char* status, const Json& number) {
        Json line{{"provider", "twilio"}, {"label", "Main"}, {"config", "{}"}, {"status", status}};
        if (!number.is_null())
            line["number"] = number;
        runTask(model->db().insert(QStringLiteral("lines"), line));
    }

    // Runs the coroutine to its end with a 20-second limit, since the answer may need a round trip
    // to the engine. A null engineModel is a valid input that some tests pass on purpose.
    PhoneAvailability::Answer check(harlune::ui::AppModel* engineModel) {
        return runTask(PhoneAvailability::check(session.get(), engineModel), std::chrono::seconds(20));
    }

    static inline RemoteEngine* engine = nullptr;
    std::unique_ptr<RemoteModel> model;
};

TEST_F(PhoneAvailabilityTest, AnActiveBoughtNumberWithALineIsReadyWithoutAskingTheEngine) {
    // n1 has a line but is still in payment, and n2 is active but has no line. n3 is the first
    // with both, so it wins over n4, which qualifies as well but comes later.
    layNumbers(Json::array({boughtNumber("n1", "+447700900001", "payment", "line-1"),
                            boughtNumber("n2", "+447700900002", "active"),
                            boughtNumber("n3", "+447700900003", "active", "line-3"),
                            boughtNumber("n4", "+447700900004", "active", "line-4")}));
    addLine("connected", "+441632960001");
    // SetUp has itself listed the lines with db.all. Clearing the record here makes the count
    // below cover the lookup alone.
    engine->clearSent();
    EXPECT_EQ(check(model.get()), (PhoneAvailability::Answer{QStringLiteral("+447700900003"), true}));
    EXPECT_EQ(engine->sentCount(QStringLiteral("db.all")), 0);
    // Nor is an engine needed then.
    EXPECT_EQ(check(nullptr).number, QStringLiteral("+447700900003"));
}

TEST_F(PhoneAvailabilityTest, OtherwiseTheFirstConnectedEngineLineIsReady) {
    // Neither bought number qualifies: n1 is active without a line, n2 has a line but is still
    // provisioning. The lookup therefore moves on to the engine, where the failed line stored
    // first is passed over for the connected one.
    layNumbers(Json::array({boughtNumber("n1", "+447700900001", "active"),
                            boughtNumber("n2", "+447700900002", "provisioning", "line-2")}));
    addLine("failed", "+441632960009");
    addLine("connected", "+441632960001");
    const PhoneAvailability::Answer answer = check(model.get());
    EXPECT_TRUE(answer.ready);
    EXPECT_EQ(answer.number, QStringLiteral("+441632960001"));
    EXPECT_TRUE(runTask(PhoneAvailability::ready(session.get(), model.get())));
}

TEST_F(PhoneAvailabilityTest, AConnectedLineWithoutANumberIsReadyWithNone) {
    layNumbers(Json::array());
    addLine("connected", nullptr);
    EXPECT_EQ(check(model.get()), (PhoneAvailability::Answer{std::nullopt, true}));
}

TEST_F(PhoneAvailabilityTest, WithoutEitherTheAnswerIsNoneAndNotReady) {
    layNumbers(Json::array({boughtNumber("n1", "+447700900001", "failed", "line-1")}));
    addLine("pending", "+441632960001");
    EXPECT_EQ(check(model.get()), PhoneAvailability::Answer{});
    EXPECT_FALSE(runTask(PhoneAvailability::ready(session.get(), model.get())));
}

TEST_F(PhoneAvailabilityTest, FailsAsItsRequestsFailAndWithoutTheEngineWhenItMustAskIt) {
    // With no bought numbers the lookup has to ask the engine, so a null model is an error here,
    // although it is accepted when a bought number settles the answer.
    layNumbers(Json::array());
    EXPECT_THROW(check(nullptr), BusinessNotConnected);
    cloud->fault(
        answerWith(kNumbersPath, 500, Json{{"error", {{"code", "server_error"}, {"message", "Down."}}}}));
    EXPECT_THROW(check(model.get()), ApiException);
    cloud->clearFaults();
    // The fault is cleared first, so the exception can come from the null session and not from the
    // failing numbers request.
    EXPECT_THROW(runTask(PhoneAvailability::check(nullptr, model.get())), BusinessNotConnected);
}

} // namespace
} // namespace brenvik::calls_testing
