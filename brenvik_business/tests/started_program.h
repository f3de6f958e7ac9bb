#pragma once

// The program as brenvik_business starts it, for tests that walk it as a person would, and the steps they
// share.

#include "brenvik_app/src/cloud/device_facilities.h"
#include "brenvik_app/src/prefs.h"
#include "brenvik_business/main_window.h"
#include "brenvik_remote_ui/testing/remote_engine.h"
#include "platform/secure/secure_store.h"

#include <QRectF>
#include <QString>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QQuickItem;

namespace harlune::desk {
struct AppStateOptions;
}

namespace brenvik {

class AppRoot;
class AppStartup;
class ControlApi;
class KeyValueStore;
class LinkSource;
namespace testing {
class QuietMonitoring;
}

// The application's start as the program runs it, in this process and on the offscreen platform: the real
// start-up, root state, window and engine, over preferences and an engine data folder of the test's own.
struct ProgramSetup {
    QString apiBase = QStringLiteral("https://api.uk.example");
    // The sign-in's secure storage; null: one that keeps nothing.
    std::shared_ptr<platform::SecureStore> secrets{};
    // Runs over the preferences before the program starts.
    std::function<void(Prefs prefs)> before{};
    // The link the program was started with.
    std::optional<QString> startLink{};
    // Device sign-in's passkey authenticator and biometric check; null: the system's.
    DeviceFacilities devices{};
    // Runs over the local engine's options, after those that keep it from reaching anything outside the
    // test (the stand-ins it is to reach instead, say).
    std::function<void(harlune::desk::AppStateOptions& options)> local{};
};

class StartedProgram {
public:
    explicit StartedProgram(const std::optional<QString>& savedMode = std::nullopt, ProgramSetup setup = {});
    ~StartedProgram();

    QQuickItem* shown(const QString& name) const {
        return harlune::ui::testing::findShownItem(window.contentItem(), name);
    }
    bool waitShown(const QString& name) const {
        return waitUntil([&] { return shown(name) != nullptr; });
    }
    QString shot(const QString& name) {
        const QString dir = platform::testing::buildPath(QStringLiteral(BRENVIK_SHOTS_DIR));
        QDir().mkpath(dir);
        const QString path = dir + u'/' + name + QStringLiteral(".png");
        window.grabWindow().save(path);
        return path;
    }

    QTemporaryDir folder;
    std::shared_ptr<KeyValueStore> store;
    std::unique_ptr<testing::QuietMonitoring> monitoring;
    MainWindow window;
    std::unique_ptr<LinkSource> links;
    std::unique_ptr<AppRoot> root;
    std::unique_ptr<AppStartup> startup;
    bool started = false;
    std::optional<int> quitCode;
};

// The business as its set-up leaves it: its engine app made, so its owners get the frame, not the set-up.
void setUpBusiness(testing::RemoteEngine& remote);
// Adds the café app "Bean" to the business's engine, with `dishes` dishes on its menu.
void addCafe(testing::RemoteEngine& remote, int dishes);
// Records the business tour as taken in every business of the person whose token is `accessToken`.
void markTourTaken(const ControlApi& api, const QString& accessToken);
// The stand-in's owner, who signs in on the screen, finds the business set up and its tour taken.
void ownerTookTheTourOfASetUpBusiness(testing::RemoteEngine& remote);
// Keeps a sign-in of the stand-in's `account` where the program's sign-in keeper finds it; the business
// tour counts as taken.
void keepSignIn(testing::RemoteEngine& remote, const QString& account, Prefs prefs,
                std::shared_ptr<platform::SecureStore> secrets, std::optional<QString> totp = std::nullopt);
void keepOwnerSignIn(testing::RemoteEngine& remote, Prefs prefs,
                     std::shared_ptr<platform::SecureStore> secrets);
// The program in cloud mode with a kept sign-in of `account`, over a business that is set up.
std::unique_ptr<StartedProgram> signedInProgram(testing::RemoteEngine& remote, const QString& account,
                                                std::optional<QString> totp = std::nullopt);

// A shown item whose text is `text` under `root`; null when none is.
QQuickItem* shownText(QQuickItem* root, const QString& text);
// Scrolls the flickables around `item` so that it is in sight, as a person would before pressing it. Returns
// the item, or null when it went while its page was laid out.
QQuickItem* scrollIntoView(QQuickItem* item);
// Where the shown control `name` stands in the window once scrolled into sight; none while it is not shown.
std::optional<QRectF> scrolledBox(StartedProgram& program, const QString& name);
// Scrolls the control `name` into the window, once its page has laid out, and presses it there.
void pressInSight(StartedProgram& program, const QString& name);
// Opens My business and presses the hub's tile `tile`, as a person would.
void openHubSection(StartedProgram& program, const QString& tile);
// Opens My business and waits until the hub has read the business's overview from its engine.
void openMyBusinessWithItsOverview(StartedProgram& program,
                                   std::chrono::milliseconds wait = std::chrono::seconds(30));
// Presses the hub's tile `tile` on the hub already shown, as a person would; a shot when it never comes.
void pressHubTile(StartedProgram& program, const QString& tile);

} // namespace brenvik
