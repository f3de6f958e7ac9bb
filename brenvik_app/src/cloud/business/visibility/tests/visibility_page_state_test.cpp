#include "brenvik_app/src/cloud/business/visibility/tests/visibility_page_fixture.h"
#include "platform/async/wakeup.h"

#include <chrono>

namespace brenvik::visibility_testing {
namespace {

// Keeps the rows' order and reduces each to its key, so one comparison covers both which rows are
// listed and how they are sorted. A suggestion row becomes the plain word "suggestion" whatever
// key it carries.
QStringList visibilityRowKeys(const QVariantList& rows) {
    QStringList keys;
    for (const QVariant& row : rows) {
        const QVariantMap map = row.toMap();
        keys << (map.value(QStringLiteral("kind")).toString() == u"suggestion"
                     ? QStringLiteral("suggestion")
                     : map.value(QStringLiteral("key")).toString());
    }
    return keys;
}

TEST_F(VisibilityPageTest, ShowsTheSitesReport) {
    enter();
    VisibilityPageState& shown = openPage();
    // A failed load stops the test with its own message, as all the checks below read the loaded
    // report.
    ASSERT_EQ(shown.phase(), QStringLiteral("report")) << shown.loadError().toStdString();
    ASSERT_EQ(sent("GET", kReportPath).size(), 1u);
    EXPECT_TRUE(shown.launched());
    EXPECT_EQ(scoreText("scoreText"), QStringLiteral("68 / 100"));
    EXPECT_EQ(scoreText("band"), QStringLiteral("amber"));
    // Three of the four counted checks passed; the Google check is not checked.
    EXPECT_EQ(scoreText("rating"), QStringLiteral("Fair, 1 thing to fix"));
    EXPECT_EQ(scoreText("passedLine"), QStringLiteral("3 of 4 checks passed"));
    EXPECT_EQ(scoreText("dateLine"), QStringLiteral("Website checked Tue 4 Mar 2025"));
    EXPECT_EQ(scoreText("changeLine"), QStringLiteral("+8 points since the previous scan"));
    EXPECT_EQ(scoreText("scanLabel"), QStringLiteral("Scan now"));
    const QVariantMap checks = shown.checksPanel();
    // Rows are sorted by state, not as sent: hours is the one to fix, google_connected is the
    // unchecked one, and the three that passed come last.
    EXPECT_EQ(visibilityRowKeys(checks.value(QStringLiteral("rows")).toList()),
              QStringList({"visibility-hours", "visibility-google_connected", "visibility-website",
                           "visibility-menu", "visibility-ai_gptbot"}));
    // The part about grey items is there because one row is unchecked; a report with nothing
    // unchecked shows the count alone.
    EXPECT_EQ(checks.value(QStringLiteral("countLine")).toString(),
              QStringLiteral("1 thing to fix · Grey items don’t count towards your score yet."));
    const QVariantMap hours = checks.value(QStringLiteral("rows")).toList().at(0).toMap();
    EXPECT_EQ(hours.value(QStringLiteral("action")).toString(), QStringLiteral("Add opening hours"));
    EXPECT_EQ(hours.value(QStringLiteral("fix")).toString(), QStringLiteral("details"));
    // The month's number is handed over bare, while the week's number is worked into a sentence.
    // That is why the two follow different digit rules under Persian wording.
    const QVariantMap orders = shown.ordersPanel();
    EXPECT_EQ(orders.value(QStringLiteral("month")).toString(), QStringLiteral("12"));
    EXPECT_EQ(orders.value(QStringLiteral("weekLine")).toString(), QStringLiteral("3 this week"));
    const QVariantMap history = shown.historyPanel();
    EXPECT_EQ(history.value(QStringLiteral("subtitle")).toString(), QStringLiteral("2 recent scans"));
    const QVariantList entries = history.value(QStringLiteral("entries")).toList();
    // Has to stop the test on a wrong count, since both entries are indexed below.
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].toMap().value(QStringLiteral("line")).toString(),
              QStringLiteral("Tue 4 Mar 2025 · 68 / 100"));
    const QVariantMap change = entries[0].toMap().value(QStringLiteral("changes")).toList().at(0).toMap();
    // The line is put together from the check's title, "Your menu is published", and a word for
    // what happened to it, "fixed".
    EXPECT_EQ(change.value(QStringLiteral("text")).toString(),
              QStringLiteral("Your menu is published fixed"));
    EXPECT_EQ(change.value(QStringLiteral("band")).toString(), QStringLiteral("green"));
    // The oldest entry has no earlier scan to be compared with, so it carries this text in place
    // of a list of changes.
    EXPECT_EQ(entries[1].toMap().value(QStringLiteral("empty")).toString(), QStringLiteral("First check"));
}

TEST_F(VisibilityPageTest, PersianDigitsLeaveTheMonthsOrdersAsSent) {
    enter();
    VisibilityPageState& shown = openPage(QStringLiteral("faDigits"));
    ASSERT_EQ(shown.phase(), QStringLiteral("report"));
    EXPECT_TRUE(scoreText("scoreText").contains(QStringLiteral("۶۸ / ۱۰۰")))
        << scoreText("scoreText").toStdString();
    EXPECT_TRUE(scoreText("passedLine").contains(QStringLiteral("۳")))
        << scoreText("passedLine").toStdString();
    // The date is converted to the Persian calendar, not merely written in other digits: 4 March
    // 2025 falls in Esfand.
    EXPECT_TRUE(scoreText("dateLine").contains(QStringLiteral("اسفند")))
        << scoreText("dateLine").toStdString();
    EXPECT_EQ(shown.ordersPanel().value(QStringLiteral("month")).toString(), QStringLiteral("12"));
    EXPECT_TRUE(
        shown.ordersPanel().value(QStringLiteral("weekLine")).toString().contains(QStringLiteral("۳")));
    // The check above would also pass on a line holding both digits, so the Latin one has to be
    // absent as well.
    EXPECT_FALSE(shown.ordersPanel().value(QStringLiteral("weekLine")).toString().contains(u'3'));
    // Plain Persian keeps Latin digits.
    shown.setWording(QStringLiteral("fa"));
    // No reload comes between the change of wording and this line: the texts are made anew from
    // the report already held.
    EXPECT_TRUE(scoreText("scoreText").contains(QStringLiteral("68 / 100")));
}

TEST_F(VisibilityPageTest, ScoreBandsAndUnfinishedScans) {
    enter();
    openPage();
    // The scores sit on both sides of each limit: 49 is red and 50 amber, 74 is amber and 75
    // green. The members are laid over the default report, so a case names only what differs from
    // it.
    const struct {
        Json members;
        const char* band;
        const char* rating;
        const char* scoreText;
    } cases[] = {
        {Json{{"score", 49}}, "red", "Needs work", "49 / 100"},
        {Json{{"score", 50}}, "amber", "Fair", "50 / 100"},
        {Json{{"score", 74}}, "amber", "Fair", "74 / 100"},
        {Json{{"score", 75}}, "green", "Good", "75 / 100"},
        {Json{{"score", 0}}, "red", "Needs work", "0 / 100"},
        // Outside 0..100 the number is shown as sent; the bar stays within its track.
        {Json{{"score", 1000}}, "green", "Good", "1000 / 100"},
        {Json{{"score", -5}}, "red", "Needs work", "-5 / 100"},
        // A score that is no whole number is no measured score.
        {Json{{"score", 62.5}}, "muted", "Last scan didn’t finish", "No measured score yet"},
        {Json{{"score", "70"}}, "muted", "Last scan didn’t finish", "No measured score yet"},
        {Json{{"score", nullptr}, {"scan_checked_at", nullptr}}, "muted", "Not checked",
         "No measured score yet"},
    };
    // The checks are empty in these reports, so the rating is the band's word alone, with no count
    // of things to fix after it.
    for (const auto& one : cases) {
        SCOPED_TRACE(one.members.dump());
        layReport(visibilityReport(Json::array(), one.members));
        reloadPage();
        EXPECT_EQ(scoreText("band"), QString::fromLatin1(one.band));
        EXPECT_EQ(scoreText("rating"), QString::fromUtf8(one.rating));
        EXPECT_EQ(scoreText("scoreText"), QString::fromUtf8(one.scoreText));
        // The bar's share is held to 0..1 apart from the text: a plain division would give 10 for
        // a score of 1000 and -0.05 for -5.
        const double progress = page->scorePanel().value(QStringLiteral("progress")).toDouble();
        EXPECT_GE(progress, 0.0);
        EXPECT_LE(progress, 1.0);
    }
    // A scan that did not finish says when it was tried and why it failed.
    layReport(visibilityReport(Json::array(), Json{{"score", nullptr}, {"scan_problem", "blocked"}}));
    reloadPage();
    // The report still carries its scan date, but with no score the date is worded as an attempt,
    // not as a finished check.
    EXPECT_EQ(scoreText("dateLine"), QStringLiteral("Tried Tue 4 Mar 2025"));
    // Only the opening of the sentence is compared. It depends on the problem sent, as "timeout"
    // below opens differently.
    EXPECT_TRUE(
        scoreText("problemLine").startsWith(QStringLiteral("We couldn’t check who can read your website.")));
    EXPECT_FALSE(page->scorePanel().value(QStringLiteral("hasScore")).toBool());
    layReport(visibilityReport(Json::array(), Json{{"score", nullptr}, {"scan_problem", "timeout"}}));
    reloadPage();
    EXPECT_TRUE(scoreText("problemLine")
                    .startsWith(QStringLiteral("We couldn’t open your website when we checked.")));
    // Score changes.
    const std::pair<Json, QString> changes[] = {
        {0, QStringLiteral("Score unchanged since the previous scan")},
        {3, QStringLiteral("+3 points since the previous scan")},
        {-2, QStringLiteral("-2 points since the previous scan")},
        {nullptr, QString()},
        {"3", QString()},
    };
    // Zero is a real change with its own sentence and must not be taken for a missing one. Null
    // gives an empty line, and so does the text "3", which is not read as a number. A rise gets a
    // plus sign added.
    for (const auto& [change, line] : changes) {
        layReport(visibilityReport(Json::array(), Json{{"score_change", change}}));
        reloadPage();
        EXPECT_EQ(scoreText("changeLine"), line) << change.dump();
    }
}

TEST_F(VisibilityPageTest, NotLaunchedPutsTheFixPanelFirst) {
    enter();
    // All three members matter: with a score, a scan date or an enabled scanner the report would
    // count as launched.
    const Json notLaunched{{"score", nullptr}, {"scan_checked_at", nullptr}, {"scanner_enabled", false}};
    layReport(
        visibilityReport(Json::array({visibilityCheck("menu", "needs_attention", "menu")}), notLaunched));
    VisibilityPageState& shown = openPage();
    EXPECT_FALSE(shown.launched());
    EXPECT_TRUE(shown.scorePanel().value(QStringLiteral("notLaunched")).toBool());
    EXPECT_EQ(scoreText("note"), QStringLiteral("Your score appears here once website checks launch."));
    // The rating is left out of the map altogether, not sent as an empty text.
    EXPECT_FALSE(shown.scorePanel().contains(QStringLiteral("rating")));
    EXPECT_EQ(shown.checksPanel().value(QStringLiteral("countLine")).toString(),
              QStringLiteral("1 thing to fix"));
    // Missing members count the same as null or false, so a report with checks alone is not
    // launched. One sign is enough to make it launched: an enabled scanner, a score of 3, or a
    // scan date, even one that cannot be read.
    EXPECT_TRUE(visibilityNotLaunched(Json{{"checks", Json::array()}}));
    EXPECT_FALSE(visibilityNotLaunched(Json{{"checks", Json::array()}, {"scanner_enabled", true}}));
    EXPECT_FALSE(visibilityNotLaunched(Json{{"score", 3}}));
    EXPECT_FALSE(visibilityNotLaunched(Json{{"scan_checked_at", "garbage"}}));
    // Scanning switched off on a launched report.
    layReport(visibilityReport(Json::array(), Json{{"scanner_enabled", false}}));
    reloadPage();
    // The default score of 80 and the scan date keep the report launched although its scanner is
    // off, so the panel shows the score with a note instead of the not-launched panel.
    EXPECT_TRUE(shown.launched());
    EXPECT_FALSE(shown.scorePanel().value(QStringLiteral("scannerEnabled")).toBool());
    EXPECT_EQ(scoreText("unavailableNote"),
              QStringLiteral(
                  "Website scanning is not available yet. You can still review your business checks below."));
    // No checks and no suggestions.
    EXPECT_EQ(shown.checksPanel().value(QStringLiteral("emptyLine")).toString(),
              QStringLiteral("No checks available yet. Scan your website to get started."));
    EXPECT_EQ(shown.checksPanel().value(QStringLiteral("countLine")).toString(),
              QStringLiteral("No fixes needed right now"));
}

TEST_F(VisibilityPageTest, RecommendationsAndSessionFixesCount) {
    enter();
    // Two of these six, hours and google_connected, are covered by recommendations. The rest bring
    // one of each state: complete, unknown, needing attention, and a status the page does not
    // know.
    const Json checks = Json::array(
        {visibilityCheck("hours", "needs_attention", "details"), visibilityCheck("menu", "complete", "menu"),
         visibilityCheck("photos", "unknown", "menu"), visibilityCheck("title", "needs_attention"),
         visibilityCheck("meta_description", "broken"),
         visibilityCheck("google_connected", "needs_attention", "google")});
    // Ids come as numbers and as text, and the status, not the id's type, decides how an item
    // counts. The page is later told of fixes by text, so "4" has to find the item sent as the
    // number 4.
    const Json recommendations =
        Json::array({Json{{"id", 1}, {"status", "open"}, {"fix_action", "fill_hours"}},
                     Json{{"id", "r2"}, {"status", "dismissed"}, {"kind", "scan_cuisine"}},
                     Json{{"id", 3}, {"status", "fixed"}, {"fix_action", "enable_website"}},
                     Json{{"id", 4}, {"status", "open"}, {"kind", "custom"}},
                     Json{{"id", 5}, {"status", "open"}, {"fix_action", "google"}}});
    layReport(visibilityReport(
        checks, Json{{"recommendations_enabled", true},
                     {"recommendations", recommendations},
                     {"recommendation_items", Json::array({Json{{"item_id", "i1"}, {"name", "Bread"}}})},
                     {"google_recommendations",
                      Json::array({Json{{"problem", "Add a photo on Google"}, {"action", "google"}}})}}));
    VisibilityPageState& shown = openPage();
    ASSERT_EQ(shown.phase(), QStringLiteral("report"));
    EXPECT_TRUE(shown.recommendationsEnabled());
    EXPECT_EQ(shown.recommendations().size(), 5);
    EXPECT_EQ(shown.recommendationItems().size(), 1);
    // Covered checks (hours, cuisine, website, google_connected) are listed only through their
    // recommendations.
    EXPECT_EQ(visibilityRowKeys(shown.sectionRows()),
              QStringList({"visibility-title", "visibility-meta_description", "visibility-photos",
                           "visibility-menu", "suggestion"}));
    // The open "needs_attention" check and the Google suggestion; the unknown status is left out.
    EXPECT_EQ(shown.sectionExtraCount(), 2);
    // Items: title, meta_description (counted, not passed), photos (grey), menu (passed), then 1 (open),
    // r2 (dismissed: grey), 3 (fixed), 4 and 5 (open).
    EXPECT_EQ(scoreText("passedLine"), QStringLiteral("2 of 7 checks passed"));
    EXPECT_EQ(scoreText("rating"), QStringLiteral("Good, 5 things to fix"));
    // Both items were open and already among the seven, so marking them raises the passed count
    // from 2 to 4 and leaves the total alone.
    shown.setFixed(QStringLiteral("4"), true);
    shown.setFixed(QStringLiteral("1"), true);
    EXPECT_EQ(scoreText("passedLine"), QStringLiteral("4 of 7 checks passed"));
    // A reload keeps what was fixed during this visit.
    reloadPage();
    EXPECT_EQ(scoreText("passedLine"), QStringLiteral("4 of 7 checks passed"));
    // A fix can be taken back: 4 passed becomes 3. Item 1 stays fixed, so the five things to fix
    // from before are now four. The word "Good" does not move, as it follows the score that was
    // sent.
    shown.setFixed(QStringLiteral("4"), false);
    EXPECT_EQ(scoreText("passedLine"), QStringLiteral("3 of 7 checks passed"));
    EXPECT_EQ(scoreText("rating"), QStringLiteral("Good, 4 things to fix"));
    // Without recommendations the score counts every check.
    layReport(visibilityReport(checks, Json{{"recommendations", recommendations}}));
    reloadPage();
    // The list is sent again but without its enabling flag, so it is ignored, and so are the fixes
    // made on it. Of the six checks the unknown photos drop out, which leaves five, and only menu
    // has passed.
    EXPECT_FALSE(shown.recommendationsEnabled());
    EXPECT_EQ(scoreText("passedLine"), QStringLiteral("1 of 5 checks passed"));
}

TEST_F(VisibilityPageTest, GoogleChecksNeedGoogleMapsInTheRegion) {
    enter();
    const Json report = visibilityReport(
        Json::array({visibilityCheck("google_order", "needs_attention", "google"),
                     visibilityCheck("menu", "needs_attention", "menu")}),
        Json{{"google_recommendations",
              Json::array({Json{{"problem", "Add hours on Google"}, {"action", "google"}}})},
             {"google_performance_enabled", true},
             {"history", Json::array({Json{
                             {"checked_at", "2025-03-04T10:00:00Z"},
                             {"score", 80},
                             {"changes", Json::array({Json{{"id", "google_order"}, {"to", "fail"}}})}}})}});
    layReport(report);
    VisibilityPageState& shown = openPage();
    EXPECT_EQ(shown.checksPanel().value(QStringLiteral("rows")).toList().size(), 2);
    EXPECT_EQ(shown.checksPanel().value(QStringLiteral("suggestions")).toList().size(), 1);
    // The suggestion is a thing to fix but not a check: two checks and one suggestion make 3 here,
    // while the passed line below counts only 2.
    EXPECT_EQ(shown.checksPanel().value(QStringLiteral("countLine")).toString(),
              QStringLiteral("3 things to fix"));
    EXPECT_TRUE(shown.performanceShown());
    EXPECT_EQ(scoreText("passedLine"), QStringLiteral("0 of 2 checks passed"));
    // The ir region offers no Google Maps until its services are loaded.
    setCurrentRegion(ServerRegion::ir);
    // The same report is loaded again, so any difference below comes from the region alone.
    reloadPage();
    EXPECT_EQ(visibilityRowKeys(shown.checksPanel().value(QStringLiteral("rows")).toList()),
              QStringList({"visibility-menu"}));
    EXPECT_TRUE(shown.checksPanel().value(QStringLiteral("suggestions")).toList().isEmpty());
    EXPECT_EQ(shown.checksPanel().value(QStringLiteral("countLine")).toString(),
              QStringLiteral("1 thing to fix"));
    // The report still says that Google performance is enabled; the region overrules it.
    EXPECT_FALSE(shown.performanceShown());
    EXPECT_EQ(scoreText("passedLine"), QStringLiteral("0 of 1 checks passed"));
    // The history still words a change of a check the page no longer lists.
    const QVariantMap change = shown.historyPanel()
                                   .value(QStringLiteral("entries"))
                                   .toList()
                                   .at(0)
                                   .toMap()
                                   .value(QStringLiteral("changes"))
                                   .toList()
                                   .at(0)
                                   .toMap();
    // The title is looked up from the id in the change, not from the listed rows, which no longer
    // hold google_order.
    EXPECT_EQ(change.value(QStringLiteral("text")).toString(),
              QStringLiteral("Google links to your ordering page now needs fixing"));
}

TEST_F(VisibilityPageTest, OneColumnBelowAThousandWideWindows) {
    enter();
    // The page is made but not started, as its layout depends on the two widths and needs no
    // report.
    VisibilityPageState& shown = makePage();
    const struct {
        qreal area;
        qreal window;
        bool wide;
    } cases[] = {
        {860, 1000, true}, {900, 1400, true}, {859, 1400, false}, {900, 999, false}, {2000, 600, false}};
    // Both limits have to be met, an area of at least 860 and a window of at least 1000. The pairs
    // 859 with 1400 and 900 with 999 each miss one by a single unit, and an area of 2000 does not
    // make up for a window of 600.
    for (const auto& one : cases) {
        shown.setAreaWidth(one.area);
        shown.setWindowWidth(one.window);
        EXPECT_EQ(shown.wide(), one.wide) << one.area << " " << one.window;
    }
}

TEST_F(VisibilityPageTest, AScanAnswersTheNewReport) {
    enter();
    VisibilityPageState& shown = openPage();
    const Json next = visibilityReport(Json::array({visibilityCheck("menu", "complete", "menu")}),
                                       Json{{"score", 91}, {"score_change", 23}});
    lay(Json{{"scans", Json::array({Json{{"report", next}}})}});
    // Holds the scan's answer back for 600 ms so that the scanning texts can be read and a second
    // scan tried while the first is still running.
    cloud->fault(visibilityDelay("POST", kScanPath, 600));
    shown.scan();
    // The flag has to be set before scan() returns, as no events are processed in between. It is
    // also what keeps the second call below from sending anything.
    EXPECT_TRUE(shown.scanning());
    EXPECT_EQ(scoreText("scanLabel"), QStringLiteral("Scanning…"));
    EXPECT_EQ(
        scoreText("scanningNote"),
        QStringLiteral(
            "Checking your website. This can take a minute. Search engines decide when to list your site."));
    // One scan at a time.
    shown.scan();
    ASSERT_TRUE(waitScanEnd());
    EXPECT_EQ(scoreText("scoreText"), QStringLiteral("91 / 100"));
    EXPECT_EQ(scoreText("scanLabel"), QStringLiteral("Scan now"));
    const std::vector<Json> scans = sent("POST", kScanPath);
    ASSERT_EQ(scans.size(), 1u);
    // The request names the site by its number and carries nothing else.
    EXPECT_EQ(scans[0]["body"], (Json{{"app_id", 7}}));
    // No reload and no polling after a scan.
    EXPECT_EQ(sent("GET", kReportPath).size(), 1u);
    // The new score came in the scan's own answer, so the only load is the one that opened the
    // page.
    EXPECT_EQ(shown.loadsStarted(), 1);
}

TEST_F(VisibilityPageTest, AFailedScanKeepsTheReportAndItsMessageUntilTheNextScan) {
    enter();
    VisibilityPageState& shown = openPage();
    // Scan answers are used up in order: the first scan gets the error, the second a report whose
    // checks are a number instead of a list.
    lay(Json{{"scans", Json::array({Json{{"error", Json{{"status", 503},
                                                        {"code", "scanner_busy"},
                                                        {"message", "The scanner is busy."}}}},
                                    Json{{"report", Json{{"checks", 5}}}}})}});
    shown.scan();
    ASSERT_TRUE(waitScanEnd());
    EXPECT_EQ(shown.scanError(), QStringLiteral("The scanner is busy."));
    EXPECT_EQ(scoreText("scoreText"), QStringLiteral("68 / 100"));
    reloadPage();
    // Loading succeeds here, yet the message stays, because a load and a scan keep their errors
    // apart.
    EXPECT_EQ(shown.scanError(), QStringLiteral("The scanner is busy."));
    // A scan clears it as it starts; an answer that is no report is the page's own failure.
    cloud->fault(visibilityDelay("POST", kScanPath, 400));
    shown.scan();
    EXPECT_TRUE(shown.scanError().isEmpty());
    ASSERT_TRUE(waitScanEnd());
    EXPECT_EQ(shown.scanError(), QStringLiteral("Your website could not be checked. Please try again."));
    // The unusable answer is turned down before it replaces anything, so the score from the
    // opening load is still shown.
    EXPECT_EQ(scoreText("scoreText"), QStringLiteral("68 / 100"));
}

TEST_F(VisibilityPageTest, FailedLoadsShowTheirMessageAndTryAgain) {
    enter();
    cloud->fault(visibilityAnswer("GET", kReportPath, 500,
                                  R"({"error": {"code": "resting", "message": "Reports are resting."}})"));
    VisibilityPageState& shown = openPage();
    EXPECT_EQ(shown.phase(), QStringLiteral("error"));
    EXPECT_EQ(shown.loadError(), QStringLiteral("Reports are resting."));
    reloadPage();
    EXPECT_EQ(shown.phase(), QStringLiteral("report"));
    // A report without a list of checks is no report.
    for (const Json& broken :
         {Json{{"checks", nullptr}}, Json{{"checks", "none"}}, Json{{"checks", Json::object()}}}) {
        // The object is laid bare, without the defaults of visibilityReport, so nothing else in it
        // could make it pass for a report.
        layReport(broken);
        reloadPage();
        // A report was on show before the first of these loads. Unlike a failed scan, a load
        // answered with something unusable moves the page to its error phase.
        EXPECT_EQ(shown.phase(), QStringLiteral("error")) << broken.dump();
        EXPECT_EQ(shown.loadError(),
                  QStringLiteral("Your visibility report could not be loaded. Please try again."));
    }
    // The Persian wording has its own sentence.
    shown.setWording(QStringLiteral("fa"));
    reloadPage();
    EXPECT_NE(shown.loadError(),
              QStringLiteral("Your visibility report could not be loaded. Please try again."));
    // An empty message would also differ from the English sentence, so both checks are needed.
    EXPECT_FALSE(shown.loadError().isEmpty());
}

TEST_F(VisibilityPageTest, TheLastReportStaysUntilTheNewestAnswer) {
    enter();
    VisibilityPageState& shown = openPage();
    // A slow load still on its way while the scan answers: the scan's report is the one held last.
    layReport(visibilityReport(Json::array(), Json{{"score", 10}}));
    lay(Json{
        {"scans", Json::array({Json{{"report", visibilityReport(Json::array(), Json{{"score", 90}})}}})}});
    // The load gets 1200 ms of delay so that the scan started after it can answer first.
    cloud->fault(visibilityDelay("GET", kReportPath, 1200));
    shown.reload();
    // Starting a load does not clear the page: the phase and the old score of 68 stay until a
    // newer answer arrives.
    EXPECT_EQ(shown.phase(), QStringLiteral("report"));
    EXPECT_EQ(scoreText("scoreText"), QStringLiteral("68 / 100"));
    shown.scan();
    ASSERT_TRUE(waitScanEnd());
    EXPECT_EQ(scoreText("scoreText"), QStringLiteral("90 / 100"));
    // The overtaken load still counts as ended, though its answer must not replace the scan's
    // report. Without this wait the next line would run before that answer had arrived.
    ASSERT_TRUE(waitLoads(2));
    EXPECT_EQ(scoreText("scoreText"), QStringLiteral("90 / 100"));
    // A load started after the scan's answer is shown.
    reloadPage();
    EXPECT_EQ(scoreText("scoreText"), QStringLiteral("90 / 100"));
}

// Stands for a screen that stays open until the wakeup fires. The coroutine keeps only the
// pointer, so the wakeup has to outlive it. As a free function it has no lambda captures that
// could be gone by the time it resumes.
QCoro::Task<void> visibilityFixScreenClosed(platform::Wakeup* closed) {
    co_await closed->wait();
}

TEST_F(VisibilityPageTest, AFixOpensItsScreenAndReloadsWhenItCloses) {
    enter();
    VisibilityPageState& shown = openPage();
    QStringList opened;
    platform::Wakeup closed;
    // The lambda is no coroutine itself: it notes the fix at once and returns the task the page
    // then waits on.
    shown.setOnFix([&](QString fix) {
        opened << fix;
        return visibilityFixScreenClosed(&closed);
    });
    shown.fix(QStringLiteral("details"));
    QCoreApplication::processEvents();
    EXPECT_EQ(opened, QStringList({"details"}));
    // The screen is open but not closed, so the page must not have loaded again yet.
    EXPECT_EQ(shown.loadsStarted(), 1);
    closed.wake();
    ASSERT_TRUE(waitLoads(2));
    EXPECT_EQ(sent("GET", kReportPath).size(), 2u);
    // A page closed while the screen is open loads nothing afterwards.
    shown.fix(QStringLiteral("menu"));
    // Lets the second screen open before the page is destroyed; otherwise the test would not cover
    // a page that goes away while waiting.
    QCoreApplication::processEvents();
    page.reset();
    closed.wake();
    // Gives a resumed continuation its chance to run. Without these turns of the event loop a
    // stray load would be missed by the count below.
    QTest::qWait(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(opened, QStringList({"details", "menu"}));
    EXPECT_EQ(sent("GET", kReportPath).size(), 2u);
}

TEST_F(VisibilityPageTest, OutsideInputIsShownSafely) {
    enter();
    Json checks = Json::array();
    // The loop deals these out in turn, 200 checks for each status. The last two are statuses the
    // page has no meaning for, and the fix is sent as a number where text is expected.
    const char* const statuses[] = {"complete", "unknown", "needs_attention", "mystery", ""};
    for (int i = 0; i < 1000; ++i)
        checks.push_back(Json{{"id", "check_" + std::to_string(i)}, {"status", statuses[i % 5]}, {"fix", i}});
    checks.push_back(Json{{"id", "<b>bold</b>"}, {"status", "needs_attention"}});
    checks.push_back("not a check");
    checks.push_back(Json{{"status", 7}});
    const Json history = Json::array(
        {Json{{"checked_at", "garbage"}, {"score", "high"}, {"changes", "none"}}, 42,
         Json{{"checked_at", nullptr}, {"changes", Json::array({Json{{"id", 5}, {"to", 1}}, "x"})}}});
    layReport(visibilityReport(
        checks, Json{{"score", 1000},
                     {"scan_checked_at", "the day before yesterday"},
                     {"history", history},
                     {"google_link_orders", Json{{"month", "\u202e99"}, {"week", Json::array()}}},
                     {"google_recommendations",
                      Json::array({Json{{"problem", "\u202eevil <i>markup</i>"}, {"action", 5}}, 3})}}));
    VisibilityPageState& shown = openPage();
    ASSERT_EQ(shown.phase(), QStringLiteral("report"));
    const QVariantMap panel = shown.checksPanel();
    const QVariantList rows = panel.value(QStringLiteral("rows")).toList();
    // The 1000 generated checks, the one with markup in its id, and just one of the two malformed
    // ones are listed.
    ASSERT_EQ(rows.size(), 1002);
    // 200 "needs_attention", the markup id and one suggestion.
    EXPECT_TRUE(panel.value(QStringLiteral("countLine"))
                    .toString()
                    .startsWith(QStringLiteral("202 things to fix · ")));
    // An id the page has no wording for gets this general title; the raw id is not shown as one.
    EXPECT_EQ(rows.at(0).toMap().value(QStringLiteral("title")).toString(), QStringLiteral("Website check"));
    EXPECT_EQ(scoreText("dateLine"), QStringLiteral("Website checked Date unavailable"));
    // Counted: every check but the 200 unknown ones; passed: the 200 complete ones.
    EXPECT_EQ(scoreText("passedLine"), QStringLiteral("200 of 802 checks passed"));
    const QString problem = panel.value(QStringLiteral("suggestions"))
                                .toList()
                                .at(0)
                                .toMap()
                                .value(QStringLiteral("problem"))
                                .toString();
    // The text is wrapped in a Unicode isolate, U+2068 to U+2069, so the right-to-left override
    // inside it cannot reorder the text around it.
    EXPECT_TRUE(problem.startsWith(QChar(0x2068)));
    EXPECT_TRUE(problem.endsWith(QChar(0x2069)));
    const QVariantList entries = shown.historyPanel().value(QStringLiteral("entries")).toList();
    // The bare 42 still takes its place as an entry, shown as one without changes.
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[0].toMap().value(QStringLiteral("line")).toString(),
              QStringLiteral("Date unavailable · No measured score"));
    // This is not the oldest entry, so having no changes is worded differently from "First check".
    EXPECT_EQ(entries[1].toMap().value(QStringLiteral("empty")).toString(),
              QStringLiteral("No changes since the previous check"));
    // Neither the id 5 nor the outcome 1 is text, so the line falls back to the general title and
    // the wording for a check that gave no result.
    EXPECT_EQ(entries[2]
                  .toMap()
                  .value(QStringLiteral("changes"))
                  .toList()
                  .at(0)
                  .toMap()
                  .value(QStringLiteral("text"))
                  .toString(),
              QStringLiteral("Website check could not be checked"));
    // The month is passed on exactly as sent, with no isolate and no change of digits, even when
    // it holds a direction character.
    EXPECT_EQ(shown.ordersPanel().value(QStringLiteral("month")).toString(), QStringLiteral("\u202e99"));
}

} // namespace
} // namespace brenvik::visibility_testing
