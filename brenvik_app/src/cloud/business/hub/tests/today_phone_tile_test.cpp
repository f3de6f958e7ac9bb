// The today view's phone tile: its title and text from the hub's phone check, the person's pages, the call
// credit's stop and today's answer.
#include "brenvik_app/src/cloud/business/hub/today_phone_tile.h"

#include "brenvik_app/src/cloud/business/hub/hub_scope.h"
#include "brenvik_app/src/workspace.h"
#include "brenvik_environment/server_region.h"

#include <gtest/gtest.h>

#include <memory>

namespace brenvik {
namespace {

// An owner may open every page; a worker with only the calls list may open neither the lines nor numbers.
HubScope phoneScopeOf(bool owner, bool known, bool failed, bool ready, std::optional<QString> number) {
    // Whatever is not set here keeps its HubScope default, so the cases differ only in the
    // workspace and the four phone fields.
    HubScope scope;
    auto workspace = std::make_shared<Workspace>();
    workspace->id = QStringLiteral("biz_bakery");
    workspace->role = owner ? QStringLiteral("owner") : QStringLiteral("member");
    // Only a member gets a permission set. An owner's stays as Workspace made it, so the owner's
    // access has to come from the role.
    if (!owner)
        workspace->permissions = QSet<QString>{QStringLiteral("calls_history")};
    scope.seenWorkspace = std::move(workspace);
    scope.phoneKnown = known;
    scope.phoneFailed = failed;
    scope.phoneReady = ready;
    scope.phoneNumber = std::move(number);
    return scope;
}

// An empty `missed` leaves `calls` unset, which is not the same as zero: the table expects "–
// missed calls today" for the first and "0 missed calls today" for the second.
Today phoneDayWith(std::optional<bool> aiAnswering, std::optional<qint64> missed) {
    Today today;
    today.aiAnswering = aiAnswering;
    // The count of 9 and the 30 minutes are filler; no expected text shows them, so a tile that
    // printed the wrong field would fail.
    if (missed)
        today.calls = Today::Calls{.count = 9, .missed = *missed, .minutes = 30};
    return today;
}

// The flag and the stop are set independently, so a case can pair a stop with `line` false and
// check that the stop is then ignored.
CallCredit phoneCreditOf(bool line, std::optional<CallStop> stop) {
    CallCredit credit;
    credit.line = line;
    credit.stop = stop;
    return credit;
}

// An empty `credit` or `today` stands for an answer that has not come. The rows fill the fields by
// position, so a new field in the middle shifts all of them.
struct PhoneTileCase {
    const char* name;
    HubScope scope;
    std::optional<CallCredit> credit;
    std::optional<Today> today;
    const char* title;
    const char* value;
};

// The numbers page is offered only where the region has phone numbers (the UK).
class PhoneTileTexts : public ::testing::Test {
protected:
    // The region is set through a free function and not on the scope, so it would outlast the test
    // if TearDown did not clear it.
    void SetUp() override { setCurrentRegion(ServerRegion::uk); }
    void TearDown() override { clearCurrentRegionForTesting(); }
};

// The rows also fix which input wins. A failed check hides today's answer even when there is one.
// A credit stop replaces the AI part but keeps the missed calls, and the demo row shows it doing
// so with the AI off too.
TEST_F(PhoneTileTexts, TitleAndTextFollowTheCheckThePagesTheCreditAndToday) {
    const QString number = QStringLiteral("+442079460123");
    const std::vector<PhoneTileCase> cases{
        {"check failed",
         phoneScopeOf(true, true, true, false, {}),
         {},
         phoneDayWith(true, 2),
         "Phone status unavailable",
         "Tap to check your phone connection"},
        {"no phone, may not set one up",
         phoneScopeOf(false, true, false, false, {}),
         {},
         {},
         "Phone status unavailable",
         "Connect your number using the phone setup guide"},
        {"no phone yet",
         phoneScopeOf(true, true, false, false, {}),
         {},
         {},
         "Set up your phone line",
         "Connect your number using the phone setup guide"},
        {"connected, AI on",
         phoneScopeOf(true, true, false, true, number),
         {},
         phoneDayWith(true, 2),
         "Phone line",
         "+442079460123 · AI on\n2 missed calls today"},
        {"connected, AI off",
         phoneScopeOf(true, true, false, true, number),
         {},
         phoneDayWith(false, 0),
         "Phone line",
         "+442079460123 · AI off\n0 missed calls today"},
        {"no answer yet",
         phoneScopeOf(true, true, false, true, number),
         {},
         {},
         "Phone line",
         "+442079460123 · AI status unknown\n– missed calls today"},
        {"answer without calls",
         phoneScopeOf(true, true, false, true, number),
         {},
         phoneDayWith({}, {}),
         "Phone line",
         "+442079460123 · AI status unknown\n– missed calls today"},
        {"number hidden without numbers page",
         phoneScopeOf(false, true, false, true, number),
         {},
         phoneDayWith(true, 1),
         "Phone line",
         "Connected number · AI on\n1 missed calls today"},
        {"number not known",
         phoneScopeOf(true, true, false, true, {}),
         {},
         phoneDayWith(true, 1),
         "Phone line",
         "Connected number · AI on\n1 missed calls today"},
        {"credit used up", phoneScopeOf(true, true, false, true, number),
         phoneCreditOf(true, CallStop::credit), phoneDayWith(true, 1), "Phone line",
         "+442079460123 · Not answering: no call credit\n1 missed calls today"},
        {"monthly allowance", phoneScopeOf(true, true, false, true, number),
         phoneCreditOf(true, CallStop::allowance), phoneDayWith(true, 1), "Phone line",
         "+442079460123 · Not answering: monthly AI allowance used up\n1 missed calls today"},
        {"demo allowance", phoneScopeOf(true, true, false, true, number), phoneCreditOf(true, CallStop::demo),
         phoneDayWith(false, 1), "Phone line",
         "+442079460123 · Not answering: demo AI allowance used up\n1 missed calls today"},
        {"a stop without the line flag counts for nothing", phoneScopeOf(true, true, false, true, number),
         phoneCreditOf(false, CallStop::credit), phoneDayWith(true, 1), "Phone line",
         "+442079460123 · AI on\n1 missed calls today"},
    };
    for (const PhoneTileCase& c : cases) {
        const TodayPhoneTile tile = todayPhoneTile(c.scope, c.credit, c.today, QStringLiteral("en"));
        // The expected texts hold "·" and "–", which take several bytes in UTF-8, so they are
        // decoded as UTF-8 before comparing.
        EXPECT_EQ(tile.title, QString::fromUtf8(c.title)) << c.name;
        EXPECT_EQ(tile.value, QString::fromUtf8(c.value)) << c.name;
        // Every row has `known` true, so none may be busy, not even the failed one or those
        // without today's answer.
        EXPECT_FALSE(tile.busy) << c.name;
    }
}

TEST_F(PhoneTileTexts, BusyUntilTheCheckEndsAndPersianKeepsTheNumberLatin) {
    // Here `known` is false, the one input that differs from the "no phone yet" row, which is not
    // busy.
    EXPECT_TRUE(
        todayPhoneTile(phoneScopeOf(true, false, false, false, {}), {}, {}, QStringLiteral("en")).busy);

    // The wording "faDigits" switches both the language and the digits: 12 missed calls become ۱۲,
    // while the digits of the phone number must stay as they are.
    const TodayPhoneTile persian =
        todayPhoneTile(phoneScopeOf(true, true, false, true, QStringLiteral("+442079460123")), {},
                       phoneDayWith(true, 12), QStringLiteral("faDigits"));
    EXPECT_EQ(persian.title, QStringLiteral("خط تلفن"));
    // The value is checked in pieces, so the separators and the order of the parts are left open
    // in Persian.
    EXPECT_TRUE(persian.value.contains(QStringLiteral("+442079460123"))) << persian.value.toStdString();
    EXPECT_TRUE(persian.value.contains(QStringLiteral("دستیار فعال")));
    EXPECT_TRUE(persian.value.contains(QStringLiteral("۱۲ تماس بی‌پاسخ امروز")))
        << persian.value.toStdString();
}

// The first line is the one accepted scope; each refusal below changes a single argument of it:
// the phone is ready, the check failed, or the person is not the owner.
TEST_F(PhoneTileTexts, OnlyAnUnconnectedPhoneThePersonMaySetUpLeadsToTheSetUp) {
    EXPECT_TRUE(phoneTileLeadsToSetup(phoneScopeOf(true, true, false, false, {})));
    EXPECT_FALSE(phoneTileLeadsToSetup(phoneScopeOf(true, true, false, true, {})));
    EXPECT_FALSE(phoneTileLeadsToSetup(phoneScopeOf(true, true, true, false, {})));
    EXPECT_FALSE(phoneTileLeadsToSetup(phoneScopeOf(false, true, false, false, {})));
}

} // namespace
} // namespace brenvik
