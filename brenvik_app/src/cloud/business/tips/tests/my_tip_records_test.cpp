// The worker's own tip records over a real cloud session on the stand-in: pages of 2000, a retry from the
// same position, one load at a time, and what a record and a total read as.

#include "brenvik_app/src/cloud/business/tips/my_tip_records_page.h"
#include "brenvik_app/src/cloud/tests/session_fixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace brenvik {
namespace {

using session_testing::SessionTest;

// Must match the path the page itself reads, because offsetsAsked() and the 503 fault below both
// look requests up by it.
const QString kMyTipsPath = QStringLiteral("/api/me/staff-tips");

class MyTipRecordsTest : public SessionTest {
protected:
    // The page goes before the base class tears down, since it was given a plain pointer to the
    // session.
    void TearDown() override {
        records.reset();
        SessionTest::TearDown();
    }
    MyTipRecordsPageState& open(const Json& seeded, const QString& wording = QStringLiteral("en")) {
        Json body{{"account", "acct_owner"}};
        // Seeded entries are laid over the default, so a test can replace "account" or add
        // whatever keys the control route takes.
        for (auto entry = seeded.begin(); entry != seeded.end(); ++entry)
            body[entry.key()] = entry.value();
        // Seeding has to come before the page gets its session: the first load follows from that,
        // without a call to load() here.
        cloud->control("POST", QStringLiteral("/_standin/my-staff-tips"), body);
        if (!session)
            signInToWorkspace(QStringLiteral("acct_owner"), QStringLiteral("biz_bakery"));
        records = std::make_unique<MyTipRecordsPageState>();
        records->setWording(wording);
        records->setSession(session.get());
        // An EXPECT, because gtest's ASSERT returns from a void function and this one returns a
        // reference. A first load that never ends is reported and the test goes on.
        EXPECT_TRUE(waitOn(*records, [&] { return !records->loading(); }));
        return *records;
    }
    std::vector<std::string> offsetsAsked() {
        std::vector<std::string> offsets;
        // A read without an offset becomes an empty string here, so it would show up as a mismatch
        // in the compared list.
        for (const Json& read : recorded("GET", kMyTipsPath))
            offsets.push_back(read["query"].value("offset", std::string()));
        return offsets;
    }

    std::unique_ptr<MyTipRecordsPageState> records;
};

// 3999 records make one full page of 2000 and a short one of 1999, which is what ends the paging.
TEST_F(MyTipRecordsTest, FullPagesAskForMoreFromTheNumberHeldAndAShortPageEndsIt) {
    MyTipRecordsPageState& state = open(Json{{"generate", 3999}});
    EXPECT_EQ(state.recordCount(), 2000);
    EXPECT_TRUE(state.hasMore());
    EXPECT_TRUE(state.moreShown());
    state.load();
    // A second press while the first runs sends nothing.
    state.load();
    ASSERT_TRUE(waitOn(state, [&] { return !state.loading(); }));
    EXPECT_EQ(state.recordCount(), 3999);
    EXPECT_FALSE(state.hasMore());
    EXPECT_FALSE(state.moreShown());
    // Exactly two reads prove that the second press was dropped; had it been queued or sent, a
    // third offset would stand here.
    EXPECT_EQ(offsetsAsked(), (std::vector<std::string>{"0", "2000"}));
    // Ids count from 1, so index 2000, the first record of the second page, is rec_2001. A gap or
    // an overlap between the pages would shift it.
    EXPECT_EQ(state.records()[2000]["id"], "rec_2001");
}

// Exactly 2000 records fill the first page, so the page still expects more although the service
// has none left.
TEST_F(MyTipRecordsTest, AFailedPageKeepsWhatIsHeldAndTheRetryAsksFromTheSamePlace) {
    MyTipRecordsPageState& state = open(Json{{"generate", 2000}});
    ASSERT_EQ(state.recordCount(), 2000);
    platform::testing::CloudStandin::Fault refused =
        answerWith(kMyTipsPath, 503,
                   Json{{"error", {{"code", "unavailable"}, {"message", "Tip records are resting."}}}});
    refused.count = 1;
    cloud->fault(refused);
    state.load();
    ASSERT_TRUE(waitOn(state, [&] { return !state.loading(); }));
    EXPECT_EQ(state.error(), u"Tip records are resting.");
    EXPECT_EQ(state.recordCount(), 2000);
    EXPECT_TRUE(state.moreShown());
    EXPECT_EQ(state.words()[QStringLiteral("retry")].toString(), u"Retry");
    state.load();
    ASSERT_TRUE(waitOn(state, [&] { return !state.loading(); }));
    EXPECT_TRUE(state.error().isEmpty());
    // The retry brings an empty page: the count stays at 2000, and a page shorter than 2000 ends
    // the list.
    EXPECT_EQ(state.recordCount(), 2000);
    EXPECT_FALSE(state.hasMore());
    EXPECT_TRUE(state.emptyShown() == false);
    EXPECT_EQ(offsetsAsked(), (std::vector<std::string>{"0", "2000", "2000"}));
}

TEST_F(MyTipRecordsTest, RecordsOfAFormerBusinessAndTotalsWithoutANameReadAsTheyShould) {
    // The odd values each have a counterpart below: 1250.7 pence reads £12.50 (the fraction is
    // dropped, not rounded up to £12.51), the blank rationale reads "Not recorded", and the
    // "retain_until" that is no date is shown as it came.
    const Json record{{"id", "r1"},
                      {"pence", 1250.7},
                      {"currency", "gbp"},
                      {"shift", "Friday dinner"},
                      {"paid_at", "2025-03-21T14:05:00Z"},
                      {"worker_paid_at", "2025-03-28T09:00:00Z"},
                      {"business_name", nullptr},
                      {"received_pence", 5000},
                      {"method", "role"},
                      {"rationale", " "},
                      {"policy", "Weighted by role."},
                      {"retain_until", "later"}};
    // The plain string among the records is skipped, which is why one record is counted. A missing
    // business name reads differently in the two lists: "Former business" in a record, "Not
    // recorded" in a total.
    MyTipRecordsPageState& state = open(Json{{"records", Json::array({record, "not a record"})},
                                             {"totals", Json::array({Json{{"business_name", nullptr},
                                                                          {"month", "2025-03"},
                                                                          {"received_pence", 5000},
                                                                          {"currency", "gbp"}}})}});
    ASSERT_EQ(state.recordCount(), 1);
    EXPECT_FALSE(state.hasMore());
    const QVariantMap row = state.recordRows()[0].toMap();
    EXPECT_EQ(row[QStringLiteral("id")].toString(), u"r1");
    EXPECT_EQ(row[QStringLiteral("title")].toString(), u"£12.50 · Friday dinner");
    EXPECT_TRUE(row[QStringLiteral("line")].toString().endsWith(QStringLiteral(" · Paid")));
    EXPECT_EQ(row[QStringLiteral("details")].toString(),
              u"Business: Former business\nBusiness received: £50.00\nMethod: Role weighting\n"
              u"Reason: Not recorded\nWritten policy: Weighted by role.\nKeep until: later");
    const QVariantMap total = state.totalRows()[0].toMap();
    EXPECT_EQ(total[QStringLiteral("title")].toString(), u"Not recorded · March 2025");
    EXPECT_EQ(total[QStringLiteral("amount")].toString(), u"£50.00");

    // In Persian the money is isolated with Persian digits and the month is Solar Hijri.
    state.setWording(QStringLiteral("fa"));
    // March 2025 spans two Solar Hijri months; the expected one is Esfand 1403, in which 1 March
    // falls. The rows follow the new wording without another load.
    EXPECT_EQ(state.totalRows()[0].toMap()[QStringLiteral("title")].toString(), u"ثبت نشده ، اسفند ۱۴۰۳");
    // U+2066 and U+2069 open and close a left-to-right isolate, which keeps the pound sign and
    // digits in order inside right-to-left text.
    EXPECT_EQ(state.recordRows()[0].toMap()[QStringLiteral("title")],
              QChar(0x2066) + u"£۱۲٫۵۰"_qs + QChar(0x2069) + u" ، Friday dinner"_qs);
    EXPECT_TRUE(state.recordRows()[0].toMap()[QStringLiteral("details")].toString().startsWith(
        u"کسب‌وکار: محل کار قبلی"_qs));
}

TEST_F(MyTipRecordsTest, NoRecordsShowTheEmptyTextAndNoButton) {
    // open() has waited for the load to end, so the empty text checked here belongs to an answer
    // and not to a page still loading.
    MyTipRecordsPageState& state = open(Json{{"records", Json::array()}, {"totals", Json::array()}});
    EXPECT_TRUE(state.emptyShown());
    EXPECT_FALSE(state.moreShown());
    EXPECT_TRUE(state.totalRows().isEmpty());
}

} // namespace
} // namespace brenvik
