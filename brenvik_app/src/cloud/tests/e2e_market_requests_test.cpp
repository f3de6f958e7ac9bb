// The market requests of a business against the cloud stand-in: the list, decisions, the two-step
// cancellation answer, preparing an order, the notifications switch and odd ids as one path segment each.

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/market_requests.h"
#include "brenvik_app/src/cloud/tests/standin_client.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace brenvik;
using namespace brenvik::standin_client;
using platform::testing::CloudStandin;
using platform::testing::runTask;

namespace {

const QString bakeryTenant = QStringLiteral("biz_bakery");
// Each odd character has a meaning of its own in an address: unescaped, the slash would split the
// segment, the question mark would start the query and the hash would start the fragment.
const QString oddMarketTenant = QStringLiteral("odd/..id?x#1");

class MarketRequests : public StandinClientTest {
protected:
    void SetUp() override {
        // Only the odd account and its business are made here; the bakery, the café and the other
        // accounts are taken as already there. The requests cover the cases the tests need:
        // mr_booking and mr_cancel carry no status and count as waiting, mr_done is accepted and
        // can be prepared, and mr_cafe belongs to another business, so it would show up in the
        // counts if lists were mixed.
        cloud->seed(Json::parse(R"({
            "accounts": [{"id": "acct_odd", "email": "odd@example.test"}],
            "businesses": [{"id": "odd/..id?x#1", "slug": "odd-slug", "name": "Odd"}],
            "memberships": [{"account": "acct_odd", "business": "odd/..id?x#1", "role": "owner"}],
            "marketRequests": [
                {"business": "biz_bakery", "request": {"id": "mr_order", "kind": "order", "status": "waiting",
                 "customer": {"name": "Ann"}, "total_pence": 1800, "created_at": "2026-06-01T12:00:00Z"}},
                {"business": "biz_bakery", "request": {"id": "mr_booking", "kind": "booking", "guests": 4}},
                {"business": "biz_bakery", "request": {"id": "mr_cancel", "kind": "order_cancellation",
                 "order_id": "ord_7", "total_pence": 2500}},
                {"business": "biz_bakery", "request": {"id": "mr_done", "status": "accepted",
                 "order_cancellation_enabled": true}},
                {"business": "biz_cafe", "request": {"id": "mr_cafe"}},
                {"business": "odd/..id?x#1", "request": {"id": "a/b", "status": "accepted"}},
                {"business": "odd/..id?x#1", "request": {"id": "c/d", "kind": "order_cancellation",
                 "order_id": "o/1"}}]})"),
                    false);
        cloud->clearRequests();
    }

    // The log is emptied after signing in, so that nothing sent for the sign-in is counted.
    // Calling this in the middle of a test also drops what was recorded before, so read the log
    // first.
    std::unique_ptr<ControlApi> apiAs(const QString& account) {
        auto api = signedInApi(account);
        cloud->clearRequests();
        return api;
    }

    void answerWith(const QString& path, const QByteArray& body) {
        CloudStandin::Fault fault;
        fault.method = QByteArrayLiteral("GET");
        fault.path = path;
        fault.kind = CloudStandin::FaultKind::answer;
        fault.status = 200;
        fault.body = body;
        cloud->fault(fault);
    }

    MarketRequest find(ControlApi& api, const QString& tenant, const QString& id) {
        for (const MarketRequest& request : runTask(loadMarketRequests(api, tenant))) {
            if (request.id == id)
                return request;
        }
        ADD_FAILURE() << "no request " << id.toStdString();
        return {};
    }
};

// Dialogs that answer as scripted and count how often they were shown.
struct ScriptedDialogs {
    // Left empty, the person backs out of the refund step.
    std::optional<CancellationChoice> choice;
    bool confirms = false;
    int refundShown = 0;
    int confirmShown = 0;
    QString currency;
    // Starts at -1 so that a confirmation never shown can be told from one shown for a refund of
    // 0.
    qint64 refundPence = -1;

    // The steps point back to this object, so it must stay in place and outlive them and the task
    // that runs them. They read choice and confirms when they are called, not when they are built.
    // viewShown is left for the test to set.
    CancellationDialogs dialogs() {
        CancellationDialogs steps;
        steps.chooseRefund = [this](bool, QString code) -> QCoro::Task<std::optional<CancellationChoice>> {
            ++refundShown;
            currency = code;
            co_return choice;
        };
        steps.confirm = [this](bool, qint64 pence) -> QCoro::Task<bool> {
            ++confirmShown;
            refundPence = pence;
            co_return confirms;
        };
        return steps;
    }
};

TEST_F(MarketRequests, TheListIsTheBusinessesOwnInTheServicesOrder) {
    auto owner = apiAs(ownerId);
    const Json made = cloud->control("POST", QStringLiteral("/_standin/market-request"),
                                     Json{{"business", "biz_bakery"}, {"request", {{"kind", "order"}}}});
    cloud->clearRequests();
    const std::vector<MarketRequest> requests = runTask(loadMarketRequests(*owner, bakeryTenant));
    // Four seeded for the bakery plus the one just made. An ASSERT, because the lines below index
    // up to 4.
    ASSERT_EQ(requests.size(), 5u);
    EXPECT_EQ(requests[0].id, "mr_order");
    EXPECT_EQ(requests[0].customerName, "Ann");
    EXPECT_EQ(requests[0].totalPence, 1800);
    EXPECT_EQ(requests[1].guests, 4);
    EXPECT_EQ(requests[2].orderId, "ord_7");
    EXPECT_EQ(requests[3].status, "accepted");
    // Made "now": live on the stand-in's clock until five minutes on, and of today.
    EXPECT_EQ(requests[4].id, platform::toQString(made["id"].get<std::string>()));
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(cloud->now(), Qt::UTC);
    ASSERT_TRUE(requests[4].createdAt.has_value());
    EXPECT_LE(std::abs(requests[4].createdAt->secsTo(now)), 1);
    // The limit is 300 seconds: 299 is just inside it, and 302 is past it even if createdAt lies a
    // second after now, as 302 - 1 = 301.
    EXPECT_TRUE(requests[4].isLive(now.addSecs(299)));
    EXPECT_FALSE(requests[4].isLive(now.addSecs(302)));
    const Json sent = onlyRecorded();
    EXPECT_EQ(sent["method"], "GET");
    EXPECT_EQ(sent["path"], "/api/t/biz_bakery/market/requests");

    // Not a member of that business.
    auto driver = apiAs(driverId);
    EXPECT_EQ(standinRefusal(loadMarketRequests(*driver, bakeryTenant)).status(), 403);
}

TEST_F(MarketRequests, OddAnswersOfTheListAreReadOrRefused) {
    auto owner = apiAs(ownerId);
    const QString path = QStringLiteral("/api/t/biz_bakery/market/requests");
    // Entries that are not objects are skipped without an error: of these five, a and b remain, in
    // their order.
    answerWith(path, R"({"requests": [{"id": "a"}, 5, null, "x", {"id": "b"}]})");
    const std::vector<MarketRequest> kept = runTask(loadMarketRequests(*owner, bakeryTenant));
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[1].id, "b");
    cloud->clearFaults();
    // A null list and a missing one both read as no requests.
    answerWith(path, R"({"requests": null})");
    EXPECT_TRUE(runTask(loadMarketRequests(*owner, bakeryTenant)).empty());
    cloud->clearFaults();
    answerWith(path, R"({})");
    EXPECT_TRUE(runTask(loadMarketRequests(*owner, bakeryTenant)).empty());
    cloud->clearFaults();
    // An object entry with a member of the wrong type is not skipped like the 5 or the "x" above:
    // the text "2" as qty refuses the whole list, the good entry a included. The HTTP status is
    // 200, so the refusal comes from reading the answer.
    answerWith(path, R"({"requests": [{"id": "a"}, {"items": [{"qty": "2"}]}]})");
    EXPECT_EQ(standinRefusal(loadMarketRequests(*owner, bakeryTenant)).code(), "invalid_answer");
    cloud->clearFaults();
    answerWith(path, R"({"requests": {"id": "a"}})");
    EXPECT_EQ(standinRefusal(loadMarketRequests(*owner, bakeryTenant)).code(), "invalid_answer");
}

TEST_F(MarketRequests, TheWaitingFetchKeepsWaitingRequestsAndTheServicesCount) {
    auto owner = apiAs(ownerId);
    WaitingMarketRequests waiting = runTask(fetchMarketRequests(*owner, bakeryTenant));
    QStringList ids;
    for (const MarketRequest& request : waiting.requests)
        ids.append(request.id);
    EXPECT_EQ(ids, (QStringList{"mr_order", "mr_booking", "mr_cancel"}));
    EXPECT_EQ(waiting.waiting, 3);

    const QString path = QStringLiteral("/api/t/biz_bakery/market/requests");
    // The service's number wins even when it disagrees with the list: 9 stands beside one kept
    // request. A count given as text is not used, and the number of requests kept, 1, takes its
    // place. A fraction is cut, not rounded: 2.7 gives 2.
    for (const auto& [answer, count] : std::vector<std::pair<QByteArray, qint64>>{
             {R"({"requests": [{"id": "a"}, {"id": "b", "status": "declined"}], "waiting": 9})", 9},
             {R"({"requests": [{"id": "a"}], "waiting": "9"})", 1},
             {R"({"requests": [{"id": "a"}], "waiting": 2.7})", 2}}) {
        cloud->clearFaults();
        answerWith(path, answer);
        waiting = runTask(fetchMarketRequests(*owner, bakeryTenant));
        EXPECT_EQ(waiting.waiting, count) << answer.toStdString();
        EXPECT_EQ(waiting.requests.size(), 1u) << answer.toStdString();
    }
}

TEST_F(MarketRequests, TheNotifySettingIsOnOnlyForTrue) {
    auto owner = apiAs(ownerId);
    EXPECT_FALSE(runTask(fetchMarketNotify(*owner, bakeryTenant)));
    runTask(setMarketNotify(*owner, bakeryTenant, true));
    EXPECT_TRUE(runTask(fetchMarketNotify(*owner, bakeryTenant)));
    const QString path = QStringLiteral("/api/t/biz_bakery/market/notify");
    // Only the JSON value true turns the setting on. The text "true", the number 1, a missing
    // member and a list all read as off, and none of them throws.
    for (const QByteArray& answer : {QByteArray(R"({"enabled": "true"})"), QByteArray(R"({"enabled": 1})"),
                                     QByteArray(R"({})"), QByteArray(R"([true])")}) {
        cloud->clearFaults();
        answerWith(path, answer);
        EXPECT_FALSE(runTask(fetchMarketNotify(*owner, bakeryTenant))) << answer.toStdString();
    }
    // Lets the driver's read reach the real route, which refuses it; the answer set above would
    // have stood in for that.
    cloud->clearFaults();
    auto driver = apiAs(driverId);
    EXPECT_EQ(standinRefusal(fetchMarketNotify(*driver, bakeryTenant)).status(), 403);
}

TEST_F(MarketRequests, ADecisionSendsATrimmedReasonOnlyWhenThereIsOne) {
    auto owner = apiAs(ownerId);
    runTask(
        answerMarketRequest(*owner, bakeryTenant, QStringLiteral("mr_order"), true, QStringLiteral("   ")));
    Json sent = onlyRecorded();
    EXPECT_EQ(sent["path"], "/api/t/biz_bakery/market/requests/mr_order/decision");
    // Comparing the dumped text also rules out extra members: the three blanks were trimmed to
    // nothing, and reason was left out altogether and not sent as an empty string.
    EXPECT_EQ(sent["body"].dump(), R"({"accepted":true})");

    // A booking is declined only with a reason.
    const ApiException refused =
        standinRefusal(answerMarketRequest(*owner, bakeryTenant, QStringLiteral("mr_booking"), false));
    EXPECT_EQ(refused.status(), 400);
    EXPECT_EQ(refused.code(), "reason_required");
    // The client does not hold the call back for want of a reason: it goes out, and the refusal is
    // the service's.
    sent = onlyRecorded();
    EXPECT_EQ(sent["body"].dump(), R"({"accepted":false})");
    // An empty status shows that the refused decision left the booking open, so it can be declined
    // below.
    EXPECT_EQ(find(*owner, bakeryTenant, QStringLiteral("mr_booking")).status, "");
    // Drops the GET that find has just sent, which onlyRecorded would otherwise meet beside the
    // next decision.
    cloud->clearRequests();

    runTask(answerMarketRequest(*owner, bakeryTenant, QStringLiteral("mr_booking"), false,
                                QStringLiteral("  Full tonight ")));
    sent = onlyRecorded();
    EXPECT_EQ(sent["body"].dump(), R"({"accepted":false,"reason":"Full tonight"})");
    EXPECT_EQ(find(*owner, bakeryTenant, QStringLiteral("mr_order")).status, "accepted");
    EXPECT_EQ(find(*owner, bakeryTenant, QStringLiteral("mr_booking")).status, "declined");

    // Answered once only.
    EXPECT_EQ(
        standinRefusal(answerMarketRequest(*owner, bakeryTenant, QStringLiteral("mr_order"), false)).status(),
        409);
}

// The refund is asked for before anything is sent, so leaving choice empty ends the flow after one
// dialog, with false as the result and an empty log.
TEST_F(MarketRequests, BackingOutOfTheRefundSendsNothing) {
    auto owner = apiAs(ownerId);
    ScriptedDialogs script;
    EXPECT_FALSE(
        runTask(answerCancellation(*owner, bakeryTenant, QStringLiteral("ord_7"), QStringLiteral("mr_cancel"),
                                   true, QStringLiteral("gbp"), script.dialogs())));
    EXPECT_EQ(script.refundShown, 1);
    EXPECT_EQ(script.currency, "gbp");
    EXPECT_EQ(script.confirmShown, 0);
    EXPECT_TRUE(cloud->requests().empty());
}

TEST_F(MarketRequests, BackingOutOfTheConfirmationSendsOnlyTheFirstCall) {
    auto owner = apiAs(ownerId);
    ScriptedDialogs script;
    // 1250 is half of the seeded total of 2500. The reason holds only blanks and must vanish from
    // the body.
    script.choice = CancellationChoice{1250, QStringLiteral("  ")};
    EXPECT_FALSE(
        runTask(answerCancellation(*owner, bakeryTenant, QStringLiteral("ord_7"), QStringLiteral("mr_cancel"),
                                   true, QStringLiteral("gbp"), script.dialogs())));
    EXPECT_EQ(script.confirmShown, 1);
    EXPECT_EQ(script.refundPence, 1250);
    const Json sent = onlyRecorded();
    EXPECT_EQ(sent["path"], "/api/t/biz_bakery/market/orders/ord_7/cancellation/mr_cancel");
    EXPECT_EQ(sent["body"].dump(), R"({"accepted":true,"refund_pence":1250})");
    // The first call alone decides nothing: without the confirmation the request is still open.
    EXPECT_EQ(find(*owner, bakeryTenant, QStringLiteral("mr_cancel")).status, "");
}

TEST_F(MarketRequests, ConfirmingSendsTheKeyOfTheFirstReply) {
    auto owner = apiAs(ownerId);
    ScriptedDialogs script;
    script.choice = CancellationChoice{1250, QStringLiteral(" Burnt ")};
    script.confirms = true;
    EXPECT_TRUE(
        runTask(answerCancellation(*owner, bakeryTenant, QStringLiteral("ord_7"), QStringLiteral("mr_cancel"),
                                   true, QStringLiteral("gbp"), script.dialogs())));
    const Json requests = cloud->requests();
    ASSERT_EQ(requests.size(), 2u);
    // The members are compared in the order they were written, here refund_pence ahead of reason.
    EXPECT_EQ(requests[0]["body"].dump(), R"({"accepted":true,"refund_pence":1250,"reason":"Burnt"})");
    const Json& second = requests[1]["body"];
    EXPECT_EQ(requests[1]["path"], requests[0]["path"]);
    ASSERT_TRUE(second["confirmation_key"].is_string());
    EXPECT_FALSE(second["confirmation_key"].get<std::string>().empty());
    // The second body must repeat the first unchanged and then add confirm and the key, in that
    // order. The key cannot be known beforehand, so it is copied from the body itself; that it was
    // the right one shows in the accepted status below, since a wrong key is refused with 409.
    Json expected = requests[0]["body"];
    expected["confirm"] = true;
    expected["confirmation_key"] = second["confirmation_key"];
    EXPECT_EQ(second.dump(), expected.dump());
    const MarketRequest answered = find(*owner, bakeryTenant, QStringLiteral("mr_cancel"));
    EXPECT_EQ(answered.status, "accepted");
    EXPECT_FALSE(answered.isLive(QDateTime::currentDateTimeUtc()));
}

TEST_F(MarketRequests, AWrongKeyOrAGoneViewAppliesNothing) {
    auto owner = apiAs(ownerId);
    const QString path = QStringLiteral("/api/t/biz_bakery/market/orders/ord_7/cancellation/mr_cancel");
    // The service's own check: a key it did not hand out is refused.
    runTask(owner->send("POST", path, RequestOptions{Json{{"accepted", false}, {"refund_pence", 0}}}));
    // The plain call above is a first step, so this one fails for its key "x" and not because a
    // first step is missing.
    const ApiException wrong = standinRefusal(owner->send(
        "POST", path,
        RequestOptions{
            Json{{"accepted", false}, {"refund_pence", 0}, {"confirm", true}, {"confirmation_key", "x"}}}));
    EXPECT_EQ(wrong.status(), 409);
    cloud->clearRequests();

    // The view went away while the first call was out: no confirmation, no second call.
    ScriptedDialogs script;
    script.choice = CancellationChoice{0, QString()};
    script.confirms = true;
    CancellationDialogs dialogs = script.dialogs();
    int looks = 0;
    // Says the view is there on the first look (1 < 2) and gone from the second on (2 < 2 is
    // false). The test therefore depends on how often answerCancellation asks: one more look
    // before its first call would leave nothing sent, and the count of 1 below would fail.
    dialogs.viewShown = [&looks] { return ++looks < 2; };
    EXPECT_FALSE(
        runTask(answerCancellation(*owner, bakeryTenant, QStringLiteral("ord_7"), QStringLiteral("mr_cancel"),
                                   false, QStringLiteral("gbp"), dialogs)));
    EXPECT_EQ(script.confirmShown, 0);
    EXPECT_EQ(cloud->requests().size(), 1u);
    // Still open after two first steps and one refused confirmation.
    EXPECT_EQ(find(*owner, bakeryTenant, QStringLiteral("mr_cancel")).status, "");
}

TEST_F(MarketRequests, PreparingBumpsTheChangeCounterOnceOnSuccess) {
    auto owner = apiAs(ownerId);
    int heard = 0;
    // The counter is reached through a free function and not through the api, so the test counts
    // what its own listener hears and needs no starting value.
    const auto id = marketRequestsChanged().notifier().addListener([&heard] { ++heard; });
    runTask(startPreparing(*owner, bakeryTenant, QStringLiteral("mr_done")));
    EXPECT_EQ(heard, 1);
    const Json sent = onlyRecorded();
    // Preparing puts the request's own id in the orders path, while a cancellation names the order
    // first and then the request.
    EXPECT_EQ(sent["path"], "/api/t/biz_bakery/market/orders/mr_done/preparing");
    EXPECT_EQ(sent["body"].dump(), "{}");

    // A waiting order is not prepared; nothing changed, nothing bumped.
    EXPECT_EQ(standinRefusal(startPreparing(*owner, bakeryTenant, QStringLiteral("mr_booking"))).status(),
              409);
    EXPECT_EQ(heard, 1);
    // The listener holds a reference to the local heard, so it must be gone before the test
    // returns; a later bump would write to a dead variable.
    marketRequestsChanged().notifier().removeListener(id);
}

TEST_F(MarketRequests, NotificationsAreThePersonsOwnPerBusiness) {
    auto owner = apiAs(ownerId);
    // Both people sign in before the first write, because apiAs empties the log and would take the
    // recorded PUT with it.
    auto admin = apiAs(QStringLiteral("acct_admin"));
    const QString path = QStringLiteral("/api/t/biz_bakery/market/notify");
    runTask(setMarketNotify(*owner, bakeryTenant, true));
    const Json sent = onlyRecorded();
    EXPECT_EQ(sent["method"], "PUT");
    EXPECT_EQ(sent["path"], "/api/t/biz_bakery/market/notify");
    EXPECT_EQ(sent["body"].dump(), R"({"enabled":true})");
    // Reads the raw answer and not fetchMarketNotify, so that a real false can be told from a
    // member that is missing.
    EXPECT_EQ(runTask(owner->send("GET", path))["enabled"], true);
    // Same business, same address, other account: the owner's switch leaves the admin's off.
    EXPECT_EQ(runTask(admin->send("GET", path))["enabled"], false);
    runTask(setMarketNotify(*owner, bakeryTenant, false));
    EXPECT_EQ(runTask(owner->send("GET", path))["enabled"], false);
}

TEST_F(MarketRequests, TenantsAndIdsTravelAsOneSegmentEach) {
    auto odd = apiAs(QStringLiteral("acct_odd"));
    EXPECT_EQ(runTask(loadMarketRequests(*odd, oddMarketTenant)).size(), 2u);
    runTask(startPreparing(*odd, oddMarketTenant, QStringLiteral("a/b")));
    ScriptedDialogs script;
    script.choice = CancellationChoice{0, QString()};
    script.confirms = true;
    EXPECT_TRUE(
        runTask(answerCancellation(*odd, oddMarketTenant, QStringLiteral("o/1"), QStringLiteral("c/d"), false,
                                   QStringLiteral("gbp"), script.dialogs())));
    const Json requests = cloud->requests();
    // One for the list, one for preparing and two for the cancellation with its confirmation.
    ASSERT_EQ(requests.size(), 4u);
    // The log shows paths decoded, so this text alone cannot tell a/b as one segment from a and b
    // as two. The proof is that the calls succeeded and that c/d ends up declined.
    EXPECT_EQ(requests[1]["path"], "/api/t/odd/..id?x#1/market/orders/a/b/preparing");
    EXPECT_EQ(requests[2]["path"], "/api/t/odd/..id?x#1/market/orders/o/1/cancellation/c/d");
    EXPECT_EQ(find(*odd, oddMarketTenant, QStringLiteral("c/d")).status, "declined");
    cloud->clearRequests();
    // 409 and not 404: the id with the slash was found, and the request had already been answered.
    EXPECT_EQ(
        standinRefusal(answerMarketRequest(*odd, oddMarketTenant, QStringLiteral("a/b"), true)).status(),
        409);
}

} // namespace
