// A new restaurant owner's first hour with the program running on their own computer: the program starts
// as brenvik_business starts it, over a fresh data folder; the owner sets it up in the window, with an AI
// server of their own played by the providers' stand-in on loopback, and makes their restaurant's app;
// customers order on its website and at a table in Chromium, and the owner and the kitchen find the orders.

#include "brenvik_business/tests/started_program.h"

#include "harlune/state/app_state.h"
#include "harlune_apps/manager/stock_photos.h"
#include "harlune_core/data/db.h"
#include "harlune_core/testing/ai_providers_process.h"
#include "harlune_ui/testing/qml_faults.h"
#include "harlune_ui/testing/window_driver.h"
#include "platform/json/json.h"
#include "platform/process/run_and_capture.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/free_port.h"
#include "platform/testing/recording_desktop_commands.h"
#include "platform/testing/run_task.h"

#include <QDir>
#include <QFileInfo>
#include <QQuickItem>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

namespace brenvik::local_journey {
namespace {

using namespace std::chrono_literals;
using harlune::ui::testing::typeInto;
using harlune::ui::testing::waitUntil;

const QString kOwner = QStringLiteral("Leila Haddad");
const QString kRestaurant = QStringLiteral("Saffron House");

// The menu as the owner types it, and the dishes the AI server reads from it.
const QString kMenuText = QStringLiteral("Mains\nLamb biryani 12.50\nSaffron chicken 11.00\n");
const Json kReadMenu = Json{
    {"categories",
     Json::array({Json{{"name", "Mains"},
                       {"dishes", Json::array({Json{{"name", "Lamb biryani"}, {"price", "12.50"}},
                                               Json{{"name", "Saffron chicken"}, {"price", "11.00"}}})}}})}};

// What the Restaurant template tells of its own sample business, which no new restaurant's site may show.
QStringList templateStory() {
    return {QStringLiteral("Real Neapolitan cooking, right by the harbour"),
            QStringLiteral("Wood-fired pizza & handmade pasta"),
            QStringLiteral("Wood-fired pizza, fresh pasta made every morning"),
            QStringLiteral("A family trattoria serving the food of Naples"),
            QStringLiteral("Trattoria Bella"),
            QStringLiteral("Two minutes from the harbour car park"),
            QStringLiteral("12 Harbour Street"),
            QStringLiteral("Burrata")};
}

class LocalJourney : public ::testing::Test {
protected:
    // The control `name` once shown and laid out, pressed as a person presses it; a picture when it
    // never shows.
    void press(const QString& name) {
        const bool shown = program->waitShown(name);
        if (!shown)
            program->shot(QStringLiteral("local-journey-missing-") + name);
        ASSERT_TRUE(shown) << name.toStdString();
        pressInSight(*program, name);
    }
    void type(const QString& name, const QString& text) {
        const bool shown = program->waitShown(name);
        if (!shown)
            program->shot(QStringLiteral("local-journey-missing-") + name);
        ASSERT_TRUE(shown) << name.toStdString();
        QQuickItem* field = scrollIntoView(program->shown(name));
        ASSERT_NE(field, nullptr) << name.toStdString();
        // What the field holds already (a suggested address, say) is replaced, as a person selects it all
        // and types over it.
        field->forceActiveFocus();
        QTest::keyClick(&program->window, Qt::Key_A, Qt::ControlModifier);
        typeInto(&program->window, field, text);
    }
    bool gone(const QString& name) {
        return waitUntil([&] { return program->shown(name) == nullptr; }, 30s);
    }

    // The first-run wizard: the owner's account, their AI server, no phone line yet.
    void setUpThisComputer() {
        ASSERT_TRUE(program->started);
        ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("mode-local")));
        ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("wizard-start")));
        ASSERT_NO_FATAL_FAILURE(type(QStringLiteral("wizard-name"), kOwner));
        ASSERT_NO_FATAL_FAILURE(type(QStringLiteral("wizard-login"), QStringLiteral("leila")));
        ASSERT_NO_FATAL_FAILURE(type(QStringLiteral("wizard-password"), QStringLiteral("saffron-2027-pass")));
        ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("wizard-create")));

        ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("segment-openai")));
        ASSERT_NO_FATAL_FAILURE(type(QStringLiteral("ai-server-address"), ai.url() + QStringLiteral("/v1")));
        ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("ai-server-test")));
        // The test's outcome shows under the form; Use is pressable once it passed.
        const bool tested = program->waitShown(QStringLiteral("ai-server-message"));
        program->shot(QStringLiteral("local-journey-ai-server"));
        ASSERT_TRUE(tested);
        ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("ai-server-use")));
        const bool used = program->waitShown(QStringLiteral("ai-server-summary"));
        program->shot(QStringLiteral("local-journey-ai-server-used"));
        ASSERT_TRUE(used);
        ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("wizard-continue")));
        ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("wizard-skip")));
        ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("wizard-home")));
    }

    // A restaurant app from the Restaurant template, with the owner's name and menu, typed in the set-up
    // steps the builder opens.
    void makeTheRestaurant() {
        ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("sidebar-builder")));
        ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("use-restaurant")));
        ASSERT_NO_FATAL_FAILURE(type(QStringLiteral("biz-name"), kRestaurant));
        // The AI server reads the menu the owner types.
        ASSERT_TRUE(ai.script(Json{{"reply", kReadMenu.dump()}}));
        bool typedMenu = false;
        bool hoursLater = false;
        const QString hoursLaterKey = QStringLiteral("later-When are you open?");
        for (int step = 0; step < 12 && program->shown(QStringLiteral("setup-next")); ++step) {
            if (!typedMenu && program->shown(QStringLiteral("menu-text"))) {
                ASSERT_NO_FATAL_FAILURE(type(QStringLiteral("menu-text"), kMenuText));
                ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("menu-read")));
                const bool read = program->waitShown(QStringLiteral("keep-Lamb biryani"));
                program->shot(QStringLiteral("local-journey-menu-read"));
                ASSERT_TRUE(read);
                typedMenu = true;
            }
            // Opening hours are set later: until then the website takes orders at any time, whenever the
            // test runs.
            if (!hoursLater && program->shown(hoursLaterKey)) {
                ASSERT_NO_FATAL_FAILURE(press(hoursLaterKey));
                ASSERT_TRUE(program->waitShown(QStringLiteral("later-row-When are you open?")));
                hoursLater = true;
            }
            ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("setup-next")));
            harlune::ui::testing::settleLayout(&program->window);
        }
        program->shot(QStringLiteral("local-journey-setup-done"));
        ASSERT_TRUE(typedMenu) << "the set-up steps asked for no menu";
        ASSERT_TRUE(hoursLater) << "the set-up steps asked for no opening hours";
        ASSERT_TRUE(gone(QStringLiteral("setup-next")));
    }

    // The program on this computer, reaching the stand-ins instead of the world: the owner's browser is
    // the test's, and the template's stock pictures come from a closed loopback port (so none is fetched).
    void start() {
        program = std::make_unique<StartedProgram>(
            std::nullopt, ProgramSetup{.local = [this](harlune::desk::AppStateOptions& options) {
                options.commands = desktop;
                QDir().mkpath(options.dataDir);
                const std::unique_ptr<harlune::Db> db = harlune::Db::openFile(
                    QDir(options.dataDir).filePath(QString::fromLatin1(harlune::Db::fileName)));
                db->setSetting(harlune::StockPhotos::hostKey(),
                               QStringLiteral("http://127.0.0.1:%1").arg(platform::testing::freePort()));
            }});
    }

    // The address the program opens in the owner's browser next, after the `before` opened so far.
    QString opened(qsizetype before) {
        const QString mark = QStringLiteral("open ");
        const bool any = waitUntil([&] { return desktop->calls.size() > before; }, 30s);
        if (!any || !desktop->calls.back().startsWith(mark))
            return {};
        return desktop->calls.back().mid(mark.size());
    }

    // The owner's website and manager page, opened from the app's page in the builder.
    void openTheRestaurant(QString& site, QString& manager) {
        const bool made = program->waitShown(QStringLiteral("app-detail"));
        program->shot(QStringLiteral("local-journey-app"));
        ASSERT_TRUE(made);
        qsizetype before = desktop->calls.size();
        ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("detail-website")));
        site = opened(before);
        ASSERT_FALSE(site.isEmpty()) << "the website did not open";
        before = desktop->calls.size();
        ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("open-manager")));
        manager = opened(before);
        ASSERT_FALSE(manager.isEmpty()) << "the manager page did not open";
    }

    // The website's people in Chromium (peers/walk_website.mjs); what they saw.
    std::optional<Json> walkTheWebsite(const Json& plan) {
        const QString peers = QDir::cleanPath(
            QFileInfo(platform::testing::sourcePath(QStringLiteral(__FILE__))).absolutePath() +
            QStringLiteral("/peers"));
        if (!QFileInfo::exists(peers + QStringLiteral("/node_modules/playwright-core"))) {
            ADD_FAILURE() << "the npm peers in " << peers.toStdString()
                          << " are not installed; run scripts/deps.sh";
            return std::nullopt;
        }
        platform::ProcessCommand command;
        command.program = QStandardPaths::findExecutable(QStringLiteral("node"));
        command.arguments = {QStringLiteral("walk_website.mjs"), QString::fromStdString(plan.dump())};
        command.workingDirectory = peers;
        // The engine serves the website from this process, so the event loop runs while Chromium walks.
        const platform::CapturedRun run =
            platform::testing::runTask(platform::runAndCapture(command, 120s, 4 * 1024 * 1024), 130s);
        if (!run.exit.succeeded()) {
            ADD_FAILURE() << "walk_website.mjs failed: " << run.standardError.toStdString();
            return std::nullopt;
        }
        std::optional<Json> seen = platform::parseJson(run.standardOutput);
        if (!seen)
            ADD_FAILURE() << "walk_website.mjs printed " << run.standardOutput.left(400).toStdString();
        return seen;
    }

    // What the program asked of the desktop (the addresses it opened in the owner's browser), oldest first.
    // What the window's views log as faults on the way.
    harlune::ui::testing::QmlFaults faults;
    std::shared_ptr<platform::testing::RecordingDesktopCommands> desktop =
        std::make_shared<platform::testing::RecordingDesktopCommands>();
    ai_standin::ProvidersProcess ai{{QStringLiteral("--models"), QStringLiteral("qwen3-8b")}};
    std::unique_ptr<StartedProgram> program;
};

TEST_F(LocalJourney, ANewRestaurantOwnerSetsUpAndCustomersOrderOnTheWebsiteAndAtATable) {
    ASSERT_TRUE(ai.ready) << "the AI server's stand-in did not answer";
    start();
    ASSERT_NO_FATAL_FAILURE(setUpThisComputer());
    ASSERT_NO_FATAL_FAILURE(makeTheRestaurant());
    QString site;
    QString manager;
    ASSERT_NO_FATAL_FAILURE(openTheRestaurant(site, manager));

    const std::optional<Json> seen = walkTheWebsite(Json{
        {"site", site.toStdString()},
        {"manager", manager.toStdString()},
        {"dish", "Lamb biryani"},
        {"customer", "Amira Khan"},
        {"guest", "Omar Farouk"},
        {"cook", Json{{"name", "Sam Cook"}, {"login", "sam.kitchen"}, {"password", "kitchen-pass-42"}}}});
    ASSERT_TRUE(seen);
    const auto text = [&](const char* part) {
        return QString::fromStdString(seen->value(part, std::string()));
    };

    // The owner's own website: their name and dishes, none of the template's own business.
    for (const char* page : {"home", "menu"})
        EXPECT_TRUE(text(page).contains(kRestaurant)) << page << ": " << text(page).toStdString();
    for (const QString& dish : {QStringLiteral("Lamb biryani"), QStringLiteral("Saffron chicken")})
        EXPECT_TRUE(text("menu").contains(dish)) << text("menu").toStdString();
    for (const char* page : {"home", "menu"})
        for (const QString& sample : templateStory())
            EXPECT_FALSE(text(page).contains(sample, Qt::CaseInsensitive))
                << page << " shows the template's \"" << sample.toStdString() << "\"";

    // Both orders reached the kitchen and the owner's records.
    EXPECT_TRUE(text("websiteOrder").contains(QStringLiteral("The kitchen has your order")))
        << text("websiteOrder").toStdString();
    EXPECT_TRUE(text("tableOrder").contains(QStringLiteral("We\u2019ll bring it to table 1")))
        << text("tableOrder").toStdString();
    EXPECT_TRUE(QUrl(text("tableLink")).path().startsWith(QStringLiteral("/t/")))
        << text("tableLink").toStdString();
    for (const char* where : {"records", "kitchen"})
        for (const QString& person : {QStringLiteral("Amira Khan"), QStringLiteral("Omar Farouk")})
            EXPECT_TRUE(text(where).contains(person)) << where << ": " << text(where).toStdString();
    EXPECT_TRUE(text("records").contains(QStringLiteral("Dine-in"))) << text("records").toStdString();
    EXPECT_TRUE(text("kitchen").contains(QStringLiteral("Lamb biryani"))) << text("kitchen").toStdString();
    EXPECT_EQ((*seen)["faults"], Json::array());
    EXPECT_TRUE(faults.lines.isEmpty()) << faults.lines.join(u'\n').toStdString();
}

} // namespace
} // namespace brenvik::local_journey
