#include "brenvik_app/src/cloud/pages/tests/wallet_fixture.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace brenvik::wallet_testing {
namespace {

using namespace std::chrono_literals;

// Keeps the order of the rows, so callers check order and content in one comparison. A row without
// a "key" gives an empty string instead of being skipped, and so still shows up as a mismatch.
QStringList keysOf(const QVariantList& rows) {
    QStringList keys;
    for (const QVariant& row : rows)
        keys << row.toMap().value("key").toString();
    return keys;
}

// Finds the role number by its name, the way a QML delegate refers to it. QHash::key gives 0 for a
// name that is not there, and 0 is Qt::DisplayRole, so a mistyped role reads that role instead of
// failing here.
QString activityRole(BusinessWalletSectionState* state, int row, const char* role) {
    QAbstractItemModel* model = state->activityModel();
    const int key = model->roleNames().key(role);
    return model->data(model->index(row, 0), key).toString();
}

// Adds nothing of its own: it gives these tests a suite name while the setup stays in
// WalletSectionTest.
class WalletSection : public WalletSectionTest {};

// Sets no answer itself, so the figures below are the ones the fixture provides by default;
// changing those changes this test.
TEST_F(WalletSection, TheFullFormShowsBalancesTheMonthAlertsAndActivity) {
    signInToBakery(kOwner);
    BusinessWalletSectionState* state = showSection();
    // ASSERT returns from the test on failure, so a null state is never dereferenced further down.
    ASSERT_TRUE(state);
    ASSERT_EQ(state->status(), QStringLiteral("ready"));
    EXPECT_EQ(walletLoads(), 1);
    EXPECT_EQ(textOf(QStringLiteral("wallet-heading")), QStringLiteral("Business wallet"));
    EXPECT_EQ(textOf(QStringLiteral("wallet-intro")),
              QStringLiteral(
                  "AI credit pays for the AI your business, staff and customers use. Phone calls use call "
                  "minutes."));

    EXPECT_EQ(keysOf(state->tiles()), (QStringList{"balance-tokens", "balance-minute_seconds"}));
    const QVariantMap tokens = state->tiles()[0].toMap();
    EXPECT_EQ(tokens.value("label"), QStringLiteral("AI credit"));
    // Token units are millionths of a pound, so £1.50 is about 1,500,000 units. Minutes are
    // counted in seconds, so the 100 min below needs at least 6,000.
    EXPECT_EQ(tokens.value("value"), QStringLiteral("£1.50"));
    const QStringList notes = tokens.value("notes").toStringList();
    // The size has to be certain before notes[0] and notes[1] are read, as indexing past the end
    // of a QStringList is not allowed.
    ASSERT_EQ(notes.size(), 2);
    EXPECT_EQ(notes[0], QStringLiteral("under 1p on hold while AI work finishes"));
    EXPECT_TRUE(notes[1].startsWith(QStringLiteral("Next expiry: ")));
    EXPECT_EQ(state->tiles()[1].toMap().value("value"), QStringLiteral("100 min"));
    EXPECT_TRUE(shownNow(QStringLiteral("balance-tokens")));

    EXPECT_EQ(textOf(QStringLiteral("gift-0")),
              QStringLiteral("Brenvik gift · Call minutes: 30 min remaining"));
    EXPECT_EQ(textOf(QStringLiteral("used-tokens")), QStringLiteral("AI credit: £0.50 used"));
    EXPECT_EQ(textOf(QStringLiteral("used-minute_seconds")), QStringLiteral("Call minutes: 20 min used"));
    EXPECT_EQ(textOf(QStringLiteral("limit-tokens")),
              QStringLiteral("AI credit: £0.50 of your £3.00 monthly limit"));
    EXPECT_FALSE(shownNow(QStringLiteral("limit-minutes")));
    EXPECT_FALSE(shownNow(QStringLiteral("wallet-no-limits")));
    EXPECT_TRUE(shownNow(QStringLiteral("wallet-limits")));
    EXPECT_TRUE(shownNow(QStringLiteral("wallet-alerts")));
    // This text does not follow from the usage shown above, where £0.50 of £3.00 is about 17%; the
    // 80% belongs to the alert itself. What stands before the colon is left unchecked.
    EXPECT_TRUE(
        textOf(QStringLiteral("alert-0")).endsWith(QStringLiteral(": AI credit monthly limit is at 80%.")));

    ASSERT_EQ(state->activityCount(), 2);
    // Applies Qt's own consistency checks to the model at once and on its signals while tester
    // lives. In Fatal mode a violation aborts the whole test program, not just this test.
    QAbstractItemModelTester tester(state->activityModel(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(activityRole(state, 0, "text"), QStringLiteral("AI credit used"));
    // U+2212 is the typographic minus sign; an ASCII hyphen would not match.
    EXPECT_EQ(activityRole(state, 0, "amount"), QStringLiteral("\u2212£0.50"));
    EXPECT_EQ(activityRole(state, 1, "text"), QStringLiteral("Bought Call minutes"));
    EXPECT_EQ(activityRole(state, 1, "amount"), QStringLiteral("+100 min"));
    // The view makes its row items in its own time, possibly after the model has its rows, hence a
    // wait before the text of a row item is read.
    EXPECT_TRUE(waitShown(QStringLiteral("activity-1")));
    EXPECT_EQ(textOf(QStringLiteral("activity-0-amount")), QStringLiteral("\u2212£0.50"));

    // The top-up offers, AI credit first.
    EXPECT_TRUE(shownNow(QStringLiteral("topup-tokens")));
    EXPECT_EQ(textOf(QStringLiteral("checkout-note")),
              QStringLiteral("Continue on the website, already signed in. Test payments only."));
    EXPECT_EQ(keysOf(state->topup()->groups()),
              (QStringList{"topup-tokens", "topup-minutes", "topup-texts"}));
    EXPECT_TRUE(item(QStringLiteral("minutes-50")));
    // 50 minutes at 30p come to 1,500p, hence £15.00.
    EXPECT_EQ(item(QStringLiteral("minutes-50"))->property("subtitle"),
              QStringLiteral("£15.00 · 30p a minute"));
    savePicture(QStringLiteral("wallet_full_light"));
}

TEST_F(WalletSection, AnAdminSeesTheLimitsButNotTheButton) {
    signInToBakery(kAdmin);
    // The two closing false values give the full form without the right to buy; the compact test
    // passes true for both.
    BusinessWalletSectionState* state = showSection(QStringLiteral("en"), {}, false, false);
    ASSERT_TRUE(state);
    ASSERT_EQ(state->status(), QStringLiteral("ready"));
    EXPECT_TRUE(shownNow(QStringLiteral("limit-tokens")));
    EXPECT_FALSE(shownNow(QStringLiteral("wallet-limits")));
    EXPECT_FALSE(state->limitsButtonShown());
    // Without the right to buy: the owner's sentence and no offers.
    EXPECT_EQ(textOf(QStringLiteral("topup-owner-only")),
              QStringLiteral("The business owner can buy top-ups on the Brenvik Business website."));
    EXPECT_FALSE(shownNow(QStringLiteral("tokens-1")));
}

TEST_F(WalletSection, BalancesInTheAnswersOrderAndOnlyTheHeldOnes) {
    // Insertion order matters here, because the tiles are expected in the order of the answer and
    // not sorted by name. Texts and plan days have nothing available and nothing reserved, so they
    // get no tile.
    Json balances = Json::object();
    balances["sms_texts"] = Json{{"available", 0}, {"reserved", 0}};
    // One second short of an hour: 3,599 / 60 is cut to 59 minutes, not rounded up to 60. The
    // 4,999 token units below are just under half a penny and read "under 1p", not £0.00.
    balances["minute_seconds"] = Json{{"available", 3599}, {"reserved", 0}};
    balances["tokens"] = Json{{"available", 4999}, {"reserved", 0}};
    balances["plan_days"] = Json{{"available", 0}, {"reserved", 0}};
    // The usage object has an entry, but none for tokens or minutes, and that must read as
    // unavailable, not as zero used. A null tokenLimit counts as having no limit.
    moneyControl(Json{{"wallet", {{"balances", balances}, {"usage", Json{{"other", 1}}}}},
                      {"controls", {{"tokenLimit", nullptr}}},
                      {"alerts", Json::array()},
                      {"activity", Json::array()}});
    signInToBakery(kOwner);
    BusinessWalletSectionState* state = showSection();
    ASSERT_TRUE(state);
    EXPECT_EQ(keysOf(state->tiles()), (QStringList{"balance-minute_seconds", "balance-tokens"}));
    EXPECT_EQ(state->tiles()[0].toMap().value("value"), QStringLiteral("59 min"));
    EXPECT_EQ(state->tiles()[1].toMap().value("value"), QStringLiteral("under 1p"));
    EXPECT_EQ(textOf(QStringLiteral("usage-unavailable")),
              QStringLiteral("Usage totals are unavailable. Refresh to try again."));
    EXPECT_TRUE(shownNow(QStringLiteral("wallet-no-limits")));
    EXPECT_FALSE(shownNow(QStringLiteral("wallet-alerts")));
    EXPECT_EQ(state->activityCount(), 0);
    EXPECT_FALSE(shownNow(QStringLiteral("wallet-activity")));

    // One text held back makes the texts a balance worth a tile.
    balances["sms_texts"] = Json{{"available", 0}, {"reserved", 1}};
    // Assigning to a key that already exists keeps its place in the object, so the texts tile is
    // expected first, ahead of the minutes.
    moneyControl(Json{{"wallet", {{"balances", balances}}}});
    state->refresh();
    // refresh() returns before the answer is in, so the tile count is polled until it grows from
    // two to three.
    ASSERT_TRUE(waitUntil([&] { return state->tiles().size() == 3; }));
    EXPECT_EQ(keysOf(state->tiles()),
              (QStringList{"balance-sms_texts", "balance-minute_seconds", "balance-tokens"}));
    EXPECT_EQ(state->tiles()[0].toMap().value("notes").toStringList(),
              (QStringList{"1 text on hold while AI work finishes"}));
}

TEST_F(WalletSection, OnlyTheFirstSixAlertsShow) {
    Json alerts = Json::array();
    // Seven alerts are one more than fit. The first differs in asset and kind, which shows that
    // the cut keeps the start of the answer: alert-0 is the oldest, dated 2026-05-01, and the one
    // dropped is the newest, 2026-05-07. The date is built with a fixed "0", so it holds for
    // single-digit days only.
    for (int i = 0; i < 7; ++i)
        alerts.push_back(Json{{"asset", i == 0 ? "sms_pence" : "tokens"},
                              {"kind", i == 0 ? "spending_100" : "balance_low"},
                              {"created_at", "2026-05-0" + std::to_string(i + 1) + "T10:00:00Z"}});
    moneyControl(Json{{"alerts", alerts}});
    signInToBakery(kOwner);
    BusinessWalletSectionState* state = showSection();
    ASSERT_TRUE(state);
    EXPECT_EQ(keysOf(state->alerts()),
              (QStringList{"alert-0", "alert-1", "alert-2", "alert-3", "alert-4", "alert-5"}));
    EXPECT_TRUE(textOf(QStringLiteral("alert-0"))
                    .endsWith(QStringLiteral(": Top-up monthly limit has been reached.")));
    // Stricter than checking that it is not shown: there must be no item at all for the seventh
    // alert.
    EXPECT_FALSE(item(QStringLiteral("alert-6")));
}

TEST_F(WalletSection, TheCompactFormShowsTheGiftsAndTheTexts) {
    signInToBakery(kOwner);
    BusinessWalletSectionState* state = showSection(QStringLiteral("en"), {}, true, true);
    ASSERT_TRUE(state);
    EXPECT_TRUE(shownNow(QStringLiteral("billing-texts")));
    EXPECT_FALSE(shownNow(QStringLiteral("wallet-heading")));
    EXPECT_FALSE(shownNow(QStringLiteral("balance-tokens")));
    EXPECT_TRUE(shownNow(QStringLiteral("gift-0")));
    // The default wallet has no texts tile, and the compact form still states the count as 0
    // instead of leaving the line out.
    EXPECT_TRUE(textOf(QStringLiteral("texts-left")).startsWith(QStringLiteral("0 texts left. ")));
    EXPECT_TRUE(shownNow(QStringLiteral("topup-texts")));
    EXPECT_TRUE(shownNow(QStringLiteral("texts-100000")));
    EXPECT_FALSE(shownNow(QStringLiteral("topup-tokens")));
    EXPECT_EQ(textOf(QStringLiteral("texts-footnote")),
              QStringLiteral("Continue on the website, already signed in. Test payments only."));
    savePicture(QStringLiteral("wallet_compact_light"));
}

TEST_F(WalletSection, AFailedLoadOffersTryAgainAndAMalformedAnswerIsAFailedLoad) {
    signInToBakery(kOwner);
    platform::testing::CloudStandin::Fault refused =
        answerWith(kWalletPath, 500, Json{{"error", {{"code", "server_error"}, {"message", "Down"}}}});
    // The fault covers a single request. Without this limit the retry below could meet the same
    // 500 and never get to ready.
    refused.count = 1;
    cloud->fault(refused);
    BusinessWalletSectionState* state = showSection();
    ASSERT_TRUE(state);
    EXPECT_EQ(state->status(), QStringLiteral("failed"));
    // The failed form carries its title in wallet-title, a different item from the wallet-heading
    // of the ready form.
    EXPECT_EQ(textOf(QStringLiteral("wallet-title")), QStringLiteral("Business wallet"));
    EXPECT_EQ(textOf(QStringLiteral("wallet-failed")),
              QStringLiteral("Couldn\u2019t refresh your balances."));
    savePicture(QStringLiteral("wallet_failed_light"));

    ASSERT_TRUE(press(QStringLiteral("wallet-retry")));
    ASSERT_TRUE(waitUntil([&] { return state->status() == QStringLiteral("ready"); }));
    EXPECT_FALSE(shownNow(QStringLiteral("wallet-failed")));

    // An answer without its revision: nothing of it is shown.
    platform::testing::CloudStandin::Fault malformed = answerWith(
        kWalletPath, 200, Json{{"wallet", {{"asOf", "2026-05-01T00:00:00Z"}, {"balances", Json::object()}}}});
    // Status 200 alone does not make a load good. Again one request is affected, the refresh that
    // follows.
    malformed.count = 1;
    cloud->fault(malformed);
    state->refresh();
    // A good result was on screen before this reload, and the bad answer still turns the status to
    // failed.
    ASSERT_TRUE(waitUntil([&] { return state->status() == QStringLiteral("failed"); }));
    EXPECT_TRUE(shownNow(QStringLiteral("wallet-failed")));
}

TEST_F(WalletSection, ANewReloadCountReloadsAndAnUnchangedAnswerRebuildsNothing) {
    signInToBakery(kOwner);
    BusinessWalletSectionState* state = showSection();
    ASSERT_TRUE(state);
    // Read after the first load, so the resets of that load do not count. The spies below likewise
    // record only what is emitted from here on.
    const int resets = state->activityModel()->resets();
    QSignalSpy tiles(state, &BusinessWalletSectionState::tilesChanged);
    QSignalSpy gifts(state, &BusinessWalletSectionState::giftsChanged);
    QSignalSpy groups(state->topup(), &WalletTopupSectionState::groupsChanged);
    QSignalSpy rowsReset(state->activityModel(), &QAbstractItemModel::modelReset);
    // The page asks for a reload by changing this property on the view, with no call to refresh().
    view()->setProperty("reloadCount", 1);
    ASSERT_TRUE(waitUntil([&] { return walletLoads() == 2; }));
    // Zero signals would prove nothing if they were counted before the answer had been dealt with,
    // so the section must come to rest first.
    ASSERT_TRUE(settled());
    EXPECT_EQ(state->activityModel()->resets(), resets);
    EXPECT_EQ(rowsReset.count(), 0);
    EXPECT_EQ(tiles.count(), 0);
    EXPECT_EQ(gifts.count(), 0);
    EXPECT_EQ(groups.count(), 0);

    // A changed activity replaces the rows, and only them.
    moneyControl(Json{{"activity", Json::array({Json{{"asset", "sms_texts"},
                                                     {"kind", "added"},
                                                     {"source", "gift"},
                                                     {"units", 5},
                                                     {"day", "2026-05-02"}}})}});
    // The value has to differ from the 1 set before, since a property given its current value
    // reports no change.
    view()->setProperty("reloadCount", 2);
    ASSERT_TRUE(waitUntil([&] { return state->activityCount() == 1; }));
    // Two rows become one through a single reset, and the balances, equal to those before, emit
    // nothing.
    EXPECT_EQ(rowsReset.count(), 1);
    EXPECT_EQ(tiles.count(), 0);
    EXPECT_EQ(activityRole(state, 0, "text"), QStringLiteral("Gift from Brenvik: Texts"));
}

TEST_F(WalletSection, AReloadKeepsTheLastResultAndOnlyTheNewestLoadShows) {
    signInToBakery(kOwner);
    BusinessWalletSectionState* state = showSection();
    ASSERT_TRUE(state);
    // Holds back one answer for 1.5 seconds. The refresh after it is not held, so its answer
    // arrives first and overtakes this one.
    platform::testing::CloudStandin::Fault held = holdAnswers(kWalletPath, 1500ms);
    held.count = 1;
    cloud->fault(held);
    state->refresh();
    // The held load reaches the stand-in with the two activity rows still there.
    QTest::qWait(300);
    // 300 ms have passed of the 1,500 ms hold, so the reload is still open. loading() reports
    // that, while the status stays ready and the old balances stay visible.
    EXPECT_TRUE(state->loading());
    EXPECT_EQ(state->status(), QStringLiteral("ready"));
    EXPECT_TRUE(shownNow(QStringLiteral("balance-tokens")));
    moneyControl(Json{{"activity", Json::array()}});
    state->refresh();
    ASSERT_TRUE(waitUntil([&] { return state->activityCount() == 0; }));
    // The overtaken answer comes later and is dropped.
    QTest::qWait(1600);
    // The first load, the held one and the refresh that overtook it make three. At least 1,900 ms
    // have passed since the held request, so its answer with two rows has had time to arrive, and
    // would have brought the rows back if it were applied.
    EXPECT_EQ(walletLoads(), 3);
    EXPECT_EQ(state->activityCount(), 0);
    EXPECT_FALSE(state->loading());
}

TEST_F(WalletSection, TenThousandActivityRowsMakeOnlyTheRowsOnScreen) {
    Json activity = Json::array();
    // Even rows are spending with negative units, odd rows are texts from the plan, so neighbours
    // differ in text and amount and a mix-up of rows would be noticed.
    for (int i = 0; i < 10'000; ++i)
        activity.push_back(Json{{"asset", i % 2 == 0 ? "tokens" : "sms_texts"},
                                {"kind", i % 2 == 0 ? "used" : "added"},
                                {"source", "plan"},
                                {"units", i % 2 == 0 ? -1'000'000 - i : i},
                                {"day", "2026-05-01"}});
    moneyControl(Json{{"activity", activity}});
    signInToBakery(kOwner);
    BusinessWalletSectionState* state = showSection();
    ASSERT_TRUE(state);
    ASSERT_EQ(state->activityCount(), 10'000);
    ASSERT_TRUE(waitShown(QStringLiteral("activity-0")));
    QQuickItem* list = item(QStringLiteral("wallet-activity"));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->property("count").toInt(), 10'000);
    // contentItem is the parent of the row items the list has made. value() gives null if the
    // property is missing or of another type, so it is checked before use.
    auto* content = list->property("contentItem").value<QQuickItem*>();
    ASSERT_TRUE(content);
    // A list view creates items for the rows in and near its visible part, which works only while
    // its height is bounded. If it grew to the height of its content, it would make all 10,000;
    // with at most 420 it must stay under 60.
    EXPECT_LT(content->childItems().size(), 60);
    EXPECT_LE(list->height(), 420);
    EXPECT_EQ(activityRole(state, 9'999, "text"), QStringLiteral("Plan allowance: Texts"));
    // Row 9,998 holds -1,000,000 - 9,998 = -1,009,998 units, which round to £1.01.
    EXPECT_EQ(activityRole(state, 9'998, "amount"), QStringLiteral("\u2212£1.01"));

    // An unchanged reload of all of them replaces no row.
    QSignalSpy rowsReset(state->activityModel(), &QAbstractItemModel::modelReset);
    state->refresh();
    ASSERT_TRUE(waitUntil([&] { return walletLoads() == 2; }));
    ASSERT_TRUE(settled());
    EXPECT_EQ(rowsReset.count(), 0);
}

TEST_F(WalletSection, PersianPicturesInLightAndDark) {
    signInToBakery(kOwner);
    // Look takes dark first and right-to-left second, as the picture names bear out: this one is
    // light and right to left.
    BusinessWalletSectionState* state = showSection(QStringLiteral("faDigits"), Look{false, true});
    ASSERT_TRUE(state);
    EXPECT_EQ(textOf(QStringLiteral("wallet-heading")), QStringLiteral("کیف پول کسب\u200cوکار"));
    // U+2066 and U+2069 isolate the amount, so the pound sign and digits keep their left-to-right
    // order inside Persian text.
    EXPECT_EQ(state->tiles()[0].toMap().value("value"), QStringLiteral("\u2066£۱٫۵۰\u2069"));
    savePicture(QStringLiteral("wallet_full_fa_rtl"));
    // Destroys the old view before the next is built; assigning alone would construct the new
    // harness while the old one was still alive. The state pointer from the first view is not used
    // after this.
    harness.reset();
    harness = std::make_unique<ViewHarness>(
        QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral(PAGE_QML_MODULE)});
    // Nobody signs in again: replacing the harness leaves the earlier sign-in in force.
    ASSERT_TRUE(showSection(QStringLiteral("en"), Look{true, false}));
    savePicture(QStringLiteral("wallet_full_dark"));
    harness.reset();
    harness = std::make_unique<ViewHarness>(
        QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral(PAGE_QML_MODULE)});
    ASSERT_TRUE(showSection(QStringLiteral("fa"), Look{true, true}, true, true));
    savePicture(QStringLiteral("wallet_compact_fa_dark"));
}

} // namespace
} // namespace brenvik::wallet_testing
