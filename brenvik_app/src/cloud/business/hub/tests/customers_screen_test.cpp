/*
 * Tests the customers screen from its search list up to loads over a hosted engine. The first
 * tests feed a `MemberListModel` or a `CustomersScreenState` directly and need no engine. The next
 * ones look at the front behind the screen, once with a replaced `CustomersApi::make` and once
 * with the real one and no model. The last suite starts an engine for each test and follows an
 * answer through the link into the state, including failed, unreadable and overlapping loads.
 * Since `make` is shared by the whole process, the test that replaces it has to put it back.
 */
#include "brenvik_app/src/cloud/business/hub/customers_screen.h"
#include "brenvik_app/src/cloud/business/hub/member_sheet.h"
#include "brenvik_app/src/cloud/business/hub/tests/customers_fixture.h"
#include "platform/core/user_error.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace brenvik::customers_testing {
namespace {

Member named(qint64 id, const char* name, const char* email, const char* phone = "") {
    Member member;
    member.id = id;
    member.name = QString::fromUtf8(name);
    member.email = QString::fromUtf8(email);
    member.phone = QString::fromUtf8(phone);
    return member;
}

// The gaps are deliberate test data: member 2 has no name and member 3 no e-mail, and "Joanna"
// contains "anna", so a match inside a word can be told from one at its start.
std::vector<Member> someMembers() {
    return {named(1, "Anna Fischer", "anna@example.test", "+44 7700 900101"),
            named(2, "", "ann.lee@example.test"), named(3, "Omid Rahimi", "", "+44 7700 900303"),
            named(4, "Joanna", "jo@example.test"), named(5, "Ben", "ben@example.test")};
}

// Reads ids through the model's rows, so the result follows the current query and the row order.
QList<qint64> shownIds(const MemberListModel& list) {
    QList<qint64> ids;
    for (int row = 0; row < list.rowCount(); ++row)
        ids << list.memberAt(row)->id;
    return ids;
}

TEST(CustomersSearch, MatchesTheTrimmedLowerCasedQueryInNameEmailAndPhone) {
    MemberListModel list;
    // Checks the model's signals and indexes on each change and aborts on a broken one. It is
    // declared after the list, so it is destroyed before the model it watches.
    QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::Fatal);
    list.setMembers(someMembers());
    const struct {
        const char* query;
        QList<qint64> ids;
    } cases[] = {
        {"", {1, 2, 3, 4, 5}},
        {"  ANN ", {1, 2, 4}},
        {"ann", {1, 2, 4}},
        {"anna", {1, 4}},
        {"anna f", {1}},
        {"900303", {3}},
        // Inner spaces are kept.
        {"anna  fischer", {}},
        {"an", {1, 2, 4}},
        // Name, e-mail and phone are looked at as one text with spaces between.
        {"fischer anna@", {1}},
        {"zzz", {}},
        {"   ", {1, 2, 3, 4, 5}},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.query);
        list.setQuery(QString::fromUtf8(item.query));
        EXPECT_EQ(shownIds(list), item.ids);
        // Holds the static matcher to the same result as the filtered rows. It is handed the raw
        // query, so it has to trim and lower the case itself.
        for (const Member& member : list.all())
            EXPECT_EQ(MemberListModel::memberMatches(member, QString::fromUtf8(item.query)),
                      item.ids.contains(member.id));
    }
}

TEST(CustomersSearch, RowsShowTheMembersWordsAndTheLastHasNoDivider) {
    MemberListModel list;
    std::vector<Member> members = someMembers();
    members[0].orders = 1;
    members[0].points = 140;
    // The name carries tags and a right-to-left override, which could otherwise change how the
    // rest of the row is drawn.
    members[0].name = QStringLiteral("<b>Anna</b>\u202E");
    list.setMembers(members);
    const QModelIndex first = list.index(0);
    EXPECT_EQ(first.data(MemberListModel::KeyRole), QStringLiteral("member-1"));
    // Markup and bidi controls stay text, inside an isolate of their own.
    EXPECT_EQ(first.data(MemberListModel::TitleRole),
              QChar(0x2068) + QStringLiteral("<b>Anna</b>\u202E") + QChar(0x2069));
    // The initial is the first character of the raw name, so it is the bracket and not the A.
    EXPECT_EQ(first.data(MemberListModel::InitialsRole), QStringLiteral("<"));
    EXPECT_EQ(first.data(MemberListModel::OrdersRole), QStringLiteral("1 order"));
    EXPECT_EQ(first.data(MemberListModel::PointsRole), QStringLiteral("140 pts"));
    // No points: no pill.
    EXPECT_EQ(list.index(1).data(MemberListModel::PointsRole), QString());
    EXPECT_EQ(list.index(1).data(MemberListModel::OrdersRole), QStringLiteral("0 orders"));
    EXPECT_FALSE(first.data(MemberListModel::LastRole).toBool());
    // Last means last among the rows shown: row 4 of five here, and row 0 once the query below
    // leaves Ben alone.
    EXPECT_TRUE(list.index(4).data(MemberListModel::LastRole).toBool());
    list.setQuery(QStringLiteral("ben"));
    EXPECT_TRUE(list.index(0).data(MemberListModel::LastRole).toBool());
    // The wording changes on a filled list, and the rows have to answer in it without being set
    // again. Ben has no orders, hence the Persian zero.
    list.setWording(QStringLiteral("faDigits"));
    EXPECT_EQ(list.index(0).data(MemberListModel::OrdersRole), QStringLiteral("۰ سفارش"));
}

TEST(CustomersScreenShows, EachPartOnlyInItsState) {
    // A fresh state has neither an answer nor an error, which is what the skeleton stands for.
    // `setAnswer` then puts answers in without any front or engine.
    CustomersScreenState screen;
    EXPECT_TRUE(screen.skeletonShown());
    EXPECT_FALSE(screen.searchShown());
    EXPECT_FALSE(screen.emptyShown());
    screen.setAnswer(CustomersAnswer{{}, true});
    EXPECT_FALSE(screen.skeletonShown());
    EXPECT_TRUE(screen.emptyShown());
    EXPECT_FALSE(screen.searchShown());
    EXPECT_FALSE(screen.listShown());
    screen.setAnswer(CustomersAnswer{someMembers(), false});
    EXPECT_TRUE(screen.searchShown());
    EXPECT_TRUE(screen.listShown());
    EXPECT_EQ(screen.countTitle(), QStringLiteral("5 members"));
    // The count in the title follows the query: one of the five members matches, and the word
    // turns singular.
    screen.setQuery(QStringLiteral("omid"));
    EXPECT_EQ(screen.countTitle(), QStringLiteral("1 member"));
    screen.setQuery(QStringLiteral("nobody"));
    EXPECT_FALSE(screen.listShown());
    // Two kinds of nothing are kept apart: `nobodyShown` is for a query that matches none of the
    // members, `emptyShown` for a business that has no members.
    EXPECT_TRUE(screen.nobodyShown());
    EXPECT_FALSE(screen.emptyShown());
}

// Answers from memory and counts how often the factory made it.
class CountedCustomers : public CustomersApi {
public:
    QCoro::Task<CustomersAnswer> customers() const override {
        co_return CustomersAnswer{{named(7, "Sara", "sara@example.test")}, true};
    }
    // The screen under test doesn't ask for points, so these two just complete the interface with
    // default answers.
    QCoro::Task<PointsInfo> points(qint64) const override { co_return PointsInfo{}; }
    QCoro::Task<PointsInfo> adjustPoints(qint64, qint64, QString) const override { co_return PointsInfo{}; }
};

// The count is kept in `madeFor`, one entry per call of the factory, together with the model it
// was called for.
class CustomersFactory : public ::testing::Test {
protected:
    void SetUp() override {
        // Saved before it is replaced and restored in `TearDown`. The replacement captures `this`,
        // so it must not stay in place after the fixture is gone.
        previous = CustomersApi::make;
        CustomersApi::make = [this](harlune::ui::AppModel* model) {
            madeFor.push_back(model);
            return std::unique_ptr<CustomersApi>(new CountedCustomers());
        };
    }
    void TearDown() override { CustomersApi::make = previous; }

    CustomersApi::Factory previous;
    std::vector<harlune::ui::AppModel*> madeFor;
};

TEST_F(CustomersFactory, TheScreenMakesItsFrontOnceAndAgainOnlyForAnotherModel) {
    CustomersScreenState screen;
    screen.start();
    ASSERT_TRUE(waitUntil([&] { return screen.loaded(); }));
    screen.load();
    // `loaded()` is already true from the first answer, so `loads() == 2` is what makes this wait
    // for the second load.
    ASSERT_TRUE(waitUntil([&] { return screen.loads() == 2 && screen.loaded(); }));
    // Two loads but one entry: the second load reuses the front. The entry is null because no
    // model was set on the screen.
    EXPECT_EQ(madeFor, (std::vector<harlune::ui::AppModel*>{nullptr}));
    EXPECT_EQ(screen.members()->memberAt(0)->name, QStringLiteral("Sara"));
    EXPECT_TRUE(screen.pointsOn());
}

// Runs the task to its end and gives back the user error's sentence, or an empty string if it
// succeeds. Any other exception passes through and fails the test.
template <typename T>
QString failureOf(QCoro::Task<T> task) {
    try {
        platform::testing::runTask(std::move(task));
    } catch (const platform::UserError& error) {
        return error.message();
    }
    return {};
}

TEST(CustomersFront, WithoutAnEngineLinkEachCallFailsWithTheEnginesSentence) {
    const auto api = CustomersApi::make(nullptr);
    // With the factory untouched, a null model still gives the RPC front; the failure comes from
    // the calls and not from making it.
    ASSERT_NE(dynamic_cast<RpcCustomersApi*>(api.get()), nullptr);
    const QString sentence = QStringLiteral("The business isn’t connected.");
    EXPECT_EQ(failureOf(api->customers()), sentence);
    EXPECT_EQ(failureOf(api->points(1)), sentence);
    EXPECT_EQ(failureOf(api->adjustPoints(1, 5, QStringLiteral("x"))), sentence);
}

class CustomersScreenLoad : public CustomersEngineTest {};

TEST_F(CustomersScreenLoad, ReadsTheMembersAndThePointsFlagFromTheEngine) {
    startEngine();
    CustomersScreenState screen;
    screen.setModelObject(model.get());
    screen.start();
    screen.start();
    ASSERT_TRUE(waitUntil([&] { return screen.loaded(); }));
    // The second `start` above must not send a request of its own.
    EXPECT_EQ(remote->sentCount(QStringLiteral("business.customers")), 1);
    // Sent with no parameters.
    const Json frame = remote->sent(QStringLiteral("business.customers"));
    // A missing key falls back to a null `Json`, which counts as empty, so an absent field and an
    // empty one both pass.
    EXPECT_TRUE(frame.value("n", Json()).empty()) << frame.dump();
    EXPECT_TRUE(frame.value("a", Json()).empty()) << frame.dump();
    EXPECT_TRUE(screen.pointsOn());
    EXPECT_EQ(screen.loadError(), QString());
    ASSERT_EQ(screen.members()->rowCount(), 4);
    EXPECT_EQ(screen.members()->memberAt(0)->name, QStringLiteral("Anna Fischer"));
    EXPECT_EQ(screen.members()->memberAt(0)->points, 140);
    EXPECT_EQ(screen.countTitle(), QStringLiteral("4 members"));
    // Rows count from 0, so row 3 is the member with id 4. The map keeps missing points as null
    // rather than 0, and turning it back gives an equal `Member`, so nothing is lost on the way to
    // the sheet.
    const QVariantMap handed = screen.memberAt(3);
    EXPECT_EQ(handed.value(QStringLiteral("id")).toLongLong(), 4);
    EXPECT_TRUE(handed.value(QStringLiteral("points")).isNull());
    EXPECT_EQ(MemberSheetState::memberFromMap(handed), *screen.members()->memberAt(3));
}

TEST_F(CustomersScreenLoad, AFailedLoadKeepsTheMembersShownBesideItsError) {
    startEngine();
    CustomersScreenState screen;
    screen.setModelObject(model.get());
    screen.start();
    ASSERT_TRUE(waitUntil([&] { return screen.loaded(); }));
    // Without an engine the load fails as any other.
    screen.setModelObject(nullptr);
    // This load has no link to ask. The wait below watches the error, since the first load had
    // already made `loaded()` true.
    screen.load();
    ASSERT_TRUE(waitUntil([&] { return !screen.loadError().isEmpty(); }));
    EXPECT_EQ(screen.loadError(), QStringLiteral("The business isn’t connected."));
    EXPECT_EQ(screen.members()->rowCount(), 4);
    EXPECT_TRUE(screen.searchShown());
    // Retry clears it once the engine answers again.
    screen.setModelObject(model.get());
    screen.load();
    ASSERT_TRUE(waitUntil([&] { return screen.loadError().isEmpty(); }));
}

TEST_F(CustomersScreenLoad, AnOffersTextFailsTheWholeAnswer) {
    // Written before the engine starts. Anna's row is sound and Ben's `offers` is the text "yes":
    // one unreadable row has to refuse the whole answer, not show Anna alone.
    writeMembersFile(dataDir(),
                     {StoredMember{1, QStringLiteral("Anna"), {}, {}, {}, 0, 0, 5, true},
                      StoredMember{2, QStringLiteral("Ben"), {}, {}, {}, 0, 0, {}, QStringLiteral("yes")}});
    startEngine();
    CustomersScreenState screen;
    screen.setModelObject(model.get());
    screen.start();
    ASSERT_TRUE(waitUntil([&] { return !screen.loadError().isEmpty(); }));
    EXPECT_EQ(screen.loadError(), QStringLiteral("The business sent an answer this page can’t read."));
    // The error ends the skeleton but doesn't count as loaded, so the screen doesn't claim that
    // there are no members.
    EXPECT_FALSE(screen.loaded());
    EXPECT_FALSE(screen.skeletonShown());
}

TEST_F(CustomersScreenLoad, OnlyTheLatestOfOverlappingLoadsIsShown) {
    startEngine();
    CustomersScreenState screen;
    screen.setModelObject(model.get());
    // Not awaited: this request has to be still under way when the second load begins.
    screen.load();
    // The second load fails at once; the first one's answer comes later and is dropped.
    screen.setModelObject(nullptr);
    screen.load();
    ASSERT_TRUE(waitUntil([&] { return !screen.loadError().isEmpty(); }));
    // A later request on the same link is answered after the first load's.
    const CustomersAnswer probe = platform::testing::runTask(RpcCustomersApi(model.get()).customers());
    EXPECT_EQ(probe.members.size(), 4u);
    // The two requests are the first load and the probe; the load without a model sent none. Since
    // the probe has been answered, the first load's answer has come in as well, so the checks
    // below show that it was dropped and not merely late.
    EXPECT_EQ(remote->sentCount(QStringLiteral("business.customers")), 2);
    EXPECT_FALSE(screen.loaded());
    EXPECT_EQ(screen.loadError(), QStringLiteral("The business isn’t connected."));
}

} // namespace
} // namespace brenvik::customers_testing
