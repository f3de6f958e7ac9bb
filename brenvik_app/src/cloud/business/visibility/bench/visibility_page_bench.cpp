// The website visibility page offscreen, 1280 by 1000, with a report of 60 checks, 40 recommendations and 50
// scans of history, the Pro panel with four searches and Google's figures (goal: its first frame within
// 50 ms). Each figure runs from making the page, not from the report's arrival: what the owner waits for
// includes the page's read of its report. The first frame is the first one the window draws with the report
// and its recommendations; the Pro searches and the figures are read by requests of their own (the figures
// only once the report says they are shown), so the frame with everything read is timed after it, with when
// each part first showed beside it. The cloud is the stand-in it starts, on this computer. The same page
// with one slot emptied shows where the time goes. Then the scan history folded open, and a Pro poll answered
// with a running search's new progress, which must update the search's report in place: no report delegate
// is made again. Cold is the page's first showing in a process that has shown its window
// (first_frame_bench.h). Not run by the tests.
//
//     build/brenvik_app/src/cloud/business/ui/brenvik_visibility_page_bench

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/auth.h"
#include "brenvik_app/src/cloud/business/visibility/visibility_page.h"
#include "brenvik_app/src/cloud/business/visibility/visibility_pro_panel.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/ui/bench/first_frame_bench.h"
#include "brenvik_app/src/key_value_store.h"
#include "brenvik_app/src/prefs.h"
#include "brenvik_environment/server_region.h"
#include "brenvik_remote_ui/model/remote_model.h"
#include "platform/async/clock.h"
#include "platform/async/clock_timers.h"
#include "platform/http/http_client.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/cloud_standin.h"
#include "platform/testing/memory_secure_store.h"
#include "platform/testing/run_task.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QPointer>
#include <QQmlContext>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace brenvik;
using platform::testing::CloudStandin;
using platform::testing::runTask;

// Compared with the cold and the slowest first frame of the row that has every slot filled; the
// other rows are timed without a limit. The two error texts in firstFrame spell the 50 out, so
// they change together with this value.
constexpr double kGoalMs = 50;
// The number of measured showings in a row; the cold one comes before them, so a row makes the
// page 16 times. An odd number gives medianOf a true middle value, the eighth of 15.
constexpr int kRuns = 15;
// More than the 44 ids in kCheckIds, so the last 16 checks get numbered ids from benchCheckId.
constexpr int kChecks = 60;
constexpr int kRecommendations = 40;
// The dates made in benchReport allow at most 84 entries: 28 days in each of three months, counted
// back from March. The 85th would get month 0.
constexpr int kHistory = 50;

const QString kOwnerEmail = QStringLiteral("olivia.owen@example.test");
// The page's QML and kProPath write this id out again, as the QML does the site number 7. All of
// them must agree, or the page asks for a business or site for which nothing was laid.
const QString kTenant = QStringLiteral("biz_bakery");
constexpr qint64 kSite = 7;
// Where proPoll lays its prepared answer. It has to be the path the Pro panel reads its status
// from, or the poll gets the searches as first laid and proPoll reports that the progress did not
// arrive.
const QString kProPath = QStringLiteral("/api/t/biz_bakery/visibility/pro");

// The checks the page has words for, then the AI crawler checks; the ids past those repeat them with a
// number, as a long report of a site with several pages would.
const char* const kCheckIds[] = {"indexed",
                                 "title",
                                 "consistent_phone",
                                 "consistent_hours",
                                 "consistent_name",
                                 "consistent_address",
                                 "menu",
                                 "cuisine",
                                 "hours",
                                 "photos",
                                 "website",
                                 "reachable",
                                 "https",
                                 "redirect_https",
                                 "meta_description",
                                 "canonical",
                                 "open_graph",
                                 "viewport",
                                 "noindex",
                                 "json_ld_valid",
                                 "restaurant_schema",
                                 "menu_schema",
                                 "opening_hours",
                                 "address",
                                 "telephone",
                                 "serves_cuisine",
                                 "robots_txt",
                                 "robots_blocks_all",
                                 "robots_allows_crawl",
                                 "sitemap",
                                 "llms_txt",
                                 "discovery",
                                 "crawlable_menu",
                                 "google_connected",
                                 "google_verified",
                                 "google_website",
                                 "google_order",
                                 "google_listing",
                                 "pagespeed_performance",
                                 "pagespeed_seo",
                                 "ai_gptbot",
                                 "ai_claudebot",
                                 "ai_perplexitybot",
                                 "ai_google_extended"};

std::string benchCheckId(int index) {
    // The array holds 44 ids, so index 43 gives "ai_google_extended", 44 gives "indexed_44" and 59
    // gives "canonical_59" (59 % 44 = 15). The index in the suffix keeps the repeated ids
    // distinct.
    constexpr int known = int(std::size(kCheckIds));
    return index < known ? kCheckIds[index]
                         : std::string(kCheckIds[index % known]) + "_" + std::to_string(index);
}

Json benchReport() {
    // Five statuses against six fixes: the two cycles share no factor, so all 30 pairings occur,
    // each twice in 60 checks. The divisors 5 and 6 below are the lengths of these arrays and must
    // follow them.
    static const char* const statuses[] = {"complete", "needs_attention", "complete", "unknown",
                                           "needs_attention"};
    static const char* const fixes[] = {"websites", "details", "menu", "google", "websites", "photos"};
    Json checks = Json::array();
    for (int i = 0; i < kChecks; ++i)
        checks.push_back(Json{{"id", benchCheckId(i)}, {"status", statuses[i % 5]}, {"fix", fixes[i % 6]}});

    // Each recommendation covers one check; the 20 checks left are the page's own rows.
    static const char* const actions[] = {"enable_website",    "google",      "reviews",    "website",
                                          "menu_descriptions", "fill_about",  "fill_hours", "fill_cuisine",
                                          "fill_phone",        "fill_address"};
    // Built on the first 40 check ids, all within the known 44, so no kind carries a number
    // suffix.
    Json recommendations = Json::array();
    for (int i = 0; i < kRecommendations; ++i) {
        // Of every eight, six are open, one is fixed and one dismissed: 30, 5 and 5 of the 40.
        // Some must stay open, since Arrivals takes a non-empty list of open cards as the sign
        // that the section is shown.
        const char* status = i % 8 == 6 ? "fixed" : i % 8 == 7 ? "dismissed" : "open";
        recommendations.push_back(
            Json{{"id", "rec_" + std::to_string(i + 1)},
                 {"kind", "scan_" + benchCheckId(i)},
                 {"fix_action", actions[i % 10]},
                 {"status", status},
                 {"problem", "Search engines cannot read part " + std::to_string(i + 1)},
                 {"evidence", "Your page has no description for this part."}});
    }

    Json history = Json::array();
    for (int i = 0; i < kHistory; ++i) {
        Json changes = Json::array();
        // Every third scan has no changes, so the history holds entries both with and without a
        // list of them.
        if (i % 3 != 2) {
            changes.push_back(Json{{"id", benchCheckId(i)}, {"to", "pass"}});
            changes.push_back(Json{{"id", benchCheckId(i + 7)}, {"to", i % 2 == 0 ? "fail" : "unknown"}});
        }
        // Newest first, a day apart, using only days 1 to 28 so that February is valid too. Entry
        // 0 is 2025-03-28, entry 27 is 2025-03-01, entry 28 is 2025-02-28 and entry 49 is
        // 2025-02-07.
        const int day = 28 - (i % 28);
        const int month = 3 - (i / 28);
        char when[32];
        std::snprintf(when, sizeof when, "2025-%02d-%02dT10:00:00Z", month, day);
        // The scores run between 40 and 94 and do not simply rise: entry 7 has 40 + 49 = 89, entry
        // 8 has 40 + 56 % 55 = 41.
        history.push_back(Json{{"checked_at", when}, {"score", 40 + (i * 7) % 55}, {"changes", changes}});
    }

    // The switches for recommendations and Google's figures are on because Arrivals waits for both
    // sections when their slots are filled; without them the run would end in the 20 s timeout.
    return Json{{"checks", std::move(checks)},
                {"score", 72},
                {"score_change", 4},
                {"scan_checked_at", "2025-03-28T10:00:00Z"},
                {"scan_problem", nullptr},
                {"scanner_enabled", true},
                {"history", std::move(history)},
                {"google_link_orders", Json{{"month", 31}, {"week", 6}}},
                {"recommendations", std::move(recommendations)},
                {"recommendations_enabled", true},
                {"recommendation_items", Json::array({Json{{"id", 1}, {"name", "Sourdough loaf"}},
                                                      Json{{"id", 2}, {"name", "Cinnamon bun"}},
                                                      Json{{"id", 3}, {"name", "Rye bread"}}})},
                {"google_recommendations",
                 Json::array({Json{{"problem", "Add photos of your shop front"}, {"action", "photos"}},
                              Json{{"problem", "Answer your newest reviews"}, {"action", "google"}}})},
                {"google_performance_enabled", true}};
}

// A running search (partway through its ranking), two finished ones and one waiting for its listing.
Json benchSearches() {
    // Exactly one search is running: proPoll looks for it, and needs the panel to be polling
    // because of it. Its ranking holds a single query, which leaves room for the second one the
    // poll adds.
    return Json::parse(R"([
      {"state": "running", "inputs": {"name": "Olivia's Bakery", "area": "York", "cuisine": "bakery"},
       "places": {"restaurant": {"name": "Olivia's Bakery", "address": "12 High Street", "rating": 4.6,
                                 "review_count": 128},
                  "ranking": [{"query": "bakery near me", "position": 3, "total": 20}]},
       "result": {"ranking": {"status": "running"}}},
      {"state": "complete", "inputs": {"name": "Olivia's Bakery"}, "checked_at": "2025-03-05T09:07:00Z",
       "places": {
         "restaurant": {"name": "Olivia's Bakery", "address": "12 High Street", "rating": 4.6,
                        "review_count": 128, "website": "https://olivias-bakery.example.test/",
                        "opening_hours": {"weekday_descriptions": ["Monday: 8:00 – 17:00", "Tuesday: 8:00 – 17:00"]}},
         "ranking": [{"query": "bakery near me", "position": 3}, {"query": "best bakery", "position": 7, "total": 15},
                     {"query": "cake shop"}]},
       "result": {
         "ranking": {"status": "complete"},
         "ai": {"perplexity": {"status": "not_completed", "reason": "The assistant did not answer"},
                "openai": {"status": "complete", "answers": [
                  {"question": "Where is good bread?", "mentioned": false, "competitors": ["Blue Door", "Crumb"]}]},
                "gemini": {"status": "complete", "answers": [
                  {"question": "Best bakery nearby?", "mentioned": true, "position": 2,
                   "cited_links": ["https://a.example.test/x", "https://d.example.test/"]}]}}},
       "summary": {"headline": "You show up in 2 of 3 searches",
                   "lines": ["You show up in 2 of 3 searches", "Gemini mentions you"],
                   "next_steps": [{"title": "Add your menu", "detail": "Menus help assistants."},
                                  {"title": "Ask for reviews", "detail": "Recent reviews help."}]}},
      {"state": "select", "inputs": {"name": "Olivia's Bakery"},
       "places": {"candidates": [
         {"place_id": "pl_main", "name": "Olivia's Bakery", "address": "12 High Street", "rating": 4,
          "review_count": 128},
         {"place_id": "pl_other", "name": "Olivia's Bakery Express", "address": "3 Station Road"}]}},
      {"state": "complete", "checked_at": "2025-02-11T12:00:00Z",
       "places": {"ranking": [{"query": "bread York", "position": 1, "total": 9}]},
       "result": {"ranking": {"status": "complete"},
                  "ai": {"gemini": {"status": "not_completed", "reason": "Timed out"}}}}
    ])");
}
// Must equal the number of searches in benchSearches. Arrivals compares it with the panel's
// reports and with their delegates, so a wrong count would make every showing with the Pro panel
// time out.
constexpr int kSearches = 4;

ControlApi::Options apiOptions(platform::http::HttpClient* client) {
    ControlApi::Options options;
    // A plain pointer: the client has to outlive the ControlApi made with these options.
    // VisibilityWorld sees to that by declaring `http` before the interfaces that use it.
    options.client = client;
    options.app = QStringLiteral("business");
    return options;
}

CloudStandin::Options standinOptions() {
    CloudStandin::Options options;
    // The program comes from the build directory and its seed from the source tree; both macros
    // are string literals that the build has to define.
    options.program = platform::testing::buildPath(QStringLiteral(CLOUD_STANDIN_PATH));
    options.seed = platform::testing::sourcePath(QStringLiteral(CLOUD_STANDIN_FIXTURES "/cloud.json"));
    return options;
}

// The stand-in with the bakery's report, Pro searches and figures laid, and the owner's session in the
// bakery. Its engine models never connect: the page reads only the cloud.
struct VisibilityWorld {
    VisibilityWorld()
        : cloud(standinOptions())
        , authApi(cloud.url(), apiOptions(&http))
        , prefs(KeyValueStore::open(dir.filePath(QStringLiteral("preferences.json"))))
        , timers(platform::systemClock()) {
        // A setting for the whole process, made before the sign-in and taken back in the
        // destructor.
        setCurrentRegion(ServerRegion::uk);
        const SignedIn signedIn =
            runTask(authApi.completeSignIn(cloud.loginLinkToken(kOwnerEmail)), std::chrono::minutes(1));
        // Auth is built on `prefs`, `secrets` and `timers`, members declared before it and so
        // destroyed after it.
        auth = std::make_unique<Auth>(authApi, prefs, secrets, platform::systemClock(), timers);
        runTask(auth->setTokens(signedIn.tokens));
        // Stored before the session is restored, since the restore is expected to open this
        // business; the check further down confirms that it did.
        runTask(prefs.setTenant(kTenant));
        CloudSession::Options options;
        // The two callbacks handed to the factory are left unnamed and unused: the model is given
        // its base address and nothing else.
        options.modelFactory = [](QUrl rpcUri, std::function<QCoro::Task<std::optional<QString>>()>,
                                  std::function<QCoro::Task<void>()>) {
            RemoteModelOptions model;
            model.base = rpcUri;
            return std::make_unique<RemoteModel>(std::move(model));
        };
        session = std::make_unique<CloudSession>(
            *auth, std::make_unique<ControlApi>(cloud.url(), apiOptions(&http)), prefs, std::move(options));
        runTask(session->restore(), std::chrono::minutes(1));
        // A restore can end without a workspace while an invitation is pending. Skipping the
        // invitation is tried once, and the check after it decides whether the right business is
        // open.
        if (!session->workspace())
            runTask(session->skipPendingInvite());
        // Stops the whole bench here, through the catch in main, rather than letting each
        // benchmark run into its timeout on a page without its business.
        if (!session->workspace() || session->workspace()->id != kTenant)
            throw std::runtime_error("the session did not open the bakery");

        const std::string business = kTenant.toStdString();
        // The answers are laid while no page exists yet. Each page reads its report when it is
        // made, so they have to be in place before the first showing, the cold one.
        cloud.control("POST", QStringLiteral("/_standin/visibility"),
                      Json{{"business", business}, {"site", kSite}, {"report", benchReport()}});
        cloud.control("POST", QStringLiteral("/_standin/visibility-pro"),
                      Json{{"business", business},
                           {"status", "available"},
                           {"paid_credits", 2},
                           {"free_credits", 1},
                           {"checkout_enabled", true},
                           {"searches", benchSearches()}});
        // The stand-in's own figures: the five cards and the views of 28 days.
        cloud.control("POST", QStringLiteral("/_standin/google-performance"),
                      Json{{"business", business}, {"performance", nullptr}});
    }

    ~VisibilityWorld() {
        // The session was built on `*auth`, so it is disposed of and destroyed first. The events
        // still queued are then run while the HTTP client, the preferences and the timers exist,
        // since members go only after this body ends.
        session->dispose();
        session.reset();
        auth->dispose();
        auth.reset();
        QCoreApplication::processEvents();
        clearCurrentRegionForTesting();
    }

    // Declared first and so removed last: the preferences file lies in this directory.
    QTemporaryDir dir;
    CloudStandin cloud;
    platform::http::HttpClient http;
    ControlApi authApi;
    Prefs prefs;
    platform::ClockTimers timers;
    std::shared_ptr<platform::testing::MemorySecureStore> secrets =
        std::make_shared<platform::testing::MemorySecureStore>();
    std::unique_ptr<Auth> auth;
    std::unique_ptr<CloudSession> session;
};

// Which of the page's slots keep their own section; the others are emptied.
enum Slots : unsigned {
    // One bit for each slot, so that sets are made with masks: `allSlots & ~proSlot` is 7 & ~2 =
    // 5, the recommendations and the figures. A further slot takes the next bit and needs a place
    // in allSlots, in pageQml and in Arrivals::check.
    noSlots = 0,
    recommendationsSlot = 1,
    proSlot = 2,
    performanceSlot = 4,
    allSlots = 7
};

// The page as its owner makes it, its own sections in the slots; a slot left out of `filled` is emptied.
QByteArray pageQml(unsigned filled) {
    // `benchSession` is the context property main sets on the engine, so this text resolves only
    // there. The two braces added at the end close the page and the Item around it.
    QByteArray qml = "import QtQuick\nimport Brenvik.BusinessPages\nItem { anchors.fill: parent\n"
                     "VisibilityPage { anchors.fill: parent; session: benchSession; tenant: \"biz_bakery\"; "
                     "siteId: 7; wording: \"en\"\n";
    // Each emptied slot adds one line setting its property to null over the page's own default.
    // With `filled` at 5 only "proPanel: null" is added; with allSlots the page is left as it is.
    if (!(filled & recommendationsSlot))
        qml += "recommendationsSection: null\n";
    if (!(filled & proSlot))
        qml += "proPanel: null\n";
    if (!(filled & performanceSlot))
        qml += "performanceSection: null\n";
    return qml + "} }";
}

// Set by main just before the benchmarks run and cleared after them, because the benchmark
// functions are plain functions that are not handed the world. `view->holder` owns the page being
// shown; resetting it destroys that page.
bench::OffscreenView* view = nullptr;
CloudStandin* standin = nullptr;

// The first item named `name` under `item`, depth first.
QQuickItem* findNamed(QQuickItem* item, const QString& name) {
    // Null is accepted so that a lookup can start from a holder or a result that may be missing.
    if (!item)
        return nullptr;
    if (item->objectName() == name)
        return item;
    // Walks the visual children, not the QObject children, so it finds what is in the scene now:
    // an item not yet made gives null, and callers such as Arrivals ask again later.
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = findNamed(child, name))
            return found;
    }
    return nullptr;
}

void collectNamed(QQuickItem* item, const QString& name, std::vector<QQuickItem*>& found) {
    // Unlike findNamed it does not stop at a match, and so finds items nested in one another as
    // well. `item` must not be null; itemsNamed checks that.
    if (item->objectName() == name)
        found.push_back(item);
    for (QQuickItem* child : item->childItems())
        collectNamed(child, name, found);
}

std::vector<QQuickItem*> itemsNamed(QQuickItem* under, const QString& name) {
    std::vector<QQuickItem*> found;
    if (under)
        collectNamed(under, name, found);
    return found;
}

// Gives null in every failing case: no item, no such property, a property that holds no object, or
// an object of another type. Callers need just one test.
template <typename T>
T* stateOf(QQuickItem* item, const char* property) {
    return item ? qobject_cast<T*>(item->property(property).value<QObject*>()) : nullptr;
}

// Runs the event loop until `done` holds; throws after 20 s.
void waitUntil(const std::function<bool()>& done, const char* what) {
    const QDeadlineTimer deadline(std::chrono::seconds(20));
    QTimer wake;
    // Waiting for events blocks until one comes. Without this timer a page that has gone quiet
    // would never let the loop look at the deadline again; with it the deadline is checked about
    // every 100 ms, while any other event wakes the loop at once.
    wake.start(std::chrono::milliseconds(100));
    // The condition is tested before the deadline, so one that already holds returns without
    // running any events.
    while (!done()) {
        if (deadline.hasExpired())
            throw std::runtime_error(std::string("not within 20 s: ") + what);
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
}

// Whether each filled slot shows what it read, and when it first did (ms from making the page). The items
// are looked up once each, as they come, so that watching costs the timing little.
struct Arrivals {
    explicit Arrivals(unsigned filledSlots)
        : filled(filledSlots) {
        // The page must have been made before this runs. Its item and state are kept as plain
        // pointers, which hold because the page outlives the showing: the benchmarks reset the
        // holder only after show has returned.
        pageItem = findNamed(view->holder.get(), QStringLiteral("visibility-page"));
        page = stateOf<VisibilityPageState>(pageItem, "pageState");
        if (!page)
            throw std::runtime_error("no visibility page state");
    }

    bool check(double now) {
        // Each time is noted once, at the first call that sees the part, and negative means not
        // yet. The caller passes `now`, so the lookups made here do not add to the time noted.
        if (reportAt < 0 && page->phase() == u"report")
            reportAt = now;
        // Failures throw here and in the parts below, which ends the showing with the real cause
        // instead of a timeout after 20 s.
        if (page->phase() == u"error")
            throw std::runtime_error("the report did not load");
        // Looked for only once the report is shown, which spares the walk through the items on
        // earlier calls.
        if (reportAt >= 0 && (filled & recommendationsSlot) && recommendationsAt < 0) {
            if (!section)
                section = findNamed(pageItem, QStringLiteral("visibility-recommendations"));
            QObject* state = section ? section->property("section").value<QObject*>() : nullptr;
            if (state && !state->property("openCards").toList().isEmpty())
                recommendationsAt = now;
        }
        if ((filled & proSlot) && !pro) {
            // The panel is made once the report's first frame is drawn.
            proItem = findNamed(pageItem, QStringLiteral("visibility-pro-panel"));
            pro = stateOf<VisibilityProPanel>(proItem, "state");
        }
        if ((filled & proSlot) && pro && proAt < 0) {
            // A failed load is told apart from a slow one, so the benchmark names it at once.
            if (pro->loadFailed())
                throw std::runtime_error("the Pro panel did not load");
            // Both the data and the delegates made from it must be there: four reports in the
            // panel and four "pro-report" items. The walk through the items comes last, so it is
            // made only when the two cheap tests have passed.
            if (pro->loaded() && pro->reports().size() == kSearches &&
                itemsNamed(proItem, QStringLiteral("pro-report")).size() == std::size_t(kSearches))
                proAt = now;
        }
        if (reportAt >= 0 && (filled & performanceSlot) && figuresAt < 0) {
            if (!figuresItem)
                figuresItem = findNamed(pageItem, QStringLiteral("google-performance"));
            QObject* figures = stateOf<QObject>(figuresItem, "state");
            const QString shown = figures ? figures->property("shown").toString() : QString();
            if (shown == u"error")
                throw std::runtime_error("Google's figures did not load");
            if (shown == u"figures")
                figuresAt = now;
        }
        // True once the report is in and each filled slot has its time. With noSlots that is the
        // report alone, as both other terms hold from the start.
        return reportIn() && ((filled & proSlot) == 0 || proAt >= 0) &&
               ((filled & performanceSlot) == 0 || figuresAt >= 0);
    }
    // The report is shown, with its recommendations where the page has the section.
    bool reportIn() const {
        return reportAt >= 0 && ((filled & recommendationsSlot) == 0 || recommendationsAt >= 0);
    }

    unsigned filled;
    QQuickItem* pageItem = nullptr;
    VisibilityPageState* page = nullptr;
    QQuickItem* proItem = nullptr;
    VisibilityProPanel* pro = nullptr;
    // These clear themselves when their item is destroyed, and the next check then looks for it
    // again instead of reading a dead item.
    QPointer<QQuickItem> section;
    QPointer<QQuickItem> figuresItem;
    // Negative stands for not shown, as 0 would be a time. The Pro and figures times keep it for
    // an emptied slot, and printFigures turns it into 0.
    double reportAt = -1;
    double recommendationsAt = -1;
    double proAt = -1;
    double figuresAt = -1;
};

using BenchClock = std::chrono::steady_clock;

double msSince(BenchClock::time_point from) {
    // Taken on the steady clock, so a change of the system time cannot bend a measurement.
    return std::chrono::duration<double, std::milli>(BenchClock::now() - from).count();
}

struct Showing {
    // The first frame with the report, and the frame with everything read.
    double first = 0;
    double whole = 0;
    // Points on the way, in ms from the same start as the frames: `made` when the page has been
    // created, `answered` when everything read is shown but before the closing grab, which `whole`
    // includes. `pro` and `figures` stay negative for an emptied slot.
    double made = 0;
    double report = 0;
    double pro = 0;
    double figures = 0;
    double answered = 0;
};

// Makes the page, notes its first frame with the report, waits until every filled slot shows what it read and
// grabs the frame.
Showing show(unsigned filled) {
    // Taken before anything else, so that compiling the QML text and creating the items count
    // towards every time.
    const auto start = BenchClock::now();
    // The first frame the window draws once the report is in: what the owner sees first. The sections hold
    // back what lies below the fold until that frame is drawn; this is told of the frame before they are.
    std::optional<Arrivals> arrivals;
    // Set only by the handler below, so it is the time of a drawn frame and not of data that has
    // merely arrived.
    double firstFrame = -1;
    const QMetaObject::Connection drawn = QObject::connect(&view->window, &QQuickWindow::frameSwapped, [&] {
        // Read first, so the item lookups in check are not counted in the frame's time. A frame
        // swapped while the page is still being made finds no `arrivals` and is passed over.
        const double now = msSince(start);
        if (firstFrame >= 0 || !arrivals)
            return;
        arrivals->check(now);
        if (arrivals->reportIn())
            firstFrame = now;
    });
    // Let go on every way out: the handler refers to this frame's locals.
    const struct Disconnecting {
        // Declared after `arrivals` and `firstFrame` and therefore destroyed before them, also
        // when a wait throws: the handler is gone before what it refers to.
        QMetaObject::Connection connection;
        ~Disconnecting() { QObject::disconnect(connection); }
    } disconnecting{drawn};
    view->make(pageQml(filled));
    Showing showing;
    showing.made = msSince(start);
    // Only possible now: the constructor looks the page up in the view and throws if it is not
    // there.
    arrivals.emplace(filled);
    waitUntil(
        [&] {
            // Called here as well as in the handler so that a failed load is noticed even if no
            // further frame is drawn. The wait ends on the frame, though: a report noted here
            // still needs the next swap to count.
            arrivals->check(msSince(start));
            return firstFrame >= 0;
        },
        "the page did not draw its report");
    showing.first = firstFrame;
    // The same `arrivals` goes on, so parts already noted keep their times and only the missing
    // ones are waited for.
    waitUntil([&] { return arrivals->check(msSince(start)); }, "the page did not show what it read");
    showing.answered = msSince(start);
    // Draws the window before it returns, so the time taken next covers a frame with everything in
    // it.
    view->window.grabWindow();
    showing.whole = msSince(start);
    showing.report = arrivals->reportAt;
    showing.pro = arrivals->proAt;
    showing.figures = arrivals->figuresAt;
    return showing;
}

struct Figures {
    // Not copied: it points at the text given when the benchmark was registered, which must last
    // until the table is printed. The string literals in main do.
    const char* what;
    // True for the row with every slot filled, the one held to kGoalMs.
    bool goal = false;
    double cold = 0;
    double firstMedian = 0;
    double firstSlowest = 0;
    // This pair is of the frame with everything read; the pair above it is of the first frame.
    double median = 0;
    double slowest = 0;
    double made = 0;
    double report = 0;
    double pro = 0;
    double figures = 0;
    double answered = 0;
};
// Filled while the benchmarks run and printed by printFigures after them, so the table is not
// mixed into the benchmark library's own output.
std::vector<Figures> figures;
std::vector<std::string> notes;

double medianOf(std::vector<double> values) {
    // Sorts its own copy and takes the upper middle: 9, 3, 5 gives 5, and 1, 2, 3, 4 gives 3. No
    // values give 0.
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void firstFrame(benchmark::State& state, const char* what, unsigned filled) {
    try {
        Figures one{what, filled == allSlots};
        // Shown ahead of the loop, so it is neither an iteration nor part of the medians. Its page
        // is dropped before the loop, so the first run makes a new one.
        one.cold = show(filled).first;
        view->holder.reset();
        std::vector<Showing> runs;
        for (auto _ : state) {
            runs.push_back(show(filled));
            // The library expects seconds: a frame at 42 ms is passed as 0.042. As the time is
            // given by hand, destroying the page afterwards is not counted.
            state.SetIterationTime(runs.back().first / 1000);
            view->holder.reset();
        }
        // Each field gets a median of its own, so the figures of one row may come from different
        // runs and need not add up.
        const auto median = [&runs](double Showing::*field) {
            std::vector<double> values;
            for (const Showing& run : runs)
                values.push_back(run.*field);
            return medianOf(values);
        };
        one.median = median(&Showing::whole);
        one.firstMedian = median(&Showing::first);
        one.made = median(&Showing::made);
        one.report = median(&Showing::report);
        one.pro = median(&Showing::pro);
        one.figures = median(&Showing::figures);
        one.answered = median(&Showing::answered);
        for (const Showing& run : runs) {
            one.slowest = std::max(one.slowest, run.whole);
            one.firstSlowest = std::max(one.firstSlowest, run.first);
        }
        // The counters are those of the first frame, the one with the goal; the frame with
        // everything read appears only in the printed table.
        state.counters["median_ms"] = one.firstMedian;
        state.counters["slowest_ms"] = one.firstSlowest;
        state.counters["cold_ms"] = one.cold;
        // Kept before the goal is judged, so a row over the limit still appears in the table.
        // Exactly 50 ms passes, and a cold frame over the limit is reported in place of a slow
        // later one.
        figures.push_back(one);
        if (one.goal && one.cold > kGoalMs)
            state.SkipWithError("the cold first frame took longer than 50 ms");
        else if (one.goal && one.firstSlowest > kGoalMs)
            state.SkipWithError("a first frame took longer than 50 ms");
    } catch (const std::exception& error) {
        // Drops a half-shown page, so that the next benchmark starts from an empty view; the error
        // ends this benchmark alone.
        view->holder.reset();
        state.SkipWithError(error.what());
    }
}

// The scan history folded open on a shown page: its 50 entries are made only then.
void historyOpened(benchmark::State& state) {
    try {
        double slowest = 0;
        for (auto _ : state) {
            // Not measured: it brings the page to rest with everything read, so the time below is
            // that of the fold.
            show(allSlots);
            QQuickItem* fold = findNamed(view->holder.get(), QStringLiteral("visibility-history"));
            // The named item need not be the one that folds. This climbs to the nearest ancestor
            // with an "open" property, and ends at null if there is none.
            while (fold && !fold->property("open").isValid())
                fold = fold->parentItem();
            if (!fold)
                throw std::runtime_error("no scan history fold");
            const double ms = bench::millisecondsOf([&] {
                fold->setProperty("open", true);
                view->window.grabWindow();
            });
            // Entries are named from 0, so the last of 50 is "visibility-history-49". Its presence
            // shows that the whole list was made, and not just its visible part, before the time
            // is accepted.
            if (!findNamed(fold, QStringLiteral("visibility-history-") + QString::number(kHistory - 1)))
                throw std::runtime_error("the history's entries were not made");
            slowest = std::max(slowest, ms);
            state.SetIterationTime(ms / 1000);
            view->holder.reset();
        }
        state.counters["slowest_ms"] = slowest;
        char line[160];
        std::snprintf(line, sizeof line,
                      "scan history of %d entries folded open, to a frame: slowest %.1f ms", kHistory,
                      slowest);
        notes.emplace_back(line);
    } catch (const std::exception& error) {
        view->holder.reset();
        state.SkipWithError(error.what());
    }
}

// A poll of the Pro panel (the load its timer runs, started at once): the running search answered again with
// more of its ranking must update that search's report view in place.
void proPoll(benchmark::State& state) {
    try {
        double slowest = 0;
        int resets = 0;
        int remade = 0;
        int unchanged = 0;
        for (auto _ : state) {
            show(allSlots);
            QQuickItem* panel = findNamed(view->holder.get(), QStringLiteral("visibility-pro-panel"));
            VisibilityProPanel* pro = stateOf<VisibilityProPanel>(panel, "state");
            if (!pro)
                throw std::runtime_error("no Pro panel in the page");
            // The reload below stands in for the panel's timer, so it is worth timing only if the
            // panel would poll in this state.
            if (!pro->polling())
                throw std::runtime_error("the Pro panel does not poll while a search runs");

            // Guarded pointers, taken before the poll: those whose delegate is destroyed turn
            // null, which is how the loss is counted afterwards.
            std::vector<QPointer<QQuickItem>> before;
            for (QQuickItem* report : itemsNamed(panel, QStringLiteral("pro-report")))
                before.emplace_back(report);
            QObject* running = nullptr;
            for (QObject* report : pro->reports()) {
                if (report->property("search").toMap().value(QStringLiteral("state")).toString() ==
                    u"running")
                    running = report;
            }
            if (!running)
                throw std::runtime_error("no running search is shown");
            // Kept to prove that the poll changed something: the same map after it means the new
            // query never reached the report.
            const QVariantMap viewBefore = running->property("view").toMap();

            // The same status with the running search a query further.
            Json answer = *pro->status();
            // Works on a copy of the panel's status, found in memory since show returned only
            // after the panel had loaded. The running search goes from one ranked query to two,
            // "bakery near me" and then "best bakery York"; the other three records stay as they
            // were.
            for (Json& record : answer["history"]) {
                if (record.value("state", Json()) == Json("running"))
                    record["places"]["ranking"].push_back(
                        Json{{"query", "best bakery York"}, {"position", 5}, {"total", 18}});
            }
            CloudStandin::Fault fault;
            fault.method = "GET";
            fault.path = kProPath;
            fault.kind = CloudStandin::FaultKind::answer;
            // For one request, and laid anew in each iteration. The searches laid in the world are
            // not changed, so the next page again starts with a single query.
            fault.count = 1;
            fault.body = QByteArray::fromStdString(answer.dump());
            standin->fault(fault);

            int told = 0;
            // Counts how often the panel announces a new list of reports. An update in place must
            // leave it at 0, since the delegates are made from that list.
            const QMetaObject::Connection counting =
                QObject::connect(pro, &VisibilityProPanel::reportsChanged, [&told] { ++told; });
            // Read before the reload, so the wait is for a load that ends after this point and not
            // for the one that filled the panel.
            const int ended = pro->loadsEnded();
            const double ms = bench::millisecondsOf([&] {
                // What the poll's timer runs; its 20 s are not waited out here.
                pro->reload();
                waitUntil([&] { return pro->loadsEnded() > ended; }, "the poll was not answered");
                view->window.grabWindow();
            });
            QObject::disconnect(counting);
            // The end of a load does not say how it went, so a failure is asked for separately.
            if (pro->loadFailed())
                throw std::runtime_error("the poll failed");

            // A delegate made again shows as one gone and one new.
            int gone = 0;
            for (const QPointer<QQuickItem>& report : before)
                gone += report ? 0 : 1;
            int made = 0;
            for (QQuickItem* report : itemsNamed(panel, QStringLiteral("pro-report"))) {
                // A cleared pointer in `before` never equals a live item, so a new delegate cannot
                // be taken for one that has gone.
                const auto same = [report](const QPointer<QQuickItem>& kept) { return kept == report; };
                made += std::none_of(before.begin(), before.end(), same) ? 1 : 0;
            }
            resets += told;
            // The larger of the two, not their sum: a delegate made again is one gone and one new,
            // and counts once. One that merely vanished or was merely added still counts.
            remade += std::max(gone, made);
            unchanged += running->property("view").toMap() == viewBefore ? 1 : 0;
            slowest = std::max(slowest, ms);
            state.SetIterationTime(ms / 1000);
            view->holder.reset();
        }
        state.counters["slowest_ms"] = slowest;
        state.counters["remade_delegates"] = remade;
        char line[240];
        std::snprintf(line, sizeof line,
                      "Pro poll, the running search answered with new progress, to a frame: slowest %.1f ms; "
                      "\"reports\" told %d times, report delegates made again %d (goal 0)",
                      slowest, resets, remade);
        notes.emplace_back(line);
        // Judged first, because a poll that changed nothing would also leave every delegate in
        // place and would otherwise pass.
        if (unchanged > 0)
            state.SkipWithError("the poll's new progress did not reach the running search's report");
        else if (remade > 0 || resets > 0)
            state.SkipWithError("the poll made the report delegates again");
    } catch (const std::exception& error) {
        view->holder.reset();
        state.SkipWithError(error.what());
    }
}

void printFigures(QSize size) {
    std::printf(
        "\nvisibility page, %d checks, %d recommendations, %d history entries, %d Pro searches and "
        "Google's figures, offscreen %dx%d, %d runs. From making the page to its first grabbed frame "
        "with the report and its recommendations (goal %.0f ms: median, slowest, cold); then the frame with "
        "everything read (median, slowest) and the medians (ms after making began) of the page made, the "
        "report shown, the Pro searches shown, Google's figures shown and all in:\n",
        kChecks, kRecommendations, kHistory, kSearches, size.width(), size.height(), kRuns, kGoalMs);
    std::printf("%-38s %8s %8s %8s | %8s %8s | %6s %7s %6s %8s %6s\n", "page", "first", "slowest", "cold",
                "all", "slowest", "made", "report", "Pro", "figures", "in");
    // The negative mark of an emptied slot is printed as 0.
    const auto at = [](double ms) { return ms < 0 ? 0 : ms; };
    for (const Figures& one : figures) {
        // A time takes six places and "ms", matching the eight of its heading. The mark at the end
        // follows the same rule as the error in firstFrame.
        std::printf("%-38s %6.1fms %6.1fms %6.1fms | %6.1fms %6.1fms | %6.1f %7.1f %6.1f %8.1f %6.1f%s\n",
                    one.what, one.firstMedian, one.firstSlowest, one.cold, one.median, one.slowest, one.made,
                    at(one.report), at(one.pro), at(one.figures), one.answered,
                    one.goal && std::max(one.cold, one.firstSlowest) > kGoalMs ? "  OVER THE GOAL" : "");
    }
    for (const std::string& note : notes)
        std::printf("%s\n", note.c_str());
}

} // namespace

int main(int argc, char** argv) {
    // The platform is read when the application object is made, so this comes before it. The
    // graphics API and the style likewise have to be chosen before the first window and the first
    // controls exist.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    QGuiApplication app(argc, argv);
    std::printf("%s\n", harlune::ui::bench::coldMeaning());
    // Both texts must outlive the run, as the row keeps `what` by pointer. With a fixed number of
    // iterations the library makes no trial runs to find one, which would show the page before the
    // cold showing is taken.
    const auto timed = [](const char* name, const char* what, unsigned filled) {
        benchmark::RegisterBenchmark(name, firstFrame, what, filled)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(kRuns);
    };
    // Registered first so that its cold showing is the first in the process; the rows after it
    // find the page's types already loaded.
    timed("VisibilityPage", "the whole page", allSlots);
    // Where the time goes: the same page with a slot emptied.
    timed("VisibilityPage/no_recommendations", "without the recommendations section",
          allSlots & ~recommendationsSlot);
    timed("VisibilityPage/no_pro", "without the Pro panel", allSlots & ~proSlot);
    timed("VisibilityPage/no_performance", "without Google's figures", allSlots & ~performanceSlot);
    timed("VisibilityPage/report_only", "the report alone (every slot emptied)", noSlots);
    benchmark::RegisterBenchmark("VisibilityPage/history_opened", historyOpened)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
    benchmark::RegisterBenchmark("VisibilityPage/pro_poll", proPoll)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
    // Takes the library's own flags out of argv; what is left over is then refused.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // Outside the try block because the table names it after the view is gone.
    const QSize size(1280, 1000);
    try {
        // Declared before the view, so the page and its engine are destroyed while the session
        // they use still exists.
        VisibilityWorld world;
        standin = &world.cloud;
        bench::OffscreenView shown(size);
        // Set before any page is made, since the page's QML refers to it by this name. The engine
        // does not take ownership; the session stays with the world.
        shown.engine.rootContext()->setContextProperty(QStringLiteral("benchSession"), world.session.get());
        view = &shown;
        benchmark::RunSpecifiedBenchmarks();
        view = nullptr;
        standin = nullptr;
    } catch (const std::exception& error) {
        // Reached when the world or the view cannot be set up; the benchmarks catch their own
        // errors and turn them into skipped rows.
        std::fprintf(stderr, "brenvik_visibility_page_bench: %s\n", error.what());
        return 1;
    }
    benchmark::Shutdown();
    printFigures(size);
    // A missed goal is told by the benchmark's error and the mark in the table, not by the exit
    // code.
    return 0;
}
