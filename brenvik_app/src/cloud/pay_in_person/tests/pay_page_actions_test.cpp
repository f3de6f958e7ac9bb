#include "brenvik_app/src/cloud/pay_in_person/pay_page_actions.h"

#include "brenvik_app/src/cloud/pay_in_person/android_tap_to_pay.h"
#include "brenvik_app/src/cloud/pay_in_person/card_readers.h"
#include "brenvik_app/src/cloud/pay_in_person/pay_page_words.h"
#include "brenvik_app/src/cloud/pay_in_person/tests/pay_in_person_fixture.h"
#include "brenvik_app/src/cloud/pay_in_person/tests/scripted_tap_to_pay_native.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace brenvik {
namespace {

using pay_in_person_testing::kOnlineReader;
using pay_in_person_testing::kTenant;
using platform::testing::CloudStandin;

// The English sentences are written out in full, so a change of wording in the actions makes these
// tests fail.
const QString kActionsRetryCash = QStringLiteral("Retry the cash payment first so it is recorded once.");
const QString kActionsRetryCard = QStringLiteral("Retry the card payment first so it is taken once.");
const QString kActionsRetryRecorded =
    QStringLiteral("Retry the previous payment first so it is recorded once.");
const QString kActionsRetryPrevious = QStringLiteral("Retry the previous payment first.");
const QString kActionsRetryRefund = QStringLiteral("Retry the previous refund first.");

// The page as the actions see it: the bill it shows and the readers it read.
struct ActionsHost : PayPageHost {
    // An empty bill or reader list is passed to the actions as null. Tests also assign these two
    // directly to set a scene, which leaves the counter below alone.
    std::optional<Bill> bill{};
    std::optional<CardReaders> readers{};
    int billsShown = 0;
    int pollStops = 0;

    // The pointer leads into the host's own optional, so what it points at changes as soon as
    // showBill stores a newer bill.
    const Bill* currentBill() const override { return bill ? &*bill : nullptr; }
    void showBill(const Bill& shown) override {
        bill = shown;
        ++billsShown;
    }
    const CardReaders* cardReaders() const override { return readers ? &*readers : nullptr; }
    // Counted and nothing more: the host has no polling of its own to stop.
    void stopPolling() override { ++pollStops; }
};

class PayPageActionsTest : public pay_in_person_testing::PayInPersonTest {
protected:
    void SetUp() override {
        PayInPersonTest::SetUp();
        host.readers = run(fetchCardReaders(api(), kTenant));
    }
    void TearDown() override {
        // Taken down from the user to the used: the actions hold a bare pointer to the Tap to Pay
        // object, which talks to the scripted side over the channels.
        actions.reset();
        tapToPay.reset();
        native.reset();
    }

    PayPageActions& make(const QString& wording = QStringLiteral("en")) {
        // Pending payments, the tip and the last error live in the actions, so a new object starts
        // a case with none of them. The Tap to Pay pointer is null unless makeWithPhone has run.
        actions.reset();
        actions = std::make_unique<PayPageActions>(api(), kTenant, host, tapToPay.get(), wording);
        return *actions;
    }
    // A Tap to Pay implementation that believes it runs on an Android phone, over a scripted native side.
    PayPageActions& makeWithPhone() {
        // The scripted side of the last case goes first: it takes its channel's handler with it.
        actions.reset();
        tapToPay.reset();
        native.reset();
        // The scripted side and the Tap to Pay object are given the same pair of channels, so a
        // call made by one is answered by the other. The scripted side is built first, ready to
        // answer.
        native = std::make_unique<tap_to_pay_testing::ScriptedTapToPayNative>(
            NativeAndroidTapToPay::channelName(), nativeSide, appSide);
        tapToPay = std::make_unique<NativeAndroidTapToPay>(PhonePlatform::android, nativeSide, appSide);
        return make();
    }

    // A till sale of that many pence, shown on the page; the record of requests starts empty.
    const Bill& open(qint64 pence) {
        host.bill = tillSale(pence);
        // Making the sale sends requests too; they are cleared so that later counts hold the
        // test's own presses. The reference returned is to the host's bill and follows it when a
        // newer one is shown.
        cloud->clearRequests();
        return *host.bill;
    }
    void settle() {
        // Runs the event loop until the action ends, for at most 20 seconds. Without it a test
        // would read the bill before the answer has come.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !actions->busy(); }, 20000));
    }

    QString billPath(const QString& tail = {}) const {
        // The id is turned into a path segment by the same function for every path built here. A
        // bill must be shown, as the optional is read without a check.
        return QStringLiteral("/api/t/") + kTenant + QStringLiteral("/in-person/bills/") +
               billPathSegment(host.bill->id) + tail;
    }
    // The bodies of the POSTs to the bill's path with that tail, oldest first.
    std::vector<Json> bodies(const QString& tail) {
        std::vector<Json> found;
        for (const Json& request : recorded("POST", billPath(tail)))
            found.push_back(request["body"]);
        return found;
    }
    int moneyRequests() {
        // Counts since the last clearRequests, and wider than payments: POSTs for an amount
        // change, a link, a close or a connection token lie under the same path. Reads do not
        // count.
        int count = 0;
        for (const Json& request : cloud->requests()) {
            const QString path = QString::fromStdString(request.value("path", std::string()));
            count +=
                request.value("method", std::string()) == "POST" &&
                        path.startsWith(QStringLiteral("/api/t/") + kTenant + QStringLiteral("/in-person/"))
                    ? 1
                    : 0;
        }
        return count;
    }
    // The movements of the shown bill in the stand-in's ledger.
    std::vector<Json> movements() {
        std::vector<Json> found;
        // The ledger holds the movements of every bill made so far, and table tests open a new one
        // for each case, so entries are matched by bill id.
        for (const Json& entry : ledger())
            if (entry.value("bill", std::string()) == host.bill->id.toStdString())
                found.push_back(entry);
        return found;
    }

    // Every request under the bill's path fails with no answer (the connection is reset) until cleared.
    void dropAnswers() {
        // No count is set, so the fault stays until clearFaults, and a repeated send fails as
        // well. It covers POSTs alone.
        CloudStandin::Fault fault;
        fault.method = "POST";
        fault.path = QStringLiteral("/api/t/") + kTenant + QStringLiteral("/in-person/bills/*");
        fault.kind = CloudStandin::FaultKind::reset;
        cloud->fault(fault);
    }
    // The next request under the bill's path is answered with that status and error code.
    void refuseNext(int status, const QString& code) {
        CloudStandin::Fault fault;
        fault.method = "POST";
        fault.path = QStringLiteral("/api/t/") + kTenant + QStringLiteral("/in-person/bills/*");
        fault.kind = CloudStandin::FaultKind::answer;
        fault.count = 1;
        fault.status = status;
        // The code decides whether a payment is kept, and the message is the text the actions then
        // show as their error.
        fault.body = QByteArray::fromStdString(
            Json{{"error", {{"code", code.toStdString()}, {"message", "Refused for the test."}}}}.dump());
        cloud->fault(fault);
    }

    // Presses a payment control as the page does, confirming a card on another machine.
    PayPageActions::Next press(const std::string& control, const QString& typed) {
        if (control == "card")
            return actions->payCard(typed);
        // Cash and phone payments return no next step, so Nothing stands for it and the table can
        // compare all four controls alike.
        if (control == "cash") {
            actions->payCash(typed);
            return PayPageActions::Next::Nothing;
        }
        if (control == "phone") {
            actions->payPhone(typed);
            return PayPageActions::Next::Nothing;
        }
        // With no payment pending this asks for confirmation, and the confirmed call does the
        // sending. With one pending it gives Nothing, having refused or sent again by itself, so
        // no second call may follow.
        const PayPageActions::Next next = actions->payElsewhere(typed);
        if (next == PayPageActions::Next::ConfirmCardElsewhere)
            actions->payElsewhereConfirmed(typed);
        return next;
    }

    // Members are destroyed from the last to the first, so the host and the channels outlive the
    // objects that refer to them.
    ActionsHost host;
    platform::MethodChannels nativeSide;
    platform::MethodChannels appSide;
    std::unique_ptr<tap_to_pay_testing::ScriptedTapToPayNative> native;
    std::unique_ptr<NativeAndroidTapToPay> tapToPay;
    std::unique_ptr<PayPageActions> actions;
};

// --- The amount check ---------------------------------------------------------------------------------

TEST_F(PayPageActionsTest, AmountCheckTakesOnePennyUpToWhatIsLeft) {
    struct Case {
        const char* typed;
        bool passes;
    };
    // On a bill of 1250 pence, 12.51 is one penny too much and 12.50 is the highest amount taken.
    // Zero, letters and an empty field get the same message as an amount that is too high.
    const std::vector<Case> cases = {{"12.51", false}, {"0", false}, {"0.00", false},
                                     {"abc", false},   {"", false},  {"12.50", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // A sale of its own for each case, or the one that pays would leave nothing due for a case
        // added after it.
        open(1250);
        make();
        actions->payCash(QString::fromUtf8(c.typed));
        settle();
        if (c.passes) {
            EXPECT_EQ(actions->error(), QString());
            EXPECT_EQ(host.bill->paidPence, 1250);
        } else {
            EXPECT_EQ(actions->error(), QStringLiteral("Type an amount up to £12.50."));
            // The check comes before anything is sent or kept, so a wrong amount leaves no payment
            // to retry.
            EXPECT_EQ(moneyRequests(), 0);
            EXPECT_FALSE(actions->paymentPending());
        }
    }
}

TEST_F(PayPageActionsTest, AmountMessageInPersianKeepsTheAmountIsolatedWithPersianDigits) {
    open(1250);
    make(QStringLiteral("faDigits"));
    // 99 pounds is more than the 12.50 due, which is what brings up the message.
    actions->payCard(QStringLiteral("99"));
    const QString amount = pay_page_words::amount(QStringLiteral("faDigits"), 1250, QStringLiteral("gbp"));
    EXPECT_TRUE(amount.startsWith(QChar(0x2066)) && amount.endsWith(QChar(0x2069))) << amount.toStdString();
    EXPECT_TRUE(actions->error().contains(amount)) << actions->error().toStdString();
    // The amount 12.50 begins with a 1, so a Latin 1 here would mean the digits were not changed.
    // The next check makes sure the English sentence is gone too.
    EXPECT_FALSE(actions->error().contains(u'1'));
    EXPECT_FALSE(actions->error().contains(QStringLiteral("Type")));
}

// --- Guards against a second payment -------------------------------------------------------------------

// Each kind of pending payment against each payment control: the control either refuses with its sentence
// and sends nothing, or sends the pending payment again unchanged (its amount, tip, reader and request).
TEST_F(PayPageActionsTest, GuardsRefuseAnotherKindWhileAPaymentIsPending) {
    struct Case {
        const char* pending;
        const char* press;
        // Empty: the pending payment goes out again.
        QString refusal;
    };
    // The sentence follows the control pressed, not the payment pending: the card control names
    // cash, the cash control names the card, and the other two have one sentence each. That is why
    // a pending payment from another machine gives two different sentences.
    const std::vector<Case> cases = {
        {"cash", "cash", {}},
        {"cash", "card", kActionsRetryCash},
        {"cash", "elsewhere", kActionsRetryRecorded},
        {"cash", "phone", kActionsRetryPrevious},
        {"card", "card", {}},
        {"card", "cash", kActionsRetryCard},
        {"card", "elsewhere", kActionsRetryRecorded},
        {"card", "phone", kActionsRetryPrevious},
        {"elsewhere", "elsewhere", {}},
        {"elsewhere", "card", kActionsRetryCash},
        {"elsewhere", "cash", kActionsRetryCard},
        {"elsewhere", "phone", kActionsRetryPrevious},
        {"phone", "phone", {}},
        // A Tap to Pay payment is a card payment: "Card" sends it again, reader included.
        {"phone", "card", {}},
        {"phone", "cash", kActionsRetryCard},
        {"phone", "elsewhere", kActionsRetryRecorded},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pending) + " pending, pressing " + c.press);
        open(2000);
        makeWithPhone();
        // Set for every case, though the tip belongs to card and phone payments alone. Cash and a
        // card on another machine must be kept with a tip of 0.
        actions->setTip(150);
        // The lost answer is what leaves the first press pending.
        dropAnswers();
        press(c.pending, QStringLiteral("5.00"));
        settle();
        ASSERT_TRUE(actions->paymentPending()) << actions->error().toStdString();
        // Copied, because the pending payment is gone once the second press is answered.
        const PendingPayment first = *actions->pendingPayment();
        EXPECT_EQ(first.amount, 500);
        EXPECT_EQ(first.tip,
                  (std::string(c.pending) == "card" || std::string(c.pending) == "phone") ? 150 : 0);
        cloud->clearFaults();
        cloud->clearRequests();
        // The first press may already have called the phone, so the list is kept to compare with,
        // not expected to be empty.
        const QStringList nativeCalls = native->state().methods;

        // A different amount is typed on purpose. A payment sent again must still say 500 pence,
        // not 700.
        const PayPageActions::Next next = press(c.press, QStringLiteral("7.00"));
        settle();
        // Never a dialog again for a pending payment.
        EXPECT_EQ(next, PayPageActions::Next::Nothing);
        if (!c.refusal.isEmpty()) {
            EXPECT_EQ(actions->error(), c.refusal);
            EXPECT_EQ(moneyRequests(), 0);
            // A refusal leaves the pending payment as it was, so its own control can still send
            // it.
            EXPECT_EQ(actions->pendingPayment(), first);
            continue;
        }
        // The path follows the pending kind, not the control pressed. A payment begun on the phone
        // is no special case and goes to the card path.
        const QString tail = first.kind == u"cash"             ? QStringLiteral("/cash")
                             : first.kind == u"card_elsewhere" ? QStringLiteral("/card-elsewhere")
                                                               : QStringLiteral("/card");
        const std::vector<Json> sent = bodies(tail);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0]["amount"], 500);
        EXPECT_EQ(sent[0]["request"], first.request.toStdString());
        // Cash and a card on another machine have no reader, so the reader and tip are checked for
        // the other two kinds.
        if (first.reader) {
            EXPECT_EQ(sent[0]["reader"], first.reader->toStdString());
            EXPECT_EQ(sent[0]["tip"], 150);
        }
        EXPECT_FALSE(actions->paymentPending());
        if (std::string(c.pending) == "phone" && std::string(c.press) == "card") {
            // Sent again without starting Tap to Pay on the phone.
            EXPECT_EQ(native->state().methods, nativeCalls);
            EXPECT_EQ(host.bill->reader->tender, QStringLiteral("android_tap_to_pay"));
        }
    }
}

TEST_F(PayPageActionsTest, RefundOfAnotherPartWaitsForThePendingOne) {
    open(2000);
    run(PayInPersonBills::cash(api(), kTenant, host.bill->id, 1200, newPaymentRequest()));
    // Two cash parts, 1200 and 800, pay the sale in full. They are made straight through the
    // service, and the second answer, which holds both, becomes the bill the actions see.
    host.bill = run(PayInPersonBills::cash(api(), kTenant, host.bill->id, 800, newPaymentRequest()));
    ASSERT_EQ(host.bill->parts.size(), 2u);
    const QString partA = host.bill->parts[0].id;
    const QString partB = host.bill->parts[1].id;
    make();

    // Asking for a refund sends nothing; it tells the page to ask for the amount. The request goes
    // out with refundAmount.
    EXPECT_EQ(actions->refund(partA), PayPageActions::Next::AskRefundAmount);
    dropAnswers();
    actions->refundAmount(partA, 300);
    settle();
    ASSERT_TRUE(actions->refundPending());
    EXPECT_EQ(actions->refundPendingPart(), partA);
    const PendingRefund first = *actions->pendingRefund();
    cloud->clearFaults();
    cloud->clearRequests();

    // The pending refund belongs to the first part, so the second is refused before any amount is
    // asked for.
    EXPECT_EQ(actions->refund(partB), PayPageActions::Next::Nothing);
    EXPECT_EQ(actions->error(), kActionsRetryRefund);
    EXPECT_EQ(moneyRequests(), 0);
    // A late dialog answer for the other part changes nothing either.
    actions->refundAmount(partB, 100);
    EXPECT_EQ(moneyRequests(), 0);

    // For the part that is pending there is no question: the 300 pence kept from before go out
    // again under the same request id.
    EXPECT_EQ(actions->refund(partA), PayPageActions::Next::Nothing);
    settle();
    const std::vector<Json> sent = bodies(QStringLiteral("/parts/") + billPathSegment(partA) + "/refund");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], (Json{{"amount", 300}, {"request", first.request.toStdString()}}));
    EXPECT_FALSE(actions->refundPending());
    EXPECT_EQ(host.bill->parts[0].refundedPence, 300);
    // Once the pending refund is answered, the other part can be refunded and asks for its amount
    // as usual.
    EXPECT_EQ(actions->refund(partB), PayPageActions::Next::AskRefundAmount);
}

// --- Once only ------------------------------------------------------------------------------------------

// The stand-in carries the request out and then loses the answer: the page keeps the request, the next
// press sends the same body under the same id, and the money moves once.
TEST_F(PayPageActionsTest, RetryAfterALostAnswerSendsTheSameBodyAndMovesTheMoneyOnce) {
    struct Case {
        const char* name;
        const char* ledgerKind;
        QString tail;
    };
    const std::vector<Case> cases = {
        {"cash", "cash", QStringLiteral("/cash")},
        {"card_elsewhere", "card_elsewhere", QStringLiteral("/card-elsewhere")},
        {"card", "card", QStringLiteral("/card")},
        {"refund", "refund", {}},
        {"amount", "amount", QStringLiteral("/amount")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(2000);
        const std::string name = c.name;
        QString tail = c.tail;
        if (name == "refund") {
            // A refund needs money to give back, so the sale is paid in cash first. That request
            // is cleared, and its movement is already counted in the figure taken before the
            // press.
            host.bill = run(PayInPersonBills::cash(api(), kTenant, host.bill->id, 2000, newPaymentRequest()));
            tail = QStringLiteral("/parts/") + billPathSegment(host.bill->parts.at(0).id) + "/refund";
            cloud->clearRequests();
        }
        make();
        const int before = int(movements().size());
        // Calls the step that sends, as if any question had been answered. 6.50 typed and 650
        // pence are the same amount.
        const auto pressOnce = [&] {
            if (name == "cash")
                actions->payCash(QStringLiteral("6.50"));
            else if (name == "card_elsewhere")
                actions->payElsewhereConfirmed(QStringLiteral("6.50"));
            else if (name == "card")
                actions->payCard(QStringLiteral("6.50"));
            else if (name == "refund")
                actions->refundAmount(host.bill->parts.at(0).id, 650);
            else
                actions->changeAmountTo(2500, QString());
        };
        // Repeats the press from its first step. For another machine, a refund and an amount
        // change that step would normally ask something; with a request pending it must send and
        // return Nothing.
        const auto pressAgain = [&] {
            if (name == "cash")
                actions->payCash(QStringLiteral("6.50"));
            else if (name == "card_elsewhere")
                EXPECT_EQ(actions->payElsewhere(QStringLiteral("6.50")), PayPageActions::Next::Nothing);
            else if (name == "card")
                actions->payCard(QStringLiteral("6.50"));
            else if (name == "refund")
                EXPECT_EQ(actions->refund(host.bill->parts.at(0).id), PayPageActions::Next::Nothing);
            else
                EXPECT_EQ(actions->changeAmount(), PayPageActions::Next::Nothing);
        };

        resetAfterApply();
        const Bill shownBefore = *host.bill;
        pressOnce();
        settle();
        EXPECT_FALSE(actions->error().isEmpty());
        EXPECT_EQ(*host.bill, shownBefore);
        EXPECT_TRUE(actions->paymentPending() || actions->refundPending() || actions->amountChangePending());

        pressAgain();
        settle();
        EXPECT_EQ(actions->error(), QString());
        EXPECT_FALSE(actions->paymentPending() || actions->refundPending() || actions->amountChangePending());

        const std::vector<Json> sent = bodies(tail);
        // More than two sends are allowed; what counts is that each body equals the first, request
        // id included.
        ASSERT_GE(sent.size(), 2u);
        for (const Json& body : sent)
            EXPECT_EQ(body, sent.front());
        if (name == "card") {
            // A card part is money only once the card is taken: one part waits, under the one request.
            int cardParts = 0;
            for (const BillPart& part : host.bill->parts)
                cardParts += part.kind == u"card" ? 1 : 0;
            EXPECT_EQ(cardParts, 1);
        } else {
            const std::vector<Json> moved = movements();
            ASSERT_EQ(int(moved.size()), before + 1);
            EXPECT_EQ(moved.back()["kind"], c.ledgerKind);
            EXPECT_EQ(moved.back()["request"], sent.front()["request"]);
        }
        if (name == "amount")
            EXPECT_EQ(host.bill->duePence, 2500);
        else if (name == "refund")
            EXPECT_EQ(host.bill->parts.at(0).refundedPence, 650);
        else if (name == "card")
            EXPECT_EQ(host.bill->reader->state, QStringLiteral("waiting"));
        else
            EXPECT_EQ(host.bill->paidPence, 650);
    }
}

TEST_F(PayPageActionsTest, RefusedAmountOrTipDropsThePendingPayment) {
    struct Case {
        int status;
        const char* code;
        bool kept;
    };
    // The error code decides, not the status: of the three answers with 400, a wrong amount or tip
    // drops the payment, while a closed bill keeps it for a retry.
    const std::vector<Case> cases = {
        {400, "invalid_amount", false}, {400, "invalid_tip", false}, {400, "bill_closed", true},
        {404, "not_found", true},       {503, "http_503", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        open(2000);
        make();
        actions->setTip(200);
        refuseNext(c.status, QString::fromLatin1(c.code));
        actions->payCard(QStringLiteral("10"));
        settle();
        EXPECT_EQ(actions->error(), QStringLiteral("Refused for the test."));
        EXPECT_EQ(actions->paymentPending(), c.kept);
        // Used just for the text shown if the comparison of the two requests below fails.
        const QString firstRequest = QString::fromStdString(bodies(QStringLiteral("/card")).at(0)["request"]);

        actions->payCard(QStringLiteral("10"));
        settle();
        const std::vector<Json> sent = bodies(QStringLiteral("/card"));
        ASSERT_EQ(sent.size(), 2u);
        // A kept payment goes again under its old request id. A dropped one is a new payment and
        // must get a new id, or it would be taken for the refused one.
        EXPECT_EQ(sent[1]["request"] == sent[0]["request"], c.kept) << firstRequest.toStdString();
        EXPECT_EQ(sent[1]["reader"], kOnlineReader.toStdString());
        // Answered: the tip chips show "No tip" again.
        EXPECT_EQ(actions->tip(), 0);
    }
}

// --- Amount changes -------------------------------------------------------------------------------------

TEST_F(PayPageActionsTest, AmountChangeStaysPendingUnlessTheServiceRefusedIt) {
    struct Case {
        const char* name;
        // 0: the connection is reset with no answer.
        int status;
        bool kept;
    };
    // Here the status decides: 400, 403, 404 and 422 drop the change, while 409, a server error or
    // no answer keep it. A 404 therefore drops an amount change but keeps a payment.
    const std::vector<Case> cases = {
        {"no answer", 0, true},     {"conflict", 409, true},       {"server error", 500, true},
        {"unavailable", 503, true}, {"bad request", 400, false},   {"forbidden", 403, false},
        {"not found", 404, false},  {"unprocessable", 422, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(2000);
        make();
        EXPECT_EQ(actions->changeAmount(), PayPageActions::Next::AskNewAmount);
        if (c.status == 0)
            dropAnswers();
        else
            refuseNext(c.status, QStringLiteral("refused"));
        actions->changeAmountTo(1500, QStringLiteral("Staff meal"));
        settle();
        // A dropped connection has no count and would go on failing, so it is lifted before the
        // change is sent again.
        cloud->clearFaults();
        EXPECT_FALSE(actions->error().isEmpty());
        EXPECT_EQ(actions->amountChangePending(), c.kept);
        if (!c.kept) {
            // With nothing pending, the page is told to ask for an amount as if for the first
            // time.
            EXPECT_EQ(actions->changeAmount(), PayPageActions::Next::AskNewAmount);
            continue;
        }
        EXPECT_EQ(actions->changeAmount(), PayPageActions::Next::Nothing);
        settle();
        const std::vector<Json> sent = bodies(QStringLiteral("/amount"));
        ASSERT_GE(sent.size(), 2u);
        // The second send carries the old amount and note as they were, since nobody was asked for
        // them again.
        EXPECT_EQ(sent.back(), sent.front());
        EXPECT_EQ(sent.front()["amount"], 1500);
        EXPECT_EQ(sent.front()["note"], "Staff meal");
        EXPECT_FALSE(actions->amountChangePending());
        EXPECT_EQ(host.bill->duePence, 1500);
    }
}

TEST_F(PayPageActionsTest, AmountChangeWithoutANoteLeavesTheNoteOut) {
    open(2000);
    make();
    actions->changeAmountTo(2400, QString());
    settle();
    const std::vector<Json> sent = bodies(QStringLiteral("/amount"));
    ASSERT_EQ(sent.size(), 1u);
    // An empty note means no note field at all, not an empty one. CloseShort does the opposite
    // with its reason.
    EXPECT_FALSE(sent[0].contains("note"));
    EXPECT_EQ(host.bill->duePence, 2400);
}

// --- Card readers ---------------------------------------------------------------------------------------

TEST_F(PayPageActionsTest, CardTakesTheOnlyOnlineReaderWithTheTip) {
    open(2000);
    make();
    actions->setTip(300);
    // With one reader online there is nothing to choose, so the payment goes out at once.
    EXPECT_EQ(actions->payCard(QStringLiteral("12")), PayPageActions::Next::Nothing);
    settle();
    const std::vector<Json> sent = bodies(QStringLiteral("/card"));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["amount"], 1200);
    EXPECT_EQ(sent[0]["tip"], 300);
    EXPECT_EQ(sent[0]["reader"], kOnlineReader.toStdString());
    EXPECT_EQ(host.bill->reader->state, QStringLiteral("waiting"));
    // The tip belongs to one payment and returns to 0 once that is answered, so the next customer
    // does not start with it.
    EXPECT_EQ(actions->tip(), 0);
    EXPECT_FALSE(actions->paymentPending());
}

TEST_F(PayPageActionsTest, NoOnlineReaderSaysSoAndKeepsNothing) {
    open(2000);
    // The list has readers, but none is online, which counts the same as having none.
    host.readers->readers = {CardReader{QStringLiteral("tmr_counter"), QStringLiteral("Counter"), false},
                             CardReader{QStringLiteral("tmr_patio"), QStringLiteral("Patio"), false}};
    make();
    EXPECT_EQ(actions->payCard(QStringLiteral("12")), PayPageActions::Next::Nothing);
    EXPECT_EQ(actions->error(), QStringLiteral("No card reader is connected. Check it’s switched on and on "
                                               "the Wi‑Fi or mobile data."));
    EXPECT_FALSE(actions->paymentPending());
    EXPECT_EQ(moneyRequests(), 0);
}

TEST_F(PayPageActionsTest, SeveralOnlineReadersAskWhichOne) {
    open(2000);
    // The reader that is offline stands between the other two, so it must be left out of the
    // choices: two remain, and the patio reader moves up to index 1.
    host.readers->readers = {CardReader{QStringLiteral("tmr_counter"), QStringLiteral("Counter"), true},
                             CardReader{QStringLiteral("tmr_spare"), QStringLiteral("Spare"), false},
                             CardReader{QStringLiteral("tmr_patio"), QStringLiteral("Patio"), true}};
    make();
    EXPECT_EQ(actions->payCard(QStringLiteral("12")), PayPageActions::Next::PickReader);
    // Asking for a reader keeps nothing, so leaving the choice open blocks no other way to pay.
    EXPECT_FALSE(actions->paymentPending());
    const QVariantList choices = actions->readerChoices();
    ASSERT_EQ(choices.size(), 2);
    EXPECT_EQ(choices[0].toMap()[QStringLiteral("label")], QStringLiteral("Counter"));
    EXPECT_EQ(choices[1].toMap()[QStringLiteral("key")], QStringLiteral("pick-reader-tmr_patio"));

    // A reader that is not among the online ones is no answer.
    actions->payCardAt(QStringLiteral("12"), QStringLiteral("tmr_spare"));
    // The spare reader exists but was not offered, so naming it sends nothing, and the choice can
    // still be answered properly.
    EXPECT_EQ(moneyRequests(), 0);
    actions->payCardAt(QStringLiteral("12"), QStringLiteral("tmr_patio"));
    settle();
    const std::vector<Json> sent = bodies(QStringLiteral("/card"));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["reader"], "tmr_patio");
    EXPECT_TRUE(actions->readerChoices().isEmpty());
}

// --- Links and closing ----------------------------------------------------------------------------------

TEST_F(PayPageActionsTest, EveryPaymentLinkGetsAFreshRequest) {
    open(2000);
    make();
    dropAnswers();
    actions->payLink(QStringLiteral("+447700900123"));
    settle();
    EXPECT_FALSE(actions->error().isEmpty());
    // Unlike a payment, a link is not kept when its answer is lost. The next press is a new link
    // with a request id of its own.
    EXPECT_FALSE(actions->paymentPending());
    cloud->clearFaults();
    actions->payLink(QStringLiteral("+447700900123"));
    settle();
    EXPECT_EQ(actions->error(), QString());
    const std::vector<Json> sent = bodies(QStringLiteral("/link"));
    ASSERT_GE(sent.size(), 2u);
    EXPECT_NE(sent.back()["request"], sent.front()["request"]);
    // The request id is taken from the body itself, so this checks that the number and the id are
    // the only fields.
    EXPECT_EQ(sent.back(), (Json{{"to", "+447700900123"}, {"request", sent.back()["request"]}}));
    // The last four digits of the number are what is kept to show.
    EXPECT_EQ(actions->linkTo(), QStringLiteral("0123"));
    EXPECT_EQ(host.bill->reader->tender, QStringLiteral("online"));
    EXPECT_EQ(outbox().size(), 1u);

    // An empty number from the dialog sends nothing.
    cloud->clearRequests();
    actions->payLink(QString());
    EXPECT_EQ(moneyRequests(), 0);
}

TEST_F(PayPageActionsTest, CloseShortSendsTheReasonEvenWhenEmpty) {
    open(2000);
    make();
    actions->closeShort(QString());
    settle();
    const std::vector<Json> sent = bodies(QStringLiteral("/close"));
    ASSERT_EQ(sent.size(), 1u);
    // A reason left out by the user is still sent, as an empty string. With nothing paid on the
    // 2000, the bill ends as short.
    EXPECT_EQ(sent[0], (Json{{"reason", ""}}));
    EXPECT_EQ(host.bill->status, QStringLiteral("short"));
}

TEST_F(PayPageActionsTest, CardOnAnotherMachineAsksFirstAndRecordsAfterTheAnswer) {
    open(2000);
    make();
    // The first call checks and asks; until the answer comes nothing is sent and nothing is
    // pending, so the dialog can be dismissed without a trace.
    EXPECT_EQ(actions->payElsewhere(QStringLiteral("20")), PayPageActions::Next::ConfirmCardElsewhere);
    EXPECT_EQ(moneyRequests(), 0);
    EXPECT_FALSE(actions->paymentPending());
    actions->payElsewhereConfirmed(QStringLiteral("20"));
    settle();
    const std::vector<Json> sent = bodies(QStringLiteral("/card-elsewhere"));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["amount"], 2000);
    EXPECT_EQ(host.bill->status, QStringLiteral("paid"));
}

// --- One action at a time -------------------------------------------------------------------------------

TEST_F(PayPageActionsTest, APressWhileAnActionRunsDoesNothing) {
    open(2000);
    make();
    actions->payCash(QStringLiteral("5"));
    // The action is busy as soon as the call returns, before any answer. The three presses below
    // all fall into that time.
    ASSERT_TRUE(actions->busy());
    actions->payCash(QStringLiteral("5"));
    EXPECT_EQ(actions->payCard(QStringLiteral("5")), PayPageActions::Next::Nothing);
    actions->closeShort(QStringLiteral("late"));
    settle();
    // One request and 500 pence: the second cash press, the card and the close were dropped, not
    // queued for later.
    EXPECT_EQ(moneyRequests(), 1);
    EXPECT_EQ(host.bill->paidPence, 500);
}

// --- Tap to Pay -----------------------------------------------------------------------------------------

TEST_F(PayPageActionsTest, TapToPayRequirementsStopThePaymentAndForgetIt) {
    open(2000);
    makeWithPhone();
    // The phone's answer is a success that carries text, and that text is what still stands in the
    // way. It becomes the error as it is.
    native->state().requirementsAnswer = platform::MethodAnswer::success(QStringLiteral("Turn on NFC."));
    actions->payPhone(QStringLiteral("10"));
    settle();
    EXPECT_EQ(actions->error(), QStringLiteral("Turn on NFC."));
    // The stop comes before the cloud hears of the payment, so there is nothing to retry and the
    // other controls stay free.
    EXPECT_FALSE(actions->paymentPending());
    EXPECT_EQ(moneyRequests(), 0);
}

TEST_F(PayPageActionsTest, TapToPayTakesTheCardOnThisPhoneThenAsksForThePart) {
    open(2000);
    makeWithPhone();
    // With no answer prepared, the scripted phone holds the pay call until finishPay, which lets
    // the test look at the state in between.
    native->state().payAnswer.reset();
    native->state().tokenAsks = 1;
    actions->setTip(100);
    actions->payPhone(QStringLiteral("10"));
    // settle() would not do here, since the action stays busy for as long as the phone holds the
    // card.
    ASSERT_TRUE(QTest::qWaitFor([this] { return native->payHeld(); }, 20000));
    EXPECT_TRUE(actions->tapToPayRunning());
    // The page's polling is stopped while the phone takes the card.
    EXPECT_EQ(host.pollStops, 1);
    ASSERT_TRUE(host.bill->clientSecret.has_value());
    // The client secret comes with the answer to the card request, so that request has to be
    // finished before the phone can start.
    EXPECT_EQ(native->state().payArguments[QStringLiteral("client_secret")], *host.bill->clientSecret);
    const std::vector<Json> sent = bodies(QStringLiteral("/card"));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["reader"], "android_tap_to_pay");
    EXPECT_EQ(sent[0]["tip"], 100);
    // The scripted phone was told to ask for a connection token once, and the actions pass that on
    // to the cloud for Android.
    EXPECT_EQ(bodies(QStringLiteral("/connection-token")).at(0), (Json{{"platform", "android"}}));
    ASSERT_TRUE(host.bill->part.has_value());
    // Copied, as the bill is replaced when the part is asked for.
    const QString part = *host.bill->part;

    decide(host.bill->id, true);
    native->finishPay(platform::MethodAnswer::success());
    settle();
    EXPECT_FALSE(actions->tapToPayRunning());
    EXPECT_EQ(actions->error(), QString());
    EXPECT_EQ(bodies(QStringLiteral("/parts/") + billPathSegment(part)).size(), 1u);
    // The tip of 100 is not counted towards the bill: 1000 pence are paid of the 2000.
    EXPECT_EQ(host.bill->paidPence, 1000);
    EXPECT_EQ(actions->tip(), 0);
}

TEST_F(PayPageActionsTest, TapToPayFailureAsksForTheBillAndShowsThePhonesMessage) {
    open(2000);
    makeWithPhone();
    native->state().payAnswer = platform::MethodAnswer::error(QStringLiteral("card_declined"));
    actions->payPhone(QStringLiteral("10"));
    settle();
    // The text comes with the failed Tap to Pay call, and it must still be there after the part
    // has been asked for.
    EXPECT_EQ(actions->error(), QStringLiteral("Check this card before retrying."));
    EXPECT_FALSE(actions->tapToPayRunning());
    ASSERT_TRUE(host.bill->part.has_value());
    // A failure on the phone does not settle the payment by itself, so the cloud is asked once
    // about the part even so.
    EXPECT_EQ(bodies(QStringLiteral("/parts/") + billPathSegment(*host.bill->part)).size(), 1u);
}

TEST_F(PayPageActionsTest, ClosingThePageCancelsARunningTapToPay) {
    open(2000);
    makeWithPhone();
    native->state().payAnswer.reset();
    actions->payPhone(QStringLiteral("10"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return native->payHeld(); }, 20000));
    // The card request has already shown a bill, so the count is noted here to compare with, not
    // expected to be 0.
    const int shown = host.billsShown;
    ASSERT_TRUE(host.bill->part.has_value());
    const QString part = *host.bill->part;
    // The page closes while the phone still holds the card, so the native side must be told to
    // cancel.
    actions->dispose();
    EXPECT_TRUE(native->state().methods.contains(QStringLiteral("cancel")));
    // The phone may still answer after the cancel, here even with success. That late answer must
    // end the run and change nothing else.
    native->finishPay(platform::MethodAnswer::success());
    ASSERT_TRUE(QTest::qWaitFor([this] { return !actions->tapToPayRunning(); }, 20000));
    // Nothing after the page closed: no poll of the part, no new bill.
    EXPECT_EQ(host.billsShown, shown);
    EXPECT_TRUE(bodies(QStringLiteral("/parts/") + billPathSegment(part)).empty());
}

} // namespace
} // namespace brenvik
