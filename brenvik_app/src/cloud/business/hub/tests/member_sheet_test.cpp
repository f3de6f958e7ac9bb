/*
 * Drives a MemberSheetState, first from a Member alone and then against an engine started by the
 * fixture. The engine tests build a sheet, ask for the points with start() or load(), send a typed
 * change with adjust(), and read back the lines, errors and flags. Answers arrive later, so a
 * result is read only once loading() or saving() has dropped. The remote records what was sent,
 * which lets the tests also prove that a request did not go out.
 */
#include "brenvik_app/src/cloud/business/hub/member_sheet.h"
#include "brenvik_app/src/cloud/business/hub/tests/customers_fixture.h"

#include <gtest/gtest.h>

namespace brenvik::customers_testing {
namespace {

const QString kProblem = QStringLiteral("Type the points to add, or a minus number to take off.");

// Zero and unreadable text both give nullopt, so a caller has one check for "nothing to send".
// Spaces around the number are ignored but not inside it: " 50 " gives 50, "5 0" gives nothing.
// U+2212 counts as a minus and Persian digits count as digits.
TEST(MemberSheetPoints, ReadsSignedWholeNumbersOtherThanZero) {
    const struct {
        const char* typed;
        std::optional<qint64> change;
    } cases[] = {
        {"\u221220", -20},     {"+50", 50},         {" 50 ", 50},         {"-7", -7},
        {"\u06F5\u06F0", 50},  {"0", std::nullopt}, {"-0", std::nullopt}, {"2.5", std::nullopt},
        {"abc", std::nullopt}, {"", std::nullopt},  {"  ", std::nullopt}, {"5 0", std::nullopt},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.typed);
        EXPECT_EQ(MemberSheetState::pointsChange(QString::fromUtf8(item.typed)), item.change);
    }
}

// No model is set on this sheet, so everything read here is worked out from the Member and the
// wording.
TEST(MemberSheetWords, DetailsAndTheBalanceBeforeAnyLoad) {
    MemberSheetState sheet;
    Member member;
    member.id = 7;
    member.email = QStringLiteral("ann@x.test");
    member.since = QStringLiteral("2025-01-31T10:00:00Z");
    member.orders = 3;
    sheet.setMember(member);
    // With no name the email becomes the title. U+2068 and U+2069 isolate it, so that its own
    // direction does not disturb right-to-left text around it.
    EXPECT_EQ(sheet.title(), QChar(0x2068) + QStringLiteral("ann@x.test") + QChar(0x2069));
    EXPECT_EQ(sheet.sinceLine(), QStringLiteral("Member since 2025-01-31"));
    QStringList labels;
    QStringList values;
    for (const QVariant& row : sheet.details()) {
        labels << row.toMap().value(QStringLiteral("label")).toString();
        values << row.toMap().value(QStringLiteral("value")).toString();
    }
    // Bookings and the offers choice were never set on the member, yet they keep their rows, as
    // "0" and "Not asked yet".
    EXPECT_EQ(labels, (QStringList{"Email", "Orders", "Bookings", "Offers and news"}));
    EXPECT_EQ(values, (QStringList{"ann@x.test", "3", "0", "Not asked yet"}));
    // Without points and before a load: 0; with the member's points: those.
    EXPECT_EQ(sheet.balance(), 0);
    member.points = 40;
    sheet.setMember(member);
    EXPECT_EQ(sheet.balance(), 40);
    // U+2066 isolates the number as left-to-right, which keeps a sign on its left side inside
    // Persian text.
    EXPECT_EQ(sheet.balanceLine(), QStringLiteral("Points: ") + QChar(0x2066) + "40" + QChar(0x2069));
    sheet.setWording(QStringLiteral("faDigits"));
    // The wording can change on a live sheet. The same stored day, 31 January 2025, is then shown
    // in the Persian calendar as 12 Bahman 1403.
    EXPECT_EQ(sheet.sinceLine(), QStringLiteral("عضو از ۱۲ بهمن ۱۴۰۳"));
    EXPECT_EQ(sheet.saveLabel(), QStringLiteral("ثبت تغییر امتیاز"));
}

class MemberSheetTest : public CustomersEngineTest {
protected:
    // Returns a sheet that has not been started, so each test decides whether the points are asked
    // for. The sheet is given the fixture's model, which is why the tests call startEngine()
    // first. `points` is the balance shown until a load answers.
    std::unique_ptr<MemberSheetState> sheetFor(qint64 id, std::optional<qint64> points,
                                               bool pointsOn = true) {
        auto sheet = std::make_unique<MemberSheetState>();
        Member member;
        member.id = id;
        member.name = QStringLiteral("Anna Fischer");
        member.points = points;
        sheet->setModelObject(model.get());
        sheet->setMember(member);
        sheet->setPointsOn(pointsOn);
        return sheet;
    }
};

TEST_F(MemberSheetTest, LoadsThePointsOnceOnOpeningAndChangesThem) {
    startEngine();
    auto sheet = sheetFor(1, 140);
    sheet->start();
    EXPECT_TRUE(sheet->loading());
    // Nothing is sent while the points load.
    sheet->setPointsText(QStringLiteral("+50"));
    // Both calls fall into the running load: the change is dropped, not queued, and load() does
    // not ask a second time.
    sheet->adjust();
    sheet->load();
    ASSERT_TRUE(waitUntil([&] { return !sheet->loading(); }));
    // A second start() after a finished load asks for nothing; the single request counted next
    // covers start(), load() and this call.
    sheet->start();
    EXPECT_EQ(remote->sentCount(QStringLiteral("business.points")), 1);
    EXPECT_EQ(remote->sent(QStringLiteral("business.points"))["n"], (Json{{"customer", 1}}));
    EXPECT_EQ(remote->sentCount(QStringLiteral("business.adjustPoints")), 0);
    ASSERT_TRUE(sheet->info());
    EXPECT_EQ(sheet->balance(), 140);
    ASSERT_EQ(sheet->history().size(), 5);
    EXPECT_TRUE(sheet->history()[0]
                    .toMap()
                    .value(QStringLiteral("line"))
                    .toString()
                    .endsWith(QStringLiteral("No orders for 6 months") + QChar(0x2069)));

    // U+2212 is read as a minus; the note goes as typed.
    sheet->setPointsText(QStringLiteral("\u221220"));
    sheet->setNoteText(QStringLiteral(" Sorry "));
    sheet->adjust();
    // The flag rises inside adjust(), before any answer, so the button's label changes at once.
    EXPECT_TRUE(sheet->saving());
    EXPECT_EQ(sheet->saveLabel(), QStringLiteral("Saving…"));
    ASSERT_TRUE(waitUntil([&] { return !sheet->saving(); }));
    EXPECT_EQ(remote->sent(QStringLiteral("business.adjustPoints"))["n"],
              (Json{{"customer", 1}, {"points", -20}, {"note", " Sorry "}}));
    EXPECT_EQ(sheet->saveError(), QString());
    // 140 - 20 = 120. The inputs are emptied only after a change that went through; a refused one
    // keeps them.
    EXPECT_EQ(sheet->balance(), 120);
    EXPECT_EQ(sheet->pointsText(), QString());
    EXPECT_EQ(sheet->noteText(), QString());
    // The saved change adds its own movement to the five loaded before.
    EXPECT_EQ(sheet->history().size(), 6);

    sheet->setPointsText(QStringLiteral("+50"));
    sheet->adjust();
    ASSERT_TRUE(waitUntil([&] { return !sheet->saving(); }));
    // Index 1 is the second change sent. The "+50" typed during the load never went out, so the
    // balance is 120 + 50 = 170.
    EXPECT_EQ(remote->sent(QStringLiteral("business.adjustPoints"), 1)["n"]["points"], 50);
    EXPECT_EQ(sheet->balance(), 170);
}

TEST_F(MemberSheetTest, RefusesUnreadablePointsWithoutSendingAnything) {
    startEngine();
    auto sheet = sheetFor(1, 140);
    for (const char* typed : {"0", "2.5", "abc", ""}) {
        SCOPED_TRACE(typed);
        sheet->setPointsText(QString::fromUtf8(typed));
        sheet->adjust();
        // The text is checked before anything is sent, so the problem is there as soon as adjust()
        // returns and saving() never rises.
        EXPECT_EQ(sheet->saveError(), kProblem);
        EXPECT_FALSE(sheet->saving());
    }
    sheet->setWording(QStringLiteral("fa"));
    // The points text is still the empty one from the last round; adjusting again writes the
    // problem in the new wording.
    sheet->adjust();
    EXPECT_EQ(sheet->saveError(),
              QStringLiteral("برای افزودن امتیاز، عدد مثبت و برای کم کردن، عدد منفی وارد کنید."));
    EXPECT_EQ(remote->sentCount(QStringLiteral("business.adjustPoints")), 0);
}

TEST_F(MemberSheetTest, ARefusedChangeShowsTheEnginesSentenceAndKeepsTheInputs) {
    startEngine();
    auto sheet = sheetFor(2, 20);
    // 20 - 500 would be -480. The text reads as a number, so the sheet sends it and the refusal
    // comes from the engine.
    sheet->setPointsText(QStringLiteral("-500"));
    sheet->setNoteText(QStringLiteral("Too many"));
    sheet->adjust();
    ASSERT_TRUE(waitUntil([&] { return !sheet->saving(); }));
    EXPECT_EQ(sheet->saveError(), QStringLiteral("That would take the member’s points below 0."));
    EXPECT_EQ(sheet->pointsText(), QStringLiteral("-500"));
    EXPECT_EQ(sheet->noteText(), QStringLiteral("Too many"));
    // Neither a load nor a change succeeded, so there is no points info and the balance stays the
    // member's own 20.
    EXPECT_FALSE(sheet->info());
    EXPECT_EQ(sheet->balance(), 20);
}

TEST_F(MemberSheetTest, AFailedLoadFallsBackToTheMembersPointsAndRetries) {
    startEngine();
    // The engine has no member 99; the 33 points exist only on the sheet's Member.
    auto sheet = sheetFor(99, 33);
    sheet->start();
    ASSERT_TRUE(waitUntil([&] { return !sheet->loading(); }));
    EXPECT_EQ(sheet->loadError(), QStringLiteral("That customer isn’t a member of this business."));
    EXPECT_EQ(sheet->balance(), 33);
    sheet->load();
    // load() clears the old error at once, before the new answer, and unlike start() it is the way
    // to ask again.
    EXPECT_EQ(sheet->loadError(), QString());
    ASSERT_TRUE(waitUntil([&] { return !sheet->loading(); }));
    EXPECT_EQ(remote->sentCount(QStringLiteral("business.points")), 2);
}

TEST_F(MemberSheetTest, WithPointsOffTheSheetAsksForNoPoints) {
    startEngine();
    auto sheet = sheetFor(1, 140, false);
    sheet->start();
    EXPECT_FALSE(sheet->loading());
    // A change still reaches the engine only through the form, which is not shown; nothing was asked.
    const CustomersAnswer probe = platform::testing::runTask(RpcCustomersApi(model.get()).customers());
    // Waiting for this answer gives a points request from start() time to show up in the record
    // before it is counted.
    EXPECT_EQ(probe.members.size(), 4u);
    EXPECT_EQ(remote->sentCount(QStringLiteral("business.points")), 0);
    EXPECT_FALSE(sheet->info());
}

TEST_F(MemberSheetTest, AnAnswerAfterTheSheetClosedIsDropped) {
    startEngine();
    auto sheet = sheetFor(1, 140);
    sheet->start();
    ASSERT_TRUE(sheet->loading());
    // The sheet is destroyed while its request is still open, so its answer must not touch the
    // sheet.
    sheet.reset();
    // A later request on the same link is answered after the sheet's, which then finds no sheet.
    const PointsInfo probe = platform::testing::runTask(RpcCustomersApi(model.get()).points(1));
    EXPECT_EQ(probe.balance, 140);
    // One request from the sheet and one from the probe: closing the sheet did not keep its own
    // from being sent.
    EXPECT_EQ(remote->sentCount(QStringLiteral("business.points")), 2);
}

TEST_F(MemberSheetTest, ListsTheFirstTenMovementsInTheOrderReceived) {
    std::vector<StoredMovement> movements;
    // Movement n is dated the nth of January, padded to two digits, and is worth n points. 1 + 2 +
    // ... + 25 = 325, which is the balance stored for the member.
    for (int at = 1; at <= 25; ++at)
        movements.push_back({1, QStringLiteral("2025-01-%1T10:00:00Z").arg(at, 2, 10, QLatin1Char('0')), at,
                             QStringLiteral("earn"), QStringLiteral("Order %1").arg(at)});
    // Written before startEngine(), so that the engine starts with these members and movements.
    writeMembersFile(dataDir(), {StoredMember{1, QStringLiteral("Anna"), {}, {}, {}, 0, 0, 325, true}},
                     movements);
    startEngine();
    auto sheet = sheetFor(1, 325);
    sheet->start();
    ASSERT_TRUE(waitUntil([&] { return !sheet->loading(); }));
    // The info keeps all 25 movements; only the rows of history() are cut to ten.
    ASSERT_EQ(sheet->info()->history.size(), 25u);
    const QVariantList rows = sheet->history();
    ASSERT_EQ(rows.size(), 10);
    // Newest first, as the engine sends them.
    EXPECT_EQ(rows[0].toMap().value(QStringLiteral("line")).toString(),
              QStringLiteral("2025-01-25 · ") + QChar(0x2068) + QStringLiteral("Order 25") + QChar(0x2069));
    // Row 0 is day 25, so row 9 is day 25 - 9 = 16, and a gain carries its plus sign.
    EXPECT_EQ(rows[9].toMap().value(QStringLiteral("points")).toString(),
              QChar(0x2066) + QStringLiteral("+16") + QChar(0x2069));
}

} // namespace
} // namespace brenvik::customers_testing
