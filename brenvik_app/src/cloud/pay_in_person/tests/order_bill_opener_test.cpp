// The order bill opener over the cloud stand-in, whose answers are laid over with the refusals that need a
// question, and the amount-to-collect dialog's state.

#include "brenvik_app/src/cloud/pay_in_person/order_bill_opener.h"

#include "brenvik_app/src/cloud/pay_in_person/tests/pay_in_person_fixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace brenvik::pay_in_person_testing {
namespace {
namespace opener_cases {

using platform::testing::CloudStandin;

const QString kBillsPath = QStringLiteral("/api/t/biz_bakery/in-person/bills");

// Answers the questions as told and counts them; `shownAfter` is what shown() says once a question was
// answered (the screen may have gone meanwhile).
class ScriptedQuestions : public OrderBillQuestions {
public:
    // Left empty, this plays a person who dismisses the question; the same answer is given however
    // often it is asked.
    std::optional<QString> platformAnswer{};
    std::optional<qint64> amountAnswer{};
    bool shownAfter = true;
    int platformAsked = 0;
    int amountAsked = 0;
    QString platformMessage{};

    QCoro::Task<std::optional<QString>> platformPayment(QString message) override {
        ++platformAsked;
        platformMessage = message;
        answered = true;
        co_return platformAnswer;
    }
    QCoro::Task<std::optional<qint64>> amountToCollect() override {
        ++amountAsked;
        answered = true;
        co_return amountAnswer;
    }
    // True until a first question is answered, then whatever the test set: with shownAfter false
    // the screen is there for the question and gone by the time its answer is used.
    bool shown() const override { return !answered || shownAfter; }

private:
    bool answered = false;
};

class OrderBillOpenerTest : public PayInPersonTest {
protected:
    // The next create request is refused with that code and message.
    void refuseNext(int status, const char* code, const char* message, int times = 1) {
        CloudStandin::Fault fault = answerWith(
            kBillsPath, status, Json{{"error", Json{{"code", code}, {"message", message}}}}, "POST");
        // Two faults laid in turn are met in that order, and a count of 2 also refuses the
        // repeated request.
        fault.count = times;
        cloud->fault(fault);
    }
    // Refused attempts are in the list too, so its size is the number of times the opener tried.
    std::vector<Json> createBodies() {
        std::vector<Json> bodies;
        for (const Json& request : sent("POST", kBillsPath))
            bodies.push_back(request["body"]);
        return bodies;
    }
    ScriptedQuestions questions;
};

TEST_F(OrderBillOpenerTest, AsksEachQuestionOnceAndSendsBothAnswers) {
    refuseNext(409, "platform_payment_unknown", "Was order 41 paid on Deliveroo?");
    refuseNext(409, "amount_required", "This order has no total.");
    questions.platformAnswer = QStringLiteral("unpaid");
    questions.amountAnswer = 1850;

    const Bill bill = run(openOrderBill(questions, api(), kTenant, kApp, 41));

    EXPECT_EQ(bill.leftPence, 1850);
    EXPECT_EQ(questions.platformAsked, 1);
    EXPECT_EQ(questions.amountAsked, 1);
    EXPECT_EQ(questions.platformMessage, QStringLiteral("Was order 41 paid on Deliveroo?"));
    // Attempt one gets the platform refusal, attempt two the amount refusal, and attempt three
    // goes through. The third still carries the first answer, and comparing the dumped text also
    // pins the order of the members.
    const std::vector<Json> bodies = createBodies();
    ASSERT_EQ(bodies.size(), 3u);
    EXPECT_EQ(bodies[0].dump(), R"({"app":3,"runtime_order":41})");
    EXPECT_EQ(bodies[1].dump(), R"({"app":3,"runtime_order":41,"platform_payment":"unpaid"})");
    EXPECT_EQ(
        bodies[2].dump(),
        R"({"app":3,"runtime_order":41,"amount":1850,"confirm_amount":true,"platform_payment":"unpaid"})");
}

TEST_F(OrderBillOpenerTest, SecondRefusalOfTheSameKindEndsTheCall) {
    struct Case {
        const char* name;
        const char* code;
    };
    for (const Case& c : {Case{"amount asked again", "amount_unconfirmed"},
                          Case{"platform asked again", "platform_payment_unknown"}}) {
        SCOPED_TRACE(c.name);
        // Without these resets the second row would count four create requests instead of two, and
        // would start with the first row's question counts.
        cloud->clearFaults();
        cloud->clearRequests();
        questions = ScriptedQuestions{};
        questions.platformAnswer = QStringLiteral("paid");
        questions.amountAnswer = 900;
        refuseNext(409, c.code, "Check the amount.", 2);

        const ApiException error = refusal(openOrderBill(questions, api(), kTenant, kApp, 42));

        EXPECT_EQ(error.code(), QString::fromLatin1(c.code));
        EXPECT_EQ(error.message(), QStringLiteral("Check the amount."));
        EXPECT_EQ(questions.platformAsked + questions.amountAsked, 1);
        EXPECT_EQ(createBodies().size(), 2u);
    }
}

TEST_F(OrderBillOpenerTest, ADeclinedOrLateQuestionRethrowsTheServiceRefusal) {
    struct Case {
        const char* name;
        const char* code;
        bool answer;
        bool shownAfter;
    };
    for (const Case& c :
         {Case{"platform dismissed", "platform_payment_unknown", false, true},
          Case{"amount dismissed", "amount_required", false, true},
          Case{"platform answered after the screen went", "platform_payment_unknown", true, false},
          Case{"amount answered after the screen went", "amount_unconfirmed", true, false}}) {
        SCOPED_TRACE(c.name);
        cloud->clearFaults();
        cloud->clearRequests();
        questions = ScriptedQuestions{};
        if (c.answer) {
            questions.platformAnswer = QStringLiteral("paid");
            questions.amountAnswer = 500;
        }
        questions.shownAfter = c.shownAfter;
        refuseNext(409, c.code, "The service's own sentence.");

        const ApiException error = refusal(openOrderBill(questions, api(), kTenant, kApp, 43));

        EXPECT_EQ(error.status(), 409);
        EXPECT_EQ(error.code(), QString::fromLatin1(c.code));
        EXPECT_EQ(error.message(), QStringLiteral("The service's own sentence."));
        EXPECT_EQ(questions.platformAsked + questions.amountAsked, 1);
        // A single request means that neither a dismissed question nor an answer given after the
        // screen had gone leads to a second try.
        EXPECT_EQ(createBodies().size(), 1u);
    }
}

TEST_F(OrderBillOpenerTest, OtherRefusalsPassOnWithoutAQuestion) {
    refuseNext(403, "forbidden", "You can't take payments here.");
    const ApiException error = refusal(openOrderBill(questions, api(), kTenant, kApp, 44));
    EXPECT_EQ(error.status(), 403);
    EXPECT_EQ(error.message(), QStringLiteral("You can't take payments here."));
    EXPECT_EQ(questions.platformAsked + questions.amountAsked, 0);
}

TEST(AmountToCollectDialogState, AcceptsOneToFiveWholeDigitsAboveZero) {
    struct Case {
        const char* typed;
        std::optional<qint64> pence;
    };
    // 12.50 is 12 x 100 + 50 = 1250 pence. 99999.99 is the most that five whole digits allow and
    // 0.01 the least above zero; six whole digits, three decimals, zero and empty text give no
    // value. The row in Persian digits reads 12.5, whose single decimal counts as 50 pence.
    for (const Case& c :
         {Case{"12.50", 1250}, Case{"99999.99", 9999999}, Case{"123456", std::nullopt},
          Case{"0.00", std::nullopt}, Case{"0", std::nullopt}, Case{"0.01", 1},
          Case{"\u06F1\u06F2\u066B\u06F5", 1250}, Case{"", std::nullopt}, Case{"12.345", std::nullopt}}) {
        SCOPED_TRACE(c.typed);
        AmountToCollectDialogState state;
        state.setAmount(QString::fromUtf8(c.typed));
        EXPECT_EQ(state.pence(), c.pence);
        // A valid amount is not enough: nothing can be collected until it is confirmed, and
        // confirming does not help text that gives no value.
        EXPECT_FALSE(state.canCollect());
        state.setConfirmed(true);
        EXPECT_EQ(state.canCollect(), c.pence.has_value());
        EXPECT_EQ(state.collect().isValid(), c.pence.has_value());
        if (c.pence) {
            EXPECT_EQ(state.collect().toLongLong(), *c.pence);
        }
    }
}

TEST(AmountToCollectDialogState, DropsWhatAnAmountCannotHold) {
    AmountToCollectDialogState state;
    // The Latin comma is dropped, not read as a decimal point, so 2,5 closes up to 25.
    state.setAmount(QStringLiteral("£ 1a2,5.0x"));
    EXPECT_EQ(state.amount(), QStringLiteral("125.0"));
    // The Arabic thousands separator stays in the text and is skipped when the pence are worked
    // out: 1200 pounds is 120000 pence.
    state.setAmount(QStringLiteral("\u06F1\u066C\u06F2\u06F0\u06F0"));
    EXPECT_EQ(state.amount(), QStringLiteral("\u06F1\u066C\u06F2\u06F0\u06F0"));
    state.setConfirmed(true);
    EXPECT_EQ(state.pence(), 120000);
}

TEST(PlatformPaymentWords, EnglishAsksTheServiceQuestionPersianItsOwn) {
    const QString message = QStringLiteral("Was order 41 paid on Deliveroo?");
    EXPECT_EQ(
        platformPaymentWords(message, QStringLiteral("en")).value(QStringLiteral("question")).toString(),
        message);
    // Both Persian wordings must differ from the service's sentence; the check looks for one word,
    // so the rest of the phrase may change.
    for (const char* wording : {"fa", "faDigits"}) {
        const QString question = platformPaymentWords(message, QString::fromLatin1(wording))
                                     .value(QStringLiteral("question"))
                                     .toString();
        EXPECT_NE(question, message);
        EXPECT_TRUE(question.contains(QStringLiteral("پلتفرم"))) << question.toStdString();
    }
}

} // namespace opener_cases
} // namespace
} // namespace brenvik::pay_in_person_testing
