// The staff tips page's state over a real cloud session on the stand-in: what a load applies, what Save and
// the three actions send (in the service's key order), what they refuse to send, paging and overlapping
// loads.

#include "brenvik_app/src/cloud/business/tips/staff_tips_page.h"
#include "brenvik_app/src/cloud/tests/session_fixture.h"

#include <QDateTime>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <memory>

namespace brenvik {
namespace {

using session_testing::SessionTest;

const QString kTipsTenant = QStringLiteral("biz_bakery");
// Holds the tenant above written out as its path segment; the two have to change together.
const QString kTipsPath = QStringLiteral("/api/t/biz_bakery/staff-tips");

// At namespace scope because a Qt message handler is a plain function pointer and cannot carry the
// test's state.
QStringList capturedTipLogs;

// While installed, this stands in for the previous handler, so messages are collected and not
// printed.
void keepTipLog(QtMsgType, const QMessageLogContext&, const QString& text) {
    capturedTipLogs << text;
}

class StaffTipsPageTest : public SessionTest {
protected:
    void TearDown() override {
        // Before the base class takes the session away, since the page was given a plain pointer
        // to it.
        page.reset();
        SessionTest::TearDown();
    }
    // The bakery's tips as the control route lays them, then the owner's page with the first load done.
    StaffTipsPageState& open(const Json& tips = Json::object(),
                             const QString& account = QStringLiteral("acct_owner")) {
        Json body{{"business", "biz_bakery"}};
        for (auto entry = tips.begin(); entry != tips.end(); ++entry)
            body[entry.key()] = entry.value();
        cloud->control("POST", QStringLiteral("/_standin/staff-tips"), body);
        // A change of account drops the page first, then runs the sign-out to its end, then lets
        // the session go: each step still needs what the next one removes.
        if (session && account != _account) {
            page.reset();
            platform::testing::runTask(session->signOut());
            session.reset();
        }
        // With the same account the session is kept, so reads from an earlier open() are still
        // among the recorded requests.
        if (!session) {
            signInToWorkspace(account, kTipsTenant);
            _account = account;
        }
        // This destroys the page of an earlier open(), so a reference returned by that call must
        // not be used any more. Tests that open twice go through the page member or take the new
        // reference.
        page = std::make_unique<StaffTipsPageState>();
        page->setSession(session.get());
        page->setTenant(kTipsTenant);
        // A failed first load leaves loaded() false, so the error has to end the wait too.
        EXPECT_TRUE(waitOn(*page, [&] { return page->loaded() || !page->error().isEmpty(); }));
        return *page;
    }
    // Both flags are needed. Between the dialog's answer and the action taking it up, busy is
    // still false and asking is what tells that something is under way; an action started in that
    // gap would be ignored.
    bool settled() {
        return waitOn(*page, [&] { return !page->busy() && !page->asking(); });
    }
    // Bodies are returned as text, so a comparison also catches a changed key order or a number
    // sent as a string.
    std::vector<std::string> bodiesOf(const QByteArray& method, const QString& path) {
        std::vector<std::string> bodies;
        for (const Json& request : recorded(method, path))
            bodies.push_back(request["body"].dump());
        return bodies;
    }

    std::unique_ptr<StaffTipsPageState> page;

private:
    QString _account{};
};

TEST_F(StaffTipsPageTest, ALoadAppliesTheSettingsWithTheirDefaults) {
    // Amounts are held in hundredths and shown according to the mode: 1250 in percent reads
    // "12.5", 250 in fixed reads "2.50". A key left out falls back to the values of the "none"
    // case.
    const struct {
        const char* name;
        Json config;
        const char* mode;
        const char* value;
        const char* guests;
        bool enabled;
        bool optional;
        bool staffTips;
        QStringList contexts;
    } cases[] = {
        {"none", nullptr, "percent", "0.0", "1", false, true, false, {QStringLiteral("table")}},
        {"percent",
         Json{{"enabled", true},
              {"mode", "percent"},
              {"value", 1250},
              {"minimum_guests", 6},
              {"optional", false},
              {"staff_tips", true},
              {"contexts", Json::array({"booking", "table"})}},
         "percent",
         "12.5",
         "6",
         true,
         false,
         true,
         {QStringLiteral("booking"), QStringLiteral("table")}},
        {"whole percent",
         Json{{"value", 1000}},
         "percent",
         "10.0",
         "1",
         false,
         true,
         false,
         {QStringLiteral("table")}},
        {"fixed",
         Json{{"mode", "fixed"}, {"value", 250}, {"contexts", Json::array()}},
         "fixed",
         "2.50",
         "1",
         false,
         true,
         false,
         {}},
    };
    // Each case gets a new page on the same session, so a value missing from one config cannot be
    // filled by the case before it.
    for (const auto& one : cases) {
        SCOPED_TRACE(one.name);
        StaffTipsPageState& state = open(Json{{"config", one.config}, {"policy", "Shared on shift."}});
        ASSERT_TRUE(state.loaded()) << state.error().toStdString();
        EXPECT_TRUE(state.canManage());
        EXPECT_EQ(state.mode(), QString::fromLatin1(one.mode));
        EXPECT_EQ(state.valueText(), QString::fromLatin1(one.value));
        EXPECT_EQ(state.minimumGuestsText(), QString::fromLatin1(one.guests));
        EXPECT_EQ(state.enabled(), one.enabled);
        EXPECT_EQ(state.optional(), one.optional);
        EXPECT_EQ(state.staffTips(), one.staffTips);
        // A missing list of contexts becomes "table", but an empty list, as in the "fixed" case,
        // is kept empty.
        EXPECT_EQ(state.contexts(), one.contexts);
        EXPECT_EQ(state.policyText(), u"Shared on shift.");
    }
    const std::vector<Json> reads = recorded("GET", kTipsPath);
    ASSERT_FALSE(reads.empty());
    // The query is compared whole: the first page names its offset, 0, and sends nothing else.
    EXPECT_EQ(reads.back()["query"], (Json{{"offset", "0"}}));
}

TEST_F(StaffTipsPageTest, SaveSendsTheSettingsInOrderAndRefusesWhatTheServiceCannotKeep) {
    const struct {
        const char* mode;
        const char* value;
        const char* guests;
        // The "value" sent, or -1 for a refusal.
        qint64 sent;
    } cases[] = {
        {"percent", "12.5", "2", 1250}, {"fixed", "2.50", "1", 250},    {"fixed", "£2.50", "3", 250},
        {"percent", "۱۲٫۵", "۲", 1250}, {"percent", "0.125", "1", 13},  {"fixed", "1.005", "1", 101},
        {"percent", "0", "4", 0},       {"percent", "", "2", -1},       {"percent", "-1", "2", -1},
        {"percent", "abc", "2", -1},    {"percent", "12.5", "", -1},    {"percent", "12.5", "0", -1},
        {"percent", "12.5", "-1", -1},  {"percent", "12.5", "2.5", -1}, {"fixed", "1e400", "1", -1},
    };
    StaffTipsPageState& state = open(Json{{"config", nullptr}});
    for (const auto& one : cases) {
        SCOPED_TRACE(std::string(one.value) + " / " + one.guests);
        // The counts below are per case, so what the previous save and its reload left behind is
        // cleared.
        cloud->clearRequests();
        state.setEnabled(true);
        state.setMode(QString::fromLatin1(one.mode));
        state.setValueText(QString::fromUtf8(one.value));
        state.setMinimumGuestsText(QString::fromUtf8(one.guests));
        state.setPolicyText(QStringLiteral("Shared equally."));
        state.save();
        // A refusal sends nothing, so there is no request to wait for. An accepted save reloads
        // the page, and the read has to be seen before the form is checked against what the
        // service kept.
        ASSERT_TRUE(
            waitOn(state, [&] { return !state.busy() && (one.sent < 0 || countOf("GET", kTipsPath) > 0); }));
        const std::vector<std::string> saves = bodiesOf("PUT", kTipsPath);
        if (one.sent < 0) {
            EXPECT_TRUE(saves.empty());
            EXPECT_EQ(state.error(), u"Enter a valid charge and group size.");
            continue;
        }
        ASSERT_EQ(saves.size(), 1u) << state.error().toStdString();
        // Every accepted group size above is one digit, Latin or Persian.
        const QString guests = QString::number(QString::fromUtf8(one.guests).at(0).digitValue());
        // Compared as text to pin the key order of the config and the policy. The value and the
        // group size stand unquoted because they go out as numbers, and a group size typed as ۲
        // goes out as 2.
        EXPECT_EQ(saves[0],
                  QStringLiteral(R"({"config":{"enabled":true,"mode":"%1","value":%2,"optional":true,)"
                                 R"("contexts":["table"],"minimum_guests":%3,"staff_tips":false},)"
                                 R"("policy":"Shared equally."})")
                      .arg(QString::fromLatin1(one.mode))
                      .arg(one.sent)
                      .arg(guests)
                      .toStdString());
        EXPECT_TRUE(state.error().isEmpty()) << state.error().toStdString();
        // The form shows what the service kept.
        EXPECT_TRUE(state.enabled());
    }
}

TEST_F(StaffTipsPageTest, TheFormKeepsItsContextRulesAndTellsWhatIsNotSaved) {
    // The tips start out unavailable, so that the later change to true can serve as the sign that
    // a new answer was applied.
    StaffTipsPageState& state = open(Json{{"available", false}, {"config", Json{{"enabled", false}}}});
    EXPECT_EQ(state.enabledStatus(), u"Off. Switch on to choose a service charge and offer staff tips.");
    state.setEnabled(true);
    // The status compares the switch with the loaded setting: on here and off on the service means
    // not saved. Switching back below makes the two equal again, and the hint goes.
    EXPECT_EQ(state.enabledStatus(),
              u"On. Choose your charge and staff tips below. Not saved yet: press Save.");
    state.setEnabled(false);
    EXPECT_EQ(state.enabledStatus(), u"Off. Switch on to choose a service charge and offer staff tips.");

    state.setContext(QStringLiteral("delivery"), true);
    state.setContext(QStringLiteral("booking"), true);
    // The order is that of selecting, not a fixed one: delivery was chosen before booking.
    EXPECT_EQ(state.contexts(),
              (QStringList{QStringLiteral("table"), QStringLiteral("delivery"), QStringLiteral("booking")}));
    state.setOptional(false);
    // Making the charge required takes delivery out of the list at once and leaves the other two
    // where they were.
    EXPECT_EQ(state.contexts(), (QStringList{QStringLiteral("table"), QStringLiteral("booking")}));
    // Collection and delivery stay off while the charge is required.
    state.setContext(QStringLiteral("collection"), true);
    EXPECT_FALSE(state.contexts().contains(QStringLiteral("collection")));
    state.setContext(QStringLiteral("table"), false);
    state.setContext(QStringLiteral("booking"), false);
    EXPECT_TRUE(state.contexts().isEmpty());
    state.setOptional(true);
    // With nothing selected, making the charge optional again brings "table" back. Loading an
    // empty list does not do this, as the "fixed" case of the load test shows.
    EXPECT_EQ(state.contexts(), QStringList{QStringLiteral("table")});

    // The change is made on the service behind the page's back; load() then replaces the form's
    // copy as well, so the switch is on and equal to the saved setting.
    cloud->control(
        "POST", QStringLiteral("/_standin/staff-tips"),
        Json{{"business", "biz_bakery"}, {"available", true}, {"config", Json{{"enabled", true}}}});
    state.load();
    ASSERT_TRUE(waitOn(state, [&] { return state.available(); }));
    EXPECT_EQ(state.enabledStatus(), u"On. Customers are offered them at checkout.");
}

// Walks one payment through a cancelled dialog, two answers that the form turns down and a third
// that is sent. Turning an answer down keeps the dialog and its choices, so each step corrects
// what the one before left.
TEST_F(StaffTipsPageTest, AnAllocationSendsTheTickedWorkersInOrderAndRefusesFiguresTheServiceWouldMisread) {
    StaffTipsPageState& state =
        open(Json{{"available", true},
                  {"workers", Json::array({Json{{"id", "acct_owner"}, {"name", "Olivia Owen"}},
                                           Json{{"id", "acct_admin"}, {"name", "Adam Admin"}}})},
                  {"sources", Json::array({Json{{"id", 7},
                                                {"paid_at", "2026-03-01T12:00:00Z"},
                                                {"staff_pence", 700},
                                                {"service_pence", 300}}})}});
    ASSERT_EQ(state.sourceRows().size(), 1);
    EXPECT_EQ(state.sourceRows()[0].toMap()[QStringLiteral("line")].toString(), u"Awaiting allocation");

    // Cancelling sends nothing.
    state.allocate(0);
    ASSERT_EQ(state.dialog(), u"allocate");
    ASSERT_TRUE(state.allocation());
    // The amount to share is the staff tip and the service charge together: 700 + 300 pence.
    EXPECT_EQ(state.allocation()->title(), u"Allocate £10.00 in full");
    // Nobody is ticked yet, so there is nothing to record.
    EXPECT_FALSE(state.allocation()->canRecord());
    state.answerDialog(false);
    EXPECT_TRUE(state.dialog().isEmpty());
    // The dialog closes at once, but the action that asked still has to take up the no. Without
    // this wait the next allocate() could be ignored.
    ASSERT_TRUE(settled());
    EXPECT_FALSE(state.busy());

    state.allocate(0);
    // Fetched again for the second dialog; a pointer kept from the first would not stand for this
    // one.
    StaffTipAllocationState* allocation = state.allocation();
    ASSERT_TRUE(allocation);
    // A fresh dialog: the cancelled one's choices are gone.
    EXPECT_TRUE(allocation->selected().isEmpty());
    // Ticked in the reverse of the service's order, so that the request below can show which of
    // the two orders it follows.
    allocation->setSelected(QStringLiteral("acct_admin"), true);
    allocation->setSelected(QStringLiteral("acct_owner"), true);
    allocation->setMethod(QStringLiteral("hours"));
    allocation->setFigure(QStringLiteral("acct_admin"), QStringLiteral("ninety"));
    allocation->setShift(QStringLiteral("Lunch"));
    allocation->setReason(QStringLiteral("Minutes on the rota."));
    state.answerDialog(true);
    // Not sent: the dialog stays open and says why.
    EXPECT_EQ(state.dialog(), u"allocate");
    EXPECT_EQ(allocation->error(), u"Enter a whole number for each ticked worker.");
    // "Named" needs a receiver as well as ticked workers. Its sentence replaces the one about
    // figures, so the error belongs to the latest try.
    allocation->setMethod(QStringLiteral("named"));
    state.answerDialog(true);
    EXPECT_EQ(allocation->error(), u"Choose the worker who receives this tip.");
    allocation->setMethod(QStringLiteral("hours"));
    // ۹۰ is 90 in Persian digits and is read as that number.
    allocation->setFigure(QStringLiteral("acct_admin"), QStringLiteral("۹۰"));
    // Checked before the third answer, so that a request from either earlier try cannot be taken
    // for the valid one.
    EXPECT_TRUE(bodiesOf("POST", kTipsPath + QStringLiteral("/allocate")).empty());
    state.answerDialog(true);
    ASSERT_TRUE(settled());
    const std::vector<std::string> sent = bodiesOf("POST", kTipsPath + QStringLiteral("/allocate"));
    ASSERT_EQ(sent.size(), 1u) << state.error().toStdString();
    // The admin comes first, as ticked. The owner's figure was never typed and goes out as 1
    // minute, while role_weight is 0 for both because the method is hours. The payment's id stays
    // the number 7 it was on the service.
    EXPECT_EQ(sent[0],
              R"({"payment_id":7,"shift":"Lunch","rationale":"Minutes on the rota.","method":"hours",)"
              R"("named":null,"workers":[{"id":"acct_admin","minutes":90,"role_weight":0},)"
              R"({"id":"acct_owner","minutes":1,"role_weight":0}]})");
    EXPECT_TRUE(state.error().isEmpty()) << state.error().toStdString();
    // The action reloads after it has sent, so these rows come from the service's new state: the
    // payment can no longer be allocated and the allocation appears in its own list.
    EXPECT_EQ(state.sourceRows()[0].toMap()[QStringLiteral("line")].toString(), u"Allocation recorded");
    EXPECT_FALSE(state.sourceRows()[0].toMap()[QStringLiteral("allocateShown")].toBool());
    ASSERT_EQ(state.allocationRows().size(), 1);
    EXPECT_EQ(state.allocationRows()[0].toMap()[QStringLiteral("title")].toString(), u"Lunch · £10.00");
}

TEST_F(StaffTipsPageTest, EqualAndNamedAllocationsSendNoFiguresAndTheNamedWorker) {
    // Numeric ids here, where the test above uses strings: the form addresses workers by text, and
    // the ids go out as "11" and "12".
    const Json workers = Json::array({Json{{"id", 11}, {"name", "Ann"}}, Json{{"id", 12}, {"name", "Bo"}}});
    StaffTipsPageState& state =
        open(Json{{"available", true},
                  {"workers", workers},
                  {"sources", Json::array({Json{{"id", "p1"}, {"staff_pence", 500}},
                                           Json{{"id", "p2"}, {"staff_pence", 80}}})}});
    state.allocate(0);
    ASSERT_TRUE(state.allocation());
    state.allocation()->setSelected(QStringLiteral("12"), true);
    state.allocation()->setSelected(QStringLiteral("11"), true);
    // This figure would be turned down under "hours"; an equal split does not look at it and sends
    // 0.
    state.allocation()->setFigure(QStringLiteral("12"), QStringLiteral("letters"));
    state.answerDialog(true);
    ASSERT_TRUE(settled());
    // Index 1 still means p2 after the reload, because an allocated payment keeps its row.
    state.allocate(1);
    ASSERT_TRUE(state.allocation());
    state.allocation()->setSelected(QStringLiteral("11"), true);
    state.allocation()->setMethod(QStringLiteral("named"));
    // Worker 12 is not ticked in this dialog. The later choice of 11 is the one that counts, and
    // 12 appears nowhere in the request.
    state.allocation()->setNamed(QStringLiteral("12"));
    state.allocation()->setNamed(QStringLiteral("11"));
    state.answerDialog(true);
    ASSERT_TRUE(settled());
    const std::vector<std::string> sent = bodiesOf("POST", kTipsPath + QStringLiteral("/allocate"));
    ASSERT_EQ(sent.size(), 2u);
    // An empty shift and an empty rationale do not stop the allocation; they are sent as empty
    // strings, and "named" is null unless that method is chosen.
    EXPECT_EQ(sent[0],
              R"({"payment_id":"p1","shift":"","rationale":"","method":"equal","named":null,"workers":[)"
              R"({"id":"12","minutes":0,"role_weight":0},{"id":"11","minutes":0,"role_weight":0}]})");
    EXPECT_EQ(sent[1],
              R"({"payment_id":"p2","shift":"","rationale":"","method":"named","named":"11","workers":[)"
              R"({"id":"11","minutes":0,"role_weight":0}]})");
}

TEST_F(StaffTipsPageTest, RecordPaidSendsTheMomentInUtcAndTheReferenceAsTypedAndNeverLogsIt) {
    // Two unpaid shares that differ in their amount: the one of 0 pence leaves nothing to pay and
    // cannot be recorded, the one of 500 can.
    const Json allocation{
        {"id", "alloc_1"},
        {"shift", "Lunch"},
        {"received_pence", 900},
        {"currency", "gbp"},
        {"method", "equal"},
        {"due_by", "2026-04-01"},
        {"shares",
         Json::array({Json{{"id", "w1"}, {"name", "Ann"}, {"pence", 0}, {"paid_at", nullptr}},
                      Json{{"id", "w2"}, {"name", "Bo 2"}, {"pence", 500}, {"paid_at", nullptr}}})}};
    StaffTipsPageState& state = open(Json{{"allocations", Json::array({allocation})},
                                          {"records", Json::array({Json{{"worker", "acct_owner"}}})}});
    const QVariantList shares = state.allocationRows()[0].toMap()[QStringLiteral("shares")].toList();
    ASSERT_EQ(shares.size(), 2);
    EXPECT_FALSE(shares[0].toMap()[QStringLiteral("recordAllowed")].toBool());
    EXPECT_TRUE(shares[1].toMap()[QStringLiteral("recordAllowed")].toBool());

    // Allocation 0, share 1: positions in the lists of the answer, which the request below turns
    // into the ids "alloc_1" and "w2".
    state.recordPaid(0, 1);
    ASSERT_EQ(state.dialog(), u"paid");
    EXPECT_EQ(state.dialogTitle(), u"Record £5.00 paid to Bo 2?");
    state.setReference(QStringLiteral("PAYROLL-REF-7781"));
    state.answerDialog(false);
    ASSERT_TRUE(settled());
    // The reference goes with the cancelled dialog, so it cannot slip into the next payment; each
    // try below types it again.
    EXPECT_TRUE(state.reference().isEmpty());

    // The service refuses the first try; neither try may put the reference in the log.
    cloud->fault(answerWith(
        kTipsPath + QStringLiteral("/paid"), 409,
        Json{{"error", {{"code", "already_paid"}, {"message", "That share is already paid."}}}}, "POST"));
    // Emptied first because the list outlives a single test.
    capturedTipLogs.clear();
    // Until the handler is put back, no ASSERT may leave the test, or later tests would log into
    // the list. The two waits therefore keep their results and are asserted after the restore.
    const QtMessageHandler previous = qInstallMessageHandler(keepTipLog);
    state.recordPaid(0, 1);
    state.setReference(QStringLiteral("PAYROLL-REF-7781"));
    state.answerDialog(true);
    const bool refused = settled();
    cloud->clearFaults();
    state.recordPaid(0, 1);
    state.setReference(QStringLiteral("PAYROLL-REF-7781"));
    // Taken just before the answer, since the moment sent is that of confirming and not of opening
    // the dialog.
    const QDateTime before = QDateTime::currentDateTimeUtc();
    state.answerDialog(true);
    const bool paidOk = settled();
    qInstallMessageHandler(previous);
    ASSERT_TRUE(refused && paidOk);
    for (const QString& line : capturedTipLogs)
        EXPECT_FALSE(line.contains(QStringLiteral("PAYROLL-REF"))) << line.toStdString();

    const std::vector<Json> sent = recorded("POST", kTipsPath + QStringLiteral("/paid"));
    // The refused try was sent too, so the accepted one is the second.
    ASSERT_EQ(sent.size(), 2u);
    const Json& body = sent[1]["body"];
    // The moment cannot be known in advance, so it is copied from the request itself. This
    // comparison covers the other fields and the key order, and the moment is checked by itself
    // below.
    EXPECT_EQ(body.dump(), Json({{"allocation_id", "alloc_1"},
                                 {"worker_id", "w2"},
                                 {"paid_at", body["paid_at"]},
                                 {"reference", "PAYROLL-REF-7781"}})
                               .dump());
    const QString paidAt = QString::fromStdString(body["paid_at"].get<std::string>());
    EXPECT_TRUE(paidAt.endsWith(QLatin1Char('Z'))) << paidAt.toStdString();
    const QDateTime moment = QDateTime::fromString(paidAt, Qt::ISODateWithMs);
    // Up to 60 seconds either way leaves room for a slow run, yet local time sent with a "Z" would
    // miss by the zone's whole offset.
    EXPECT_LE(std::abs(moment.secsTo(before)), 60);
    EXPECT_TRUE(state.error().isEmpty());
    // Read after the reload, so "paid" is what the service recorded.
    EXPECT_TRUE(state.allocationRows()[0]
                    .toMap()[QStringLiteral("shares")]
                    .toList()[1]
                    .toMap()[QStringLiteral("paid")]
                    .toBool());
}

TEST_F(StaffTipsPageTest, AFailedActionShowsTheServicesSentenceAndAnEmptyReferenceIsSent) {
    // The order carries two ids: the person sees its runtime_id, 41, and the request names its id,
    // "o5".
    StaffTipsPageState& state = open(Json{
        {"cash_due", Json::array({Json{{"id", "o5"}, {"runtime_id", 41}, {"total_cash_pence", 2000}}})},
        {"allocations",
         Json::array({Json{
             {"id", "a9"},
             {"currency", "eur"},
             {"shares",
              Json::array({Json{{"id", "w1"}, {"name", "Ann"}, {"pence", 300}, {"paid_at", nullptr}}})}}})}});
    ASSERT_EQ(state.cashRows().size(), 1);
    EXPECT_EQ(state.cashRows()[0].toMap()[QStringLiteral("title")].toString(), u"Cash order 41 · £20.00");
    state.recordCashReceived(0);
    ASSERT_EQ(state.dialog(), u"cash");
    EXPECT_EQ(state.dialogTitle(), u"Record cash received?");
    EXPECT_TRUE(state.dialogBody().startsWith(
        QStringLiteral("Confirm order 41 has actually paid £20.00 in cash in full.")));
    state.answerDialog(true);
    ASSERT_TRUE(settled());
    EXPECT_EQ(bodiesOf("POST", kTipsPath + QStringLiteral("/cash-received")),
              std::vector<std::string>{R"({"order_id":"o5","received_in_full":true})"});
    // The reload after the action brings a list without the order, as the service no longer counts
    // its cash as due.
    EXPECT_TRUE(state.cashRows().isEmpty());

    // No such share on the service any more: its sentence shows, busy ends, the rows stay.
    state.recordPaid(0, 0);
    // The allocation's own currency decides the sign: 300 in "eur" reads €3.00.
    EXPECT_EQ(state.dialogTitle(), u"Record €3.00 paid to Ann?");
    // Done while the dialog is open, so the page still holds a share that the service has dropped.
    cloud->control("POST", QStringLiteral("/_standin/staff-tips"),
                   Json{{"business", "biz_bakery"}, {"allocations", Json::array()}});
    state.answerDialog(true);
    ASSERT_TRUE(settled());
    EXPECT_EQ(state.error(), u"No such share.");
    // The service has no allocations left, so a reload applied after the failure would have
    // emptied this list.
    EXPECT_EQ(state.allocationRows().size(), 1);
    const std::vector<Json> paid = recorded("POST", kTipsPath + QStringLiteral("/paid"));
    ASSERT_EQ(paid.size(), 1u);
    // Nothing was typed: the key is still sent, with an empty string.
    EXPECT_EQ(paid[0]["body"]["reference"], "");
}

// 1999 payments make a full page of 1000 and a last one of 999. A full page is taken to mean that
// older ones exist, a shorter one that there are none.
TEST_F(StaffTipsPageTest, ThePagerStepsByAThousandWithinItsBoundsWithoutSettingBusy) {
    StaffTipsPageState& state = open(Json{{"payments", 1999}});
    EXPECT_TRUE(state.pagerShown());
    EXPECT_TRUE(state.hasOlder());
    // Already at the newest page: the offset stays 0 and no read is sent, as the list of offsets
    // at the end confirms.
    state.newer();
    EXPECT_EQ(state.offset(), 0);
    state.older();
    // The offset moves at once, before the answer arrives. The page does not turn busy and stays
    // loaded, so the number of rows is what tells the new answer from the old one.
    EXPECT_EQ(state.offset(), 1000);
    EXPECT_FALSE(state.busy());
    ASSERT_TRUE(waitOn(state, [&] { return state.sourceRows().size() == 999; }));
    // The pager stays on a short page here because there is still a way back to newer payments.
    EXPECT_TRUE(state.pagerShown());
    EXPECT_FALSE(state.hasOlder());
    state.older();
    EXPECT_EQ(state.offset(), 1000);
    state.newer();
    EXPECT_EQ(state.offset(), 0);
    ASSERT_TRUE(waitOn(state, [&] { return state.sourceRows().size() == 1000; }));
    std::vector<std::string> offsets;
    for (const Json& read : recorded("GET", kTipsPath))
        offsets.push_back(read["query"].value("offset", std::string()));
    // Three reads for four presses after the first load would be one too few if each press sent
    // something: newer() at 0 and older() on the last page send none.
    EXPECT_EQ(offsets, (std::vector<std::string>{"0", "1000", "0"}));

    // One page short of full at offset 0 has neither newer nor older payments, so the pager is
    // hidden. The reference above belongs to the page that this call replaces.
    open(Json{{"payments", 999}});
    EXPECT_FALSE(page->pagerShown());
}

TEST_F(StaffTipsPageTest, WhenLoadsOverlapTheNewestWinsWhicheverFinishesLast) {
    StaffTipsPageState& state = open(Json{{"policy", "First."}});
    // The older load is held; the newer one answers at once; the policy then changes before the older
    // one is served, so its answer differs.
    platform::testing::CloudStandin::Fault held = holdAnswers(kTipsPath, std::chrono::milliseconds(1500));
    // Holds a single answer, so the older load waits and the newer one passes it.
    held.count = 1;
    cloud->fault(held);
    // A QCoro task starts running when it is called, so the older load takes its number here,
    // before the newer one, although it is awaited much later.
    QCoro::Task<void> older = state._load();
    cloud->control("POST", QStringLiteral("/_standin/staff-tips"),
                   Json{{"business", "biz_bakery"}, {"policy", "Second."}});
    // The newer load is run to its end while the older answer is still held, which is the overlap
    // under test.
    platform::testing::runTask(state._load(), std::chrono::seconds(10));
    EXPECT_EQ(state.publishedPolicy(), u"Second.");
    // Gives the held answer a text of its own: if the older load were applied after all, "Stale."
    // would show and not a harmless repeat of "Second.".
    cloud->control("POST", QStringLiteral("/_standin/staff-tips"),
                   Json{{"business", "biz_bakery"}, {"policy", "Stale."}});
    // The older load has to finish before the checks, otherwise they would pass without its answer
    // having arrived.
    platform::testing::runTask(std::move(older), std::chrono::seconds(10));
    // The first load of the page, the held one and the newer one.
    EXPECT_EQ(countOf("GET", kTipsPath), 3);
    EXPECT_EQ(state.publishedPolicy(), u"Second.");
    // The form's copy is checked apart from the published policy, as a late answer could overwrite
    // either.
    EXPECT_EQ(state.policyText(), u"Second.");
}

TEST_F(StaffTipsPageTest, StaffSeeNoManagerSectionsAndRowsFollowRefundsAndAvailability) {
    // The first payment is both allocated and refunded by a single penny, and the refund decides
    // its line. The second could be allocated but for the tips being unavailable, so its button is
    // shown and not allowed.
    StaffTipsPageState& state = open(
        Json{{"available", false},
             {"sources",
              Json::array({Json{{"id", 1}, {"staff_pence", 100}, {"refunded_pence", 1}, {"allocated", true}},
                           Json{{"id", 2}, {"staff_pence", 100}, {"service_pence", 50}}})}});
    const QVariantList sources = state.sourceRows();
    ASSERT_EQ(sources.size(), 2);
    EXPECT_EQ(sources[0].toMap()[QStringLiteral("line")].toString(),
              u"Refunded order — reconcile before allocating");
    EXPECT_FALSE(sources[0].toMap()[QStringLiteral("allocateShown")].toBool());
    EXPECT_TRUE(sources[1].toMap()[QStringLiteral("allocateShown")].toBool());
    EXPECT_FALSE(sources[1].toMap()[QStringLiteral("allocateAllowed")].toBool());
    // Called directly, past the button that is not allowed: the action itself declines and opens
    // no dialog.
    state.allocate(1);
    EXPECT_TRUE(state.dialog().isEmpty());
    EXPECT_FALSE(state.nothingYet());

    // Another account, so open() signs the owner out and builds a new page; from here on the test
    // reads the page member.
    open(Json{{"sources", Json::array()},
              {"records", Json::array({Json{{"worker", "acct_baker"}, {"pence", 120}, {"shift", nullptr}}})}},
         QStringLiteral("acct_baker"));
    EXPECT_FALSE(page->canManage());
    // There are no payments, but the worker's own record is enough for the page not to count as
    // empty.
    EXPECT_FALSE(page->nothingYet());
    ASSERT_EQ(page->recordRows().size(), 1);
    EXPECT_EQ(page->recordRows()[0].toMap()[QStringLiteral("title")].toString(), u"£1.20 · Not recorded");
    EXPECT_TRUE(page->cashRows().isEmpty());
}

} // namespace
} // namespace brenvik
