#pragma once

// What the in-person payment tests share: the owner signed in to the bakery ("biz_bakery") on the real
// cloud stand-in, whose card payments run in test mode with one reader online ("tmr_counter"; "tmr_patio"
// and "tmr_spare" are offline) and Tap to Pay on Android switched on; bills made on it; and the stand-in's
// in-person controls, which play the card network and the customer:
//
//   decide(bill, approve, message)  the card or link waiting on the bill's part in progress is approved
//                                   (the part is paid) or declined with the message (none: no message);
//   resetAfterApply()               the next money-moving request of the bakery (card, cash, card
//                                   elsewhere, link, amount, refund) is carried out, then its connection is
//                                   reset with no answer, as a lost answer would be;
//   ledger()                        every money movement carried out, oldest first;
//   outbox()                        the payment link texts sent, oldest first;
//   nextIds(bill, part)             the next bill or part made gets that id (to try ids holding "/");
//   setTestMode(false)              readers are real ones: "simulate" is refused;
//   layCardReaders(answer)          members laid over the card readers answer (null: the seeded one).
//
// It derives from the account views' fixture, so a test can also show a view (`show`), find its controls
// by objectName, read what was logged and check that no secret is anywhere (`expectNowhere`). The test
// program defines PAGE_QML_MODULE and PAGE_PNG_DIR.

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/pay_in_person/in_person_api.h"
#include "brenvik_app/src/cloud/ui/tests/account_view_fixture.h"

#include <gtest/gtest.h>

#include <optional>

namespace brenvik::pay_in_person_testing {

inline const QString kTenant = QStringLiteral("biz_bakery");
// The bakery's one online reader, and its app.
inline const QString kOnlineReader = QStringLiteral("tmr_counter");
inline constexpr qint64 kApp = 3;

class PayInPersonTest : public account_testing::AccountViewTest {
protected:
    // The owner in the bakery; the stand-in's record starts empty.
    void SetUp() override { signInToWorkspace(standin_client::ownerId, kTenant); }

    ControlApi& api() { return session->api(); }

    // Runs a call of the API to its end (20 s at most).
    template <typename T>
    T run(QCoro::Task<T> task) {
        return platform::testing::runTask(std::move(task), std::chrono::seconds(20));
    }
    // Runs a call that must fail with ApiException and hands the exception back.
    template <typename T>
    ApiException refusal(QCoro::Task<T> task) {
        return standin_client::standinRefusal(std::move(task));
    }

    // A sale at the till: a new bill of that many pence, as the hub makes one.
    Bill tillSale(qint64 pence, const QString& description = QStringLiteral("Sale at the till")) {
        BillRequest request;
        request.app = kApp;
        request.food = pence;
        request.description = description;
        return run(InPersonApi::createBill(api(), kTenant, request));
    }
    // The bill of an order of the app with that much left to pay (the order keeps its open bill).
    Bill orderBill(qint64 order, qint64 pence) {
        BillRequest request;
        request.app = kApp;
        request.runtimeOrder = order;
        request.amount = pence;
        request.confirmAmount = true;
        return run(InPersonApi::createBill(api(), kTenant, request));
    }
    // A card part of that bill waiting at the online reader.
    Bill cardWaiting(const Bill& bill, qint64 pence, qint64 tip = 0) {
        return run(
            InPersonApi::payCard(api(), kTenant, bill.id, pence, kOnlineReader, newPaymentRequest(), tip));
    }

    // The bill as the stand-in holds it after the decision.
    Json decide(const QString& bill, bool approve, const std::optional<QString>& message = std::nullopt) {
        Json body{{"business", platform::toStdString(kTenant)},
                  {"bill", platform::toStdString(bill)},
                  {"outcome", approve ? "approve" : "decline"}};
        if (message)
            body["message"] = platform::toStdString(*message);
        return cloud->control("POST", QStringLiteral("/_standin/in-person/decide"), body);
    }
    void resetAfterApply() { inPerson(Json{{"resetAfterApply", true}}); }
    void nextIds(const std::optional<QString>& bill, const std::optional<QString>& part = std::nullopt) {
        Json ids = Json::object();
        if (bill)
            ids["nextBill"] = platform::toStdString(*bill);
        if (part)
            ids["nextPart"] = platform::toStdString(*part);
        inPerson(ids);
    }
    void setTestMode(bool test) { inPerson(Json{{"test", test}}); }
    // [{"bill", "part", "kind" ("card", "cash", "card_elsewhere", "refund", "amount"), "amount_pence",
    //   "tip_pence", "request"}]; an amount change records the new amount due.
    Json ledger() {
        return cloud->control("POST", QStringLiteral("/_standin/in-person/ledger"), business())["ledger"];
    }
    // [{"bill", "part", "to", "text"}].
    Json outbox() {
        return cloud->control("POST", QStringLiteral("/_standin/in-person/outbox"), business())["messages"];
    }
    void layCardReaders(const Json& answer) {
        cloud->control("POST", QStringLiteral("/_standin/hub"),
                       Json{{"business", platform::toStdString(kTenant)}, {"cardReaders", answer}});
    }

private:
    static Json business() { return Json{{"business", platform::toStdString(kTenant)}}; }
    void inPerson(const Json& members) {
        Json body = business();
        body.update(members);
        cloud->control("POST", QStringLiteral("/_standin/in-person"), body);
    }
};

} // namespace brenvik::pay_in_person_testing
