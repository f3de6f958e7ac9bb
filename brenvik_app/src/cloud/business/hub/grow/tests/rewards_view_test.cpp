/*
 * Drives the loyalty and budget sections of the grow page through a loaded QML scene and checks
 * both what is shown and what is sent. A typical test first lays data on the service, then loads
 * the page with showRewards, presses items by object name and compares texts and recorded
 * requests. layProgramme and layCap clear the recorded requests when they finish, so requests
 * counted later come from the page. Loads and saves finish asynchronously, so a check that depends
 * on an answer waits for a condition before it reads the page.
 */
#include "brenvik_app/l10n/persian_digits.h"
#include "brenvik_app/src/cloud/business/hub/grow/budget_section.h"
#include "brenvik_app/src/cloud/business/hub/grow/loyalty_section.h"
#include "brenvik_app/src/cloud/business/hub/grow/tests/grow_fixture.h"
#include "harlune_ui/testing/unnamed_icon_buttons.h"
#include "platform/testing/run_task.h"

#include <QJSValue>
#include <QSignalSpy>

#include <QQmlContext>
#include <QQmlExpression>

#include <gtest/gtest.h>

namespace brenvik::grow_testing {
namespace {

// Loads GET this path itself, while a save PUTs to it with the place's id appended, as in
// "/olive".
const QString kLoyaltyPath = QStringLiteral("/api/t/biz_bakery/growth/loyalty");
// The cap is read and written at this one path; saves and loads differ by method alone.
const QString kBudgetPath = QStringLiteral("/api/t/biz_bakery/growth/budget");

// The grow page inside the hub's page host, so that its sections can open their dialogs.
class GrowRewards : public GrowViewTest {
protected:
    // GrowRewardsRefused replaces this without calling it, so enter runs once per test, with one
    // account.
    void SetUp() override { enter(); }

    // Returns the page with its scope set and its first loads settled, or null when the item named
    // "view" is not found. Callers wrap it in ASSERT_TRUE, so that a failed load ends the test
    // there instead of at a null item later. It can be called twice in a test to show the same
    // data under another look or wording.
    QQuickItem* showRewards(const HubScope& scope, const QString& wording = QStringLiteral("en"),
                            Look look = {}) {
        // The text goes through arg, so "%1" is the place where the wording lands; another percent
        // sign followed by a digit in this QML would be taken as a marker too.
        const QString body =
            QStringLiteral(
                "Item { width: parent.width; height: 2560; ShareSheet.sheet: sheet\n"
                "  SnackMessenger { objectName: \"snacks\"; anchors.fill: parent\n"
                "    HubPages { anchors.fill: parent\n"
                "      home: Flickable { id: scroll; property var pages: null; clip: true\n"
                "        contentHeight: page.implicitHeight + 40\n"
                "        GrowScreen { id: page; objectName: \"view\"; x: 16; y: 12;\n"
                "          width: scroll.width - 32; wording: \"%1\"; pages: scroll.pages } } } } }")
                .arg(wording);
        // The QML body refers to `sheet` by name, and this map is what supplies it.
        QQuickItem* root =
            harness->load(body, {900, 2600}, look, {{QStringLiteral("sheet"), QVariant::fromValue(&sheet)}});
        // The ASSERT macros return without a value, which a function returning a pointer cannot
        // do. This one therefore records the failure with EXPECT and returns null by hand below.
        EXPECT_TRUE(root) << harness->errors().toStdString();
        QQuickItem* page = harness->find(QStringLiteral("view"));
        if (!page)
            return nullptr;
        // The page exists before it has a scope; settled() then waits, so that callers read the
        // sections after their first answers and not while loading.
        page->setProperty("scope", QVariant::fromValue(scope));
        EXPECT_TRUE(settled());
        harness->grab();
        return page;
    }

    // The state object behind a section item, read from its "section" property. Null when the item
    // is missing or the property holds no QObject.
    QObject* own(const char* section) {
        QQuickItem* found = item(QString::fromLatin1(section));
        return found ? found->property("section").value<QObject*>() : nullptr;
    }
    // Reloads the section and waits for the load to finish: its state changes once when it does.
    void reloadAndWait(const char* section) {
        QObject* state = own(section);
        ASSERT_NE(state, nullptr);
        // The spy is connected before the reload starts, so a change emitted straight away is
        // still counted.
        QSignalSpy finished(state, SIGNAL(changed()));
        // The method is looked up by name at run time; the result is false when there is no such
        // method, which makes a rename fail here rather than in the wait below.
        ASSERT_TRUE(QMetaObject::invokeMethod(state, "reload"));
        ASSERT_TRUE(waitUntil([&] { return finished.count() > 0; }));
        harness->grab();
    }
    // Saves through the client's own call and waits for it to finish, so the programme is on the
    // service before the page loads. The reward is fixed at 300 pence, which the tests read back
    // as "£3.00".
    void layProgramme(const QString& place, qint64 every, bool active = true, const QString& terms = {}) {
        LoyaltyProgramme programme;
        programme.everyOrders = every;
        programme.rewardPence = 300;
        programme.active = active;
        programme.terms = terms;
        platform::testing::runTask(saveLoyaltyProgramme(session->api(), kTenant, place, programme));
        cloud->clearRequests();
    }
    // An empty `cap` removes the monthly cap instead of setting it to zero.
    void layCap(std::optional<qint64> cap) {
        platform::testing::runTask(saveMonthlyCap(session->api(), kTenant, cap));
        cloud->clearRequests();
    }

    // Writes the property directly, so nothing that acts on key presses takes part. If the field
    // is missing the test is marked failed, but ASSERT leaves this helper alone and the calling
    // test runs on.
    void setText(const QString& name, const QString& text) {
        QQuickItem* field = item(name);
        ASSERT_NE(field, nullptr) << name.toStdString();
        field->setProperty("text", text);
    }
    // False when the item could not be pressed, which is why callers assert on the result before
    // they look at what the press did.
    bool pressAndSettle(const QString& name) {
        if (!pressShown(name))
            return false;
        harness->grab();
        return true;
    }
    // Empty when nothing has the focus, and also when the focused item has no object name.
    QString focused() {
        QQuickItem* now = harness->window()->activeFocusItem();
        return now ? now->objectName() : QString();
    }
    int gets(const QString& path) { return countOf("GET", path); }
};

// The order of the two places matters: the first test expects "olive" above "harbour".
Json kitOfTwo() {
    return Json::array({kitPlace("olive", "Olive Kitchen"), kitPlace("harbour", "Harbour 22")});
}

// Three sources meet here: "olive" is in the kit without a programme, "harbour" is in both, and
// "elsewhere" has a programme but no kit entry, so its title falls back to "Your place".
TEST_F(GrowRewards, LoyaltyListsTheKitsPlacesThenThoseOnlyAProgrammeNames) {
    layKit(kitOfTwo());
    // Saved as inactive, to bring out the " (off)" ending of the row's line.
    layProgramme(QStringLiteral("harbour"), 5, false);
    layProgramme(QStringLiteral("elsewhere"), 3);
    ASSERT_TRUE(showRewards(scopeOf()));
    EXPECT_EQ(item("grow-loyalty")->findChild<QQuickItem*>("section-title")->property("text"),
              "Loyalty rewards");
    ASSERT_TRUE(own("grow-loyalty"));
    // Two places from the kit and one known only from its programme make three; "harbour" must not
    // be counted twice.
    EXPECT_EQ(own("grow-loyalty")->property("rows").toList().size(), 3)
        << harness->errors().toStdString() << own("grow-loyalty")->property("error").toString().toStdString();
    EXPECT_EQ(textOf("loyalty-title-olive"), "Olive Kitchen");
    EXPECT_EQ(textOf("loyalty-line-olive"), "Not set up");
    EXPECT_EQ(textOf("loyalty-edit-olive"), "Set up");
    EXPECT_EQ(textOf("loyalty-line-harbour"), "Every 5 orders: a £3.00 voucher (off)");
    EXPECT_EQ(textOf("loyalty-edit-harbour"), "Change");
    EXPECT_EQ(textOf("loyalty-title-elsewhere"), "Your place");
    EXPECT_FALSE(shownNow("loyalty-none"));
    // Scene coordinates compare the rows on one scale, whatever item each of them is placed in.
    const qreal olive = item("loyalty-olive")->mapToScene({0, 0}).y();
    const qreal harbour = item("loyalty-harbour")->mapToScene({0, 0}).y();
    const qreal elsewhere = item("loyalty-elsewhere")->mapToScene({0, 0}).y();
    EXPECT_LT(olive, harbour);
    EXPECT_LT(harbour, elsewhere);
    savePicture(QStringLiteral("grow_rewards_light"));
}

// The kit is laid on the service although the page must not use it, so a place missing from the
// page comes from the permissions and not from missing data.
TEST_F(GrowRewards, WithoutTheKitOnlyProgrammesShowAndWithoutChangeNoButtons) {
    layKit(kitOfTwo());
    layProgramme(QStringLiteral("harbour"), 5);
    // "takings" gives growth.view alone.
    ASSERT_TRUE(showRewards(scopeOf(QStringList{QStringLiteral("takings")})));
    // It is not enough to hide the kit's places: without the permission the page must not ask for
    // them at all.
    EXPECT_EQ(gets(kKitPath), 0);
    EXPECT_EQ(textOf("loyalty-title-harbour"), "Your place");
    EXPECT_FALSE(item("loyalty-olive"));
    EXPECT_FALSE(shownNow("loyalty-edit-harbour"));
    EXPECT_FALSE(shownNow("budget-change"));
    EXPECT_TRUE(shownNow("budget-cap-now"));
}

// The same narrow scope keeps the kit out, and no programme is laid, so the list has nothing to
// draw its rows from.
TEST_F(GrowRewards, NoProgrammesAndNoKitSaysSo) {
    ASSERT_TRUE(showRewards(scopeOf(QStringList{QStringLiteral("takings")})));
    EXPECT_TRUE(shownNow("loyalty-none"));
    EXPECT_EQ(textOf("loyalty-none"), "No loyalty rewards yet.");
}

TEST_F(GrowRewards, AFailedLoyaltyLoadShowsItsErrorUntilAReloadSucceeds) {
    layProgramme(QStringLiteral("harbour"), 5);
    // Set after the programme is saved, so the 503 is in place for the page's loads. The programme
    // still exists behind it, which gives the later reload something to show.
    cloud->fault(
        answerWith(kLoyaltyPath, 503, Json{{"error", {{"code", "unavailable"}, {"message", "Resting."}}}}));
    ASSERT_TRUE(showRewards(scopeOf()));
    EXPECT_EQ(textOf("grow-loyalty-error"), "Resting.");
    QQuickItem* error = item("grow-loyalty-error");
    // Evaluated in the item's own QML context, so `Theme` resolves as it does for the item and the
    // test holds no colour value that could drift from the theme.
    QQmlExpression errorColour(qmlContext(error), error, QStringLiteral("Theme.colors.redInk"));
    EXPECT_EQ(error->property("color").value<QColor>(), errorColour.evaluate().value<QColor>());
    EXPECT_FALSE(shownNow("grow-loyalty-loading"));
    // The budget beside it loaded.
    EXPECT_TRUE(shownNow("budget-cap-now"));
    cloud->clearFaults();
    QObject* loyalty = own("grow-loyalty");
    ASSERT_TRUE(QMetaObject::invokeMethod(loyalty, "reload"));
    // The cleared error marks the end of the reload; the row itself may appear a little later,
    // hence the second wait at the end.
    ASSERT_TRUE(waitUntil([&] { return loyalty->property("error").toString().isEmpty(); }));
    EXPECT_FALSE(shownNow("grow-loyalty-error"));
    EXPECT_TRUE(waitShown("loyalty-harbour"));
}

// Walks the dialog from its starting values through two refused inputs to a save. The two refusals
// must send nothing, so the one PUT counted at the end belongs to the valid form.
TEST_F(GrowRewards, SettingUpAPlaceChecksTheFieldsSavesAndReloads) {
    layKit(kitOfTwo());
    ASSERT_TRUE(showRewards(scopeOf()));
    ASSERT_TRUE(pressAndSettle("loyalty-edit-olive"));
    ASSERT_TRUE(waitShown("loyalty-every"));
    EXPECT_EQ(textOf("loyalty-dialog-title"), "Loyalty at Olive Kitchen");
    // These are the values offered for a place without a programme; the least order starts empty
    // because it is optional.
    EXPECT_EQ(textOf("loyalty-every"), "5");
    EXPECT_EQ(textOf("loyalty-reward"), "3.00");
    EXPECT_EQ(textOf("loyalty-min"), "");
    EXPECT_EQ(textOf("loyalty-days"), "90");
    EXPECT_TRUE(item("loyalty-active")->property("value").toBool());
    EXPECT_FALSE(shownNow("loyalty-problem"));
    EXPECT_EQ(focused(), "loyalty-every");

    // Taken before any save, so that a higher count later proves the section loaded again.
    const int loads = gets(kLoyaltyPath);
    // One above the top of the range 2 to 50.
    setText("loyalty-every", "51");
    ASSERT_TRUE(pressAndSettle("loyalty-save"));
    EXPECT_EQ(textOf("loyalty-problem"), "Every 2 to 50 orders.");
    EXPECT_TRUE(shownNow("loyalty-problem"));
    // The count of orders is put right first, so that the check gets as far as the least order.
    setText("loyalty-every", "6");
    setText("loyalty-min", "abc");
    ASSERT_TRUE(pressAndSettle("loyalty-save"));
    EXPECT_EQ(textOf("loyalty-problem"), "The least order is an amount, like 10.00.");
    EXPECT_TRUE(sent("PUT", kLoyaltyPath + "/olive").empty());

    // The pound sign is accepted: "£12.50" is sent as 1250 pence.
    setText("loyalty-min", "£12.50");
    ASSERT_TRUE(pressAndSettle("loyalty-save"));
    ASSERT_TRUE(waitGone("loyalty-every"));
    ASSERT_TRUE(waitUntil([&] { return gets(kLoyaltyPath) > loads; }));
    // A counted GET shows that the reload was asked for, not that its answer has been applied, so
    // the row's text is waited for as well.
    ASSERT_TRUE(waitUntil([&] { return textOf("loyalty-line-olive") != "Not set up"; }));
    const std::vector<Json> puts = sent("PUT", kLoyaltyPath + "/olive");
    ASSERT_EQ(puts.size(), 1u);
    // The whole body is compared, so an extra key fails too; a programme without terms sends no
    // "terms" here.
    EXPECT_EQ(puts.front()["body"], (Json{{"every_orders", 6},
                                          {"reward_pence", 300},
                                          {"min_order_pence", 1250},
                                          {"reward_expiry_days", 90},
                                          {"active", true}}));
    EXPECT_EQ(textOf("loyalty-line-olive"), "Every 6 orders: a £3.00 voucher (orders from £12.50)");
    EXPECT_EQ(textOf("loyalty-edit-olive"), "Change");
}

TEST_F(GrowRewards, ChangingKeepsTheTermsAndTheSwitchAndCancelSendsNothing) {
    layKit(kitOfTwo());
    layProgramme(QStringLiteral("harbour"), 8, true, QStringLiteral("Not on Sundays."));
    ASSERT_TRUE(showRewards(scopeOf()));
    ASSERT_TRUE(pressAndSettle("loyalty-edit-harbour"));
    ASSERT_TRUE(waitShown("loyalty-every"));
    EXPECT_EQ(textOf("loyalty-every"), "8");
    // The change is typed and then cancelled, so that a value leaking into the next opening would
    // show as "9" instead of "8".
    setText("loyalty-every", "9");
    ASSERT_TRUE(pressAndSettle("loyalty-cancel"));
    ASSERT_TRUE(waitGone("loyalty-every"));
    EXPECT_TRUE(sent("PUT", kLoyaltyPath + "/harbour").empty());

    // Nothing typed survives the cancel.
    ASSERT_TRUE(pressAndSettle("loyalty-edit-harbour"));
    ASSERT_TRUE(waitShown("loyalty-every"));
    EXPECT_EQ(textOf("loyalty-every"), "8");
    // The switch takes its handler as a JavaScript function in `change`; calling it with false
    // does what switching it off would ask for, without a press.
    QJSValue toggle = item("loyalty-active")->property("change").value<QJSValue>();
    ASSERT_TRUE(toggle.isCallable());
    toggle.call({QJSValue(false)});
    ASSERT_TRUE(pressAndSettle("loyalty-save"));
    ASSERT_TRUE(waitGone("loyalty-every"));
    ASSERT_TRUE(waitUntil([&] { return textOf("loyalty-line-harbour").endsWith(" (off)"); }));
    const std::vector<Json> puts = sent("PUT", kLoyaltyPath + "/harbour");
    // Counts the PUTs of the whole test, so it also confirms that the cancelled dialog sent none.
    ASSERT_EQ(puts.size(), 1u);
    // The test never touches the terms after laying them; the save has to send them back with the
    // changed switch.
    EXPECT_EQ(puts.front()["body"]["terms"], "Not on Sundays.");
    EXPECT_EQ(puts.front()["body"]["active"], false);
}

// A member the client believes may change growth, whom the service refuses.
class GrowRewardsRefused : public GrowRewards {
protected:
    // The account differs from the base fixture's, while the scope's permissions still come from
    // the test, so the page and the service can disagree.
    void SetUp() override { enter(QStringLiteral("acct_baker")); }
};

TEST_F(GrowRewardsRefused, ARefusedSaveShowsTheServicesSentenceAndReloads) {
    layKit(kitOfTwo());
    ASSERT_TRUE(showRewards(scopeOf(QStringList{QStringLiteral("takings"), QStringLiteral("payments")})));
    ASSERT_TRUE(pressAndSettle("budget-change"));
    ASSERT_TRUE(waitShown("budget-cap"));
    const int loads = gets(kBudgetPath);
    // A valid amount, so the dialog's own check lets it through and the refusal comes from the
    // service.
    setText("budget-cap", "40");
    ASSERT_TRUE(pressAndSettle("budget-save"));
    EXPECT_TRUE(waitSnack("You can't change loyalty rewards or the growth budget."));
    ASSERT_TRUE(waitUntil([&] { return gets(kBudgetPath) > loads; }));
    // The cap typed before the refusal must not stay on the page; it shows what the service holds.
    EXPECT_EQ(textOf("budget-cap-now"), "No cap");
}

TEST_F(GrowRewards, TheCapIsSetClearedAndATextThatIsNoAmountKeepsTheDialogOpen) {
    ASSERT_TRUE(showRewards(scopeOf()));
    EXPECT_EQ(item("grow-budget")->findChild<QQuickItem*>("section-title")->property("text"),
              "Monthly budget");
    EXPECT_EQ(textOf("budget-cap-now"), "No cap");
    EXPECT_EQ(textOf("budget-change"), "Change");
    ASSERT_TRUE(pressAndSettle("budget-change"));
    ASSERT_TRUE(waitShown("budget-cap"));
    EXPECT_EQ(textOf("budget-cap"), "");
    EXPECT_EQ(focused(), "budget-cap");
    EXPECT_EQ(textOf("budget-dialog-title"), "Most a month (£)");

    // One text is no number at all; the other has three decimals, which pence cannot hold.
    for (const char* typed : {"abc", "12.345"}) {
        setText("budget-cap", QString::fromLatin1(typed));
        ASSERT_TRUE(pressAndSettle("budget-save"));
        EXPECT_TRUE(shownNow("budget-cap")) << typed;
        EXPECT_EQ(textOf("budget-problem"), "The cap is an amount, like 40.00, or empty for no cap.")
            << typed;
    }
    EXPECT_TRUE(sent("PUT", kBudgetPath).empty());

    // Persian digits for 40, typed under English wording: they are read as pounds and sent as 4000
    // pence.
    setText("budget-cap", QStringLiteral("۴۰"));
    ASSERT_TRUE(pressAndSettle("budget-save"));
    ASSERT_TRUE(waitGone("budget-cap"));
    ASSERT_TRUE(waitUntil([&] { return textOf("budget-cap-now") == "£40.00"; }));
    // The two refused texts sent nothing, so the last PUT is the one for this save.
    EXPECT_EQ(sent("PUT", kBudgetPath).back()["body"], (Json{{"monthly_cap_pence", 4000}}));

    // The dialog opens with the cap held; emptied, it removes the cap.
    ASSERT_TRUE(pressAndSettle("budget-change"));
    ASSERT_TRUE(waitShown("budget-cap"));
    EXPECT_EQ(textOf("budget-cap"), "40.00");
    // Empty text is a valid entry here, unlike the texts refused above: it stands for no cap.
    setText("budget-cap", QString());
    ASSERT_TRUE(pressAndSettle("budget-save"));
    ASSERT_TRUE(waitGone("budget-cap"));
    ASSERT_TRUE(waitUntil([&] { return textOf("budget-cap-now") == "No cap"; }));
    EXPECT_TRUE(sent("PUT", kBudgetPath).back()["body"]["monthly_cap_pence"].is_null());
}

// With a cap of £25.00 the section has four lines, the last being what is left. The second half
// swaps in an answer without that figure and expects the line to go.
TEST_F(GrowRewards, TheBudgetShowsLeftOnlyWhenTheAnswerHasIt) {
    layCap(2500);
    ASSERT_TRUE(showRewards(scopeOf()));
    QQuickItem* budget = item("grow-budget");
    ASSERT_NE(budget, nullptr);
    const QVariantList lines = own("grow-budget")->property("lines").toList();
    QStringList labels;
    for (const QVariant& line : lines)
        labels << line.toMap().value("label").toString();
    EXPECT_EQ(labels, (QStringList{"Most a month", "Spent this month", "Held for orders", "Left"}));
    EXPECT_EQ(textOf("budget-cap-now"), "£25.00");
    EXPECT_EQ(lines.at(3).toMap().value("value"), "£9.50");
    ASSERT_TRUE(pressAndSettle("budget-change"));
    ASSERT_TRUE(waitShown("budget-cap"));
    EXPECT_EQ(textOf("budget-cap"), "25.00");

    layCap(std::nullopt);
    cloud->fault(
        answerWith(kBudgetPath, 200, Json{{"monthly_cap_pence", 100}, {"this_month", {{"spent_pence", 5}}}}));
    reloadAndWait("grow-budget");
    EXPECT_EQ(own("grow-budget")->property("lines").toList().size(), 3);
}

// The first reload is held back while a second overtakes it. If the late answer were applied it
// would replace the newer list, and the row "loyalty-stale" would appear.
TEST_F(GrowRewards, OnlyTheNewestOfOverlappingLoadsApplies) {
    layProgramme(QStringLiteral("first"), 5);
    ASSERT_TRUE(showRewards(scopeOf(QStringList{QStringLiteral("takings")})));
    QObject* loyalty = own("grow-loyalty");
    ASSERT_NE(loyalty, nullptr);
    // The older load is held and answers only after the newer one, with what the service held by then.
    auto held = holdAnswers(kLoyaltyPath, std::chrono::milliseconds(900));
    // One answer is held, so the second reload below gets through at once.
    held.count = 1;
    cloud->fault(held);
    ASSERT_TRUE(QMetaObject::invokeMethod(loyalty, "reload"));
    layProgramme(QStringLiteral("newest"), 6);
    ASSERT_TRUE(QMetaObject::invokeMethod(loyalty, "reload"));
    ASSERT_TRUE(waitShown("loyalty-newest"));
    // Laid after the newer load was shown and before the held one answers, so the two answers can
    // be told apart.
    layProgramme(QStringLiteral("stale"), 7);
    // Longer than the 900 ms hold. That nothing changes cannot be waited for as a condition, so
    // the test lets the time pass.
    QTest::qWait(1500);
    EXPECT_TRUE(shownNow("loyalty-newest"));
    EXPECT_FALSE(item("loyalty-stale"));
}

// The page is replaced while its budget request is still open. The answer arrives after its
// section has gone and must not touch it.
TEST_F(GrowRewards, AnAnswerAfterTheSectionWentChangesNothing) {
    auto held = holdAnswers(kBudgetPath, std::chrono::milliseconds(600));
    held.count = 1;
    cloud->fault(held);
    ASSERT_TRUE(
        harness->load(QStringLiteral("GrowScreen { objectName: \"view\"; width: 900 }"), {900, 1800}));
    harness->find(QStringLiteral("view"))
        ->setProperty("scope", QVariant::fromValue(scopeOf(QStringList{QStringLiteral("takings")})));
    // Confirms that the request is still under way; otherwise the page swap below would test
    // nothing.
    ASSERT_TRUE(waitShown("grow-budget-loading"));
    ASSERT_TRUE(harness->load(QStringLiteral("Item { objectName: \"elsewhere\" }"), {900, 600}));
    // Outlasts the 600 ms hold, so the late answer arrives while the other page is showing.
    QTest::qWait(1000);
    EXPECT_EQ(countOf("GET", kBudgetPath), 1);
    EXPECT_TRUE(shownNow("elsewhere"));
}

// Checks the names a screen reader would speak, then follows the focus through the form.
TEST_F(GrowRewards, TheDialogsFieldsAreLabelledAndTabGoesDownTheForm) {
    layKit(kitOfTwo());
    ASSERT_TRUE(showRewards(scopeOf()));
    ASSERT_TRUE(pressAndSettle("loyalty-edit-olive"));
    ASSERT_TRUE(waitShown("loyalty-every"));
    const struct {
        const char* name;
        const char* label;
    } fields[] = {{"loyalty-every", "Every how many orders"},
                  {"loyalty-reward", "Voucher (£)"},
                  {"loyalty-min", "Least order that counts (£, optional)"},
                  {"loyalty-days", "Voucher lasts (days)"}};
    for (const auto& field : fields)
        EXPECT_EQ(harlune::ui::testing::spokenNameOf(item(QString::fromLatin1(field.name))),
                  QString::fromUtf8(field.label))
            << field.name;
    item("loyalty-every")->forceActiveFocus(Qt::TabFocusReason);
    QStringList order{focused()};
    // Three presses for four fields, since the list already starts with the first one.
    for (int step = 0; step < 3; ++step) {
        harlune::ui::testing::pressKey(harness->window(), Qt::Key_Tab);
        order << focused();
    }
    EXPECT_EQ(order, (QStringList{"loyalty-every", "loyalty-reward", "loyalty-min", "loyalty-days"}));
    // Save comes after Cancel.
    EXPECT_LT(item("loyalty-cancel")->mapToScene({0, 0}).x(), item("loyalty-save")->mapToScene({0, 0}).x());
}

// Loads the page twice with the same data. In `Look` the first flag gives the dark picture and the
// second the right-to-left one.
TEST_F(GrowRewards, PicturesInDarkAndInPersianRightToLeft) {
    layKit(kitOfTwo());
    layProgramme(QStringLiteral("harbour"), 5, false);
    layCap(2500);
    ASSERT_TRUE(showRewards(scopeOf(), QStringLiteral("en"), Look{true, false}));
    savePicture(QStringLiteral("grow_rewards_dark"));

    ASSERT_TRUE(showRewards(scopeOf(), QStringLiteral("faDigits"), Look{false, true}));
    EXPECT_EQ(textOf("loyalty-line-olive"), QStringLiteral("راه‌اندازی نشده"));
    EXPECT_EQ(textOf("loyalty-edit-harbour"), QStringLiteral("ویرایش"));
    // The two characters are Unicode's left-to-right isolate and its end mark; they keep the pound
    // sign and digits in order inside right-to-left text.
    EXPECT_EQ(textOf("budget-cap-now"), QChar(0x2066) + QStringLiteral("£۲۵٫۰۰") + QChar(0x2069));
    // Mirrored: the change button stands at the left end of the right-to-left row.
    EXPECT_LT(item("budget-change")->mapToScene({0, 0}).x(), item("budget-cap-now")->mapToScene({0, 0}).x());
    ASSERT_TRUE(pressAndSettle("loyalty-edit-harbour"));
    ASSERT_TRUE(waitShown("loyalty-every"));
    EXPECT_EQ(textOf("loyalty-dialog-title"), QStringLiteral("وفاداری در ") + latinSpan(u"Harbour 22"));
    // A Persian 1, just below the least count of 2. It must be read as a number to get this
    // message, whose own digits are Persian as well.
    setText("loyalty-every", QStringLiteral("۱"));
    ASSERT_TRUE(pressAndSettle("loyalty-save"));
    EXPECT_EQ(textOf("loyalty-problem"), QStringLiteral("هر ۲ تا ۵۰ سفارش."));
    savePicture(QStringLiteral("grow_rewards_fa_rtl"));
}

} // namespace
} // namespace brenvik::grow_testing
