/*
 * Drives the desktop window through two long walks: one from the first-run wizard over the sidebar
 * pages and hub tabs to signing out and in again, the other pairing a second computer with a main
 * one over loopback. Desktop owns the engine state, the UI extras and the window, and offers calls
 * that find items by object name, wait for them and act on them. The walks go forward by waiting
 * for a gate, an item or a state value, because the effect of a click arrives while events run.
 * runUnderX decides whether a walk runs in this process or in a new one under X.
 */
#include "brenvik_business/main_window.h"
#include "harlune/state/app_state.h"
#include "harlune/testing/quiet_state_options.h"
#include "harlune/ui/desktop/extras/desktop_extras.h"
#include "harlune_core/services/auth/auth_service.h"
#include "harlune_engine/engine/app_engine.h"
#include "harlune_engine/engine/engine_host.h"
#include "harlune_ui/state/page_id.h"
#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/testing/window_driver.h"
#include "harlune_ui/ui/extras/ui_extras.h"
#include "harlune_ui/ui/pages/engine_pages.h"
#include "harlune_ui/ui/shell/page_registry.h"
#include "harlune_ui/ui/widgets/snack_messenger.h"
#include "platform/testing/free_port.h"
#include "platform/testing/run_task.h"
#include "platform/testing/run_under_x.h"

#include <QDir>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace brenvik {
namespace {

using harlune::Gate;
using harlune::ui::PageId;
using harlune::ui::pageName;
using namespace std::chrono_literals;

using harlune::ui::testing::waitUntil;

// The real window over the real engine state, driven the way a person would.
class Desktop {
public:
    // The adjust function changes the options before the state takes them over; a change after
    // that would not reach the engine. An empty function leaves the quiet options as they are.
    explicit Desktop(const QString& dataDir,
                     const std::function<void(harlune::desk::AppStateOptions&)>& adjust = {}) {
        harlune::desk::AppStateOptions options = optionsFor(dataDir);
        if (adjust)
            adjust(options);
        state = std::make_unique<harlune::desk::AppState>(std::move(options));
        window = std::make_unique<MainWindow>();
        extras.reset(harlune::desk::desktopExtras(*window->engine()));
        extras->productName = QStringLiteral("Brenvik");
        // The engine UI's shell as the local mode shows it, over this test's own engine state.
        window->showRoot(QUrl(QStringLiteral("qrc:/Brenvik/Modes/LocalApp.qml")),
                         {{QStringLiteral("appState"), QVariant::fromValue<QObject*>(state.get())},
                          {QStringLiteral("hostExtras"), QVariant::fromValue<QObject*>(extras.get())}});
        // The messenger is the root item of the loaded QML, so it exists after showRoot and not
        // before. It is set ahead of launch(), so messages raised while launching have somewhere
        // to go.
        state->setMessenger(qobject_cast<harlune::ui::SnackMessenger*>(window->rootObject()));
        state->launch();
        window->show();
    }
    ~Desktop() {
        // The messenger belongs to the window, so the state lets go of it before the window is
        // destroyed. The window then goes before the state and the extras, which its root item
        // received as plain pointers.
        state->setMessenger(nullptr);
        window.reset();
    }

    // Options that reach nothing outside the test, with free ports, on a data folder of their own.
    static harlune::desk::AppStateOptions optionsFor(const QString& dataDir) {
        return harlune::desk::testing::quietStateOptions(dataDir);
    }

    // Null means that no such item has been found yet, which the waits poll for. It suits checks
    // where the item need not be on screen.
    QQuickItem* find(const QString& name) const {
        return harlune::ui::testing::findItem(window->contentItem(), name);
    }
    // The one of that name on screen: the wide sidebar and the drawer's both hold the sidebar's controls.
    QQuickItem* findShown(const QString& name) const {
        return harlune::ui::testing::findShownItem(window->contentItem(), name);
    }
    // Every item of that name with its visibility and place, for a failure's message.
    QString describe(const QString& name) const {
        QString all;
        // A std::function, because the walk calls itself for the children. It takes hidden items
        // too: an item of 200 by 32 with its corner at 10,40 in the window is described with "at
        // 10,40 size 200x32".
        std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
            if (item->objectName() == name) {
                const QPointF at = item->mapToScene(QPointF());
                all += QStringLiteral("[visible %1 at %2,%3 size %4x%5] ")
                           .arg(item->isVisible())
                           .arg(at.x())
                           .arg(at.y())
                           .arg(item->width())
                           .arg(item->height());
            }
            for (QQuickItem* child : item->childItems())
                walk(child);
        };
        walk(window->contentItem());
        return all.isEmpty() ? QStringLiteral("none") : all;
    }
    // Waits for the control to be shown, then clicks it.
    bool click(const QString& name) {
        // An item may be shown before it can be used, so the wait asks for both. It is looked up
        // again for the click, since the pointer in the lambda ends with it. True says that the
        // click was sent, not that it had an effect: callers wait for the effect themselves.
        if (!waitUntil([&] {
                QQuickItem* item = findShown(name);
                return item && item->isEnabled();
            }))
            return false;
        harlune::ui::testing::clickItem(window.get(), findShown(name));
        return true;
    }
    bool type(const QString& name, const QString& text) {
        // Unlike click(), this waits for the field to exist and does not ask whether it is shown
        // or enabled.
        if (!waitUntil([&] { return find(name) != nullptr; }))
            return false;
        harlune::ui::testing::typeInto(window.get(), find(name), text);
        return true;
    }
    void shot(const QString& name) {
        // The short wait runs events, so changes just made are drawn before the picture is taken.
        // A name used twice replaces the earlier picture.
        QTest::qWait(50);
        const QString dir = harlune::ui::testing::ViewHarness::shotsDir();
        QDir().mkpath(dir);
        window->grabWindow().save(dir + QStringLiteral("/desktop-") + name + QStringLiteral(".png"));
    }
    // The model is on the page and the page area shows it: the built page, or the stand-in of one not built.
    bool shows(PageId page) {
        // A control each built page always shows.
        static const std::map<PageId, QString> built = {
            {PageId::home, QStringLiteral("home-status")},
            {PageId::calls, QStringLiteral("call-settings")},
            {PageId::outbound, QStringLiteral("outbound-ask")},
            {PageId::builder, QStringLiteral("use-restaurant")},
            {PageId::lines, QStringLiteral("add-line")},
            {PageId::agents, QStringLiteral("flow-add-agent")},
            {PageId::assistant, QStringLiteral("assistant-page")},
            {PageId::knowledge, QStringLiteral("knowledge-page")},
            {PageId::automations, QStringLiteral("automations-page")},
            {PageId::contacts, QStringLiteral("contacts-page")},
            {PageId::logs, QStringLiteral("logs-page")},
            {PageId::skills, QStringLiteral("skills-page")},
            {PageId::users, QStringLiteral("users-page")},
            {PageId::settings, QStringLiteral("settings-page")},
            {PageId::tools, QStringLiteral("tools-page")},
            {PageId::chat, QStringLiteral("chat-page")},
            {PageId::models, QStringLiteral("models-page")},
            {PageId::speech, QStringLiteral("speech-page")},
            {PageId::hardware, QStringLiteral("hardware-page")},
            {PageId::talk, QStringLiteral("talk-page")},
            {PageId::voiceServer, QStringLiteral("voice-server-page")},
            {PageId::devices, QStringLiteral("devices-page")},
        };
        const auto found = built.find(page);
        const QString shown =
            found != built.end() ? found->second : QStringLiteral("stand-in-") + pageName(page);
        // A page of no height would pass unseen.
        return waitUntil([&] {
            // The model's page and the item on screen are both checked, because either can change
            // before the other. The item is looked up anew at each poll, as the page may still be
            // loading.
            QQuickItem* item = findShown(shown);
            return state->page() == page && item && item->height() > 0;
        });
    }
    // A gate can depend on the engine starting up, so it is given a full minute.
    bool atGate(Gate gate) {
        return waitUntil([&] { return state->gate() == gate; }, 60s);
    }

    // The window is declared last, so it would go first even without the reset in the destructor;
    // its QML holds plain pointers to the other two.
    std::unique_ptr<harlune::desk::AppState> state;
    std::unique_ptr<harlune::ui::UiExtras> extras;
    std::unique_ptr<MainWindow> window;
};

// The sidebar's nine pages with the desktop's own, and every hub's tabs.
const PageId kSidebar[] = {PageId::home,    PageId::chat,     PageId::talk,
                           PageId::calls,   PageId::outbound, PageId::assistant,
                           PageId::builder, PageId::lines,    PageId::settings};
// The assistant, lines and settings pages are also in the sidebar list, so the walk reaches them
// by both routes. The hub is worked out for each page, so a page can be added at any place here.
const PageId kHubTabs[] = {PageId::assistant,   PageId::agents,      PageId::skills,   PageId::knowledge,
                           PageId::tools,       PageId::automations, PageId::lines,    PageId::contacts,
                           PageId::voiceServer, PageId::devices,     PageId::settings, PageId::models,
                           PageId::speech,      PageId::hardware,    PageId::users,    PageId::logs};

// The ASSERT macros return from the function they stand in, so a walk has to return void. A failed
// one ends the walk there, because the later steps build on the earlier ones.
void firstRunToEveryPage() {
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    // The pages are registered before Desktop loads the shell that shows them.
    harlune::ui::registerEnginePages();
    harlune::ui::registerStandInPages();
    Desktop desk(data.path());
    ASSERT_TRUE(desk.atGate(Gate::setup)) << "the wizard never showed";
    desk.shot(QStringLiteral("wizard-0"));

    ASSERT_TRUE(desk.click(QStringLiteral("wizard-start")));
    ASSERT_TRUE(desk.type(QStringLiteral("wizard-name"), QStringLiteral("سارا احمدی")));
    ASSERT_TRUE(desk.type(QStringLiteral("wizard-login"), QStringLiteral("  Ana@Example.com ")));
    ASSERT_TRUE(desk.type(QStringLiteral("wizard-password"), QStringLiteral("correct horse battery")));
    desk.shot(QStringLiteral("wizard-1"));
    ASSERT_TRUE(desk.click(QStringLiteral("wizard-create")));
    ASSERT_TRUE(waitUntil([&] { return desk.find(QStringLiteral("wizard-continue")) != nullptr; }))
        << "no step 2 after the account";
    // Step 2 holds the engine set-up panel.
    EXPECT_TRUE(waitUntil([&] { return desk.findShown(QStringLiteral("engine-setup-panel")) != nullptr; }))
        << "no engine set-up in step 2";
    desk.shot(QStringLiteral("wizard-2"));
    ASSERT_TRUE(desk.click(QStringLiteral("wizard-continue")));
    ASSERT_TRUE(waitUntil([&] { return desk.find(QStringLiteral("wizard-skip")) != nullptr; }));
    desk.shot(QStringLiteral("wizard-3"));
    ASSERT_TRUE(desk.click(QStringLiteral("wizard-skip")));
    ASSERT_TRUE(waitUntil([&] { return desk.find(QStringLiteral("wizard-home")) != nullptr; }));
    desk.shot(QStringLiteral("wizard-4"));
    // Still the wizard: the account exists, the setup has not finished.
    EXPECT_EQ(desk.state->gate(), Gate::setup);
    // The wizard's last button finishes the setup; the gate moves to the app after this click and
    // not when the account is made.
    ASSERT_TRUE(desk.click(QStringLiteral("wizard-home")));
    ASSERT_TRUE(desk.atGate(Gate::app));
    // Stops the walk when nobody is signed in, since the next line reads through the result.
    ASSERT_TRUE(desk.state->user());
    EXPECT_EQ(desk.state->user()->username, "ana@example.com");

    ASSERT_TRUE(waitUntil([&] { return desk.find(QStringLiteral("sidebar-home")) != nullptr; }));
    desk.shot(QStringLiteral("shell-wide-light"));
    for (const PageId page : kSidebar) {
        // The button's name is made from the page's, so a new page in the list needs no other
        // change here as long as its button follows the same pattern.
        ASSERT_TRUE(desk.click(QStringLiteral("sidebar-") + pageName(page))) << pageName(page).toStdString();
        EXPECT_TRUE(desk.shows(page)) << pageName(page).toStdString();
        if (page == PageId::calls || page == PageId::lines || page == PageId::talk)
            desk.shot(pageName(page));
        // The desktop's panels in the shared pages' places.
        if (page == PageId::lines) {
            EXPECT_TRUE(waitUntil([&] {
                return desk.findShown(QStringLiteral("phones-section")) != nullptr;
            })) << "the lines page shows no paired phones";
        }
        if (page == PageId::calls) {
            ASSERT_TRUE(desk.click(QStringLiteral("segment-test")));
            EXPECT_TRUE(waitUntil([&] {
                return desk.findShown(QStringLiteral("test-runs-section")) != nullptr;
            })) << "the calls page's tests show no test runs";
            desk.shot(QStringLiteral("calls-tests"));
            // Leaves the tests segment again, so the walk does not carry that choice on to the
            // next pages.
            ASSERT_TRUE(desk.click(QStringLiteral("segment-all")));
        }
        if (page == PageId::builder) {
            desk.shot(QStringLiteral("builder"));
            // A ready-made app opens its setup steps over the window; cancelling makes nothing.
            ASSERT_TRUE(desk.click(QStringLiteral("use-restaurant")));
            ASSERT_TRUE(waitUntil([&] { return desk.findShown(QStringLiteral("setup-next")) != nullptr; }))
                << "the setup steps did not open";
            desk.shot(QStringLiteral("builder-setup-steps"));
            ASSERT_TRUE(desk.click(QStringLiteral("setup-cancel")));
            // The setup steps lie over the window and would take the next sidebar click, so the
            // walk waits until they are off the screen.
            ASSERT_TRUE(waitUntil([&] { return desk.findShown(QStringLiteral("setup-next")) == nullptr; }));
            EXPECT_TRUE(desk.findShown(QStringLiteral("use-restaurant")));
        }
    }
    ASSERT_TRUE(desk.click(QStringLiteral("sidebar-advanced")));
    // The hub tabs are walked in advanced mode. The click just asks for it, so the state is
    // awaited before the first tab.
    ASSERT_TRUE(waitUntil([&] { return desk.state->advanced(); }));
    for (const PageId page : kHubTabs) {
        // The tab can be clicked after its hub is open, so the hub's sidebar button comes first,
        // even when the page before was in the same hub.
        const PageId hub = harlune::ui::hubOf(page);
        ASSERT_TRUE(desk.click(QStringLiteral("sidebar-") + pageName(hub)));
        ASSERT_TRUE(desk.click(QStringLiteral("hub-tab-") + pageName(page))) << pageName(page).toStdString();
        EXPECT_TRUE(desk.shows(page)) << pageName(page).toStdString();
        if (page == PageId::settings) {
            EXPECT_TRUE(waitUntil([&] {
                return desk.findShown(QStringLiteral("engine-setup-panel")) != nullptr;
            })) << "the settings page shows no engine set-up";
        }
        if (page == PageId::tools || page == PageId::models || page == PageId::speech ||
            page == PageId::hardware || page == PageId::voiceServer || page == PageId::devices)
            desk.shot(pageName(page));
    }
    desk.shot(QStringLiteral("shell-hub-tabs"));
    ASSERT_TRUE(desk.click(QStringLiteral("sidebar-night")));
    ASSERT_TRUE(waitUntil([&] { return desk.state->darkTheme(); }));
    desk.shot(QStringLiteral("shell-wide-dark"));
    // Set straight on the root item, with no control or language change involved, to picture the
    // mirrored layout.
    desk.window->rootObject()->setProperty("rtl", true);
    desk.shot(QStringLiteral("shell-wide-rtl"));
    // Put back before the drawer is opened: the check below reads the button's x position, which
    // mirroring would move.
    desk.window->rootObject()->setProperty("rtl", false);
    // The second click on the same button turns the dark theme off again, so the pictures that
    // follow are in the light one.
    ASSERT_TRUE(desk.click(QStringLiteral("sidebar-night")));

    desk.window->resize(899, 860);
    // A resize is a request to the window system and takes effect later. The menu button is looked
    // for once the new width has arrived.
    ASSERT_TRUE(waitUntil([&] { return desk.window->width() == 899; }));
    // The drawer slides in: the picture waits until its sign-out button stands still.
    ASSERT_TRUE(desk.click(QStringLiteral("shell-menu"))) << "no menu button at 899";
    qreal lastX = -1;
    int still = 0;
    const bool drawerOpen = waitUntil([&] {
        QQuickItem* signOut = desk.findShown(QStringLiteral("sidebar-sign-out"));
        const qreal x = signOut ? signOut->mapToScene(QPointF()).x() : -1;
        // Counts polls in a row with the button at the same place. With x at -180, -60, 12, 12,
        // 12, 12, 12, 12 the count stays 0 up to the first 12 and reaches 5 at the sixth. A
        // missing button gives -1, and x > 0 keeps two of those from counting as standing still.
        still = x > 0 && qFuzzyCompare(x, lastX) ? still + 1 : 0;
        lastX = x;
        return still >= 5;
    });
    // The picture has to be taken before the ASSERT, which leaves the function.
    if (!drawerOpen)
        desk.shot(QStringLiteral("shell-drawer-missing"));
    ASSERT_TRUE(drawerOpen) << "the drawer did not open; sign-out buttons: "
                            << desk.describe(QStringLiteral("sidebar-sign-out")).toStdString();
    desk.shot(QStringLiteral("shell-drawer"));
    ASSERT_TRUE(desk.click(QStringLiteral("sidebar-sign-out")));
    // Signing out asks for confirmation, so the gate does not move until this second click.
    ASSERT_TRUE(desk.click(QStringLiteral("confirm-sign-out")));
    ASSERT_TRUE(desk.atGate(Gate::signIn));
    desk.window->resize(1320, 860);
    ASSERT_TRUE(waitUntil([&] { return desk.window->width() == 1320; }));
    EXPECT_FALSE(desk.state->user());
    desk.shot(QStringLiteral("sign-in"));

    // Signs in with the trimmed lower-case form of the login typed in the wizard, which shows that
    // the account was stored under it.
    ASSERT_TRUE(desk.type(QStringLiteral("signin-login"), QStringLiteral("ana@example.com")));
    ASSERT_TRUE(desk.type(QStringLiteral("signin-password"), QStringLiteral("correct horse battery")));
    ASSERT_TRUE(desk.click(QStringLiteral("signin-submit")));
    ASSERT_TRUE(desk.atGate(Gate::app));
    // The last page opened before signing out was the logs page, so this shows that a new sign-in
    // starts at home.
    EXPECT_EQ(desk.state->page(), PageId::home);
}

// A second computer pairs with the main computer from the first-run setup and lands in the companion shell.
void pairFromTheWizardToTheCompanionShell() {
    // One temporary folder holds both computers, with the host and companion data in subfolders of
    // their own. It is declared first, so it is removed after both have closed.
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    // The main computer: its owner set up, so its host listens (on loopback here) and answers discovery.
    harlune::desk::AppStateOptions hostOptions = Desktop::optionsFor(data.filePath(QStringLiteral("host")));
    hostOptions.engine.hostAddress = QHostAddress(QHostAddress::LocalHost);
    // Read before the options are moved into the host, because the companion needs the same port
    // later.
    const quint16 discoveryPort = hostOptions.engine.discoveryPort;
    harlune::desk::AppState host(std::move(hostOptions));
    host.launch();
    // The engine is used directly below, so the walk waits until the state has attached to it. The
    // start error is printed when that does not happen.
    ASSERT_TRUE(waitUntil([&] { return host.attached(); }, 60s)) << host.startErrorText().toStdString();
    // The owner is made through the engine's own account service instead of the wizard, as the
    // wizard under test here is the companion's.
    const harlune::User owner = platform::testing::runTask(
        host.appEngine().auth().createUser(QStringLiteral("Ana Owner"), QStringLiteral("ana"),
                                           QStringLiteral("a long password"), harlune::Role::owner));
    platform::testing::runTask(host.finishSetup(owner), 60s);
    ASSERT_TRUE(waitUntil([&] {
        // The server may not exist yet, so null counts as not ready. Listening and being
        // discoverable are separate conditions, and the pairing needs both.
        const harlune::EngineHost* server = host.appEngine().hostServer();
        return server && server->listening() && server->discoverable();
    }));

    Desktop desk(data.filePath(QStringLiteral("companion")), [&](harlune::desk::AppStateOptions& options) {
        // The companion's options come with a port of their own. The host's port replaces it and
        // the search goes to loopback, otherwise the two would not meet.
        options.engine.discoverTarget = QHostAddress(QHostAddress::LocalHost);
        options.engine.discoveryPort = discoveryPort;
    });
    ASSERT_TRUE(desk.atGate(Gate::setup)) << "the wizard never showed";
    ASSERT_TRUE(desk.click(QStringLiteral("wizard-connect")));
    ASSERT_TRUE(waitUntil([&] { return desk.findShown(QStringLiteral("companion-setup")) != nullptr; }))
        << "the pairing screen did not open";
    // The search finds the one main computer and fills the address with it.
    const bool found = waitUntil([&] { return desk.findShown(QStringLiteral("pair-host-0")) != nullptr; });
    if (!found)
        desk.shot(QStringLiteral("pairing-not-found"));
    ASSERT_TRUE(found) << "the main computer was not found";
    // The code is asked for after the host was found, straight from the host's server, as its
    // owner would read it out. The result can be empty, so it is checked before use.
    const std::optional<QString> code = host.appEngine().hostServer()->newCode();
    ASSERT_TRUE(code);
    ASSERT_TRUE(desk.type(QStringLiteral("pair-code"), *code));
    desk.shot(QStringLiteral("pairing"));
    ASSERT_TRUE(desk.click(QStringLiteral("pair-connect")));
    ASSERT_TRUE(desk.atGate(Gate::companion)) << "pairing did not finish";
    ASSERT_TRUE(waitUntil([&] { return desk.findShown(QStringLiteral("companion-shell")) != nullptr; }));
    // Asked of the main computer, because the companion's shell on screen does not prove that its
    // link is up. Exactly one device may be connected.
    EXPECT_TRUE(waitUntil([&] { return host.appEngine().hostServer()->connectedDevices() == 1; }))
        << "the companion's link never reached the main computer";
    desk.shot(QStringLiteral("companion-shell"));
}

// The walks need a real X display: each runs itself again on a display of its own and reads the outcome.
void runUnderX(const char* testName, const std::function<void()>& walk) {
    // True in the process that was started under X, which runs the walk itself. This is what keeps
    // a test from starting itself again without end.
    if (platform::testing::runningUnderX()) {
        walk();
        return;
    }
    // The new process is told which test to run by its full name, such as
    // DesktopWindow.firstRunSignOutSignInAndEveryPageUnderX. It inherits the environment and has
    // four minutes for the whole walk.
    platform::testing::expectPassesUnderX(QStringLiteral("DesktopWindow.") + QString::fromLatin1(testName),
                                          QProcessEnvironment::systemEnvironment(), std::chrono::minutes(4));
}

TEST(DesktopWindow, firstRunSignOutSignInAndEveryPageUnderX) {
    // The text has to match the test's own name letter for letter, since the second process finds
    // the test by it.
    runUnderX("firstRunSignOutSignInAndEveryPageUnderX", firstRunToEveryPage);
}

TEST(DesktopWindow, pairingFromTheWizardShowsTheCompanionShellUnderX) {
    // The same rule holds here: renaming the test means changing this text with it.
    runUnderX("pairingFromTheWizardShowsTheCompanionShellUnderX", pairFromTheWizardToTheCompanionShell);
}

} // namespace
} // namespace brenvik
