#include "brenvik_business/main_window.h"
#include "brenvik_business/startup/app_root.h"
#include "brenvik_business/startup/app_startup.h"
#include "brenvik_business/tests/quiet_monitoring.h"
#include "brenvik_business/tests/started_program.h"

#include "brenvik_app/l10n/persian_digits.h"
#include "brenvik_app/src/accounts/accounts_controller.h"
#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/auth.h"
#include "brenvik_app/src/cloud/cloud_tab.h"
#include "brenvik_app/src/cloud/deliveries/navigation/phone_routing.h"
#include "brenvik_app/src/cloud/purchase/browser.h"
#include "brenvik_app/src/cloud/purchase/checkout_return.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/ui/cloud_app.h"
#include "brenvik_app/src/key_value_store.h"
#include "brenvik_app/src/modes/local_mode_host.h"
#include "brenvik_app/src/root/brenvik_app_state.h"
#include "brenvik_app/src/root/link_source.h"
#include "brenvik_crash_guard/crash_guard.h"
#include "brenvik_environment/server_capabilities.h"
#include "brenvik_environment/server_region.h"
#include "brenvik_observability/app_monitoring.h"
#include "brenvik_remote_ui/testing/remote_engine.h"
#include "brenvik_routing/src/straight_line_routing.h"
#include "harlune/testing/quiet_state_options.h"
#include "harlune_ui/state/data_api.h"
#include "harlune_ui/testing/window_driver.h"
#include "harlune_ui/ui/pages/engine_pages.h"
#include "harlune_ui/ui/site_preview/web_site_state.h"
#include "harlune_ui/ui/site_preview/web_view_support.h"
#include "platform/async/clock.h"
#include "platform/async/clock_timers.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/fetching_url_opener.h"
#include "platform/testing/memory_secure_store.h"
#include "platform/testing/run_task.h"
#include "platform/testing/run_under_x.h"
#include "platform/testing/software_passkey_authenticator.h"
#include "platform/testing/test_biometric_check.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJSValue>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

namespace brenvik {
namespace {

using namespace std::chrono_literals;

using harlune::ui::testing::waitUntil;

TEST(StartupProgram, AFreshStartShowsTheModeChooserAndLocalOpensAtOnce) {
    StartedProgram program;
    ASSERT_TRUE(program.started);
    ASSERT_TRUE(program.waitShown(QStringLiteral("mode-local")));
    ASSERT_TRUE(program.shown(QStringLiteral("mode-cloud")));
    // Local first, as the computer offers it.
    EXPECT_LT(program.shown(QStringLiteral("mode-local"))->mapToScene({}).y(),
              program.shown(QStringLiteral("mode-cloud"))->mapToScene({}).y());
    program.shot(QStringLiteral("startup-chooser"));

    harlune::ui::testing::clickItem(&program.window, program.shown(QStringLiteral("mode-local")));
    ASSERT_TRUE(program.waitShown(QStringLiteral("local-mode-app")));
    EXPECT_EQ(Prefs(program.store).server().getString(QStringLiteral("brenvik.mode")),
              QStringLiteral("local"));
    ASSERT_TRUE(program.waitShown(QStringLiteral("gate-setup")))
        << "the engine on an empty data folder asks for setup";
    EXPECT_FALSE(program.quitCode.has_value()) << "coming from the chooser, nothing ends the program";
}

TEST(StartupProgram, ASavedLocalModeShowsTheSkeletonThenTheEnginesGate) {
    StartedProgram program(QStringLiteral("local"));
    ASSERT_TRUE(program.started);
    ASSERT_TRUE(program.waitShown(QStringLiteral("local-mode-app")));
    EXPECT_EQ(program.shown(QStringLiteral("mode-local")), nullptr);
    // The engine starts behind the loading page, then its gate moves on.
    ASSERT_TRUE(program.waitShown(QStringLiteral("gate-setup")));
    program.shot(QStringLiteral("startup-local"));
    // The engine UI wears the business's brand in local mode.
    QQuickItem* brand = program.shown(QStringLiteral("brand-host"));
    ASSERT_NE(brand, nullptr);
    EXPECT_NE(brand->property("item").value<QObject*>(), nullptr);
    EXPECT_EQ(program.shown(QStringLiteral("brand-mark")), nullptr);
}

TEST(StartupProgram, AnUnknownSavedModeShowsTheChooser) {
    StartedProgram program(QStringLiteral("elsewhere"));
    ASSERT_TRUE(program.started);
    EXPECT_TRUE(program.waitShown(QStringLiteral("mode-local")));
}

TEST(StartupProgram, TheCrashGuardsReloadBuildsANewRootOverTheSameMode) {
    StartedProgram program(QStringLiteral("cloud"));
    ASSERT_TRUE(program.started);
    ASSERT_TRUE(program.waitShown(QStringLiteral("cloud-mode-app")));
    CrashGuard::reload();
    ASSERT_TRUE(waitUntil([&] { return program.root->generation() == 2; }));
    EXPECT_TRUE(program.waitShown(QStringLiteral("cloud-mode-app")))
        << "the mode is read again from the preferences";
}

TEST(StartupProgram, ASignedInOwnerOpensOnTheOwnersFrameOverTheBusinessEngine) {
    testing::RemoteEngine remote;
    setUpBusiness(remote);
    // The line has run out of credit: the home page says so at its top.
    platform::testing::CloudStandin::Fault stopped;
    stopped.method = "GET";
    stopped.path = QStringLiteral("/api/t/biz_bakery/call-credit");
    stopped.kind = platform::testing::CloudStandin::FaultKind::answer;
    stopped.status = 200;
    stopped.body = R"({"metered": true, "line": true, "stopped": "credit"})";
    remote.cloud().fault(stopped);
    auto secrets = std::make_shared<platform::testing::MemorySecureStore>();
    StartedProgram program(
        QStringLiteral("cloud"),
        {.apiBase = remote.cloud().url().toString(), .secrets = secrets, .before = [&](Prefs prefs) {
             keepOwnerSignIn(remote, std::move(prefs), secrets);
         }});
    ASSERT_TRUE(program.started);
    ASSERT_TRUE(waitUntil([&] { return program.shown(QStringLiteral("owner-frame")) != nullptr; }, 30s));
    // My assistant joins once the business has a number.
    for (const QString& item : {QStringLiteral("nav-home"), QStringLiteral("nav-management"),
                                QStringLiteral("nav-calls"), QStringLiteral("nav-settings")})
        EXPECT_NE(program.shown(item), nullptr) << item.toStdString();
    EXPECT_NE(program.shown(QStringLiteral("frame-page-area")), nullptr);
    // Once the set-up gate has seen the business's app, the idle home page gives way to My business.
    ASSERT_TRUE(waitUntil([&] { return program.shown(QStringLiteral("business-hub")) != nullptr; }, 30s));
    harlune::ui::testing::clickItem(&program.window, program.shown(QStringLiteral("nav-home")));
    EXPECT_TRUE(program.waitShown(QStringLiteral("call-credit-warning")));
    EXPECT_EQ(program.shown(QStringLiteral("stop-gap")), nullptr);
    program.shot(QStringLiteral("startup-cloud-owner-frame"));
}

TEST(StartupProgram, AnOwnerReachesTheBusinessHomeAndAKitchenMemberTheStaffWebsitePage) {
    testing::RemoteEngine remote;
    {
        // A failed plan payment: its banner tops the home page.
        remote.cloud().control(
            "POST", QStringLiteral("/_standin/money"),
            Json{{"business", "biz_bakery"},
                 {"billing", Json{{"paymentProblem", Json{{"since", "2026-12-01T00:00:00Z"}}}}}});
        std::unique_ptr<StartedProgram> owner = signedInProgram(remote, QStringLiteral("acct_owner"));
        ASSERT_TRUE(owner->started);
        ASSERT_TRUE(waitUntil([&] { return owner->shown(QStringLiteral("owner-frame")) != nullptr; }, 30s));
        EXPECT_NE(owner->shown(QStringLiteral("business-home")), nullptr);
        EXPECT_EQ(owner->shown(QStringLiteral("staff-website")), nullptr);
        EXPECT_TRUE(
            waitUntil([&] { return owner->shown(QStringLiteral("business-home-page")) != nullptr; }, 20s));
        EXPECT_TRUE(waitUntil([&] { return owner->shown(QStringLiteral("home-today")) != nullptr; }, 20s));
        EXPECT_TRUE(
            waitUntil([&] { return owner->shown(QStringLiteral("payment-problem")) != nullptr; }, 20s));
        owner->shot(QStringLiteral("startup-cloud-business-home"));
    }
    // The browser is the test's: it keeps the section link the staff page opens.
    std::vector<QUrl> opened;
    const platform::UrlOpener before = setBrowserOpener([&](const QUrl& link) {
        opened.push_back(link);
        return true;
    });
    std::unique_ptr<StartedProgram> staff = signedInProgram(remote, QStringLiteral("acct_section"));
    ASSERT_TRUE(staff->started);
    ASSERT_TRUE(waitUntil([&] { return staff->shown(QStringLiteral("staff-website")) != nullptr; }, 30s));
    EXPECT_EQ(staff->shown(QStringLiteral("owner-frame")), nullptr);
    staff->shot(QStringLiteral("startup-cloud-staff-website"));
    harlune::ui::testing::clickItem(&staff->window, staff->shown(QStringLiteral("staff-open-website")));
    EXPECT_TRUE(waitUntil([&] { return !opened.empty(); }, 20s));
    if (!opened.empty()) {
        EXPECT_EQ(opened.front(), QUrl(QStringLiteral("https://olivias-bakery.brenvik.test/staff/kitchen")));
    }
    setBrowserOpener(before);
}

TEST(StartupProgram, AnOwnerOpensMyBusinessOnTheHubOverTheBusinessEngine) {
    testing::RemoteEngine remote;
    std::unique_ptr<StartedProgram> program = signedInProgram(remote, QStringLiteral("acct_owner"));
    ASSERT_TRUE(program->started);
    ASSERT_TRUE(waitUntil([&] { return program->shown(QStringLiteral("nav-management")) != nullptr; }, 30s));
    harlune::ui::testing::clickItem(&program->window, program->shown(QStringLiteral("nav-management")));
    ASSERT_TRUE(waitUntil([&] { return program->shown(QStringLiteral("management-host")) != nullptr; }, 30s));
    // An owner of a linked business gets the hub, not the short page.
    ASSERT_TRUE(waitUntil([&] { return program->shown(QStringLiteral("business-hub")) != nullptr; }, 30s))
        << "showsHub: " << [&] {
               const QQuickItem* host = program->shown(QStringLiteral("management-host"));
               return host ? host->property("showsHub").toString().toStdString() : std::string("no page");
           }();
    QObject* hub = program->shown(QStringLiteral("business-hub"))->property("hubState").value<QObject*>();
    ASSERT_NE(hub, nullptr);
    // The overview comes from the business's own engine behind the link.
    EXPECT_TRUE(waitUntil([&] { return hub->property("overviewLoaded").toBool(); }, 20s));
    EXPECT_EQ(hub->property("error").toString(), QString());
    EXPECT_FALSE(hub->property("gridSections").toList().isEmpty());
    program->shot(QStringLiteral("startup-cloud-business-hub"));
}

TEST(StartupProgram, AnOwnerAddsADishOnTheMenuOfMyBusiness) {
    testing::RemoteEngine remote;
    // A café whose menu holds two dishes.
    ASSERT_NO_FATAL_FAILURE(addCafe(remote, 2));
    std::unique_ptr<StartedProgram> program = signedInProgram(remote, QStringLiteral("acct_owner"));
    ASSERT_TRUE(program->started);
    ASSERT_NO_FATAL_FAILURE(openHubSection(*program, QStringLiteral("hub-menu")));
    ASSERT_TRUE(program->waitShown(QStringLiteral("menu-screen")));
    // The seeded dishes are listed once the menu is read from the business's engine.
    ASSERT_TRUE(waitUntil(
        [&] { return shownText(program->window.contentItem(), QStringLiteral("Lamb kofta 1")); }, 30s));
    ASSERT_TRUE(program->waitShown(QStringLiteral("menu-add")));
    program->shot(QStringLiteral("startup-cloud-business-menu"));

    harlune::ui::testing::clickItem(&program->window, program->shown(QStringLiteral("menu-add")));
    ASSERT_TRUE(program->waitShown(QStringLiteral("dish-editor")));
    ASSERT_TRUE(program->waitShown(QStringLiteral("dish-name")));
    // Typed key by key: the editor's rebuild after each key must keep the field and its focus.
    harlune::ui::testing::typeInto(&program->window, program->shown(QStringLiteral("dish-name")),
                                   QStringLiteral("Saffron rice"));
    ASSERT_TRUE(program->waitShown(QStringLiteral("dish-price")));
    harlune::ui::testing::typeInto(&program->window, program->shown(QStringLiteral("dish-price")),
                                   QStringLiteral("7.50"));
    // A new dish is saved only with its allergens answered.
    for (const char* chip : {"allergen-milk", "diet-vegetarian"}) {
        QQuickItem* choice = program->shown(QString::fromLatin1(chip));
        ASSERT_NE(choice, nullptr) << chip;
        harlune::ui::testing::clickItem(&program->window, scrollIntoView(choice));
    }
    program->shot(QStringLiteral("startup-cloud-business-dish-editor"));
    QQuickItem* save = program->shown(QStringLiteral("dish-save"));
    ASSERT_NE(save, nullptr);
    harlune::ui::testing::clickItem(&program->window, scrollIntoView(save));
    // The editor closes on the save and the menu, read again, lists the new dish.
    ASSERT_TRUE(waitUntil([&] { return program->shown(QStringLiteral("dish-editor")) == nullptr; }, 30s))
        << [&] {
               const QQuickItem* error = program->shown(QStringLiteral("dish-error"));
               return error ? error->property("text").toString().toStdString() : std::string();
           }();
    EXPECT_TRUE(waitUntil(
        [&] { return shownText(program->window.contentItem(), QStringLiteral("Saffron rice")); }, 30s));
    EXPECT_NE(shownText(program->window.contentItem(), QStringLiteral("Lamb kofta 1")), nullptr);
    program->shot(QStringLiteral("startup-cloud-business-menu-added"));

    std::unique_ptr<RemoteModel> engine = remote.makeModel();
    ASSERT_TRUE(testing::RemoteEngine::waitReady(*engine));
    const Json menu =
        platform::testing::runTask(engine->call(QStringLiteral("business.menu"), Json::array()), 60s);
    bool saved = false;
    for (const Json& dish : menu["items"]) {
        if (dish["name"] == "Saffron rice") {
            saved = true;
            EXPECT_EQ(dish["price"], 7.5);
            EXPECT_EQ(dish["allergy"]["contains"], Json::array({"milk"}));
            EXPECT_EQ(dish["diets"], Json::array({"vegetarian"}));
        }
    }
    EXPECT_TRUE(saved) << menu.dump();
}

TEST(StartupProgram, AnOwnerOpensWebsiteVisibilityFromMyBusinessAndItsFixLeadsToTheDetails) {
    testing::RemoteEngine remote;
    // The business's website is its café app.
    ASSERT_NO_FATAL_FAILURE(addCafe(remote, 0));
    std::unique_ptr<StartedProgram> program = signedInProgram(remote, QStringLiteral("acct_owner"));
    ASSERT_TRUE(program->started);
    // The tile is there once the overview is read.
    ASSERT_NO_FATAL_FAILURE(openMyBusinessWithItsOverview(*program));
    // The today view's tile opens the page of the overview's website.
    ASSERT_TRUE(program->waitShown(QStringLiteral("overview-online-visibility")));
    QQuickItem* tile = program->shown(QStringLiteral("overview-online-visibility"));
    harlune::ui::testing::clickItem(&program->window, scrollIntoView(tile));
    ASSERT_TRUE(program->waitShown(QStringLiteral("visibility-page")));
    // The cloud's report of the site, with the paid panel under it.
    ASSERT_TRUE(program->waitShown(QStringLiteral("visibility-score")));
    EXPECT_TRUE(program->waitShown(QStringLiteral("visibility-pro-panel")));
    auto* page = program->shown(QStringLiteral("visibility-page"))->property("pageState").value<QObject*>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->property("phase").toString(), QStringLiteral("report"));
    program->shot(QStringLiteral("startup-cloud-business-visibility"));
    // The opening hours are fixed on the details screen; the report is read again once it is closed.
    QQuickItem* fix = program->shown(QStringLiteral("visibility-fix-hours"));
    ASSERT_NE(fix, nullptr);
    harlune::ui::testing::clickItem(&program->window, scrollIntoView(fix));
    ASSERT_TRUE(program->waitShown(QStringLiteral("details-title")));
    const auto reportReads = [&] {
        int reads = 0;
        for (const Json& request : remote.cloud().requests()) {
            const QString path = QString::fromStdString(request.value("path", std::string()));
            reads += request.value("method", std::string()) == "GET" &&
                     path.contains(QStringLiteral("/sites/")) && path.endsWith(QStringLiteral("/visibility"));
        }
        return reads;
    };
    const int reads = reportReads();
    EXPECT_GE(reads, 1);
    QQuickItem* back = program->shown(QStringLiteral("hub-page-back"));
    ASSERT_NE(back, nullptr);
    harlune::ui::testing::clickItem(&program->window, back);
    EXPECT_TRUE(waitUntil([&] { return program->shown(QStringLiteral("details-title")) == nullptr; }, 30s));
    EXPECT_TRUE(waitUntil([&] { return reportReads() == reads + 1; }, 30s));
    EXPECT_TRUE(program->waitShown(QStringLiteral("visibility-score")));
}

TEST(StartupProgram, AnOwnerOpensGrowFromMyBusinessAndEverySectionFills) {
    testing::RemoteEngine remote;
    std::unique_ptr<StartedProgram> program = signedInProgram(remote, QStringLiteral("acct_owner"));
    ASSERT_TRUE(program->started);
    ASSERT_NO_FATAL_FAILURE(openHubSection(*program, QStringLiteral("hub-grow")));
    ASSERT_TRUE(program->waitShown(QStringLiteral("grow-page")));
    // Each section asks the cloud on its own; none of them fails.
    for (const char* section : {"grow-your-app", "grow-kit", "grow-results", "grow-campaigns"}) {
        const QString body = QString::fromLatin1(section) + QStringLiteral("-body");
        EXPECT_TRUE(waitUntil([&] { return program->shown(body) != nullptr; }, 30s)) << section;
        EXPECT_EQ(program->shown(QString::fromLatin1(section) + QStringLiteral("-error")), nullptr)
            << section;
    }
    const QQuickItem* repeat = program->shown(QStringLiteral("grow-repeat-rate"));
    ASSERT_NE(repeat, nullptr);
    EXPECT_FALSE(repeat->property("text").toString().isEmpty());
    program->shot(QStringLiteral("startup-cloud-business-grow"));
}

TEST(StartupProgram, AnOwnerOpensTheQrDesignerFromGrowAndItsPreviewPassesTheScanCheck) {
    testing::RemoteEngine remote;
    // The business's website, whose cards the designer makes, is its café app.
    ASSERT_NO_FATAL_FAILURE(addCafe(remote, 0));
    std::unique_ptr<StartedProgram> program = signedInProgram(remote, QStringLiteral("acct_owner"));
    ASSERT_TRUE(program->started);
    ASSERT_NO_FATAL_FAILURE(openMyBusinessWithItsOverview(*program));
    ASSERT_NO_FATAL_FAILURE(pressHubTile(*program, QStringLiteral("hub-grow")));
    // The sections above the kit fill in on their own; the button stays put once they all have.
    for (const char* section :
         {"grow-your-app-body", "grow-kit-body", "grow-results-body", "grow-campaigns-body"})
        ASSERT_TRUE(program->waitShown(QString::fromLatin1(section))) << section;
    ASSERT_TRUE(program->waitShown(QStringLiteral("grow-print-kit")));
    QQuickItem* print = program->shown(QStringLiteral("grow-print-kit"));
    // The kit's cards are made as they come into view, which moves the button: scroll until it stays below
    // the page's bar.
    ASSERT_TRUE(waitUntil(
        [&] {
            print = program->shown(QStringLiteral("grow-print-kit"));
            if (!print)
                return false;
            print = scrollIntoView(print);
            if (!print)
                return false;
            return print->mapToScene(QPointF(0, 0)).y() > 100;
        },
        30s));
    harlune::ui::testing::clickItem(&program->window, print);
    ASSERT_TRUE(program->waitShown(QStringLiteral("qr-designer")));
    QObject* designer = program->shown(QStringLiteral("qr-designer"))->property("designer").value<QObject*>();
    ASSERT_NE(designer, nullptr);
    // The studio comes from the business's engine, then the first preview with its scan check.
    EXPECT_TRUE(waitUntil(
        [&] {
            return designer->property("scanOk").toBool() && !designer->property("updating").toBool() &&
                   !designer->property("previewCards").toList().isEmpty();
        },
        60s))
        << designer->property("error").toString().toStdString();
    EXPECT_EQ(designer->property("error").toString(), QString());
    ASSERT_TRUE(program->waitShown(QStringLiteral("qr-card-drawing")));
    program->shot(QStringLiteral("startup-cloud-qr-designer"));
}

TEST(StartupProgram, AnOwnerTakesATillSaleInCashFromDetailsAndSettings) {
    testing::RemoteEngine remote;
    std::unique_ptr<StartedProgram> program = signedInProgram(remote, QStringLiteral("acct_owner"));
    ASSERT_TRUE(program->started);
    // The region offers card payments.
    platform::testing::runTask(ServerCapabilities::load([](QString) -> QCoro::Task<Json> {
        co_return Json{{"code", "ir"}, {"services", Json::array({"stripe"})}};
    }));
    ASSERT_NO_FATAL_FAILURE(openHubSection(*program, QStringLiteral("hub-settings")));
    ASSERT_TRUE(program->waitShown(QStringLiteral("settings-page")));
    ASSERT_TRUE(program->waitShown(QStringLiteral("settings-billing")));
    EXPECT_NE(program->shown(QStringLiteral("settings-calls")), nullptr);
    EXPECT_NE(program->shown(QStringLiteral("settings-details")), nullptr);
    program->shot(QStringLiteral("startup-cloud-business-settings"));

    QQuickItem* take = program->shown(QStringLiteral("settings-take-card"));
    ASSERT_NE(take, nullptr);
    harlune::ui::testing::clickItem(&program->window, scrollIntoView(take));
    ASSERT_TRUE(program->waitShown(QStringLiteral("sale-amount")));
    harlune::ui::testing::typeInto(&program->window, program->shown(QStringLiteral("sale-amount")),
                                   QStringLiteral("12.50"));
    harlune::ui::testing::clickItem(&program->window, program->shown(QStringLiteral("sale-next")));
    ASSERT_TRUE(program->waitShown(QStringLiteral("pay-cash")));
    EXPECT_EQ(program->shown(QStringLiteral("pay-title"))->property("text").toString(),
              QStringLiteral("Sale at the till"));
    // The program speaks Persian here: the amount in Persian digits, kept left to right.
    EXPECT_EQ(program->shown(QStringLiteral("bill-left"))->property("text").toString(),
              QStringLiteral("\u2066£۱۲٫۵۰\u2069"));
    harlune::ui::testing::clickItem(&program->window, program->shown(QStringLiteral("pay-cash")));
    EXPECT_TRUE(program->waitShown(QStringLiteral("bill-receipt")));
    program->shot(QStringLiteral("startup-cloud-business-till-paid"));
}

TEST(StartupProgram, TheDevicesCardReadersRowOpensTheReadersOfTheBusiness) {
    testing::RemoteEngine remote;
    std::unique_ptr<StartedProgram> program = signedInProgram(remote, QStringLiteral("acct_owner"));
    ASSERT_TRUE(program->started);
    // The region offers card payments.
    platform::testing::runTask(ServerCapabilities::load([](QString) -> QCoro::Task<Json> {
        co_return Json{{"code", "ir"}, {"services", Json::array({"stripe"})}};
    }));
    ASSERT_NO_FATAL_FAILURE(openHubSection(*program, QStringLiteral("hub-devices")));
    ASSERT_TRUE(program->waitShown(QStringLiteral("devices-card-readers")));
    QQuickItem* row = program->shown(QStringLiteral("devices-card-readers"));
    harlune::ui::testing::clickItem(&program->window, scrollIntoView(row));
    ASSERT_TRUE(program->waitShown(QStringLiteral("card-readers-page")));
    // The bakery's seeded readers, the online one first among them.
    ASSERT_TRUE(program->waitShown(QStringLiteral("reader-status-tmr_counter")));
    EXPECT_NE(program->shown(QStringLiteral("add-reader")), nullptr);
    program->shot(QStringLiteral("startup-cloud-card-readers"));
}

TEST(StartupProgram, AnOwnerOpensTheDeliveriesBoardWithTheEnginesDeliveryAndADriverOnTheMap) {
    testing::RemoteEngine remote;
    {
        // A restaurant with one delivery waiting, and a driver on its team who is on duty.
        std::unique_ptr<RemoteModel> engine = remote.makeModel();
        ASSERT_TRUE(testing::RemoteEngine::waitReady(*engine));
        const qint64 app = platform::testing::runTask(engine->call(QStringLiteral("apps.createFromTemplate"),
                                                                   Json::array({"restaurant"}),
                                                                   Json{{"name", "Olive"}, {"duz", false}}),
                                                      60s)
                               .get<qint64>();
        platform::testing::runTask(
            engine->call(QStringLiteral("apps.addRows"),
                         Json::array({app, "menu_items",
                                      Json::array({Json{
                                          {"name", "Margherita"}, {"category", "Pizza"}, {"price", 9}}})})),
            60s);
        const Json added = platform::testing::runTask(
            engine->call(QStringLiteral("apps.addRows"),
                         Json::array({app, "orders",
                                      Json::array({Json{{"name", "Ann"},
                                                        {"type", "Delivery"},
                                                        {"status", "Preparing"},
                                                        {"phone", "+447700900111"},
                                                        {"address", "1 Marlow Street"},
                                                        {"postcode", "YO1 7HH"},
                                                        {"items", Json::array({Json{{"name", "Margherita"},
                                                                                    {"qty", 2}}})}}})})),
            60s);
        ASSERT_EQ(added, Json(1));
        const Json board = platform::testing::runTask(
            engine->call(QStringLiteral("deliveries.board"), Json::array(), Json::object()), 60s);
        ASSERT_EQ(board["orders"].size(), 1u) << board.dump();
        const Json driver = platform::testing::runTask(
            engine->call(QStringLiteral("standin.addDriver"), Json::array(), Json{{"name", "Dan Rider"}}),
            60s);
        remote.cloud().control(
            "POST", QStringLiteral("/_standin/drivers"),
            Json{{"business", "biz_bakery"},
                 {"drivers",
                  Json::array({Json{{"id", driver["id"]},
                                    {"name", "Dan Rider"},
                                    {"position", Json{{"lat", 53.958}, {"lng", -1.08}}},
                                    {"progress", Json{{"leg", Json{{"street", "Marlow Street"}}}}}}})}});
    }
    std::unique_ptr<StartedProgram> program = signedInProgram(remote, QStringLiteral("acct_owner"));
    ASSERT_TRUE(program->started);
    ASSERT_NO_FATAL_FAILURE(openMyBusinessWithItsOverview(*program));
    ASSERT_NO_FATAL_FAILURE(pressHubTile(*program, QStringLiteral("hub-deliveries")));
    const bool opened = program->waitShown(QStringLiteral("deliveries-page"));
    if (!opened)
        program->shot(QStringLiteral("startup-cloud-deliveries-not-opened"));
    ASSERT_TRUE(opened);
    // The engine's delivery waits on the Unassigned tab as a card titled with its customer.
    const auto annsCard = [&]() -> QQuickItem* {
        std::function<QQuickItem*(QQuickItem*)> find = [&](QQuickItem* item) -> QQuickItem* {
            if (!item || !item->isVisible())
                return nullptr;
            if (item->objectName().startsWith(QStringLiteral("title-")) &&
                item->property("text").toString().contains(QStringLiteral("Ann")))
                return item;
            for (QQuickItem* child : item->childItems()) {
                if (QQuickItem* found = find(child))
                    return found;
            }
            return nullptr;
        };
        return find(program->window.contentItem());
    };
    const bool carded = waitUntil([&] { return annsCard() != nullptr; }, 30s);
    if (!carded)
        program->shot(QStringLiteral("startup-cloud-deliveries-missing"));
    ASSERT_TRUE(carded);
    EXPECT_NE(program->shown(QStringLiteral("tab-unassigned")), nullptr);
    // The driver on duty is drawn on the map under the first word of their name.
    ASSERT_TRUE(
        waitUntil([&] { return shownText(program->window.contentItem(), QStringLiteral("Dan")); }, 30s));
    program->shot(QStringLiteral("startup-cloud-deliveries"));
}

TEST(StartupProgram, AnOwnerOpensHelpAndSupportWithTheirConversationsAndStartsOne) {
    testing::RemoteEngine remote;
    std::unique_ptr<StartedProgram> program = signedInProgram(remote, QStringLiteral("acct_owner"));
    ASSERT_TRUE(program->started);
    ASSERT_TRUE(waitUntil([&] { return program->shown(QStringLiteral("frame-support")) != nullptr; }, 30s));
    harlune::ui::testing::clickItem(&program->window, program->shown(QStringLiteral("frame-support")));
    ASSERT_TRUE(waitUntil([&] { return program->shown(QStringLiteral("support-chat")) != nullptr; }, 30s));
    // The owner's earlier tickets come from the cloud, with older ones behind a button.
    ASSERT_TRUE(
        waitUntil([&] { return program->shown(QStringLiteral("support-ticket-0")) != nullptr; }, 30s));
    EXPECT_NE(program->shown(QStringLiteral("support-email")), nullptr);
    EXPECT_EQ(program->shown(QStringLiteral("support-none")), nullptr);
    program->shot(QStringLiteral("startup-support-page"));

    harlune::ui::testing::clickItem(&program->window, program->shown(QStringLiteral("support-new")));
    ASSERT_TRUE(
        waitUntil([&] { return program->shown(QStringLiteral("support-ticket-line")) != nullptr; }, 30s));
    EXPECT_NE(program->shown(QStringLiteral("support-attach")), nullptr);
    program->shot(QStringLiteral("startup-support-conversation"));
}

TEST(StartupProgram, AnOwnerOpensTheSettingsAccountAndTeamTabs) {
    testing::RemoteEngine remote;
    std::unique_ptr<StartedProgram> program = signedInProgram(remote, QStringLiteral("acct_owner"));
    ASSERT_TRUE(program->started);
    ASSERT_TRUE(waitUntil([&] { return program->shown(QStringLiteral("nav-settings")) != nullptr; }, 30s));
    harlune::ui::testing::clickItem(&program->window, program->shown(QStringLiteral("nav-settings")));
    // The cloud's own Settings page, on the tab it was left at (General when the program starts).
    ASSERT_TRUE(program->waitShown(QStringLiteral("cloud-settings")));
    ASSERT_TRUE(program->waitShown(QStringLiteral("tab-account")));
    EXPECT_NE(program->shown(QStringLiteral("settings-with-mode")), nullptr);
    program->shot(QStringLiteral("startup-cloud-settings-general"));

    QObject* frame = program->shown(QStringLiteral("owner-frame"))->property("frame").value<QObject*>();
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(frame->property("accountTabOpen").toBool());
    harlune::ui::testing::clickItem(&program->window, program->shown(QStringLiteral("tab-account")));
    ASSERT_TRUE(program->waitShown(QStringLiteral("account-page")));
    EXPECT_TRUE(program->waitShown(QStringLiteral("sign-out")));
    EXPECT_EQ(program->shown(QStringLiteral("create-own-business")), nullptr) << "the owner has a business";
    // The frame knows the Account tab is open, and hides its menu button there.
    EXPECT_TRUE(waitUntil([&] { return frame->property("accountTabOpen").toBool(); }));
    program->shot(QStringLiteral("startup-cloud-settings-account"));

    harlune::ui::testing::clickItem(&program->window, program->shown(QStringLiteral("tab-team")));
    EXPECT_TRUE(waitUntil([&] { return program->shown(QStringLiteral("account-page")) == nullptr; }));
    EXPECT_TRUE(waitUntil([&] { return !frame->property("accountTabOpen").toBool(); }));
    EXPECT_TRUE(program->waitShown(QStringLiteral("team-page")));
    program->shot(QStringLiteral("startup-cloud-settings-team"));
}

TEST(StartupProgram, AnOwnerOpensTheGeneralAiAndBackupsTabsOverTheCloud) {
    testing::RemoteEngine remote;
    {
        // The business's engine has the assistant that answers its calls.
        std::unique_ptr<RemoteModel> engine = remote.makeModel();
        ASSERT_TRUE(testing::RemoteEngine::waitReady(*engine));
        platform::testing::runTask(engine->db().insert(QStringLiteral("agents"),
                                                       Json{{"name", "Duz"},
                                                            {"role", "Receptionist"},
                                                            {"greeting", "Hi, this is Duz from the bakery."},
                                                            {"instructions", "Answer the bakery's calls."},
                                                            {"handles", "incoming"}}));
    }
    std::unique_ptr<StartedProgram> program = signedInProgram(remote, QStringLiteral("acct_owner"));
    ASSERT_TRUE(program->started);
    ASSERT_TRUE(waitUntil([&] { return program->shown(QStringLiteral("nav-settings")) != nullptr; }, 30s));
    harlune::ui::testing::clickItem(&program->window, program->shown(QStringLiteral("nav-settings")));
    ASSERT_TRUE(program->waitShown(QStringLiteral("cloud-settings")));
    // General: the engine's settings, then the call voice loaded from the cloud with the assistant's name
    // read from the business's engine.
    ASSERT_TRUE(program->waitShown(QStringLiteral("call-voice")));
    ASSERT_TRUE(program->waitShown(QStringLiteral("assistant-name")));
    EXPECT_EQ(program->shown(QStringLiteral("assistant-name"))->property("text").toString(),
              QStringLiteral("Duz"));
    program->shot(QStringLiteral("startup-cloud-settings-voice"));

    ASSERT_TRUE(program->waitShown(QStringLiteral("tab-ai")));
    harlune::ui::testing::clickItem(&program->window, program->shown(QStringLiteral("tab-ai")));
    ASSERT_TRUE(program->waitShown(QStringLiteral("ai-provider-page")));
    EXPECT_TRUE(program->waitShown(QStringLiteral("ai-providers")));
    EXPECT_EQ(program->shown(QStringLiteral("call-voice")), nullptr);
    program->shot(QStringLiteral("startup-cloud-settings-ai"));

    ASSERT_TRUE(program->waitShown(QStringLiteral("tab-backups")));
    harlune::ui::testing::clickItem(&program->window, program->shown(QStringLiteral("tab-backups")));
    EXPECT_TRUE(program->waitShown(QStringLiteral("backups-plan")));
    EXPECT_EQ(program->shown(QStringLiteral("ai-provider-page")), nullptr);
    program->shot(QStringLiteral("startup-cloud-settings-backups"));
}

TEST(StartupProgram, AnOwnerBuysMinutesOnPlanAndBillingAndComingBackShowsTheResult) {
    // The stand-in serves its checkout pages over TLS.
    testing::RemoteEngine remote({.tls = true});
    remote.cloud().control("POST", QStringLiteral("/_standin/money"),
                           Json{{"business", "biz_bakery"},
                                {"billing",
                                 {{"onlinePayment", true},
                                  {"plan",
                                   {{"code", "growth"},
                                    {"name", "Growth"},
                                    {"currency", "gbp"},
                                    {"interval", "month"},
                                    {"priceCents", 4900},
                                    {"includedMinutes", 500},
                                    {"catalogVersion", 20261019}}}}}});
    // The browser is the test's: it keeps the checkout link, and the person pays at the stand-in.
    std::vector<QUrl> opened;
    const platform::UrlOpener before = setBrowserOpener([&](const QUrl& link) {
        opened.push_back(link);
        return true;
    });
    std::unique_ptr<StartedProgram> program = signedInProgram(remote, QStringLiteral("acct_owner"));
    ASSERT_TRUE(program->started);
    // The region offers the payment provider, and its checkout pages are the stand-in's.
    platform::testing::runTask(ServerCapabilities::load([](QString) -> QCoro::Task<Json> {
        co_return Json{{"code", "ir"}, {"services", Json::array({"stripe"})}};
    }));
    setCheckoutDomain(QStringLiteral("127.0.0.1"));
    ASSERT_TRUE(waitUntil([&] { return program->shown(QStringLiteral("nav-settings")) != nullptr; }, 30s));
    harlune::ui::testing::clickItem(&program->window, program->shown(QStringLiteral("nav-settings")));
    ASSERT_TRUE(program->waitShown(QStringLiteral("tab-billing")));
    harlune::ui::testing::clickItem(&program->window, program->shown(QStringLiteral("tab-billing")));
    ASSERT_TRUE(program->waitShown(QStringLiteral("billing-current")));
    ASSERT_TRUE(program->waitShown(QStringLiteral("pack-buy-minutes_100")));
    program->shot(QStringLiteral("startup-cloud-billing"));
    // The packs are below the fold of the offscreen window, where a synthetic click does not reach: the
    // button is pressed through its own action, as its click runs it.
    QJSValue press =
        program->shown(QStringLiteral("pack-buy-minutes_100"))->property("press").value<QJSValue>();
    ASSERT_TRUE(press.isCallable());
    press.call();
    ASSERT_TRUE(waitUntil([&] { return !opened.empty(); }, 20s));
    const QString checkout = opened.back().path().section(u'/', -1);
    ASSERT_TRUE(checkout.startsWith(QStringLiteral("cs_test_"))) << opened.back().toString().toStdString();
    remote.cloud().control("POST", QStringLiteral("/_standin/checkouts"),
                           Json{{"id", checkout.toStdString()}, {"settle", "pay"}});

    // Back from the browser: the result page of that checkout over the window.
    emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_TRUE(waitUntil(
        [&] {
            QQuickItem* title = program->shown(QStringLiteral("purchase-title"));
            // In the program's Persian wording, naming the minutes the stand-in sold.
            return title && title->property("text").toString().contains(u"100 minutes");
        },
        30s));
    program->shot(QStringLiteral("startup-cloud-purchase-result"));
    setBrowserOpener(before);
    setCheckoutDomain(QStringLiteral("checkout.stripe.com"));
}

TEST(StartupProgram, AnOwnerOpensGetPaidOnlineTransactionsAndTheSalesSummary) {
    testing::RemoteEngine remote;
    std::unique_ptr<StartedProgram> program = signedInProgram(remote, QStringLiteral("acct_owner"));
    ASSERT_TRUE(program->started);
    // The region offers the payment provider.
    platform::testing::runTask(ServerCapabilities::load([](QString) -> QCoro::Task<Json> {
        co_return Json{{"code", "ir"}, {"services", Json::array({"stripe"})}};
    }));
    ASSERT_TRUE(waitUntil([&] { return program->shown(QStringLiteral("nav-settings")) != nullptr; }, 30s));
    harlune::ui::testing::clickItem(&program->window, program->shown(QStringLiteral("nav-settings")));
    struct Tab {
        const char* key;
        const char* content;
        const char* shot;
    };
    for (const Tab& tab : {Tab{"tab-payments", "payments-status", "startup-cloud-payments"},
                           Tab{"tab-transactions", "tx-website", "startup-cloud-transactions"},
                           Tab{"tab-sales", "sales-head", "startup-cloud-sales"}}) {
        SCOPED_TRACE(tab.key);
        ASSERT_TRUE(program->waitShown(QString::fromLatin1(tab.key)));
        harlune::ui::testing::clickItem(&program->window, program->shown(QString::fromLatin1(tab.key)));
        EXPECT_TRUE(program->waitShown(QString::fromLatin1(tab.content)));
        EXPECT_EQ(program->shown(QStringLiteral("stage-placeholder")), nullptr);
        program->shot(QString::fromLatin1(tab.shot));
    }
}

// Types the stand-in owner's e-mail and password into the shown sign-in screen, as the person would.
void signInAsOwner(StartedProgram& program) {
    harlune::ui::testing::typeInto(&program.window, program.shown(QStringLiteral("email")),
                                   QStringLiteral("olivia.owen@example.test"));
    ASSERT_NO_FATAL_FAILURE(pressInSight(program, QStringLiteral("submit")));
    ASSERT_TRUE(program.waitShown(QStringLiteral("password")));
    harlune::ui::testing::typeInto(&program.window, program.shown(QStringLiteral("password")),
                                   QStringLiteral("owner-test-password"));
    harlune::ui::testing::pressKey(&program.window, Qt::Key_Return);
}

TEST(StartupProgram, SigningInOnTheSignInScreenReachesTheOwnersFrame) {
    testing::RemoteEngine remote;
    ownerTookTheTourOfASetUpBusiness(remote);
    StartedProgram program(QStringLiteral("cloud"),
                           {.apiBase = remote.cloud().url().toString(),
                            .secrets = std::make_shared<platform::testing::MemorySecureStore>()});
    ASSERT_TRUE(program.started);
    ASSERT_TRUE(program.waitShown(QStringLiteral("email")));
    ASSERT_NO_FATAL_FAILURE(signInAsOwner(program));
    ASSERT_TRUE(waitUntil([&] { return program.shown(QStringLiteral("owner-frame")) != nullptr; }, 30s));
    program.shot(QStringLiteral("startup-cloud-signed-in"));
}

TEST(StartupProgram, AfterSigningInTheProgramOffersDeviceSignInOnceWhereTheDeviceHasIt) {
    testing::RemoteEngine remote;
    ownerTookTheTourOfASetUpBusiness(remote);
    auto secrets = std::make_shared<platform::testing::MemorySecureStore>();
    StartedProgram program(QStringLiteral("cloud"),
                           {.apiBase = remote.cloud().url().toString(),
                            .secrets = secrets,
                            .devices = {std::make_shared<platform::testing::SoftwarePasskeyAuthenticator>(),
                                        std::make_shared<platform::testing::TestBiometricCheck>()}});
    ASSERT_TRUE(program.started);
    ASSERT_TRUE(program.waitShown(QStringLiteral("email")));
    EXPECT_EQ(program.shown(QStringLiteral("device-signin")), nullptr) << "nothing set up on this device yet";
    ASSERT_NO_FATAL_FAILURE(signInAsOwner(program));
    ASSERT_TRUE(
        waitUntil([&] { return program.shown(QStringLiteral("device-signin-offer")) != nullptr; }, 30s));
    // Declined before it showed: it is offered this once.
    EXPECT_EQ(Prefs(program.store).server().getString(QStringLiteral("brenvik.device_signin.acct_owner")),
              QStringLiteral("declined"));
    ASSERT_TRUE(waitUntil([&] { return program.shown(QStringLiteral("owner-frame")) != nullptr; }, 30s));
    program.shot(QStringLiteral("startup-cloud-device-signin-offer"));
    harlune::ui::testing::clickItem(&program.window, program.shown(QStringLiteral("device-signin-skip")));
    EXPECT_TRUE(waitUntil([&] { return program.shown(QStringLiteral("device-signin-offer")) == nullptr; }));
    EXPECT_NE(program.shown(QStringLiteral("owner-frame")), nullptr);
}

TEST(StartupProgram, WithTheSystemsOwnFacilitiesNoDeviceSignInIsOffered) {
    testing::RemoteEngine remote;
    std::unique_ptr<StartedProgram> program = signedInProgram(remote, QStringLiteral("acct_owner"));
    ASSERT_TRUE(program->started);
    ASSERT_TRUE(waitUntil([&] { return program->shown(QStringLiteral("owner-frame")) != nullptr; }, 30s));
    // This desktop has no biometric check, which the offer asks first, without waiting on the service.
    EXPECT_EQ(program->shown(QStringLiteral("device-signin-offer")), nullptr);
    EXPECT_EQ(Prefs(program->store).server().getString(QStringLiteral("brenvik.device_signin.acct_owner")),
              std::nullopt);
}

TEST(StartupProgram, CloudModeWithoutASignInShowsTheSignInScreenWithAWayBackToTheChooser) {
    StartedProgram program(QStringLiteral("cloud"));
    ASSERT_TRUE(program.started);
    ASSERT_TRUE(program.waitShown(QStringLiteral("sign-in-screen")));
    EXPECT_EQ(program.shown(QStringLiteral("stage-placeholder")), nullptr);
    // The views below the cloud page find the root's accounts controller.
    EXPECT_NE(AccountsControllerAttached::of(program.shown(QStringLiteral("sign-in-screen"))), nullptr);
    program.shot(QStringLiteral("startup-cloud-signed-out"));
    // "Run on this computer instead" brings the chooser back.
    ASSERT_TRUE(program.waitShown(QStringLiteral("mode-exit")));
    harlune::ui::testing::clickItem(&program.window, program.shown(QStringLiteral("mode-exit")));
    EXPECT_TRUE(program.waitShown(QStringLiteral("mode-local")));
}

TEST(StartupProgram, ANewAccountConfirmsItsEmailOnTheVerificationScreen) {
    testing::RemoteEngine remote;
    StartedProgram program(QStringLiteral("cloud"),
                           {.apiBase = remote.cloud().url().toString(),
                            .secrets = std::make_shared<platform::testing::MemorySecureStore>()});
    ASSERT_TRUE(program.started);
    ASSERT_TRUE(program.waitShown(QStringLiteral("toggle")));
    harlune::ui::testing::clickItem(&program.window, program.shown(QStringLiteral("toggle")));
    ASSERT_TRUE(program.waitShown(QStringLiteral("contact-phone")));
    const auto type = [&](const char* key, const QString& text) {
        harlune::ui::testing::typeInto(&program.window, program.shown(QString::fromLatin1(key)), text);
    };
    type("email", QStringLiteral("nina.new@example.test"));
    type("contact-phone", QStringLiteral("+447700900555"));
    type("password", QStringLiteral("a-new-test-password"));
    ASSERT_NO_FATAL_FAILURE(pressInSight(program, QStringLiteral("submit")));
    // The new account's address waits for its code: the verification screen stands in the stage's place.
    ASSERT_TRUE(
        waitUntil([&] { return program.shown(QStringLiteral("verification-code")) != nullptr; }, 30s));
    // The screen's flow starts before its first frame: the sign-out comes with the code field.
    EXPECT_NE(program.shown(QStringLiteral("verification-sign-out")), nullptr);
    program.shot(QStringLiteral("startup-cloud-email-code"));
    // The sixth digit sends the code; the account then moves on past the e-mail stage.
    type("verification-code", QStringLiteral("112233"));
    const bool movedOn =
        waitUntil([&] { return program.shown(QStringLiteral("verification-code")) == nullptr; }, 20s);
    program.shot(QStringLiteral("startup-cloud-email-confirmed"));
    EXPECT_TRUE(movedOn);
    EXPECT_EQ(program.shown(QStringLiteral("verification-error")), nullptr);
}

TEST(StartupProgram, AProtectedAreaAsksForACodeInTheStepUpDialog) {
    testing::RemoteEngine remote;
    std::unique_ptr<StartedProgram> program =
        signedInProgram(remote, QStringLiteral("acct_guarded"), QStringLiteral("135790"));
    ASSERT_TRUE(program->started);
    // Opening the business reads its billing, an area this owner protects: the dialog asks before it goes on.
    ASSERT_TRUE(waitUntil([&] { return program->shown(QStringLiteral("stepup-code")) != nullptr; }, 30s));
    CloudSessionPort* port = program->root->state()->cloudSession();
    CloudSession* session = port ? port->session() : nullptr;
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(session->stage(), CloudStage::restoring);
    // The authenticator app comes first for this account: no code to send, the code field is there.
    EXPECT_EQ(program->shown(QStringLiteral("stepup-send")), nullptr);
    harlune::ui::testing::typeInto(&program->window, program->shown(QStringLiteral("stepup-code")),
                                   QStringLiteral("135790"));
    program->shot(QStringLiteral("startup-cloud-step-up"));
    harlune::ui::testing::clickItem(&program->window, program->shown(QStringLiteral("stepup-confirm")));
    ASSERT_TRUE(waitUntil(
        [&] {
            return program->shown(QStringLiteral("stepup-code")) == nullptr &&
                   session->stage() != CloudStage::restoring;
        },
        20s))
        << cloudStageName(session->stage()).toStdString();
    EXPECT_TRUE(session->elevatedUntil.has_value());
    EXPECT_TRUE(session->billing().has_value()) << "the billing request was sent again after the code";
}

TEST(StartupProgram, AnEmailLinkConfirmsTheAddressOnItsOwnScreenThenOpensTheCloudSide) {
    testing::RemoteEngine remote;
    const Json link = remote.cloud().control("POST", QStringLiteral("/_standin/email-link"),
                                             Json{{"account", "acct_unconfirmed"}, {"kind", "verify"}});
    const QString token = platform::toQString(link["token"].get<std::string>());
    StartedProgram program(std::nullopt,
                           {.apiBase = remote.cloud().url().toString(),
                            .secrets = std::make_shared<platform::testing::MemorySecureStore>(),
                            .startLink = QStringLiteral("brenvik-business:/verify-email#token=") + token});
    ASSERT_TRUE(program.started);
    ASSERT_TRUE(program.waitShown(QStringLiteral("email-link-action")));
    program.shot(QStringLiteral("startup-email-link"));
    harlune::ui::testing::clickItem(&program.window, program.shown(QStringLiteral("email-link-action")));
    // Confirmed: the page thanks the person and "Continue" leads on to the cloud side.
    ASSERT_TRUE(program.waitShown(QStringLiteral("email-link-done-text")));
    EXPECT_EQ(program.shown(QStringLiteral("email-link-cancel")), nullptr);
    harlune::ui::testing::clickItem(&program.window, program.shown(QStringLiteral("email-link-action")));
    EXPECT_TRUE(program.waitShown(QStringLiteral("sign-in-screen")));
    // The screen's request confirmed the address: the same link now finds it confirmed before.
    ControlApi api(remote.cloud().url());
    EXPECT_TRUE(platform::testing::runTask(api.verifyEmailLink(token), 20s));
}

TEST(StartupProgram, TheServiceAsksToConfirmThePhoneOverThePagesUntilNotNow) {
    testing::RemoteEngine remote;
    std::unique_ptr<StartedProgram> program = signedInProgram(remote, QStringLiteral("acct_ask"));
    ASSERT_TRUE(program->started);
    ASSERT_TRUE(
        waitUntil([&] { return program->shown(QStringLiteral("phone-offer-form")) != nullptr; }, 30s));
    program->shot(QStringLiteral("startup-cloud-phone-offer"));
    ASSERT_TRUE(program->waitShown(QStringLiteral("phone-offer-not-now")));
    harlune::ui::testing::clickItem(&program->window, program->shown(QStringLiteral("phone-offer-not-now")));
    EXPECT_TRUE(waitUntil([&] { return program->shown(QStringLiteral("phone-offer-form")) == nullptr; }));
    EXPECT_NE(program->shown(QStringLiteral("cloud-stage-screen")), nullptr);
}

// Signs up a new account on the shown sign-in screen and confirms its address with the stand-in's code.
void signUpAsNewOwner(StartedProgram& program) {
    ASSERT_TRUE(program.waitShown(QStringLiteral("toggle")));
    harlune::ui::testing::clickItem(&program.window, program.shown(QStringLiteral("toggle")));
    ASSERT_TRUE(program.waitShown(QStringLiteral("contact-phone")));
    const auto type = [&](const char* key, const QString& text) {
        harlune::ui::testing::typeInto(&program.window, program.shown(QString::fromLatin1(key)), text);
    };
    type("email", QStringLiteral("paula.plans@example.test"));
    type("contact-phone", QStringLiteral("+447700900556"));
    type("password", QStringLiteral("a-plans-test-password"));
    ASSERT_NO_FATAL_FAILURE(pressInSight(program, QStringLiteral("submit")));
    ASSERT_TRUE(
        waitUntil([&] { return program.shown(QStringLiteral("verification-code")) != nullptr; }, 30s));
    type("verification-code", QStringLiteral("112233"));
    ASSERT_TRUE(
        waitUntil([&] { return program.shown(QStringLiteral("verification-code")) == nullptr; }, 20s));
}

TEST(StartupProgram, ANewOwnerChoosesAPlanPaysOnTheCheckoutPageAndTheBusinessOpens) {
    testing::RemoteEngine remote;
    StartedProgram program(QStringLiteral("cloud"),
                           {.apiBase = remote.cloud().url().toString(),
                            .secrets = std::make_shared<platform::testing::MemorySecureStore>()});
    ASSERT_TRUE(program.started);
    // The browser visits the stand-in's checkout page as a person paying there would.
    platform::testing::FetchingUrlOpener browser;
    ASSERT_TRUE(program.waitShown(QStringLiteral("cloud-app")));
    auto* app = qobject_cast<CloudApp*>(
        program.shown(QStringLiteral("cloud-app"))->property("appState").value<QObject*>());
    ASSERT_NE(app, nullptr);
    app->openUrl = browser.opener();
    ASSERT_NO_FATAL_FAILURE(signUpAsNewOwner(program));
    CloudSession* session = app->session();
    ASSERT_NE(session, nullptr);
    ASSERT_TRUE(waitUntil([&] { return session->stage() == CloudStage::addBusiness; }, 20s))
        << cloudStageName(session->stage()).toStdString();
    // The business is made as the add-business screen makes it (walked through in the test below), and the
    // plan chooser follows.
    NewBusiness business;
    business.tradingName = QStringLiteral("Paula's Pies");
    business.country = QStringLiteral("GB");
    business.businessType = QStringLiteral("restaurant");
    platform::testing::runTask(session->createBusiness(business), 20s);
    session->setStage(CloudStage::plans);
    ASSERT_TRUE(program.waitShown(QStringLiteral("plan-choose-starter")));
    EXPECT_EQ(program.shown(QStringLiteral("stage-placeholder")), nullptr);
    program.shot(QStringLiteral("startup-cloud-plans"));
    harlune::ui::testing::clickItem(&program.window, program.shown(QStringLiteral("plan-choose-starter")));
    // The business opens on its home, where the set-up goes on.
    ASSERT_TRUE(waitUntil([&] { return program.shown(QStringLiteral("business-home")) != nullptr; }, 30s))
        << cloudStageName(session->stage()).toStdString();
    ASSERT_EQ(browser.visits().size(), 1);
    EXPECT_EQ(browser.visits()[0].status, 200);
    EXPECT_EQ(browser.visits()[0].address.path(), QStringLiteral("/pay/checkout"));
    // The billing was read after the visit, which bought the plan.
    ASSERT_TRUE(session->billing() && session->billing()->plan);
    EXPECT_EQ(session->billing()->plan->code, QStringLiteral("starter"));
    program.shot(QStringLiteral("startup-cloud-plan-chosen"));
}

// Presses the shown item `key`, as a person would; fails when it is not shown.
void press(StartedProgram& program, const QString& key) {
    QQuickItem* item = program.shown(key);
    ASSERT_NE(item, nullptr) << key.toStdString();
    harlune::ui::testing::clickItem(&program.window, scrollIntoView(item));
}

TEST(StartupProgram, ANewOwnerSetsUpTheBusinessAndIsShownAround) {
    testing::RemoteEngine remote;
    {
        // The steps between the name and the end have tests of their own: here the engine counts them done,
        // so the set-up goes from the business's making straight to its last step.
        std::unique_ptr<RemoteModel> engine = remote.makeModel();
        ASSERT_TRUE(testing::RemoteEngine::waitReady(*engine));
        platform::testing::runTask(
            engine->call(QStringLiteral("business.markSetup"), Json::array(),
                         Json{{"steps", Json::array({"details", "place", "hours", "photos", "menu",
                                                     "ordering", "tables", "payouts", "website"})}}),
            60s);
    }
    StartedProgram program(QStringLiteral("cloud"),
                           {.apiBase = remote.cloud().url().toString(),
                            .secrets = std::make_shared<platform::testing::MemorySecureStore>()});
    ASSERT_TRUE(program.started);
    ASSERT_TRUE(program.waitShown(QStringLiteral("cloud-app")));
    auto* app = qobject_cast<CloudApp*>(
        program.shown(QStringLiteral("cloud-app"))->property("appState").value<QObject*>());
    ASSERT_NE(app, nullptr);
    ASSERT_NO_FATAL_FAILURE(signUpAsNewOwner(program));
    CloudSession* session = app->session();
    ASSERT_NE(session, nullptr);
    ASSERT_TRUE(waitUntil([&] { return session->stage() == CloudStage::addBusiness; }, 20s))
        << cloudStageName(session->stage()).toStdString();

    // The add-business stage is the set-up's first two steps: the kind of business, then its name.
    ASSERT_TRUE(program.waitShown(QStringLiteral("business-setup")));
    ASSERT_TRUE(program.waitShown(QStringLiteral("kind-restaurant")));
    ASSERT_NO_FATAL_FAILURE(press(program, QStringLiteral("kind-restaurant")));
    EXPECT_NE(program.shown(QStringLiteral("setup-sign-out")), nullptr) << "the ways out stay in sight";
    program.shot(QStringLiteral("startup-cloud-setup-type"));
    ASSERT_NO_FATAL_FAILURE(press(program, QStringLiteral("setup-next")));
    ASSERT_TRUE(program.waitShown(QStringLiteral("business-name")));
    harlune::ui::testing::typeInto(&program.window, program.shown(QStringLiteral("business-name")),
                                   QStringLiteral("Paula's Pies Ltd"));
    program.shot(QStringLiteral("startup-cloud-setup-name"));
    ASSERT_NO_FATAL_FAILURE(press(program, QStringLiteral("setup-next")));

    // Made in the cloud, the business opens on its home.
    ASSERT_TRUE(waitUntil([&] { return program.shown(QStringLiteral("business-home")) != nullptr; }, 30s))
        << cloudStageName(session->stage()).toStdString();
    ASSERT_TRUE(session->workspace().has_value());
    EXPECT_EQ(session->workspace()->name, QStringLiteral("Paula's Pies"));

    // The business home's gate goes on with the set-up: it makes the engine app and resumes at the end.
    ASSERT_TRUE(waitUntil([&] { return program.shown(QStringLiteral("setup-tour")) != nullptr; }, 60s));
    EXPECT_EQ(program.shown(QStringLiteral("owner-frame")), nullptr);
    EXPECT_EQ(remote.sentCount(QStringLiteral("business.create")), 1);
    EXPECT_EQ(remote.sent(QStringLiteral("business.create"))["n"]["name"], "Paula's Pies");
    program.shot(QStringLiteral("startup-cloud-setup-done"));
    ASSERT_NO_FATAL_FAILURE(press(program, QStringLiteral("setup-tour")));

    // The owners' frame comes back on My business with the tour over it, taken step by step to its end.
    ASSERT_TRUE(waitUntil([&] { return program.shown(QStringLiteral("tour-bubble")) != nullptr; }, 30s));
    EXPECT_NE(program.shown(QStringLiteral("owner-frame")), nullptr);
    EXPECT_FALSE(session->setupRequested);
    program.shot(QStringLiteral("startup-cloud-tour"));
    // Each press shows the next step of the eight; "Skip tour" then closes it, and it is recorded as taken.
    const auto taken = [&] { return session->workspace() && session->workspace()->tourDone; };
    const auto counterText = [&] {
        QQuickItem* counter = program.shown(QStringLiteral("tour-counter"));
        return counter ? counter->property("text").toString() : QString();
    };
    // The counter reads "n of 8" in the program's wording, Persian digits and all.
    const auto atStep = [&](int step) {
        const QStringList words = counterText().split(u' ');
        return words.size() == 3 && words.front() == persianDigits(QString::number(step)) &&
               words.back() == persianDigits(QStringLiteral("8"));
    };
    for (int step = 1; step <= 3; ++step) {
        ASSERT_TRUE(waitUntil([&] { return atStep(step); }, 20s)) << counterText().toStdString();
        if (step < 3) {
            ASSERT_NO_FATAL_FAILURE(press(program, QStringLiteral("tour-next")));
        }
    }
    ASSERT_NO_FATAL_FAILURE(press(program, QStringLiteral("tour-skip")));
    // Gone for good: no other tour waits under it.
    ASSERT_TRUE(waitUntil(
        [&] {
            return taken() &&
                   !program.window.contentItem()->findChild<QObject*>(QStringLiteral("business-tour"));
        },
        30s));
    EXPECT_EQ(program.shown(QStringLiteral("tour-bubble")), nullptr);
    EXPECT_NE(program.shown(QStringLiteral("business-hub")), nullptr);
}

TEST(StartupProgram, AnOrderWaitingForTheBusinessRingsOnMyBusinessAndAcceptingItClosesTheRingingPage) {
    testing::RemoteEngine remote;
    {
        // The owner takes market orders on this business's devices.
        const ControlApi api(remote.cloud().url());
        std::unique_ptr<ControlApi> owner = makeControlApi(api, remote.accessToken());
        platform::testing::runTask(owner->send("PUT",
                                               tenantPath(remote.tenant(), QStringLiteral("/market/notify")),
                                               {.body = Json{{"enabled", true}}}),
                                   20s);
    }
    // A customer's order, made now, waits ten minutes for the business's answer.
    const std::string answerBy =
        QDateTime::currentDateTimeUtc().addSecs(600).toString(Qt::ISODateWithMs).toStdString();
    remote.cloud().control(
        "POST", QStringLiteral("/_standin/market-request"),
        Json{{"business", "biz_bakery"},
             {"request", Json{{"id", "mr_ring"},
                              {"kind", "order"},
                              {"status", "waiting"},
                              {"customer", "Rita"},
                              {"type", "collection"},
                              {"items", Json::array({Json{{"qty", 2}, {"name", "Sourdough"}}})},
                              {"total_pence", 900},
                              {"currency", "gbp"},
                              {"expires_at", answerBy}}}});
    std::unique_ptr<StartedProgram> program = signedInProgram(remote, QStringLiteral("acct_owner"));
    ASSERT_TRUE(program->started);
    ASSERT_TRUE(waitUntil([&] { return program->shown(QStringLiteral("nav-management")) != nullptr; }, 30s));
    harlune::ui::testing::clickItem(&program->window, program->shown(QStringLiteral("nav-management")));
    ASSERT_TRUE(waitUntil([&] { return program->shown(QStringLiteral("business-hub")) != nullptr; }, 30s));

    // My business rings: the ringing page lists the order with its answer.
    ASSERT_TRUE(
        waitUntil([&] { return program->shown(QStringLiteral("ring-accept-mr_ring")) != nullptr; }, 30s));
    EXPECT_NE(program->shown(QStringLiteral("ring-page")), nullptr);
    program->shot(QStringLiteral("startup-cloud-ringing"));
    ASSERT_NO_FATAL_FAILURE(press(*program, QStringLiteral("ring-accept-mr_ring")));
    ASSERT_TRUE(waitUntil([&] { return program->shown(QStringLiteral("ring-page")) == nullptr; }, 30s));
    EXPECT_NE(program->shown(QStringLiteral("business-hub")), nullptr);
    const Json requests = remote.cloud().control("GET", QStringLiteral("/_standin/requests"));
    bool accepted = false;
    for (const Json& sent : requests.value("requests", Json::array())) {
        if (sent.value("path", std::string()) == "/api/t/biz_bakery/market/requests/mr_ring/decision")
            accepted = sent.value("body", Json::object()).value("accepted", false) == true;
    }
    EXPECT_TRUE(accepted) << requests.dump();
}

// The design grid shows live pages of the cloud's previews, which only a real web view draws: the walk runs
// itself again on its own X display with the web views on and reads the outcome there.
void ownerOpensTheDesignGridWithLiveThumbnails() {
    harlune::ui::WebViewSupport::instance().setEnabled(true);
    ASSERT_TRUE(harlune::ui::WebViewSupport::instance().available())
        << harlune::ui::WebViewSupport::blockedBecause().toStdString();
    testing::RemoteEngine remote;
    // The business's website is its café app.
    ASSERT_NO_FATAL_FAILURE(addCafe(remote, 0));
    std::unique_ptr<StartedProgram> program = signedInProgram(remote, QStringLiteral("acct_owner"));
    ASSERT_TRUE(program->started);
    // A cold start of the browser engine on a busy machine takes its time; the waits end as soon as the page
    // is there. The websites screen offers the design once the overview names the site.
    ASSERT_NO_FATAL_FAILURE(openMyBusinessWithItsOverview(*program, 90s));
    ASSERT_NO_FATAL_FAILURE(pressHubTile(*program, QStringLiteral("hub-websites")));
    const bool offered =
        waitUntil([&] { return program->shown(QStringLiteral("websites-design")) != nullptr; }, 90s);
    if (!offered)
        program->shot(QStringLiteral("startup-cloud-website-design-missing"));
    ASSERT_TRUE(offered);
    QQuickItem* row = program->shown(QStringLiteral("websites-design"));
    ASSERT_TRUE(row->isEnabled()) << "the hub offers no design page";
    harlune::ui::testing::clickItem(&program->window, scrollIntoView(row));
    ASSERT_TRUE(program->waitShown(QStringLiteral("design-grid")));
    QObject* screen =
        program->shown(QStringLiteral("website-design-screen"))->property("state").value<QObject*>();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(waitUntil([&] { return screen->property("previewKnown").toBool(); }, 90s))
        << screen->property("error").toString().toStdString();
    // The first design's thumbnail is the cloud's preview page of it at its first palette.
    const QVariantMap first = screen->property("tiles").toList().front().toMap();
    const QUrl expected(first.value(QStringLiteral("thumbnail")).toString());
    ASSERT_TRUE(expected.path().endsWith(QStringLiteral("/") + first.value(QStringLiteral("id")).toString()));
    QQuickItem* tile = program->shown(first.value(QStringLiteral("key")).toString());
    ASSERT_NE(tile, nullptr);
    QQuickItem* view = harlune::ui::testing::findItem(tile, QStringLiteral("site-view"));
    ASSERT_NE(view, nullptr);
    auto* site = view->property("site").value<harlune::ui::WebSiteState*>();
    ASSERT_NE(site, nullptr);
    EXPECT_TRUE(waitUntil([&] { return site->loaded() && site->pageUrl() == expected; }, 90s))
        << site->pageUrl().toString().toStdString();
    EXPECT_FALSE(site->failed());
    // The web view shows, not the colour placeholder.
    EXPECT_TRUE(view->property("available").toBool());
    EXPECT_EQ(harlune::ui::testing::findItem(tile, QStringLiteral("design-placeholder")), nullptr);
    program->shot(QStringLiteral("startup-cloud-website-design"));
    program.reset();
    harlune::ui::WebViewSupport::instance().setEnabled(false);
}

TEST(StartupProgram, AnOwnerOpensTheWebsiteDesignGridWithLiveThumbnailsUnderX) {
    if (platform::testing::runningUnderX()) {
        ownerOpensTheDesignGridWithLiveThumbnails();
        return;
    }
    platform::testing::expectPassesUnderX(
        QStringLiteral("StartupProgram.AnOwnerOpensTheWebsiteDesignGridWithLiveThumbnailsUnderX"),
        platform::testing::webEngineEnvironment(), std::chrono::minutes(5));
}

TEST(StartupProgram, AnOwnerWalksThePartnerStepsFromTheSettingsAndSendsForVerification) {
    testing::RemoteEngine remote;
    {
        // What verification asks for is already on the record; the steps' own inputs have their tests.
        const ControlApi api(remote.cloud().url());
        std::unique_ptr<ControlApi> owner = makeControlApi(api, remote.accessToken());
        platform::testing::runTask(
            owner->send("PUT", tenantPath(remote.tenant(), QStringLiteral("/partner")),
                        {.body = Json{{"legalName", "OLIVIA'S BAKERY LTD"},
                                      {"tradingAddress", "1 Market Street, Northampton"},
                                      {"tradingPostcode", "NN1 1AA"},
                                      {"repName", "Olivia Owen"},
                                      {"repRole", "Director"},
                                      {"repAuthority", true}}}),
            20s);
    }
    std::unique_ptr<StartedProgram> program = signedInProgram(remote, QStringLiteral("acct_owner"));
    ASSERT_TRUE(program->started);
    ASSERT_NO_FATAL_FAILURE(openHubSection(*program, QStringLiteral("hub-settings")));
    ASSERT_TRUE(
        waitUntil([&] { return program->shown(QStringLiteral("settings-partner")) != nullptr; }, 30s));
    QQuickItem* row = program->shown(QStringLiteral("settings-partner"));
    harlune::ui::testing::clickItem(&program->window, scrollIntoView(row));
    ASSERT_TRUE(waitUntil([&] { return program->shown(QStringLiteral("partner-next")) != nullptr; }, 30s));
    QObject* screen =
        program->shown(QStringLiteral("partner-screen"))->property("screenState").value<QObject*>();
    ASSERT_NE(screen, nullptr);
    // Through every step, as a person would, each saved as it is left.
    for (int step = 1; step <= 4; ++step) {
        ASSERT_NO_FATAL_FAILURE(pressInSight(*program, QStringLiteral("partner-next")));
        ASSERT_TRUE(waitUntil(
            [&] {
                return screen->property("stepIndex").toInt() == step && !screen->property("busy").toBool();
            },
            30s))
            << "step " << step << ": " << screen->property("error").toString().toStdString();
    }
    EXPECT_TRUE(program->waitShown(QStringLiteral("partner-step-payments")));
    EXPECT_EQ(screen->property("error").toString(), QString());
    program->shot(QStringLiteral("startup-cloud-partner-payments"));

    ASSERT_TRUE(waitUntil([&] { return screen->property("submitEnabled").toBool(); }, 20s))
        << screen->property("missingLine").toString().toStdString();
    ASSERT_NO_FATAL_FAILURE(pressInSight(*program, QStringLiteral("partner-submit")));
    ASSERT_TRUE(waitUntil([&] { return !screen->property("submitShown").toBool(); }, 30s))
        << screen->property("error").toString().toStdString();
    // The fixture's bakery shows its pages in Persian.
    EXPECT_EQ(screen->property("statePillLabel").toString(),
              QStringLiteral("برنویک در حال بررسی اطلاعات شماست"));
    program->shot(QStringLiteral("startup-cloud-partner-sent"));
}

// A busy fixture day over "business.today": the owner sees the open state, the key numbers, the orders and
// bookings cards and the source chips above the overview tiles, all from the one answer the tiles read.
TEST(StartupProgram, MyBusinessShowsTheOwnerTodaysFiguresWithTheKeyNumbers) {
    testing::RemoteEngine remote;
    {
        std::unique_ptr<RemoteModel> engine = remote.makeModel();
        ASSERT_TRUE(testing::RemoteEngine::waitReady(*engine));
        platform::testing::runTask(
            engine->call(QStringLiteral("standin.todayDay"), Json::array(), Json{{"day", "busy"}}), 60s);
    }
    std::unique_ptr<StartedProgram> program = signedInProgram(remote, QStringLiteral("acct_owner"));
    ASSERT_TRUE(program->started);
    ASSERT_NO_FATAL_FAILURE(openMyBusinessWithItsOverview(*program));
    const bool numbersShown =
        waitUntil([&] { return program->shown(QStringLiteral("today-key-numbers")) != nullptr; }, 60s);
    if (!numbersShown)
        program->shot(QStringLiteral("startup-cloud-today-missing"));
    ASSERT_TRUE(numbersShown);
    QObject* dashboard =
        program->shown(QStringLiteral("hub-today"))->property("dashboardState").value<QObject*>();
    ASSERT_NE(dashboard, nullptr);
    QObject* figures = dashboard->property("figures").value<QObject*>();
    ASSERT_NE(figures, nullptr);
    const QString wording = figures->property("wording").toString();
    const QVariantMap numbers = figures->property("keyNumbers").toMap();
    const QVariantMap orders = figures->property("ordersCard").toMap();
    // The fixture's bakery shows its pages in Persian with Persian digits, amounts too, each between isolate
    // marks.
    ASSERT_EQ(wording, QStringLiteral("faDigits"));
    EXPECT_EQ(numbers.value(QStringLiteral("sales")).toString(),
              QStringLiteral("فروش امروز: \u2066£۱۲۳٫۴۵\u2069"));
    EXPECT_EQ(numbers.value(QStringLiteral("orders")).toString(),
              QStringLiteral("سفارش‌ها: \u2066۷\u2069"));
    EXPECT_EQ(numbers.value(QStringLiteral("average")).toString(),
              QStringLiteral("میانگین سفارش: \u2066£۱۷٫۶۴\u2069"));
    EXPECT_EQ(orders.value(QStringLiteral("value")).toString(), QStringLiteral("۷"));
    EXPECT_EQ(orders.value(QStringLiteral("takings")).toString(), QStringLiteral("£۱۲۳٫۴۵"));
    EXPECT_NE(program->shown(QStringLiteral("today-orders")), nullptr);
    EXPECT_NE(program->shown(QStringLiteral("today-takings")), nullptr);
    EXPECT_NE(program->shown(QStringLiteral("today-source-website")), nullptr);
    // The tiles read the same fixture day: two orders wait.
    QQuickItem* waiting = program->shown(QStringLiteral("overview-waiting-value"));
    ASSERT_NE(waiting, nullptr);
    EXPECT_EQ(waiting->property("text").toString(), QStringLiteral("۲"));
    EXPECT_FALSE(figures->property("failed").toBool());
    program->shot(QStringLiteral("startup-cloud-today-dashboard"));
}

// The settings screen's "Reports" row opens the manager reports of the business's app from its engine.
TEST(StartupProgram, TheSettingsReportsRowOpensTheManagerReportsOfTheBusinessApp) {
    testing::RemoteEngine remote;
    ASSERT_NO_FATAL_FAILURE(addCafe(remote, 0));
    std::unique_ptr<StartedProgram> program = signedInProgram(remote, QStringLiteral("acct_owner"));
    ASSERT_TRUE(program->started);
    ASSERT_NO_FATAL_FAILURE(openMyBusinessWithItsOverview(*program, 60s));
    ASSERT_NO_FATAL_FAILURE(pressHubTile(*program, QStringLiteral("hub-settings")));
    ASSERT_NO_FATAL_FAILURE(pressInSight(*program, QStringLiteral("settings-manager")));
    ASSERT_TRUE(program->waitShown(QStringLiteral("manager-reports")));
    QQuickItem* page = program->shown(QStringLiteral("manager-reports"));
    EXPECT_GT(page->property("app").toInt(), 0);
    QObject* reports = page->property("reportsState").value<QObject*>();
    ASSERT_NE(reports, nullptr);
    ASSERT_TRUE(waitUntil([&] { return reports->property("loaded").toBool(); }, 30s))
        << reports->property("error").toString().toStdString();
    EXPECT_EQ(reports->property("error").toString(), QString());
    // The stand-in's four standard reports of the day.
    const QVariantList cards = reports->property("cards").toList();
    ASSERT_EQ(cards.size(), 4);
    EXPECT_TRUE(reports->property("canAsk").toBool());
    program->shot(QStringLiteral("startup-cloud-manager-reports"));
}

// The hub's rewards section opens the till, whose "Restaurant customers" opens the reward customers.
TEST(StartupProgram, TheRewardsScanSectionOpensTheTillForAnOwner) {
    testing::RemoteEngine remote;
    remote.cloud().control("POST", QStringLiteral("/_standin/rewards"),
                           Json{{"business", "biz_bakery"}, {"enabled", true}});
    std::unique_ptr<StartedProgram> program = signedInProgram(remote, QStringLiteral("acct_owner"));
    ASSERT_TRUE(program->started);
    ASSERT_NO_FATAL_FAILURE(openMyBusinessWithItsOverview(*program));
    // The section is offered once the hub has learnt that rewards scanning is on.
    ASSERT_NO_FATAL_FAILURE(pressHubTile(*program, QStringLiteral("hub-rewards-scan")));
    const bool opened = program->waitShown(QStringLiteral("business-rewards-page"));
    if (!opened)
        program->shot(QStringLiteral("startup-cloud-rewards-missing"));
    ASSERT_TRUE(opened);
    // Nothing stored on this device yet: the page offers the scanner set-up, with the business's cards.
    const bool loaded = program->waitShown(QStringLiteral("scanner-setup-fold"));
    program->shot(QStringLiteral("startup-cloud-rewards-page"));
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(program->shown(QStringLiteral("new-stamp-card")) != nullptr);

    ASSERT_NO_FATAL_FAILURE(pressInSight(*program, QStringLiteral("rewards-customers")));
    ASSERT_TRUE(program->waitShown(QStringLiteral("reward-customers-page")));
    EXPECT_TRUE(program->waitShown(QStringLiteral("reward-customer-cust_001")));
}

// The hub's customers section opens the reward customers, whose bar opens the website members and points.
TEST(StartupProgram, TheCustomersSectionOpensTheRewardCustomersAndTheirBarTheWebsiteMembers) {
    testing::RemoteEngine remote;
    remote.cloud().control("POST", QStringLiteral("/_standin/rewards"),
                           Json{{"business", "biz_bakery"}, {"enabled", true}});
    std::unique_ptr<StartedProgram> program = signedInProgram(remote, QStringLiteral("acct_owner"));
    ASSERT_TRUE(program->started);
    ASSERT_NO_FATAL_FAILURE(openMyBusinessWithItsOverview(*program));
    // The section sits in the folded "More" list.
    ASSERT_NO_FATAL_FAILURE(pressInSight(*program, QStringLiteral("hub-more")));
    ASSERT_NO_FATAL_FAILURE(pressInSight(*program, QStringLiteral("hub-customers")));
    const bool listed = program->waitShown(QStringLiteral("reward-customer-cust_001"));
    program->shot(QStringLiteral("startup-cloud-reward-customers"));
    ASSERT_TRUE(listed);
    ASSERT_NO_FATAL_FAILURE(pressInSight(*program, QStringLiteral("reward-customers-members")));
    EXPECT_TRUE(program->waitShown(QStringLiteral("customers-list")));
}

// The Team page's "Drivers on duty" opens the drivers page of the business, with a driver the cloud has on
// duty.
TEST(StartupProgram, TheTeamPagesDriversOnDutyShowsADriverTheCloudHasOnDutyAndCallsThem) {
    testing::RemoteEngine remote;
    remote.cloud().control(
        "POST", QStringLiteral("/_standin/drivers"),
        Json{{"business", "biz_bakery"},
             {"drivers", Json::array({Json{{"id", "site-7"},
                                           {"name", "Dan Rider"},
                                           {"position", Json{{"lat", 53.958}, {"lng", -1.08}}}}})}});
    // Arrival times by the straight line, so the run asks no outside router.
    struct StraightLineTimes {
        PhoneRoutingFactory saved = makePhoneRouting;
        StraightLineTimes() {
            makePhoneRouting = [] { return std::make_shared<StraightLineRouting>(1.3, 45.0); };
        }
        ~StraightLineTimes() { makePhoneRouting = saved; }
    } straightLine;
    std::unique_ptr<StartedProgram> program = signedInProgram(remote, QStringLiteral("acct_owner"));
    ASSERT_TRUE(program->started);
    ASSERT_NO_FATAL_FAILURE(openMyBusinessWithItsOverview(*program));
    // The dashboard above the tiles fills in on its own and moves them: press the Staff tile once it stays
    // put.
    QRectF lastBox;
    int stillFor = 0;
    ASSERT_TRUE(waitUntil(
        [&] {
            QQuickItem* tile = program->shown(QStringLiteral("hub-team"));
            if (!tile)
                return false;
            const QRectF box = tile->mapRectToScene(QRectF(0, 0, tile->width(), tile->height()));
            stillFor = box == lastBox ? stillFor + 1 : 0;
            lastBox = box;
            return stillFor >= 20;
        },
        60s));
    ASSERT_NO_FATAL_FAILURE(pressHubTile(*program, QStringLiteral("hub-team")));
    ASSERT_TRUE(program->waitShown(QStringLiteral("team-page")));
    const bool offered = program->waitShown(QStringLiteral("team-drivers"));
    if (!offered)
        program->shot(QStringLiteral("startup-cloud-team-no-drivers-entry"));
    ASSERT_TRUE(offered);
    harlune::ui::testing::clickItem(&program->window, program->shown(QStringLiteral("team-drivers")));
    const bool carded =
        waitUntil([&] { return program->shown(QStringLiteral("driver-site-7")) != nullptr; }, 30s);
    if (!carded)
        program->shot(QStringLiteral("startup-cloud-drivers-missing"));
    ASSERT_TRUE(carded);
    program->shot(QStringLiteral("startup-cloud-drivers"));

    // The driver's page places an in-app call through the process's team calls: the call screen comes up
    // over the cloud app and the service holds the placed call.
    harlune::ui::testing::clickItem(&program->window, program->shown(QStringLiteral("driver-site-7")));
    ASSERT_TRUE(program->waitShown(QStringLiteral("driver-page")));
    const bool callable = program->waitShown(QStringLiteral("driver-call-app"));
    if (!callable)
        program->shot(QStringLiteral("startup-cloud-driver-no-call"));
    ASSERT_TRUE(callable);
    harlune::ui::testing::clickItem(&program->window, program->shown(QStringLiteral("driver-call-app")));
    const bool onScreen = program->waitShown(QStringLiteral("call-hang-up"));
    program->shot(QStringLiteral("startup-cloud-driver-call"));
    ASSERT_TRUE(onScreen);
    const Json placed = remote.cloud().control("GET", QStringLiteral("/_standin/team-calls"));
    ASSERT_TRUE(placed.contains("placed") && !placed["placed"].empty()) << placed.dump();
    EXPECT_EQ(placed["placed"].back().value("driver", Json()), "site-7") << placed.dump();
    EXPECT_EQ(placed["placed"].back().value("business", Json()), "biz_bakery") << placed.dump();
    // The call is the process's: hanging up leaves no call screen behind for what runs next.
    if (QQuickItem* hangUp = program->shown(QStringLiteral("call-hang-up")))
        harlune::ui::testing::clickItem(&program->window, hangUp);
    EXPECT_TRUE(waitUntil([&] { return program->shown(QStringLiteral("call-hang-up")) == nullptr; }, 10s));
}

} // namespace
} // namespace brenvik
