#include "brenvik_app/src/cloud/settings/tests/backups_fixture.h"

#include <QUrlQuery>

#include <gtest/gtest.h>

namespace brenvik::backups_testing {
namespace {

using namespace std::chrono_literals;
using harlune::ui::testing::waitUntil;

const QString kOwner = QStringLiteral("acct_owner");
const QString kAdmin = QStringLiteral("acct_admin");
// The restore test changes this line's answer mode, to have something that a restore visibly puts
// back.
const QString kMainLine = QStringLiteral("/api/t/biz_bakery/phone/lines/line_main/answer");

class BackupsPage : public BackupsPageTest {
protected:
    // The first listed backup's id, as the page holds it.
    QString firstId() {
        // Gives an empty text when there is no page, no loaded answer or no backup. The id comes
        // from the latest load, so take it before an action that may put another backup at the
        // front.
        BackupsPageState* state = page();
        return state && state->backups() && !state->backups()->backups.empty()
                   ? state->backups()->backups.front().id
                   : QString();
    }
    // A backup made through the stand-in as the owner, before the page is shown.
    void backUpAhead() {
        // Goes through its own API client, so it needs no page, and acts as the owner even when
        // the page belongs to someone else. It also starts the service's wait before the next
        // manual backup. Being a POST, it does not count in loadsAnswered().
        auto api = signedInApi(kOwner);
        runTask(api->_request("POST", kBakeryBackups));
    }
    // Asks the service rather than the page, so it proves what was really stored. An unlisted line
    // gives an empty text, which fails the caller's comparison.
    std::string mainLineMode() {
        auto api = signedInApi(kOwner);
        const Json numbers = runTask(api->_request("GET", QStringLiteral("/api/t/biz_bakery/phone/numbers")));
        for (const Json& number : numbers.value("numbers", Json::array())) {
            // The Json default lets an id of any type be compared; with a std::string default, a
            // null id would throw.
            if (number.value("runtime_line_id", Json()) == "line_main")
                return number.value("answer_mode", std::string());
        }
        return {};
    }
};

TEST_F(BackupsPage, ShowsTheAddOnWithItsListAndPollsOnlyWhileABackupRuns) {
    signInToBakery(kOwner);
    // Holds backups made from now on in the running state until it is switched off, so the test
    // decides which poll sees the end.
    backupsControl(Json{{"running", true}});
    BackupsPageState* state = showPage();
    ASSERT_TRUE(state && state->loaded());
    EXPECT_EQ(textOf(QStringLiteral("backups-plan-title")), QStringLiteral("Daily backups add-on"));
    EXPECT_TRUE(textOf(QStringLiteral("addon-renewal")).startsWith(QStringLiteral("Renews on ")));
    EXPECT_TRUE(shownNow(QStringLiteral("cancel-backups")));
    EXPECT_TRUE(shownNow(QStringLiteral("backups-none")));
    EXPECT_EQ(
        textOf(QStringLiteral("backups-description")),
        QStringLiteral("Your business’s data (database, uploaded files) is backed up every night and kept 14 "
                       "days."));
    // The control alone starts no polling: the list is still empty, and only a listed running
    // backup does.
    EXPECT_FALSE(state->polling());

    ASSERT_TRUE(press(QStringLiteral("backup-now")));
    ASSERT_TRUE(settled());
    ASSERT_EQ(state->rows().size(), 1);
    const QString id = firstId();
    EXPECT_TRUE(waitShown(QStringLiteral("backup-") + id));
    EXPECT_EQ(textOf(QStringLiteral("backup-now")), QStringLiteral("Backing up…"));
    EXPECT_FALSE(item(QStringLiteral("backup-now"))->isEnabled());
    EXPECT_TRUE(state->polling());

    // Every 4 seconds while it runs, never sooner.
    const int loads = loadsAnswered();
    // 3 s and then 1 s add up to exactly one interval: the first step must add no load, the second
    // exactly one. The clock stands still while the answer is awaited.
    advanceBoth(3s);
    EXPECT_EQ(loadsAnswered(), loads);
    advanceBoth(1s);
    ASSERT_TRUE(waitUntil([&] { return loadsAnswered() == loads + 1; }));
    ASSERT_TRUE(settled());
    EXPECT_TRUE(state->polling());

    // The page learns of this only at its next poll, which finds the backup stored and arms no
    // further one.
    backupsControl(Json{{"running", false}});
    advanceBoth(4s);
    ASSERT_TRUE(waitUntil([&] { return loadsAnswered() == loads + 2; }));
    ASSERT_TRUE(settled());
    EXPECT_FALSE(state->polling());
    EXPECT_EQ(state->rows().front().toMap().value("state"), QStringLiteral("stored"));
    EXPECT_TRUE(textOf(QStringLiteral("backup-detail-") + id).startsWith(QStringLiteral("Manual · ")));
    // Two full intervals pass, so a timer left running would raise the count.
    advanceBoth(8s);
    EXPECT_EQ(loadsAnswered(), loads + 2);
}

TEST_F(BackupsPage, TooSoonShowsTheRefusalAndEnablesTheButtonASecondAfterItsTimeWithoutAReload) {
    signInToBakery(kOwner);
    backUpAhead();
    // A list read before that backup: no cool-down yet, so the button is there to press.
    platform::testing::CloudStandin::Fault stale =
        answerWith(kBakeryBackups, 200, Json{{"entitled", true}, {"backups", Json::array()}});
    // Only the first load gets the outdated list; later ones reach the real one, which holds the
    // backup made above.
    stale.count = 1;
    cloud->fault(stale);
    BackupsPageState* state = showPage();
    ASSERT_TRUE(state);
    EXPECT_FALSE(shownNow(QStringLiteral("backup-now-next")));
    ASSERT_TRUE(item(QStringLiteral("backup-now"))->isEnabled());

    // The service refuses this because of the earlier backup. The refusal, not the first list, is
    // what tells the page when the next one is allowed.
    ASSERT_TRUE(press(QStringLiteral("backup-now")));
    ASSERT_TRUE(waitUntil([&] { return !state->backUpError().isEmpty(); }));
    ASSERT_TRUE(settled());
    EXPECT_EQ(textOf(QStringLiteral("backup-now-error")),
              QStringLiteral("You backed up a short while ago. Please try again later."));
    EXPECT_TRUE(
        textOf(QStringLiteral("backup-now-next")).startsWith(QStringLiteral("You can back up again at ")));
    EXPECT_FALSE(item(QStringLiteral("backup-now"))->isEnabled());
    EXPECT_TRUE(state->coolDownArmed());

    // The stand-in allows the next one an hour after the first; the page lets it a second later.
    const qint64 allowedAt = state->backups()->nextBackupNowAt->toMSecsSinceEpoch();
    const int loads = loadsAnswered();
    // The division drops the milliseconds, so this stops at or just before the allowed time. With
    // 3599400 ms left it advances 3599 s and leaves 400 ms. The 2 s that follow then pass the
    // allowed time plus the page's extra second: 3601 s against 3600.4 s.
    advanceBoth(std::chrono::seconds((allowedAt - clock.nowMs()) / 1000));
    EXPECT_FALSE(state->backUpError().isEmpty());
    EXPECT_FALSE(item(QStringLiteral("backup-now"))->isEnabled());
    advanceBoth(2s);
    EXPECT_TRUE(state->backUpError().isEmpty());
    EXPECT_TRUE(waitUntil([&] { return item(QStringLiteral("backup-now"))->isEnabled(); }));
    EXPECT_FALSE(shownNow(QStringLiteral("backup-now-next")));
    // The timer alone enabled the button; no new answer was fetched.
    EXPECT_EQ(loadsAnswered(), loads);
}

TEST_F(BackupsPage, RestoreGoesOnlyAfterTheTickAndPutsTheRowsBack) {
    signInToBakery(kOwner);
    backUpAhead();
    {
        auto api = signedInApi(kOwner);
        RequestOptions options;
        // Changed after the backup was made, so the backup still holds the earlier mode.
        options.body = Json{{"mode", "off"}};
        runTask(api->_request("PUT", kMainLine, options));
    }
    // Without this, the check after the restore could pass although nothing had been changed.
    ASSERT_EQ(mainLineMode(), "off");
    BackupsPageState* state = showPage();
    ASSERT_TRUE(state);
    const QString id = firstId();
    const QString path = kBakeryBackups + u'/' + id + QStringLiteral("/restore");

    // Cancelled: nothing is sent and no action is marked.
    ASSERT_TRUE(press(QStringLiteral("restore-") + id));
    ASSERT_TRUE(waitShown(QStringLiteral("restore-dialog")));
    // The dialog opens with its confirming button off; only the tick enables it.
    EXPECT_FALSE(item(QStringLiteral("restore-yes"))->isEnabled());
    EXPECT_TRUE(state->busy().isEmpty());
    ASSERT_TRUE(press(QStringLiteral("restore-no")));
    ASSERT_TRUE(waitGone(QStringLiteral("restore-dialog")));
    EXPECT_TRUE(sent("POST", path).empty());
    EXPECT_TRUE(state->busy().isEmpty());

    // The dialog was closed by its "no" button, so this also shows that it can be opened again for
    // the same backup.
    ASSERT_TRUE(press(QStringLiteral("restore-") + id));
    ASSERT_TRUE(waitShown(QStringLiteral("restore-dialog")));
    EXPECT_TRUE(textOf(QStringLiteral("restore-body"))
                    .startsWith(QStringLiteral("Your business goes back to how it was on ")));
    ASSERT_TRUE(press(QStringLiteral("restore-sure")));
    ASSERT_TRUE(waitUntil([&] { return item(QStringLiteral("restore-yes"))->isEnabled(); }));
    ASSERT_TRUE(press(QStringLiteral("restore-yes")));
    // settled() could already be true before the action has begun, so the request is awaited
    // first.
    ASSERT_TRUE(waitUntil([&] { return !sent("POST", path).empty(); }));
    ASSERT_TRUE(settled());
    EXPECT_EQ(sent("POST", path).front()["body"], (Json{{"confirm", true}}));
    // The mode from before the change to "off" is back on the service.
    EXPECT_EQ(mainLineMode(), "ring_then_ai");
    // One backup has become two: the state just before the restore is saved as a backup too, and
    // it is listed first.
    ASSERT_EQ(state->rows().size(), 2);
    EXPECT_TRUE(state->rows().front().toMap().value("detail").toString().startsWith(
        QStringLiteral("Before restore")));
    EXPECT_EQ(state->restoreState(), QStringLiteral("done"));
    EXPECT_TRUE(textOf(QStringLiteral("restore-status-text"))
                    .startsWith(QStringLiteral("Restored the backup from ")));
}

TEST_F(BackupsPage, ARunningRestoreBlocksActionsAndPollsUntilDone) {
    signInToBakery(kOwner);
    backUpAhead();
    // Set before the restore is requested, so that it stays unfinished until the control is
    // switched off.
    backupsControl(Json{{"restoring", true}});
    BackupsPageState* state = showPage();
    ASSERT_TRUE(state);
    const QString id = firstId();
    // Started behind the page's back through the API, so the page knows nothing of it until the
    // load() that follows.
    runTask(backup_api::restoreBackup(session->api(), QStringLiteral("biz_bakery"), id));
    state->load();
    ASSERT_TRUE(settled());
    EXPECT_EQ(state->restoreState(), QStringLiteral("running"));
    EXPECT_TRUE(state->polling());
    // A running restore blocks a new backup as well as another restore.
    EXPECT_FALSE(item(QStringLiteral("restore-") + id)->isEnabled());
    EXPECT_FALSE(item(QStringLiteral("backup-now"))->isEnabled());
    EXPECT_TRUE(textOf(QStringLiteral("restore-status-text"))
                    .startsWith(QStringLiteral("Restoring the backup from ")));

    backupsControl(Json{{"restoring", false}});
    const int loads = loadsAnswered();
    // One poll is enough: it reads the finished restore, and polling ends with it.
    advanceBoth(4s);
    ASSERT_TRUE(waitUntil([&] { return loadsAnswered() == loads + 1; }));
    ASSERT_TRUE(settled());
    EXPECT_EQ(state->restoreState(), QStringLiteral("done"));
    EXPECT_FALSE(state->polling());
}

TEST_F(BackupsPage, ADownloadOpensTheOneTimeLinkInTheBrowserAndKeepsItsSecretOutOfSight) {
    signInToBakery(kOwner);
    backUpAhead();
    BackupsPageState* state = showPage();
    ASSERT_TRUE(state);
    const QString id = firstId();
    // Taken before the press, so that a reload caused by the download would show in the comparison
    // below.
    const int loads = loadsAnswered();
    ASSERT_TRUE(press(QStringLiteral("download-") + id));
    ASSERT_TRUE(waitUntil([&] { return !opener->opened.empty(); }));
    ASSERT_TRUE(settled());
    const QUrl link = opener->opened.front();
    const QString token = QUrlQuery(link).queryItemValue(QStringLiteral("token"));
    // Without a token the last check would have nothing to look for, so the test ends here.
    ASSERT_FALSE(token.isEmpty());
    // The recording opener fetches the address once, as a browser would, and a 200 shows that the
    // link still worked when it was opened.
    ASSERT_EQ(opener->browser.visits().size(), 1);
    EXPECT_EQ(opener->browser.visits().front().status, 200);
    // Spent by that visit; no reload after a download.
    EXPECT_EQ(loadsAnswered(), loads);
    EXPECT_TRUE(state->busy().isEmpty());
    expectNowhere({token});
}

TEST_F(BackupsPage, ADownloadAnswerWithAPathOpensItBelowTheApiBaseAndRefusalsGoToTheSnackBar) {
    signInToBakery(kOwner);
    backUpAhead();
    BackupsPageState* state = showPage();
    ASSERT_TRUE(state);
    const QString id = firstId();
    const QString path = kBakeryBackups + u'/' + id + QStringLiteral("/download");
    // With an empty "url" the page falls back to "path", which it resolves against the API's base
    // address.
    cloud->fault(answerWith(path, 200, Json{{"url", ""}, {"path", "/files/backup.zip"}}, "POST"));
    // The opener still records the address before it returns false, so the test can check both the
    // address and the message for a failed opening, without fetching a file.
    opener->refuse = true;
    ASSERT_TRUE(press(QStringLiteral("download-") + id));
    ASSERT_TRUE(waitSnack(QStringLiteral("Could not complete that. Please try again.")));
    ASSERT_TRUE(settled());
    ASSERT_EQ(opener->opened.size(), 1u);
    EXPECT_EQ(opener->opened.front(), session->api()._uri(QStringLiteral("/files/backup.zip"), std::nullopt));

    // The earlier answer for this path has to go first, so that the next press meets the 404. That
    // refusal brings the service's own message instead of the general one, and no link is opened.
    cloud->clearFaults();
    cloud->fault(answerWith(
        path, 404, Json{{"error", {{"code", "not_found"}, {"message", "That backup is gone."}}}}, "POST"));
    ASSERT_TRUE(press(QStringLiteral("download-") + id));
    EXPECT_TRUE(waitSnack(QStringLiteral("That backup is gone.")));
    ASSERT_TRUE(settled());
    // A failed download must leave the button usable for another try.
    EXPECT_TRUE(item(QStringLiteral("download-") + id)->isEnabled());
}

TEST_F(BackupsPage, CancellingTheAddOnAsksThenShowsWhenItEnds) {
    signInToBakery(kOwner);
    BackupsPageState* state = showPage();
    ASSERT_TRUE(state);
    const QString cancel = QStringLiteral("/api/t/biz_bakery/billing/cancel");
    ASSERT_TRUE(press(QStringLiteral("cancel-backups")));
    ASSERT_TRUE(waitShown(QStringLiteral("cancel-dialog")));
    ASSERT_TRUE(press(QStringLiteral("cancel-no")));
    ASSERT_TRUE(waitGone(QStringLiteral("cancel-dialog")));
    // Closing the dialog with "no" sends nothing.
    EXPECT_TRUE(sent("POST", cancel).empty());

    ASSERT_TRUE(press(QStringLiteral("cancel-backups")));
    ASSERT_TRUE(waitShown(QStringLiteral("cancel-dialog")));
    EXPECT_TRUE(
        textOf(QStringLiteral("cancel-body")).startsWith(QStringLiteral("Daily backups carry on until ")));
    ASSERT_TRUE(press(QStringLiteral("cancel-yes")));
    ASSERT_TRUE(waitUntil([&] { return !sent("POST", cancel).empty(); }));
    // The request is recorded before the page has taken in its outcome, so the changed renewal is
    // awaited separately.
    ASSERT_TRUE(waitUntil([&] { return state->renewalEnds(); }));
    ASSERT_TRUE(settled());
    // The billing route is told by the body what to cancel; here it must name the backups.
    EXPECT_EQ(sent("POST", cancel).front()["body"], (Json{{"what", "backups"}}));
    EXPECT_TRUE(textOf(QStringLiteral("addon-renewal")).startsWith(QStringLiteral("Ends on ")));
    // The add-on keeps its row with an end date, but there is nothing left to cancel.
    EXPECT_FALSE(shownNow(QStringLiteral("cancel-backups")));
}

TEST_F(BackupsPage, AnAdminSeesNeitherRestoreNorCancel) {
    signInToBakery(kAdmin);
    // Made as the owner; the admin only looks at it.
    backUpAhead();
    BackupsPageState* state = showPage();
    ASSERT_TRUE(state);
    const QString id = firstId();
    // Downloading stays open to an admin, which also proves that the row is there and only its
    // restore button is hidden.
    EXPECT_TRUE(shownNow(QStringLiteral("download-") + id));
    EXPECT_FALSE(shownNow(QStringLiteral("restore-") + id));
    EXPECT_FALSE(shownNow(QStringLiteral("cancel-backups")));
}

TEST_F(BackupsPage, PlanStatesFromTheService) {
    // "via" tells where the right to backups comes from and picks the title. None of these three
    // is the bought add-on, so no renewal line may appear.
    const struct {
        const char* name;
        Json control;
        const char* title;
        bool backUpShown;
    } cases[] = {
        {"not entitled", Json{{"entitled", false}, {"via", nullptr}}, "Daily backups aren’t on", false},
        {"staff", Json{{"entitled", true}, {"via", "staff"}}, "Daily backups, turned on by Brenvik", true},
        {"plan", Json{{"entitled", true}, {"via", "plan"}}, "Daily backups are included in your plan", true},
    };
    signInToBakery(kOwner);
    backUpAhead();
    for (const auto& one : cases) {
        SCOPED_TRACE(one.name);
        backupsControl(one.control);
        // Each round shows a new page, whose first load reads the control just set.
        BackupsPageState* state = showPage();
        ASSERT_TRUE(state);
        EXPECT_EQ(textOf(QStringLiteral("backups-plan-title")), QString::fromUtf8(one.title));
        EXPECT_EQ(shownNow(QStringLiteral("backup-now")), one.backUpShown);
        EXPECT_FALSE(shownNow(QStringLiteral("addon-renewal")));
        // Stored backups still download and restore.
        EXPECT_TRUE(shownNow(QStringLiteral("download-") + firstId()));
        EXPECT_TRUE(shownNow(QStringLiteral("restore-") + firstId()));
    }
    // An unavailable service replaces the plan and the description with a single notice.
    backupsControl(Json{{"available", false}});
    BackupsPageState* state = showPage();
    ASSERT_TRUE(state);
    EXPECT_TRUE(shownNow(QStringLiteral("backups-unavailable")));
    EXPECT_FALSE(shownNow(QStringLiteral("backups-plan")));
    EXPECT_FALSE(shownNow(QStringLiteral("backups-description")));
}

TEST_F(BackupsPage, BadAnswersShowAMessageKeepWhatWasShownAndKeepPolling) {
    signInToBakery(kOwner);
    // Set before the backup is made, so that it never finishes and the page has a reason to keep
    // polling.
    backupsControl(Json{{"running", true}});
    backUpAhead();
    BackupsPageState* state = showPage();
    ASSERT_TRUE(state && state->polling());

    const QString unreadable = QStringLiteral("Could not complete that. Please try again.");
    const struct {
        const char* name;
        int status;
        Json body;
        // Also picks the expected message: an answer that cannot be read gives the page's general
        // one, a refusal gives the service's own text.
        bool keepsPolling;
    } cases[] = {
        {"wrong types", 200, Json{{"backups", "many"}, {"via", 3}}, true},
        {"a list of texts", 200, Json{{"backups", Json::array({"a", "b"})}}, true},
        {"a refusal", 500, Json{{"error", {{"code", "internal_error"}, {"message", "Something broke."}}}},
         false},
    };
    // The refusal has to stay last. It ends the polling, so a case after it would wait in vain for
    // the load that the 4 s step should trigger.
    for (const auto& one : cases) {
        SCOPED_TRACE(one.name);
        cloud->clearFaults();
        cloud->fault(answerWith(kBakeryBackups, one.status, one.body));
        // Counted afresh in each round, so the wait below ends only when this round's answer has
        // been asked for.
        const int loads = loadsAnswered();
        advanceBoth(4s);
        ASSERT_TRUE(waitUntil([&] { return loadsAnswered() > loads; }));
        ASSERT_TRUE(settled());
        EXPECT_EQ(state->pageError(), one.keepsPolling ? unreadable : QStringLiteral("Something broke."));
        EXPECT_TRUE(shownNow(QStringLiteral("backups-error")));
        // What was loaded before stays on screen, and an unreadable answer does not end the polling.
        EXPECT_EQ(state->rows().size(), 1);
        EXPECT_EQ(state->polling(), one.keepsPolling);
    }
    // After a refusal the polling waits for a load that succeeds.
    cloud->clearFaults();
    // No timer is armed after the refusal, so the load is started by hand; its success starts the
    // polling again.
    state->load();
    ASSERT_TRUE(settled());
    EXPECT_TRUE(state->pageError().isEmpty());
    EXPECT_TRUE(state->polling());

    // Unreadable answers are logged once, not at every poll.
    cloud->fault(answerWith(kBakeryBackups, 200, Json{{"backups", 7}}));
    // Drops the lines logged by the cases above, so that only the three polls below are counted.
    loggedLines().clear();
    for (int poll = 0; poll < 3; ++poll) {
        const int loads = loadsAnswered();
        advanceBoth(4s);
        ASSERT_TRUE(waitUntil([&] { return loadsAnswered() > loads; }));
        ASSERT_TRUE(settled());
    }
    EXPECT_EQ(loggedLines().filter(QStringLiteral("Backups could not be read")).size(), 1);
    EXPECT_TRUE(state->polling());
}

TEST_F(BackupsPage, AThousandBackupsWithBadDatesAndMarkupAreShownSafely) {
    signInToBakery(kOwner);
    Json backups = Json::array();
    // The remainders mix good and bad values. Row 0 gets the odd kind, "failed" and an unreadable
    // date all at once; row 1 is "manual", "stored" and has a valid date. The expiry date is
    // invalid in every row.
    for (int i = 0; i < 1000; ++i)
        backups.push_back(Json{{"id", "b" + std::to_string(i)},
                               {"kind", i % 2 ? "manual" : "<b>odd</b>\u202e"},
                               {"state", i % 3 ? "stored" : "failed"},
                               {"createdAt", i % 5 ? "2026-05-01T03:00:00Z" : "tomorrow-ish"},
                               {"expiresAt", "2026-99-01"},
                               {"sizeBytes", i * 1000},
                               {"error", "<i>disk</i>"}});
    cloud->fault(answerWith(kBakeryBackups, 200,
                            Json{{"entitled", true}, {"via", "addon"}, {"backups", std::move(backups)}}));
    BackupsPageState* state = showPage();
    ASSERT_TRUE(state);
    ASSERT_EQ(state->rows().size(), 1000);
    const QVariantMap odd = state->rows().at(0).toMap();
    // An unreadable date leaves "when" empty but does not drop the row. The unknown kind and the
    // error text are passed on as they came, markup and direction mark included.
    EXPECT_EQ(odd.value("when").toString(), QString());
    EXPECT_EQ(odd.value("detail").toString(), QStringLiteral("<b>odd</b>\u202e · <i>disk</i>"));
    EXPECT_TRUE(waitShown(QStringLiteral("backup-b1")));
    // Plain text makes the tags appear as characters instead of being taken as formatting.
    EXPECT_EQ(item(QStringLiteral("backup-detail-b0"))->property("textFormat").toInt(), int(Qt::PlainText));
    EXPECT_TRUE(state->pageError().isEmpty());
}

TEST_F(BackupsPage, LeavingThePageCancelsItsTimers) {
    signInToBakery(kOwner);
    backupsControl(Json{{"running", true}});
    backUpAhead();
    BackupsPageState* state = showPage();
    // Both timers have to be armed, or the difference of two below would prove nothing: the
    // running backup keeps the poll timer going, and its recent start the cool-down.
    ASSERT_TRUE(state && state->polling() && state->coolDownArmed());
    const qsizetype armed = timers.activeCount();
    // Destroys the page before a new harness is built; assigning alone would build the new one
    // while the old page was still alive. The state pointer is dangling from here on.
    harness.reset();
    harness = std::make_unique<ViewHarness>(
        QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral(PAGE_QML_MODULE)});
    EXPECT_EQ(timers.activeCount(), armed - 2);
    const int loads = loadsAnswered();
    // Two poll intervals, in which a surviving timer would send a request.
    advanceBoth(8s);
    EXPECT_EQ(loadsAnswered(), loads);
}

// Pictures of the main states for a person to look at, in light, dark and Persian right to left.
TEST_F(BackupsPage, Pictures) {
    signInToBakery(kOwner);
    backUpAhead();
    const struct {
        const char* suffix;
        const char* wording;
        Look look;
    } looks[] = {{"light", "en", {}}, {"dark", "en", {true, false}}, {"fa", "faDigits", {false, true}}};
    for (const auto& one : looks) {
        SCOPED_TRACE(one.suffix);
        const QString wording = QString::fromLatin1(one.wording);
        const QString suffix = u'-' + QString::fromLatin1(one.suffix);

        // Holds the answer back long enough for the loading state to be drawn and saved; showPage
        // is therefore told not to wait.
        cloud->fault(holdAnswers(kBakeryBackups, 1500ms));
        ASSERT_TRUE(showPage(wording, one.look, false));
        harness->grab();
        savePicture(QStringLiteral("backups-loading") + suffix);
        // The held load has to end before the next page is shown.
        ASSERT_TRUE(settled());
        cloud->clearFaults();

        backupsControl(Json{{"entitled", true}, {"via", "addon"}});
        ASSERT_TRUE(showPage(wording, one.look));
        savePicture(QStringLiteral("backups-addon-list") + suffix);

        ASSERT_TRUE(press(QStringLiteral("restore-") + firstId()));
        ASSERT_TRUE(waitShown(QStringLiteral("restore-dialog")));
        ASSERT_TRUE(press(QStringLiteral("restore-sure")));
        harness->grab();
        savePicture(QStringLiteral("backups-restore-dialog") + suffix);
        // Cancelled, so nothing is restored and the next look starts from the same list.
        ASSERT_TRUE(press(QStringLiteral("restore-no")));
        ASSERT_TRUE(waitGone(QStringLiteral("restore-dialog")));

        // Written by hand to show a running restore and a running backup in one picture. The first
        // backup leaves out its state and kind, and its size is 150 × 1024 × 1024 bytes.
        cloud->fault(answerWith(kBakeryBackups, 200,
                                Json{{"entitled", true},
                                     {"via", "staff"},
                                     {"restore", {{"state", "running"}, {"backupId", "b1"}}},
                                     {"backups", Json::array({{{"id", "b1"},
                                                               {"createdAt", "2026-05-01T03:00:00Z"},
                                                               {"sizeBytes", 157286400},
                                                               {"expiresAt", "2026-05-15T03:00:00Z"}},
                                                              {{"id", "b2"},
                                                               {"state", "running"},
                                                               {"kind", "manual"},
                                                               {"createdAt", "2026-05-02T10:00:00Z"}}})}}));
        ASSERT_TRUE(showPage(wording, one.look));
        savePicture(QStringLiteral("backups-running-restore") + suffix);
        // Without this the fixed answer would also be served to the two pages that follow.
        cloud->clearFaults();

        backupsControl(Json{{"entitled", false}});
        ASSERT_TRUE(showPage(wording, one.look));
        savePicture(QStringLiteral("backups-not-entitled") + suffix);

        backupsControl(Json{{"available", false}});
        ASSERT_TRUE(showPage(wording, one.look));
        savePicture(QStringLiteral("backups-unavailable") + suffix);
        // The controls outlast the page, so the next look needs this; the settings made earlier in
        // the loop do not bring "available" back.
        backupsControl(Json{{"available", true}, {"entitled", true}});
    }
}

} // namespace
} // namespace brenvik::backups_testing
