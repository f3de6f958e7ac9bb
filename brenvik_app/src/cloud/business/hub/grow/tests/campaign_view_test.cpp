#include "brenvik_app/src/cloud/business/hub/grow/campaign_form.h"
#include "brenvik_app/src/cloud/business/hub/grow/campaign_section.h"
#include "brenvik_app/src/cloud/business/hub/grow/tests/grow_fixture.h"

#include "platform/async/clock.h"

#include <QMetaObject>

#include <gtest/gtest.h>

namespace brenvik::grow_testing {
namespace {

using namespace std::chrono_literals;

// Listing and creating share this path; a status change adds "/" and the campaign's id.
const QString kCampaignsPath = QStringLiteral("/api/t/biz_bakery/growth/campaigns");

Json seededCampaign(const char* id, const char* name, const char* status, bool killed = false) {
    return Json{{"business", kTenant.toStdString()},
                {"campaign", Json{{"id", id},
                                  {"name", name},
                                  {"status", status},
                                  {"text", std::string(name) + " for first orders"},
                                  {"killed", killed},
                                  {"budget", Json{{"limit_pence", 5000}, {"remaining_pence", 3750}}},
                                  {"results", Json{{"orders", 3}, {"restaurant_pence", 1250}}}}}};
}

// The grow page as a hub page over the real page host, so "New campaign" opens its form there.
class Campaigns : public GrowViewTest {
protected:
    // Nothing is seeded here, so a test that doesn't call seedCampaigns() starts with an empty
    // list.
    void SetUp() override { enter(); }

    // Lays one campaign for each case the section tells apart: running, paused, killed while still
    // "active", and waiting for approval. The waiting one loses its budget and results to show how
    // missing members are displayed. Call it before showPage(), since the list is loaded as the
    // page opens.
    void seedCampaigns() {
        Json waiting = seededCampaign("c_wait", "Students", "pending_approval");
        waiting["campaign"].erase("budget");
        waiting["campaign"].erase("results");
        cloud->seed(
            Json{{"campaigns", Json::array({seededCampaign("c_run", "Welcome", "active"),
                                            seededCampaign("c_rest", "Lunch", "paused"),
                                            seededCampaign("c_kill", "Stopped", "active", true), waiting})}},
            false);
    }

    // Looks the state up afresh on each call, because showPage() may have replaced the scene since
    // the last one. Gives null while the section isn't there.
    CampaignsSectionState* section() {
        QQuickItem* shown = item("grow-campaigns");
        return shown ? shown->property("state").value<CampaignsSectionState*>() : nullptr;
    }
    // Waits until the section has data or an error and no change is under way. A failed load
    // therefore counts as loaded too, and a test that needs the list must check error() or a
    // campaign itself.
    bool loaded() {
        return waitUntil([this] {
            CampaignsSectionState* state = section();
            return state && (state->hasData() || !state->error().isEmpty()) && state->busy().isEmpty();
        });
    }

    // Loads a new scene, opens the grow page in it and waits for the first load to finish. Items
    // and states taken from an earlier scene must not be used afterwards. On false the test should
    // stop, hence the ASSERT_TRUE around the calls.
    bool showPage(const HubScope& scope, const QString& wording = QStringLiteral("en"), Look look = {}) {
        // The page is opened through the host's openHubPage() instead of being placed directly, so
        // the form it opens becomes the host's current page. The messenger around the host is
        // where the refusal messages appear.
        const QString body = QStringLiteral(R"(
Item {
    id: rec
    objectName: "rec"
    width: parent.width
    height: 2560
    function openGrow(scope, wording) {
        return pagesHost.openHubPage("Grow", growPage, {scope: scope, wording: wording}, 960, null)
    }
    SnackMessenger {
        objectName: "snacks"
        anchors.fill: parent
        HubPages {
            id: pagesHost
            objectName: "host"
            anchors.fill: parent
            home: Item { property var pages: null }
        }
    }
    Component {
        id: growPage
        GrowScreen {}
    }
})");
        if (!harness->load(body, {1000, 2600}, look)) {
            ADD_FAILURE() << harness->errors().toStdString();
            return false;
        }
        // The QML function's parameters have no types, so both arguments have to be passed as
        // QVariant for the call to be found.
        if (!QMetaObject::invokeMethod(harness->find(QStringLiteral("rec")), "openGrow",
                                       Q_ARG(QVariant, QVariant::fromValue(scope)), Q_ARG(QVariant, wording)))
            return false;
        // The result is settled before the picture is grabbed, so drawing the page doesn't affect
        // it.
        const bool done = waitShown("grow-campaigns") && loaded();
        harness->grab();
        return done;
    }

    // Opens the form from the section and gives it the test's clock.
    CampaignFormState* openForm() {
        // Null means the button could not be pressed or the form never appeared; callers must
        // check before using the form.
        if (!pressShown("grow-new-campaign") || !waitShown("campaign-form"))
            return nullptr;
        // The clock is set right after opening, before a test asks for the range of days or picks
        // an end. It is handed over by address, so it belongs to the fixture, which outlives the
        // form's use of it.
        auto* form = item("campaign-form")->property("form").value<CampaignFormState*>();
        if (form)
            form->setClock(&clock);
        harness->grab();
        return form;
    }

    // Far ahead: the cloud stand-in refuses an end that is not after its own time, which is the real one.
    platform::ManualClock clock{QDateTime(QDate(2099, 1, 1), QTime(9, 0)).toMSecsSinceEpoch()};
};

// The killed campaign is the telling case: its status is "active", like the first one's, but it
// gets a different label and tone and no buttons.
TEST_F(Campaigns, EachCampaignShowsItsStateNumbersAndTheButtonsItsStateAllows) {
    seedCampaigns();
    ASSERT_TRUE(showPage(scopeOf()));
    ASSERT_EQ(section()->error(), "");
    ASSERT_TRUE(waitShown("campaign-c_run")) << harness->errors().toStdString();
    EXPECT_EQ(item("grow-campaigns")->findChild<QQuickItem*>("section-title")->property("text"), "Campaigns");
    const struct {
        const char* id;
        const char* label;
        const char* tone;
        // The full set for that campaign: a button not listed here must be hidden, not merely go
        // unmentioned.
        QStringList buttons;
    } cases[] = {
        {"c_run", "Running", "green", {"campaign-pause-c_run", "campaign-end-c_run"}},
        {"c_rest", "Paused", "neutral", {"campaign-resume-c_rest", "campaign-end-c_rest"}},
        {"c_kill", "Stopped by Brenvik", "red", {}},
        {"c_wait", "Waiting for Brenvik", "neutral", {}},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.id);
        const QString id = QString::fromLatin1(entry.id);
        EXPECT_EQ(textOf("campaign-status-" + id), entry.label);
        EXPECT_EQ(item("campaign-status-" + id)->property("tone"), entry.tone);
        // Goes through each kind of button for each campaign, so a button that appears where it
        // shouldn't fails as surely as a missing one.
        for (const char* kind : {"pause", "resume", "end"}) {
            const QString key = QStringLiteral("campaign-%1-").arg(QString::fromLatin1(kind)) + id;
            EXPECT_EQ(shownNow(key), entry.buttons.contains(key)) << key.toStdString();
        }
    }
    // From the seeded pence: 1250 is the cost of £12.50, 3750 the £37.50 left and 5000 the limit
    // of £50.00.
    EXPECT_EQ(textOf("campaign-numbers-c_run"), "3 orders · cost £12.50 · £37.50 of £50.00 left");
    EXPECT_EQ(textOf("campaign-numbers-c_wait"), "0 orders · cost £0.00 · — of — left");
    EXPECT_TRUE(shownNow("grow-new-campaign"));
    savePicture(QStringLiteral("grow_campaigns_light"));
}

TEST_F(Campaigns, WithoutTheRightToChangeThereAreNoButtons) {
    seedCampaigns();
    // With "takings" as the only right the list still loads and shows its states; just the ways to
    // change something are gone.
    ASSERT_TRUE(showPage(scopeOf(QStringList{"takings"})));
    EXPECT_EQ(textOf("campaign-status-c_run"), "Running");
    EXPECT_FALSE(shownNow("grow-new-campaign"));
    EXPECT_FALSE(shownNow("campaign-pause-c_run"));
    EXPECT_FALSE(shownNow("campaign-end-c_rest"));
}

TEST_F(Campaigns, NoCampaignsShowTheGoodStart) {
    ASSERT_TRUE(showPage(scopeOf()));
    EXPECT_EQ(textOf("campaigns-none"),
              "No campaigns yet. A welcome discount for new customers is a good start.");
}

// The steps build on each other and must stay in this order: the resume button needs the campaign
// that the first step paused.
TEST_F(Campaigns, PauseRestartAndEndSendTheStatusAndShowTheServicesAnswer) {
    seedCampaigns();
    ASSERT_TRUE(showPage(scopeOf()));
    const struct {
        const char* button;
        const char* sent;
        const char* shown;
    } steps[] = {
        {"campaign-pause-c_run", "paused", "Paused"},
        {"campaign-resume-c_run", "active", "Running"},
        {"campaign-end-c_run", "ended", "Ended"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.button);
        // Empties the log so that the counts below belong to this step alone.
        cloud->clearRequests();
        ASSERT_TRUE(pressShown(QString::fromLatin1(step.button)));
        ASSERT_TRUE(waitUntil([&] { return textOf("campaign-status-c_run") == step.shown; }));
        const std::vector<Json> patches = sent("PATCH", kCampaignsPath + "/c_run");
        ASSERT_EQ(patches.size(), 1u);
        EXPECT_EQ(patches[0]["body"], (Json{{"status", step.sent}}));
        // Counted without another wait, so the list must already have been asked for again by the
        // time the new status shows.
        EXPECT_EQ(sent("GET", kCampaignsPath).size(), 1u);
    }
    // An ended campaign can't be ended again.
    EXPECT_FALSE(shownNow("campaign-end-c_run"));
}

TEST_F(Campaigns, ASecondPressWhileTheChangeIsUnderWaySendsNothing) {
    seedCampaigns();
    ASSERT_TRUE(showPage(scopeOf()));
    platform::testing::CloudStandin::Fault slow;
    // Holds back the answer to one PATCH by 600 ms without changing it, which leaves time to look
    // at the page while the change is under way.
    slow.method = "PATCH";
    slow.path = kCampaignsPath + "/c_run";
    slow.delay = 600ms;
    slow.count = 1;
    cloud->fault(slow);
    cloud->clearRequests();
    ASSERT_TRUE(pressShown("campaign-pause-c_run"));
    // Read straight after the press, while the answer is still held back. The lock covers this
    // campaign alone.
    EXPECT_FALSE(item("campaign-pause-c_run")->isEnabled());
    // The other campaign's buttons stay usable meanwhile.
    EXPECT_TRUE(item("campaign-end-c_rest")->isEnabled());
    // The disabled button can't be pressed, so the state is called directly. This shows that the
    // state itself turns away a second change and doesn't rely on the button.
    QMetaObject::invokeMethod(section(), "changeStatus", Q_ARG(QString, "c_run"), Q_ARG(QString, "paused"),
                              Q_ARG(QQuickItem*, item("grow-campaigns")));
    ASSERT_TRUE(waitUntil([&] { return textOf("campaign-status-c_run") == "Paused"; }));
    // Waits for the section to be idle before counting, so that a second PATCH sent late would be
    // seen.
    ASSERT_TRUE(loaded());
    EXPECT_EQ(sent("PATCH", kCampaignsPath + "/c_run").size(), 1u);
}

TEST_F(Campaigns, ARefusedChangeShowsTheCloudsMessageAndReloads) {
    seedCampaigns();
    ASSERT_TRUE(showPage(scopeOf()));
    // The fault answers a single PATCH with 409 and then is used up, so the list load that follows
    // gets its normal answer.
    cloud->fault(
        {.method = "PATCH",
         .path = kCampaignsPath + "/c_rest",
         .kind = platform::testing::CloudStandin::FaultKind::answer,
         .count = 1,
         .status = 409,
         .body = R"({"error":{"code":"conflict","message":"Brenvik is reviewing this campaign."}})"});
    cloud->clearRequests();
    ASSERT_TRUE(pressShown("campaign-end-c_rest"));
    EXPECT_TRUE(waitSnack("Brenvik is reviewing this campaign."));
    // A refusal also loads the list again, since the refused change may mean the shown state is
    // out of date. Here nothing changed, so the campaign stays paused.
    ASSERT_TRUE(waitUntil([&] { return sent("GET", kCampaignsPath).size() == 1; }));
    EXPECT_EQ(textOf("campaign-status-c_rest"), "Paused");
}

TEST_F(Campaigns, AFailedLoadShowsItsTextAndAReloadBringsTheList) {
    seedCampaigns();
    // Has to be laid before the page opens, because it is meant for the page's first load.
    cloud->fault({.method = "GET",
                  .path = kCampaignsPath,
                  .kind = platform::testing::CloudStandin::FaultKind::answer,
                  .count = 1,
                  .status = 500,
                  .body = R"({"error":{"code":"server_error","message":"Campaigns are resting."}})"});
    ASSERT_TRUE(showPage(scopeOf()));
    EXPECT_EQ(textOf("grow-campaigns-error"), "Campaigns are resting.");
    EXPECT_FALSE(shownNow("campaign-c_run"));
    // A list that failed to load doesn't stop the user from creating a campaign.
    EXPECT_TRUE(shownNow("grow-new-campaign"));
    // The fault was good for one answer, so this load brings the seeded campaigns and clears the
    // error.
    section()->reload();
    ASSERT_TRUE(waitShown("campaign-c_run"));
    EXPECT_FALSE(shownNow("grow-campaigns-error"));
}

TEST_F(Campaigns, TheFormChecksThenCreatesAndTheListReloads) {
    ASSERT_TRUE(showPage(scopeOf()));
    CampaignFormState* form = openForm();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(
        harness->find(QStringLiteral("host"))->property("currentPage").value<QObject*>()->property("title"),
        "New campaign");
    cloud->clearRequests();
    // Nothing is filled in yet, and the name is the first thing checked. The form stops there by
    // itself: no POST leaves.
    ASSERT_TRUE(pressShown("campaign-save"));
    EXPECT_EQ(textOf("campaign-problem"), "Give it a name (only you see it).");
    EXPECT_TRUE(sent("POST", kCampaignsPath).empty());

    type("campaign-name", QStringLiteral("Welcome offer"));
    // Must come before typing the most off, as that field is hidden while the kind is an amount.
    ASSERT_TRUE(pressShown("segment-percent"));
    EXPECT_EQ(item("campaign-value")->parentItem()->parentItem()->property("label"), "Percent off");
    type("campaign-value", QStringLiteral("۲۰"));
    type("campaign-max", QStringLiteral("£5"));
    type("campaign-budget", QStringLiteral("50"));
    // The page's own picker starts 30 days on and offers tomorrow (23:59 then is after now), not today.
    ASSERT_TRUE(pressShown("campaign-choose-end"));
    QObject* picker = item("campaign-form")->findChild<QObject*>("campaign-end-picker");
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(waitUntil([&] { return picker->property("opened").toBool(); }));
    // From 1 January 2099 the first day is tomorrow, the last is two years on and the start is 30
    // days on, 31 January.
    EXPECT_EQ(form->dayRange(),
              (QVariantMap{{"first", "2099-01-02"}, {"last", "2101-01-01"}, {"initial", "2099-01-31"}}));
    EXPECT_EQ(picker->property("day"), "2099-01-31");
    EXPECT_FALSE(item("campaign-end-day-2099-01-01")->property("allowed").toBool());
    QQuickItem* tomorrow = item("campaign-end-day-2099-01-02");
    ASSERT_NE(tomorrow, nullptr);
    // The day needs a width before it can be clicked: until it is laid out, the click would have
    // no place to land.
    ASSERT_TRUE(waitUntil([&] { return tomorrow->width() > 0 && tomorrow->property("allowed").toBool(); }));
    harness->grab();
    harlune::ui::testing::clickItem(harness->window(), tomorrow);
    ASSERT_TRUE(waitUntil([&] { return picker->property("day") == "2099-01-02"; }));
    ASSERT_TRUE(pressShown("campaign-end-pick"));
    // Waits until the picker has left the view, so that it can't get in the way of the next press.
    ASSERT_TRUE(waitUntil([&] { return !picker->property("visible").toBool(); }));
    EXPECT_EQ(textOf("campaign-ends"), "Ends 2 January 2099");
    // "No end" takes it away and "Choose end" brings it back.
    ASSERT_TRUE(pressShown("campaign-no-end"));
    EXPECT_EQ(textOf("campaign-ends"), "No end date");
    // Sets the day on the form's state, which spares a second walk through the picker.
    form->setEndDay(QDate(2099, 1, 2));
    harness->grab();
    ASSERT_TRUE(pressShown("campaign-save"));
    ASSERT_TRUE(waitGone("campaign-form"));
    const std::vector<Json> posts = sent("POST", kCampaignsPath);
    ASSERT_EQ(posts.size(), 1u);
    const Json& body = posts[0]["body"];
    EXPECT_EQ(body["value"], 20);
    EXPECT_EQ(body["max_discount_pence"], 500);
    EXPECT_EQ(body["budget_pence"], 5000);
    // The end is 23:59 local time on the chosen day, sent in UTC. The expected text is worked out
    // the same way, so it holds in any zone.
    EXPECT_EQ(body["ends_at"],
              QDateTime(QDate(2099, 1, 2), QTime(23, 59)).toUTC().toString(Qt::ISODateWithMs).toStdString());
    // The list reloads after the form has closed, so the new campaign has to be waited for. It
    // begins by waiting for approval and not as running.
    ASSERT_TRUE(waitUntil([&] { return textOf("campaign-status-cmp_1") == "Waiting for Brenvik"; }));
}

TEST_F(Campaigns, ACloudRefusalBecomesTheProblemAndKeepsTheFields) {
    ASSERT_TRUE(showPage(scopeOf()));
    CampaignFormState* form = openForm();
    ASSERT_NE(form, nullptr);
    type("campaign-name", QStringLiteral("Welcome"));
    type("campaign-value", QStringLiteral("3"));
    type("campaign-budget", QStringLiteral("50"));
    // The fields typed above pass the form's own checks, so the request is sent and the refusal
    // comes from the cloud.
    cloud->fault(
        {.method = "POST",
         .path = kCampaignsPath,
         .kind = platform::testing::CloudStandin::FaultKind::answer,
         .count = 1,
         .status = 400,
         .body = R"({"error":{"code":"invalid_request","message":"That budget is over your limit."}})"});
    ASSERT_TRUE(pressShown("campaign-save"));
    ASSERT_TRUE(waitUntil([&] { return textOf("campaign-problem") == "That budget is over your limit."; }));
    // The button works again and the typed text is still there, so the user can correct the budget
    // and save once more.
    EXPECT_TRUE(item("campaign-save")->isEnabled());
    EXPECT_EQ(textOf("campaign-name"), "Welcome");
    EXPECT_EQ(form->budget(), "50");
}

TEST_F(Campaigns, TheFormsLabelsAndTabOrder) {
    ASSERT_TRUE(showPage(scopeOf()));
    CampaignFormState* form = openForm();
    ASSERT_NE(form, nullptr);
    // The label sits on the field's wrapper, two parents above the input. A change to that nesting
    // in the form breaks these lookups.
    const auto labelOf = [this](const char* key) {
        return item(QString::fromLatin1(key))->parentItem()->parentItem()->property("label").toString();
    };
    EXPECT_EQ(labelOf("campaign-name"), "Name (only you see it)");
    EXPECT_EQ(item("campaign-name")->property("placeholderText"), "Welcome offer");
    EXPECT_EQ(labelOf("campaign-audience"), "Who it’s for");
    EXPECT_EQ(labelOf("campaign-value"), "Amount off (£)");
    EXPECT_EQ(labelOf("campaign-min"), "Least order (£, optional)");
    EXPECT_EQ(labelOf("campaign-per"), "Times per customer");
    EXPECT_EQ(textOf("campaign-per"), "1");
    EXPECT_EQ(labelOf("campaign-budget"), "Budget (£): the most it may cost you");
    EXPECT_EQ(textOf("campaign-ends"), "No end date");
    EXPECT_EQ(textOf("campaign-save"), "Start campaign");
    EXPECT_FALSE(shownNow("campaign-max"));
    EXPECT_FALSE(shownNow("campaign-students-note"));
    // The empty audience that follows is ignored: the students' note stays, so the choice was not
    // cleared.
    form->setAudience(QStringLiteral("students"));
    form->setAudience(QString());
    harness->grab();
    EXPECT_TRUE(shownNow("campaign-students-note"));

    // The most off is missing from the list because the form is still set to an amount, which
    // hides that field.
    const QStringList order{"campaign-name",  "campaign-audience", "segment-amount", "segment-percent",
                            "campaign-value", "campaign-min",      "campaign-per",   "campaign-budget"};
    item(order.first())->forceActiveFocus(Qt::TabFocusReason);
    for (qsizetype i = 1; i < order.size(); ++i) {
        harlune::ui::testing::pressKey(harness->window(), Qt::Key_Tab);
        QQuickItem* focused = harness->window()->activeFocusItem();
        // Focus may land on an item inside the named one, so the parents are searched up to the
        // top. With no focused item the loop doesn't run and the check fails as "nothing".
        bool inside = false;
        for (QQuickItem* at = focused; at; at = at->parentItem())
            inside = inside || at == item(order[i]);
        EXPECT_TRUE(inside) << order[i].toStdString() << " got "
                            << (focused ? focused->objectName().toStdString() : "nothing");
    }
    savePicture(QStringLiteral("campaign_form_light"));
}

TEST_F(Campaigns, PicturesDarkAndPersianRightToLeft) {
    seedCampaigns();
    ASSERT_TRUE(showPage(scopeOf(), QStringLiteral("en"), Look{true, false}));
    savePicture(QStringLiteral("grow_campaigns_dark"));
    ASSERT_NE(openForm(), nullptr);
    savePicture(QStringLiteral("campaign_form_dark"));

    // Loads a second scene over the same seeded cloud, now right to left with Persian digits; the
    // form opened above belongs to the old scene.
    ASSERT_TRUE(showPage(scopeOf(), QStringLiteral("faDigits"), Look{false, true}));
    EXPECT_EQ(textOf("campaign-status-c_run"), QStringLiteral("در حال اجرا"));
    EXPECT_TRUE(textOf("campaign-numbers-c_run").startsWith(QStringLiteral("۳ سفارش")));
    savePicture(QStringLiteral("grow_campaigns_fa_rtl"));
    CampaignFormState* form = openForm();
    ASSERT_NE(form, nullptr);
    // 25 March falls just after the Persian new year, so the Solar Hijri date is in Farvardin
    // 1478, with the year in Persian digits.
    form->setEndDay(QDate(2099, 3, 25));
    harness->grab();
    EXPECT_TRUE(textOf("campaign-ends").contains(QStringLiteral("فروردین")));
    EXPECT_TRUE(textOf("campaign-ends").contains(QStringLiteral("۱۴۷۸")));
    EXPECT_EQ(textOf("campaign-save"), QStringLiteral("شروع کمپین"));
    savePicture(QStringLiteral("campaign_form_fa_rtl"));
}

} // namespace
} // namespace brenvik::grow_testing
