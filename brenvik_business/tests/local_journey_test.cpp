// A new restaurant owner's first hour with the program running on their own computer: the program starts
// as brenvik_business starts it, over a fresh data folder; the owner sets it up in the window, with an AI
// server of their own played by the providers' stand-in on loopback, and makes their restaurant's app;
// customers order on its website and at a table in Chromium, and the owner and the kitchen find the orders.
// Last the owner starts live voice and rings the test line with a pretend caller, whom the engine's own
// voice agent answers, and reads the graded call.

#include "brenvik_business/tests/started_program.h"

#include "harlune/state/app_state.h"
#include "harlune_apps/manager/stock_photos.h"
#include "harlune_core/data/db.h"
#include "harlune_core/services/voice_engine/voice_engine.h"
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
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QQuickItem>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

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

// This process's environment, which the program and its children inherit, changed for one test and put back
// after it.
class EnvironmentChange {
public:
    EnvironmentChange() = default;
    EnvironmentChange(const EnvironmentChange&) = delete;
    EnvironmentChange& operator=(const EnvironmentChange&) = delete;
    ~EnvironmentChange() {
        for (const auto& [name, value] : _before) {
            if (value)
                qputenv(name.constData(), *value);
            else
                qunsetenv(name.constData());
        }
    }
    void set(const QByteArray& name, const QByteArray& value) {
        if (std::none_of(_before.begin(), _before.end(),
                         [&](const auto& kept) { return kept.first == name; }))
            _before.emplace_back(name, qEnvironmentVariableIsSet(name.constData())
                                           ? std::optional(qgetenv(name.constData()))
                                           : std::nullopt);
        qputenv(name.constData(), value);
    }

private:
    std::vector<std::pair<QByteArray, std::optional<QByteArray>>> _before;
};

// What the voice agent's install and the hearing model's download leave in the data folder, which cannot
// run here (they fetch from the internet): the agent's launchers over a Python, the Whisper base model and
// the Piper voices. False, with a failure said, when one of them could not be put there.
bool installVoiceFiles(const QString& dataDir) {
    const QDir data(dataDir);
    const auto source = [](const QString& relative) { return platform::testing::sourcePath(relative); };
    QList<std::pair<QString, QString>> copies;
    for (const QString& launcher : {QStringLiteral("harlune_voice.py"), QStringLiteral("voice_policy.py")})
        copies.append({source(QStringLiteral("harlune_core/assets/engine/") + launcher),
                       QStringLiteral("engine/") + launcher});
    copies.append({source(QStringLiteral("harlune_voice_agent/tests/fixtures/ggml-base.bin")),
                   QStringLiteral("models/stt/ggml-base.bin")});
    QDirIterator voices(source(QStringLiteral("harlune_voice_agent/tests/fixtures/voices")), QDir::Files);
    while (voices.hasNext()) {
        const QString voice = voices.next();
        copies.append({voice, QStringLiteral("models/tts/") + QFileInfo(voice).fileName()});
    }
    for (const auto& [from, to] : copies) {
        if (!data.mkpath(QFileInfo(to).path()) || !QFile::copy(from, data.filePath(to))) {
            ADD_FAILURE() << "could not copy " << from.toStdString() << " to " << to.toStdString();
            return false;
        }
    }
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (!data.mkpath(QStringLiteral("engine/.venv/bin")) ||
        !QFile::link(python, data.filePath(QStringLiteral("engine/.venv/bin/python")))) {
        ADD_FAILURE() << "could not link the agent's Python to " << python.toStdString();
        return false;
    }
    return true;
}

// The graded record of the voice test call with `persona` in the data folder's test runs; null before the
// caller has written it whole.
Json voiceTestResult(const QString& dataDir, const QString& persona) {
    const QDir runs(QDir(dataDir).filePath(QStringLiteral("test-runs")));
    for (const QString& name :
         runs.entryList({QStringLiteral("voice-*-") + persona + QStringLiteral(".json")}, QDir::Files)) {
        QFile file(runs.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const Json record = Json::parse(file.readAll().toStdString(), nullptr, false);
        if (record.is_object() && record.contains("pass"))
            return record;
    }
    return Json();
}

// What was said on the result's call, as "CALLER: ..." and "AI: ..." lines.
QStringList callTurns(const Json& result) {
    QStringList turns;
    const Json calls = result.is_object() ? result.value("calls", Json::array()) : Json::array();
    if (calls.is_array() && !calls.empty() && calls[0].is_object())
        for (const Json& turn : calls[0].value("turns", Json::array()))
            turns.append(platform::stringOf(turn));
    return turns;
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
    // The voice stack's own voice agent is the loopback twin of the one shipped beside the application, which
    // joins the media room's stand-in; the voice model downloads meet a closed port.
    void start() {
        program = std::make_unique<StartedProgram>(
            std::nullopt, ProgramSetup{.local = [this](harlune::desk::AppStateOptions& options) {
                options.commands = desktop;
                QDir().mkpath(options.dataDir);
                const std::unique_ptr<harlune::Db> db = harlune::Db::openFile(
                    QDir(options.dataDir).filePath(QString::fromLatin1(harlune::Db::fileName)));
                const QString closed =
                    QStringLiteral("http://127.0.0.1:%1").arg(platform::testing::freePort());
                db->setSetting(harlune::StockPhotos::hostKey(), closed);
                engineDir = options.dataDir;
                // The program makes its local engine when the owner picks this computer.
                if (!voiceInstalled)
                    voiceInstalled = installVoiceFiles(engineDir);
                options.engine.prepareVoiceEngine = [quiet = options.engine.prepareVoiceEngine,
                                                     closed](harlune::VoiceEngine& voice) {
                    if (quiet)
                        quiet(voice);
                    voice.setAgentProgram(platform::testing::buildPath(QStringLiteral(LOOPBACK_AGENT_PATH)));
                    voice.models().setHosts({.huggingFace = QUrl(closed), .github = QUrl(closed)});
                };
            }});
    }

    // The voice stack's outside programs in a folder first on the PATH, where the program looks for them: the
    // media room's stand-in answers as LiveKit's server on its port (with the keys of the engine's
    // configuration), the whisper and Piper stand-ins as whisper-server and piper. The voice test caller the
    // program starts is the loopback twin of the one shipped beside the application.
    bool putVoiceToolsOnThePath() {
        const QDir bin(tools.path());
        QFile server(bin.filePath(QStringLiteral("livekit-server")));
        if (!server.open(QIODevice::WriteOnly))
            return false;
        server.write("#!/bin/sh\nexec '" +
                     platform::testing::buildPath(QStringLiteral(MEDIA_ROOM_STANDIN_PATH)).toUtf8() +
                     "' --port 7880 \"$@\"\n");
        server.close();
        if (!server.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner) ||
            !QFile::link(platform::testing::buildPath(QStringLiteral(WHISPER_SERVER_STANDIN_PATH)),
                         bin.filePath(QStringLiteral("whisper-server"))) ||
            !QFile::link(platform::testing::buildPath(QStringLiteral(PIPER_STANDIN_PATH)),
                         bin.filePath(QStringLiteral("piper"))))
            return false;
        environment.set("PATH", tools.path().toUtf8() + ':' + qgetenv("PATH"));
        environment.set("HL_CALLER_PROGRAM",
                        platform::testing::buildPath(QStringLiteral(LOOPBACK_CALLER_PATH)).toUtf8());
        return true;
    }

    // Live voice started as the owner starts it: Settings, all features shown, Voice & hearing, Start; then
    // the Calls page, where the voice test call is.
    void startLiveVoice() {
        ASSERT_TRUE(voiceInstalled);
        ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("sidebar-settings")));
        ASSERT_TRUE(program->waitShown(QStringLiteral("show-all-features")));
        // The row's switch takes the press, not its label.
        QQuickItem* row = scrollIntoView(program->shown(QStringLiteral("show-all-features")));
        ASSERT_NE(row, nullptr);
        auto* toggle = row->findChild<QQuickItem*>(QStringLiteral("switch"));
        ASSERT_NE(toggle, nullptr);
        harlune::ui::testing::clickItem(&program->window, toggle);
        // The settings' tabs stand at the window's top, above where a page's controls are scrolled to.
        ASSERT_TRUE(program->waitShown(QStringLiteral("hub-tab-speech")));
        harlune::ui::testing::clickItem(&program->window,
                                        scrollIntoView(program->shown(QStringLiteral("hub-tab-speech"))));
        // Start can be pressed once the panel has looked at what live voice needs.
        const bool startable = waitUntil([&] {
            QQuickItem* start = program->shown(QStringLiteral("voice-engine-start"));
            return start && start->isEnabled();
        });
        program->shot(QStringLiteral("local-journey-live-voice-off"));
        ASSERT_TRUE(startable) << "live voice cannot be started";
        ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("voice-engine-start")));
        // Once every part runs the panel offers Stop instead.
        const bool running =
            waitUntil([&] { return program->shown(QStringLiteral("voice-engine-stop")); }, 90s);
        program->shot(QStringLiteral("local-journey-live-voice"));
        ASSERT_TRUE(running) << "live voice did not start; its log:\n" << voiceLog().toStdString();
        ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("sidebar-calls")));
    }

    // The owner rings the test line with the pretend caller `caller` (as the picker names it), the next one
    // after the picker's first.
    void ringTheTestLine(const QString& caller) {
        ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("voice-test-call")));
        ASSERT_TRUE(program->waitShown(QStringLiteral("voice-test-persona")));
        QQuickItem* picker = program->shown(QStringLiteral("voice-test-persona"));
        picker->forceActiveFocus();
        QTest::keyClick(&program->window, Qt::Key_Down);
        ASSERT_TRUE(waitUntil([&] { return picker->property("displayText").toString().startsWith(caller); }))
            << picker->property("displayText").toString().toStdString();
        program->shot(QStringLiteral("local-journey-voice-test"));
        ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("ring-test-line")));
    }

    // The voice engine's log and the voice test callers' logs, for a step that went wrong.
    QString voiceLog() const {
        QStringList logs = {QStringLiteral("voice-engine.log")};
        const QDir data(engineDir);
        for (const QString& name : QDir(data.filePath(QStringLiteral("test-runs"))).entryList({"*.log"}))
            logs.append(QStringLiteral("test-runs/") + name);
        QString text;
        for (const QString& name : logs) {
            QFile log(data.filePath(name));
            if (log.open(QIODevice::ReadOnly))
                text += name + QStringLiteral(":\n") + QString::fromUtf8(log.readAll()).right(4000) + u'\n';
        }
        return text;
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
    QTemporaryDir tools;
    EnvironmentChange environment;
    QString engineDir;
    bool voiceInstalled = false;
    std::unique_ptr<StartedProgram> program;
};

TEST_F(LocalJourney, ANewRestaurantOwnerSetsUpAndCustomersOrderOnTheWebsiteAndAtATable) {
    ASSERT_TRUE(ai.ready) << "the AI server's stand-in did not answer";
    ASSERT_TRUE(putVoiceToolsOnThePath());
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

    // The owner tries the assistant on the phone: a first-time caller rings the test line, the engine's
    // voice agent answers with what the AI server says, and the call comes back graded.
    ASSERT_TRUE(
        ai.script(Json{{"reply", "Our lamb biryani is twelve pounds fifty and ready in twenty minutes."}}));
    ASSERT_NO_FATAL_FAILURE(startLiveVoice());
    ASSERT_NO_FATAL_FAILURE(ringTheTestLine(QStringLiteral("First-time caller")));
    // The owner reads the call's grade in the Calls page's Tests tab, the one test this program has run.
    ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("segment-test")));
    QQuickItem* tile = nullptr;
    const bool graded = waitUntil(
        [&] {
            tile = program->shown(QStringLiteral("test-runs-tile"));
            return tile != nullptr;
        },
        120s);
    program->shot(QStringLiteral("local-journey-voice-test-graded"));
    const Json result = voiceTestResult(engineDir, QStringLiteral("first-time"));
    ASSERT_TRUE(graded) << "no graded voice test call; the voice logs:\n" << voiceLog().toStdString();
    // The tile names the pretend caller and, for a passed call, what it said first.
    const QVariantMap shown = tile->property("result").toMap();
    EXPECT_TRUE(shown.value(QStringLiteral("pill")).toString().contains(QStringLiteral("First-time caller")))
        << shown.value(QStringLiteral("pill")).toString().toStdString();
    EXPECT_TRUE(shown.value(QStringLiteral("subtitle"))
                    .toString()
                    .contains(QStringLiteral("I have never ordered from you before")))
        << shown.value(QStringLiteral("subtitle")).toString().toStdString();
    QQuickItem* verdict = harlune::ui::testing::findShownItem(tile, QStringLiteral("test-runs-verdict"));
    ASSERT_NE(verdict, nullptr);
    EXPECT_EQ(verdict->property("name").toString(), QStringLiteral("check_circle_outline"))
        << "the call failed: " << result.dump(2) << "\n"
        << voiceLog().toStdString();
    // The caller said each of its three lines, and heard the assistant answer and reply.
    const QStringList turns = callTurns(result);
    EXPECT_EQ(turns.filter(QRegularExpression(QStringLiteral("^CALLER: "))).size(), 3)
        << turns.join(u'\n').toStdString();
    EXPECT_GE(turns.filter(QRegularExpression(QStringLiteral("^AI: .+"))).size(), 2)
        << turns.join(u'\n').toStdString();
    EXPECT_TRUE(faults.lines.isEmpty()) << faults.lines.join(u'\n').toStdString();
}

} // namespace
} // namespace brenvik::local_journey
