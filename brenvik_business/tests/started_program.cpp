/*
 * Runs the business program inside the test process and gives tests the means to prepare its
 * account and press its controls. A test sets up the business on a `RemoteEngine`, lets a `keep…`
 * helper store a sign-in through the setup's `before` hook, and then builds a `StartedProgram`.
 * Preferences, engine data and the link socket sit in that program's own folder, while the region,
 * API base and local mode options belong to the process and are set again for each start. The
 * press helpers poll and scroll until a control can be hit, and report failure through gtest
 * assertions, which return only from the helper itself.
 */
#include "brenvik_business/tests/started_program.h"

#include "brenvik_business/startup/app_root.h"
#include "brenvik_business/startup/app_startup.h"
#include "brenvik_business/tests/quiet_monitoring.h"

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/auth.h"
#include "brenvik_app/src/cloud/cloud_tab.h"
#include "brenvik_app/src/cloud/signed_in.h"
#include "brenvik_app/src/key_value_store.h"
#include "brenvik_app/src/modes/local_mode_host.h"
#include "brenvik_app/src/root/brenvik_app_state.h"
#include "brenvik_app/src/root/link_source.h"
#include "brenvik_crash_guard/crash_guard.h"
#include "brenvik_environment/server_capabilities.h"
#include "brenvik_environment/server_region.h"
#include "harlune/testing/quiet_state_options.h"
#include "harlune_ui/testing/window_driver.h"
#include "harlune_ui/ui/pages/engine_pages.h"
#include "platform/async/clock.h"
#include "platform/async/clock_timers.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/memory_secure_store.h"
#include "platform/testing/run_task.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <algorithm>
#include <stdexcept>

namespace brenvik {

using namespace std::chrono_literals;
using harlune::ui::testing::waitUntil;

// Builds the program in dependency order: process state, preferences, monitoring, local mode
// options, links, root, and last the startup that runs the root. Two of these alive at once would
// overwrite each other's process-wide options.
StartedProgram::StartedProgram(const std::optional<QString>& savedMode, ProgramSetup setup) {
    clearCurrentRegionForTesting();
    ServerCapabilities::resetForTesting();
    // The Settings tab is the process's: a program started here begins on General, as a new process does.
    cloudTab().set(CloudTab::general);
    setBuildApiBaseForTesting(setup.apiBase);
    store = KeyValueStore::open(folder.filePath(QStringLiteral("config/preferences.json")));
    Prefs prefs(store);
    // Without a saved mode the key is not written here, so the program starts with no mode of its
    // own choosing.
    if (savedMode)
        platform::testing::runTask(prefs.server().setString(QStringLiteral("brenvik.mode"), *savedMode));
    // Runs after the mode is written and before monitoring, root and startup exist, so a sign-in
    // stored here is in place when the program first looks for one.
    if (setup.before)
        setup.before(prefs);
    monitoring = std::make_unique<testing::QuietMonitoring>(prefs);

    const QString dataDir = folder.filePath(QStringLiteral("engine"));
    // The callbacks stay registered after this constructor returns, so the folder path and `local`
    // hook are captured by value. The quit callback writes into this object, which is why the
    // destructor has to replace these options.
    LocalModeHost::setProcessOptions({.state =
                                          [dataDir, local = setup.local] {
                                              harlune::desk::AppStateOptions options =
                                                  harlune::desk::testing::quietStateOptions(dataDir);
                                              // Applied on top of the quiet defaults, so a test's
                                              // own settings win.
                                              if (local)
                                                  local(options);
                                              return options;
                                          },
                                      .quit = [this](int code) { quitCode = code; }});
    harlune::ui::registerEnginePages();
    if (setup.startLink) {
        LinkSource::Options linkOptions;
        linkOptions.socketName = folder.filePath(QStringLiteral("links"));
        linkOptions.startLink = setup.startLink;
        links = std::make_unique<LinkSource>(std::move(linkOptions));
    }
    // `links` must be settled by now, because the raw pointer is copied into the closure here: it
    // is null when the setup has no start link. The link source has to outlive the root that is
    // given this pointer.
    root = std::make_unique<AppRoot>(
        window, [secrets = setup.secrets, source = links.get(), devices = setup.devices] {
            BrenvikAppState::Options options;
            options.secrets = secrets;
            options.links = source;
            options.devices = devices;
            return options;
        });
    StartupOptions options;
    options.monitoring = monitoring->get();
    // The coroutine reads `prefs` from the closure, not from its own frame, so the closure must
    // stay alive while the task runs.
    options.loadPrefs = [prefs]() -> QCoro::Task<Prefs> { co_return prefs; };
    // Dereferences `root` when startup calls it, so the root has to be made before the startup
    // task is run.
    options.runRoot = [this](const StartupContext& context) { root->run(context); };
    startup = std::make_unique<AppStartup>(std::move(options));
    started = platform::testing::runTask(startup->run(), 20s);
    window.show();
    (void)QTest::qWaitForWindowExposed(&window);
}
StartedProgram::~StartedProgram() {
    // Ends as the program does when its window closes: in local mode the engine shuts down, ending what it
    // set off, before the program quits.
    if (LocalModeHost::requestExitOfShown()) {
        // The quit callback stores its code in this object, so destruction waits for it. EXPECT
        // lets the clean-up below run even when the wait times out.
        EXPECT_TRUE(waitUntil([this] { return quitCode.has_value(); }, std::chrono::seconds(90)))
            << "the local engine did not shut down";
    }
    // Taken down by hand, ahead of the members' own destruction, while the window and link source
    // it was given still exist.
    root.reset();
    LocalModeHost::setProcessOptions({});
    CrashGuard::uninstall();
    setBuildApiBaseForTesting(QString());
}

// Throws instead of asserting, so that a caller which returns a value, such as `signedInProgram`,
// stops too.
void setUpBusiness(testing::RemoteEngine& remote) {
    std::unique_ptr<RemoteModel> engine = remote.makeModel();
    if (!testing::RemoteEngine::waitReady(*engine))
        throw std::runtime_error("the business's engine did not answer");
    platform::testing::runTask(engine->call(QStringLiteral("business.create"), Json::array(),
                                            Json{{"type", "pizza"}, {"name", "Olive"}}),
                               60s);
}

// A `dishes` count of 0 or less leaves the menu unseeded. The ASSERT returns only from here, so a
// caller must check for a fatal failure before going on.
void addCafe(testing::RemoteEngine& remote, int dishes) {
    std::unique_ptr<RemoteModel> engine = remote.makeModel();
    ASSERT_TRUE(testing::RemoteEngine::waitReady(*engine));
    platform::testing::runTask(engine->call(QStringLiteral("apps.createFromTemplate"), Json::array({"cafe"}),
                                            Json{{"name", "Bean"}, {"duz", false}, {"examples", false}}),
                               60s);
    if (dishes > 0)
        platform::testing::runTask(
            engine->call(QStringLiteral("standin.seedMenu"), Json::array(), Json{{"count", dishes}}), 60s);
}

// Asks which tenants the token's account belongs to and marks the tour done in each. An answer
// without tenants changes nothing.
void markTourTaken(const ControlApi& api, const QString& accessToken) {
    std::unique_ptr<ControlApi> member = makeControlApi(api, accessToken);
    const Json me = platform::testing::runTask(member->send("GET", QStringLiteral("/api/me")), 20s);
    for (const Json& tenant : me.value("tenants", Json::array())) {
        const QString id = platform::toQString(tenant.value("id", std::string()));
        platform::testing::runTask(
            member->send("PUT", tenantPath(id, QStringLiteral("/me/tour")), {.body = Json{{"done", true}}}),
            20s);
    }
}

void ownerTookTheTourOfASetUpBusiness(testing::RemoteEngine& remote) {
    setUpBusiness(remote);
    const ControlApi api(remote.cloud().url());
    markTourTaken(api, remote.accessToken());
}

// Signs in with a login link token, then lets a short-lived `Auth` store the tokens in the same
// preferences and secret store the program will be given. Passing different stores would leave
// that program without the sign-in.
void keepSignIn(testing::RemoteEngine& remote, const QString& account, Prefs prefs,
                std::shared_ptr<platform::SecureStore> secrets, std::optional<QString> totp) {
    ControlApi api(remote.cloud().url());
    const SignedIn signedIn = platform::testing::runTask(
        api.completeSignIn(remote.cloud().loginLinkToken(account), {}, std::nullopt, std::move(totp)), 20s);
    markTourTaken(api, signedIn.tokens.accessToken);
    // Declared before `keeper`, so it is destroyed after it.
    platform::ClockTimers timers(platform::systemClock());
    Auth keeper(api, std::move(prefs), std::move(secrets), platform::systemClock(), timers);
    platform::testing::runTask(keeper.setTokens(signedIn.tokens));
    keeper.dispose();
}

void keepOwnerSignIn(testing::RemoteEngine& remote, Prefs prefs,
                     std::shared_ptr<platform::SecureStore> secrets) {
    keepSignIn(remote, QStringLiteral("acct_owner"), std::move(prefs), std::move(secrets));
}

// One secret store goes both to the program and to the sign-in made in `before`. The hook captures
// by reference, which holds because the constructor calls it before this function returns.
std::unique_ptr<StartedProgram> signedInProgram(testing::RemoteEngine& remote, const QString& account,
                                                std::optional<QString> totp) {
    setUpBusiness(remote);
    auto secrets = std::make_shared<platform::testing::MemorySecureStore>();
    return std::make_unique<StartedProgram>(
        QStringLiteral("cloud"),
        ProgramSetup{
            .apiBase = remote.cloud().url().toString(), .secrets = secrets, .before = [&](Prefs prefs) {
                keepSignIn(remote, account, std::move(prefs), secrets, totp);
            }});
}

// Searches depth first and returns the first visible item whose whole text matches. A hidden item
// ends the search of its branch, so text on a page that is not showing is not found.
QQuickItem* shownText(QQuickItem* root, const QString& text) {
    if (!root || !root->isVisible())
        return nullptr;
    if (root->property("text").toString() == text)
        return root;
    for (QQuickItem* child : root->childItems()) {
        if (QQuickItem* found = shownText(child, text))
            return found;
    }
    return nullptr;
}

// Scrolls every scrollable ancestor, innermost first, so that the item's top lands about 80 below
// the ancestor's upper edge. Returns null for a null item, or when the item was destroyed while
// layouts and events ran, so callers must use the result and not their old pointer.
QQuickItem* scrollIntoView(QQuickItem* item) {
    QPointer<QQuickItem> alive(item);
    // Where the item is once the last change is laid out, not where it stood before.
    if (item)
        harlune::ui::testing::settleLayout(item->window());
    if (!alive)
        return nullptr;
    for (QQuickItem* up = item->parentItem(); up; up = up->parentItem()) {
        // Scrollable ancestors are recognised by their properties, not their type. One whose
        // content item is not its direct child is passed over.
        auto* content = up->property("contentItem").value<QQuickItem*>();
        if (!content || !up->property("contentY").isValid() || content->parentItem() != up)
            continue;
        // A list with a header starts above 0 (its originY is negative).
        const qreal origin = up->property("originY").toReal();
        const qreal top = item->mapToItem(content, QPointF(0, 0)).y();
        // The max keeps `lowest` from falling under `origin` when the content is shorter than the
        // view, as `std::clamp` needs ordered bounds.
        const qreal lowest = origin + std::max(0.0, up->property("contentHeight").toReal() - up->height());
        // With origin 0, content 2000 high and a view of 600, `lowest` is 1400: an item at 1700
        // asks for 1620 and gets 1400, so it shows 300 down, while one at 50 asks for -30 and gets
        // 0.
        up->setProperty("contentY", std::clamp(top - 80.0, origin, lowest));
    }
    QCoreApplication::processEvents();
    // What those events changed is laid out too: a grid that made its tiles anew holds them all at its
    // corner until its layout runs, and a press measured there lands on another tile.
    if (alive)
        harlune::ui::testing::settleLayout(alive->window());
    return alive.data();
}

// Looks the control up by name on each call, so a poll follows a control that was made anew. The
// box is in scene coordinates, as the mouse press needs.
std::optional<QRectF> scrolledBox(StartedProgram& program, const QString& name) {
    QQuickItem* found = scrollIntoView(program.shown(name));
    if (!found)
        return std::nullopt;
    return found->mapRectToScene(QRectF(0, 0, found->width(), found->height()));
}

// Needs the whole control between 60 and the window's bottom edge, so it does not suit one taller
// than that space; `pressHubTile` asks only for the top of its tile.
void pressInSight(StartedProgram& program, const QString& name) {
    QRectF box;
    const bool inSight = waitUntil(
        [&] {
            const std::optional<QRectF> at = scrolledBox(program, name);
            if (at)
                box = *at;
            return at && box.top() > 60 && box.bottom() < program.window.height();
        },
        30s);
    if (!inSight)
        program.shot(QStringLiteral("startup-control-out-of-sight"));
    ASSERT_TRUE(inSight) << name.toStdString();
    QTest::mouseClick(&program.window, Qt::LeftButton, {}, box.center().toPoint());
}

void openHubSection(StartedProgram& program, const QString& tile) {
    ASSERT_TRUE(waitUntil([&] { return program.shown(QStringLiteral("nav-management")) != nullptr; }, 30s));
    harlune::ui::testing::clickItem(&program.window, program.shown(QStringLiteral("nav-management")));
    ASSERT_TRUE(waitUntil([&] { return program.shown(tile) != nullptr; }, 30s)) << tile.toStdString();
    // The tile grid sits below the fold.
    QQuickItem* found = program.shown(tile);
    harlune::ui::testing::clickItem(&program.window, scrollIntoView(found));
}

// `wait` applies to each of the three waits, so the call can last up to three times as long.
void openMyBusinessWithItsOverview(StartedProgram& program, std::chrono::milliseconds wait) {
    ASSERT_TRUE(waitUntil([&] { return program.shown(QStringLiteral("nav-management")) != nullptr; }, wait));
    harlune::ui::testing::clickItem(&program.window, program.shown(QStringLiteral("nav-management")));
    ASSERT_TRUE(waitUntil([&] { return program.shown(QStringLiteral("business-hub")) != nullptr; }, wait));
    QObject* hub = program.shown(QStringLiteral("business-hub"))->property("hubState").value<QObject*>();
    ASSERT_NE(hub, nullptr);
    ASSERT_TRUE(waitUntil([&] { return hub->property("overviewLoaded").toBool(); }, wait));
}

namespace {

// Whether a press at `point` (in the scene) reaches `tile` among its grid's tiles: not another tile a change
// has just put in the same place.
bool pressReaches(QPointF point, QQuickItem* tile) {
    QQuickItem* grid = tile ? tile->parentItem() : nullptr;
    if (!grid)
        return false;
    const QPointF inGrid = grid->mapFromScene(point);
    // `childAt` gives the topmost visible child at the point, so tiles stacked in one corner fail
    // this check for all but the uppermost.
    return grid->childAt(inGrid.x(), inGrid.y()) == tile;
}

} // namespace

void pressHubTile(StartedProgram& program, const QString& tile) {
    const bool offered = waitUntil([&] { return program.shown(tile) != nullptr; }, 60s);
    if (!offered)
        program.shot(QStringLiteral("startup-hub-tile-missing"));
    ASSERT_TRUE(offered) << tile.toStdString();
    // The dashboard above the tiles fills in on its own and pushes them down: scroll until the tile's top
    // stays in sight below the page's bar, then press it there (the last row may end below the window's
    // edge). The grid makes its tiles anew when the sections change, so the tile is looked up on every try.
    // The press must reach the tile itself: until the grid has laid out tiles it made anew, another one may
    // stand where it will be.
    QPointF point;
    const bool inSight = waitUntil(
        [&] {
            const std::optional<QRectF> at = scrolledBox(program, tile);
            // In a window 860 high, a top of 830 passes, since 854 is inside, and the press goes
            // to 846. A top of 836 gives 860 and is tried again.
            if (!at || at->top() <= 80 || at->top() + 24 >= program.window.height())
                return false;
            point = QPointF(at->center().x(), at->top() + 16);
            return pressReaches(point, program.shown(tile));
        },
        30s);
    if (!inSight)
        program.shot(QStringLiteral("startup-hub-tile-out-of-sight"));
    ASSERT_TRUE(inSight) << tile.toStdString();
    QTest::mouseClick(&program.window, Qt::LeftButton, {}, point.toPoint());
}

} // namespace brenvik
