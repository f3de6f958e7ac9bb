/*
 * Checks which links siteLinks offers for an app's port, using made-up network interfaces so that
 * the result does not depend on the machine. The app is a row built in memory, with no database or
 * running server, and the interfaces reach the manager through a callback.
 */
#include "harlune_apps/manager/app_state_error.h"
#include "harlune_apps/manager/apps_manager.h"
#include "platform/testing/run_task.h"

#include <gtest/gtest.h>

namespace {

using harlune::AppsManager;
using harlune::BuiltApp;
using harlune::InterfaceAddresses;
using Links = QList<QPair<QString, QString>>;

BuiltApp appOnPort(const Json& port) {
    BuiltApp app;
    app.row = Json{{"id", 4}, {"name", "Cafe"}, {"port", port}};
    return app;
}

Links linksOf(const BuiltApp& app, QList<InterfaceAddresses> interfaces) {
    return platform::testing::runTask(AppsManager::siteLinks(app, [interfaces] { return interfaces; }));
}

TEST(SiteLinks, WithoutANetworkAddressOnlyThisComputer) {
    const Links links = linksOf(appOnPort(8791), {{"lo", {"127.0.0.1"}}, {"eth0", {"169.254.9.9"}}});
    EXPECT_EQ(links, (Links{{"On this computer", "http://localhost:8791"}}));
}

TEST(SiteLinks, EachLocalAddressGivesAWiFiLinkOnTheSamePort) {
    const Links links = linksOf(appOnPort(8800), {{"eth0", {"192.168.1.20"}}, {"wlan0", {"10.0.0.7"}}});
    EXPECT_EQ(links, (Links{{"On this computer", "http://localhost:8800"},
                            {"On your Wi-Fi (phones)", "http://192.168.1.20:8800"},
                            {"On your Wi-Fi (phones)", "http://10.0.0.7:8800"}}));
}

TEST(SiteLinks, APortThatIsNotAWholeNumberFails) {
    struct Case {
        const char* name;
        Json port;
    };
    // Nothing is converted: the text "8790" is not parsed and 8790.5 is not rounded.
    const Case cases[] = {
        {"text", "8790"}, {"fraction", 8790.5}, {"null", nullptr}, {"object", Json::object()}};
    for (const Case& c : cases) {
        EXPECT_THROW(linksOf(appOnPort(c.port), {{"eth0", {"192.168.1.20"}}}), harlune::AppStateError)
            << c.name;
    }
    // A row with no port at all is refused in the same way.
    BuiltApp missing;
    missing.row = Json{{"id", 4}};
    EXPECT_THROW(linksOf(missing, {}), harlune::AppStateError);
}

} // namespace
