/*
 * Runs an AppEngine through start-up, sign-in, host start, timers, shutdown and disposal, and
 * checks the gate it shows and what it stores or sets off. In the usual path prepare() fills the
 * database before the engine exists, started() brings an engine up on it, and the test reads the
 * result from the engine and from fixture lists such as hosts and companionLinks. Tests that must
 * change the options, set a hook or watch the start itself build an AppEngine from options() and
 * start it by hand. Table-driven tests delete the database file for each case, so that no stored
 * setting reaches the next one.
 */
#include "harlune_core/services/mcp/mcp_manager.h"
#include "harlune_engine/engine/ai_sources.h"
#include "harlune_engine/engine/tests/engine_fixture.h"
#include "platform/async/wakeup.h"
#include "platform/testing/memory_secure_store.h"
#include "platform/testing/signal_wait.h"

#include <QCoreApplication>
#include <QFile>

namespace harlune {
namespace {

using platform::testing::runTask;
using testing::EngineMessages;
using testing::EngineState;

// With no user and no stored role, start-up only opens the database and stops at setup. The role
// must stay unset here: nothing has yet decided that this computer is the host.
TEST_F(EngineState, FirstRunShowsSetupAndStartsNoHost) {
    auto engine = started();
    EXPECT_EQ(engine->gate(), Gate::setup);
    EXPECT_TRUE(hosts.empty());
    EXPECT_EQ(engine->voiceEngine(), nullptr);
    EXPECT_FALSE(engine->canVoiceTest());
    EXPECT_EQ(engine->phone(), nullptr);
    EXPECT_EQ(engine->db().getSetting(QStringLiteral("app.role")), std::nullopt);
    EXPECT_FALSE(engine->startError().has_value());
}

// One stored user is enough for start-up to choose the host role, write it to app.role and open
// the port, all while the gate still asks for sign-in.
TEST_F(EngineState, WithUsersTheHostListensBeforeSignInAndSignInMakesNoSecond) {
    prepare([](Db& db) { addUser(db, QStringLiteral("Ana")); });
    auto engine = started();
    EXPECT_EQ(engine->gate(), Gate::signIn);
    ASSERT_EQ(hosts.size(), 1u);
    EXPECT_TRUE(connects(hosts[0]->port()));
    EXPECT_EQ(engine->role(), QStringLiteral("host"));
    EXPECT_EQ(engine->db().getSetting(QStringLiteral("app.role")), QStringLiteral("host"));
    ASSERT_NE(engine->voiceEngine(), nullptr);
    EXPECT_TRUE(engine->canVoiceTest());
    EXPECT_EQ(engine->voiceEngine()->llmKey(), QStringLiteral("engine-token"));
    EXPECT_EQ(engine->voiceEngine()->appUrl(), QStringLiteral("http://127.0.0.1:7420"));
    // No calls.lines is stored, so this is the default number of lines.
    EXPECT_EQ(engine->voiceEngine()->lines(), 3);
    EXPECT_NE(engine->phone(), nullptr);

    // signedIn moves the gate and sets the user. The explicit startHost after it must find the
    // host already listening and leave it alone, so the list still holds one.
    engine->signedIn(User{1, QStringLiteral("Ana"), QStringLiteral("ana"), Role::owner});
    runTask(engine->startHost());
    EXPECT_EQ(engine->gate(), Gate::app);
    EXPECT_EQ(engine->user()->name, QStringLiteral("Ana"));
    EXPECT_EQ(hosts.size(), 1u);
}

TEST_F(EngineState, AHostWhosePortFailedIsTriedAgainWithANewOne) {
    // Must be set before started(), because start-up itself makes the first host.
    hostPortTaken = true;
    prepare([](Db& db) { addUser(db, QStringLiteral("Ana")); });
    auto engine = started();
    ASSERT_EQ(hosts.size(), 1u);
    EXPECT_EQ(hosts[0]->failure(), QStringLiteral("Port in use."));
    // The rest of the host side exists even without the port.
    VoiceEngine* voice = engine->voiceEngine();
    // The pointer is kept to show that the retry below replaces only the host: the same voice
    // engine must still be there afterwards.
    ASSERT_NE(voice, nullptr);

    // The failed host stays in the list as hosts[0], and startHost adds a fresh one as hosts[1]. A
    // host that listens is kept instead, as the sign-in test shows.
    hostPortTaken = false;
    runTask(engine->startHost());
    ASSERT_EQ(hosts.size(), 2u);
    EXPECT_TRUE(hosts[1]->listening());
    EXPECT_EQ(engine->voiceEngine(), voice);
}

TEST_F(EngineState, FinishSetupSeedsAuditsAndStartsTheHost) {
    auto engine = started();
    ASSERT_EQ(engine->gate(), Gate::setup);
    // The one awaited call takes the engine from setup to the app: no separate signedIn or
    // startHost follows, yet the gate, the agents, the audit entry and the listening host must all
    // be in place when it returns.
    runTask(engine->finishSetup(User{1, QStringLiteral("Ana Duarte"), QStringLiteral("ana"), Role::owner}));

    EXPECT_EQ(engine->gate(), Gate::app);
    EXPECT_EQ(engine->page(), QStringLiteral("home"));
    EXPECT_GT(engine->db().count(QStringLiteral("agents")), 0);
    const QList<DbRow> audit = auditRows(*engine);
    ASSERT_FALSE(audit.isEmpty());
    // Only the last entry is checked, so seeding may write entries of its own before it.
    EXPECT_EQ(audit.last().text(QStringLiteral("who")), QStringLiteral("Ana Duarte"));
    EXPECT_EQ(audit.last().text(QStringLiteral("what")),
              QStringLiteral("Created owner account and finished setup"));
    // An exact match is possible only because the engine takes its time from the test's clock.
    EXPECT_EQ(audit.last().integer(QStringLiteral("at")), clock.nowMs());
    ASSERT_EQ(hosts.size(), 1u);
    EXPECT_TRUE(connects(hosts[0]->port()));
}

TEST_F(EngineState, LogNamesTheSignedInUserOrSystemAndSignOutNamesWhoLeft) {
    prepare([](Db& db) { addUser(db, QStringLiteral("Ana")); });
    auto engine = started();
    runTask(engine->log(QStringLiteral("Nobody here")));
    engine->signedIn(User{1, QStringLiteral("Ana"), QStringLiteral("ana"), Role::owner});
    // Signing out clears the user, but its audit entry must still carry the name, so the name has
    // to be taken before the user is cleared.
    runTask(engine->signOut());

    const QList<DbRow> audit = auditRows(*engine);
    // Two entries, one from log and one from signOut: signedIn writes none of its own.
    ASSERT_EQ(audit.size(), 2);
    EXPECT_EQ(audit[0].text(QStringLiteral("who")), QStringLiteral("System"));
    EXPECT_EQ(audit[1].text(QStringLiteral("who")), QStringLiteral("Ana"));
    EXPECT_EQ(audit[1].text(QStringLiteral("what")), QStringLiteral("Signed out"));
    EXPECT_EQ(engine->gate(), Gate::signIn);
    EXPECT_FALSE(engine->user().has_value());
    // The host keeps running after sign-out.
    EXPECT_TRUE(hosts[0]->listening());
}

TEST_F(EngineState, FailedStartShowsItsErrorAndARetryFinishesIt) {
    // A folder where the database file belongs: opening it fails.
    const QString blocker = QDir(Db::supportDir()).filePath(QString::fromLatin1(Db::fileName));
    // The inner folder also makes the blocking folder non-empty, which is why it is removed
    // recursively further down.
    ASSERT_TRUE(QDir().mkpath(QDir(blocker).filePath(QStringLiteral("inside"))));
    AppEngine engine(options());
    int notified = 0;
    engine.addListener([&] { ++notified; });

    // launch() returns before the start has ended, so the event loop has to run until isStarting()
    // turns false.
    engine.launch();
    (void)platform::testing::runEventsUntil([&] { return !engine.isStarting(); }, std::chrono::seconds(10));
    ASSERT_TRUE(engine.startError().has_value());
    EXPECT_FALSE(engine.startError()->isEmpty());
    // The gate alone can't tell a failed start from one still under way, as both show loading. The
    // start error makes the difference.
    EXPECT_EQ(engine.gate(), Gate::loading);
    // A failure under launch() has no caller to reach, so it is reported once as uncaught.
    // startEngine() below throws to its caller instead and must not be reported as well: the count
    // is still 1 at the end of the test.
    EXPECT_EQ(uncaught, 1);
    EXPECT_GE(notified, 1);
    EXPECT_THROW(runTask(engine.startEngine()), std::exception);

    ASSERT_TRUE(QDir(blocker).removeRecursively());
    engine.retryStart();
    // The old error is gone as soon as the retry begins, before the event loop has run again.
    EXPECT_FALSE(engine.startError().has_value());
    (void)platform::testing::runEventsUntil(
        [&] { return !engine.isStarting() && engine.gate() != Gate::loading; }, std::chrono::seconds(10));
    EXPECT_EQ(engine.gate(), Gate::setup);
    EXPECT_FALSE(engine.startError().has_value());
    EXPECT_EQ(uncaught, 1);
}

// One row of stored settings and the values the engine must read from them. Each row states all
// five results, so a setting it leaves out is checked for its default.
struct StoredCase {
    const char* name;
    std::vector<std::pair<const char*, const char*>> settings;
    int lines;
    bool answering;
    bool recordCalls;
    bool dark;
    bool advanced;
};

TEST_F(EngineState, StoredSwitchesReadByTheirRules) {
    // Answering is on unless the value is "0", so "no" still answers. Recording needs exactly "1",
    // so "yes" is off, and the theme must be "dark" in lower case. The line count is trimmed, read
    // as a whole number and held within 1 to 10: " 6 " gives 6, "25" gives 10 and "-4" gives 1.
    // Text that is no whole number, or one too large to read, gives the default 3 and not the
    // nearest bound.
    const std::vector<StoredCase> cases = {
        {"nothing stored", {}, 3, true, false, false, false},
        {"flags on",
         {{"calls.record", "1"}, {"ui.theme", "dark"}, {"ui.advanced", "1"}},
         3,
         true,
         true,
         true,
         true},
        {"answering off", {{"calls.answering", "0"}}, 3, false, false, false, false},
        {"odd flag values",
         {{"calls.answering", "no"}, {"calls.record", "yes"}, {"ui.theme", "Dark"}},
         3,
         true,
         false,
         false,
         false},
        {"lines within bounds", {{"calls.lines", "4"}}, 4, true, false, false, false},
        {"lines with spaces", {{"calls.lines", " 6 "}}, 6, true, false, false, false},
        {"lines above ten", {{"calls.lines", "25"}}, 10, true, false, false, false},
        {"lines zero", {{"calls.lines", "0"}}, 1, true, false, false, false},
        {"lines negative", {{"calls.lines", "-4"}}, 1, true, false, false, false},
        {"lines not a number", {{"calls.lines", "four"}}, 3, true, false, false, false},
        {"lines a fraction", {{"calls.lines", "2.5"}}, 3, true, false, false, false},
        {"lines huge", {{"calls.lines", "99999999999999999999"}}, 3, true, false, false, false},
    };
    for (const StoredCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The engine of the previous case went out of scope at the end of its round, so the file
        // is no longer in use when it is deleted.
        QFile::remove(dbPath());
        prepare([&](Db& db) { store(db, c.settings); });
        auto engine = started();
        EXPECT_EQ(engine->lines(), c.lines);
        // The Ollama service must get the bounded count too, not the stored text.
        EXPECT_EQ(engine->ollama().lines, c.lines);
        EXPECT_EQ(engine->answering(), c.answering);
        EXPECT_EQ(engine->recordCalls(), c.recordCalls);
        EXPECT_EQ(engine->dark(), c.dark);
        EXPECT_EQ(engine->advanced(), c.advanced);
    }
}

TEST_F(EngineState, GarbageAiSettingStillStarts) {
    prepare([](Db& db) {
        db.setSetting(QStringLiteral("llm.source"), QStringLiteral("cloud"));
        // Cut-off JSON can't be read as a cloud configuration, so the source falls back to local
        // although "cloud" is stored. The model name is a setting of its own and must survive
        // this.
        db.setSetting(QStringLiteral("llm.cloud"), QStringLiteral("[1, 2"));
        db.setSetting(QStringLiteral("llm.model"), QStringLiteral("qwen3:8b"));
    });
    auto engine = started();
    EXPECT_EQ(engine->gate(), Gate::setup);
    EXPECT_EQ(engine->ai().source(), QStringLiteral("local"));
    EXPECT_EQ(engine->ai().llmModel(), QStringLiteral("qwen3:8b"));
}

// The users flag says whether a user row is added. The host flag is the expected result for both
// the host and the voice engine, and links holds the expected companion connections as
// "base|token".
struct RoleCase {
    const char* name;
    std::vector<std::pair<const char*, const char*>> settings;
    bool users;
    Gate gate;
    bool host;
    QStringList links;
};

TEST_F(EngineState, RoleDecidesTheGateAndTheHost) {
    // An empty role counts as none, so the stored user makes this computer a host. A companion
    // that lacks its token goes back to setup even when users exist, and never becomes a host
    // instead. Only the row with both base and token makes a link.
    const std::vector<RoleCase> cases = {
        {"empty role with users", {{"app.role", ""}}, true, Gate::signIn, true, {}},
        {"companion without token",
         {{"app.role", "companion"}, {"companion.base", "http://h:7420"}},
         true,
         Gate::setup,
         false,
         {}},
        {"companion with emptied keys",
         {{"app.role", "companion"}, {"companion.base", ""}, {"companion.token", ""}},
         false,
         Gate::setup,
         false,
         {}},
        {"paired companion",
         {{"app.role", "companion"},
          {"companion.base", "http://h:7420"},
          {"companion.token", "tok"},
          {"companion.hostName", "Front desk"}},
         true,
         Gate::companion,
         false,
         {QStringLiteral("http://h:7420|tok")}},
    };
    for (const RoleCase& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(dbPath());
        // Both lists belong to the fixture and grow with each engine started, so entries from the
        // case before would count towards this one.
        hosts.clear();
        companionLinks.clear();
        prepare([&](Db& db) {
            store(db, c.settings);
            if (c.users)
                addUser(db, QStringLiteral("Ana"));
        });
        auto engine = started();
        EXPECT_EQ(engine->gate(), c.gate);
        EXPECT_EQ(!hosts.empty(), c.host);
        EXPECT_EQ(engine->voiceEngine() != nullptr, c.host);
        EXPECT_EQ(companionLinks, c.links);
        if (c.gate == Gate::companion) {
            EXPECT_EQ(engine->companionHostName(), QStringLiteral("Front desk"));
        }
    }
}

TEST_F(EngineState, TheDeviceTokenComesFromTheSecretStoreBeforeAnOldSetting) {
    // An absent secret means the store has no such item, while an empty string is an item stored
    // without content. The last case shows that empty values in both places count as no token.
    struct TokenCase {
        const char* name;
        std::optional<QString> secret;
        const char* setting; // null: no settings row
        Gate gate;
        QStringList links;
    };
    const std::vector<TokenCase> cases = {
        {"secret store only", QStringLiteral("kept"), nullptr, Gate::companion, {"http://h:7420|kept"}},
        {"secret store wins", QStringLiteral("kept"), "old", Gate::companion, {"http://h:7420|kept"}},
        {"left by an earlier version", std::nullopt, "old", Gate::companion, {"http://h:7420|old"}},
        {"empty everywhere", QStringLiteral(""), "", Gate::setup, {}},
    };
    for (const TokenCase& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(dbPath());
        companionLinks.clear();
        prepare([&](Db& db) {
            store(db, {{"app.role", "companion"}, {"companion.base", "http://h:7420"}});
            if (c.setting)
                db.setSetting(AppEngine::companionTokenKey, QString::fromLatin1(c.setting));
        });
        // The store is filled before startEngine, which reads the token while it decides the gate.
        // The opener shares ownership of it, so it lives as long as the options that hold the
        // opener.
        auto secrets = std::make_shared<platform::testing::MemorySecureStore>();
        if (c.secret)
            secrets->items.insert(AppEngine::companionTokenKey, *c.secret);
        EngineOptions o = options();
        o.openSecureStore = [secrets]() -> QCoro::Task<std::shared_ptr<platform::SecureStore>> {
            co_return secrets;
        };
        AppEngine engine(o);
        runTask(engine.startEngine());
        EXPECT_EQ(engine.gate(), c.gate);
        EXPECT_EQ(companionLinks, c.links);
    }
}

// A value outside the known choices falls back, so "jazz" becomes "none", and settings not stored
// get their defaults. Each voice is filed under what follows "voice.voice.": the key
// "voice.voice.en-GB" gives the entry "en-GB".
TEST_F(EngineState, VoiceSettingsLoadWithTheHost) {
    prepare([](Db& db) {
        addUser(db, QStringLiteral("Ana"));
        db.setSetting(QStringLiteral("voice.thinking"), QStringLiteral("jazz"));
        db.setSetting(QStringLiteral("voice.bargeIn"), QStringLiteral("0"));
        db.setSetting(QStringLiteral("voice.language"), QStringLiteral("fa"));
        db.setSetting(QStringLiteral("voice.voice.fa"), QStringLiteral("dilara"));
        db.setSetting(QStringLiteral("voice.voice.en-GB"), QStringLiteral("alba"));
    });
    auto engine = started();
    const VoiceSettings& voice = engine->voice();
    EXPECT_EQ(voice.thinking, QStringLiteral("none"));
    EXPECT_FALSE(voice.bargeIn);
    EXPECT_EQ(voice.language, QStringLiteral("fa"));
    EXPECT_EQ(voice.ambient, QStringLiteral("none"));
    EXPECT_EQ(voice.otherModel, QString());
    EXPECT_EQ(voice.voices.value(QStringLiteral("fa")), QStringLiteral("dilara"));
    EXPECT_EQ(voice.voices.value(QStringLiteral("en-GB")), QStringLiteral("alba"));
    EXPECT_EQ(voice.voices.size(), 2);
}

TEST_F(EngineState, HostStartsTheVoiceStackOnlyForLinesThatTakeCalls) {
    struct LineCase {
        const char* name;
        const char* provider;
        const char* config;
        bool starts;
    };
    // A twilio line counts when inbound is true. A sip line counts unless its answerMode is "off",
    // so a config that can't be parsed still starts the stack. An fxo line doesn't count, even
    // with inbound set.
    const std::vector<LineCase> cases = {
        {"twilio inbound", "twilio", R"({"inbound": true})", true},
        {"twilio outbound only", "twilio", R"({"inbound": false})", false},
        {"sip answering", "sip", R"({"answerMode": "ring"})", true},
        {"sip without config", "sip", "not json", true},
        {"sip off", "sip", R"({"answerMode": "off"})", false},
        {"fxo line", "fxo", R"({"inbound": true})", false},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(dbPath());
        prepare([&](Db& db) {
            addUser(db, QStringLiteral("Ana"));
            db.insert(QStringLiteral("lines"), {{QStringLiteral("provider"), QString::fromLatin1(c.provider)},
                                                {QStringLiteral("label"), QStringLiteral("Main")},
                                                {QStringLiteral("config"), QString::fromLatin1(c.config)},
                                                {QStringLiteral("status"), QStringLiteral("ok")}});
        });
        AppEngine engine(options());
        int voiceStarts = 0;
        // The hook has to be in place before startEngine, since start-up is what calls it.
        engine.setStartVoice([&]() -> QCoro::Task<void> {
            ++voiceStarts;
            co_return;
        });
        runTask(engine.startEngine());
        // A voice start that was only queued gets its turn here, so a count of zero means not
        // started rather than not started yet.
        QCoreApplication::processEvents();
        EXPECT_EQ(voiceStarts, c.starts ? 1 : 0);
    }
}

TEST_F(EngineState, TimersRunTheirFeedsInOrderAndNeverAfterShutdown) {
    auto engine = started();
    QStringList ran;
    // The feeds are replaced after start-up but before the start timer is due, and the test clock
    // stands still until fireAfter moves it.
    engine->feeds().warmToolVectors = [&]() -> QCoro::Task<void> {
        ran << "warm";
        co_return;
    };
    engine->feeds().saveChatToKnowledge = [&]() -> QCoro::Task<void> {
        ran << "chats";
        co_return;
    };
    engine->feeds().snapshotMcp = [&]() -> QCoro::Task<void> {
        ran << "snapshot";
        co_return;
    };
    EXPECT_TRUE(engine->startTimerPending());
    // The start timer is due at 3000 ms: nothing may run at 2999, and one more millisecond runs
    // the three feeds in this order.
    fireAfter(*engine, std::chrono::milliseconds(2999));
    EXPECT_TRUE(ran.isEmpty());
    fireAfter(*engine, std::chrono::milliseconds(1));
    EXPECT_EQ(ran, (QStringList{"warm", "chats", "snapshot"}));

    // A burst of MCP changes: one refresh, 2 s after the last.
    ran.clear();
    // The first change alone would be due at 2000 ms. The second, at 1500, moves that to 3500, so
    // nothing has run at 3000 and the last 500 ms bring the refresh. It leaves out saving the
    // chats.
    engine->mcp().notifyListeners();
    fireAfter(*engine, std::chrono::milliseconds(1500));
    engine->mcp().notifyListeners();
    fireAfter(*engine, std::chrono::milliseconds(1500));
    EXPECT_TRUE(ran.isEmpty());
    fireAfter(*engine, std::chrono::milliseconds(500));
    EXPECT_EQ(ran, (QStringList{"warm", "snapshot"}));

    // Periodic snapshots every 15 minutes.
    ran.clear();
    fireAfter(*engine, AppEngine::snapshotInterval);
    EXPECT_EQ(ran, (QStringList{"snapshot"}));

    // Shutdown with a change pending: it never runs, and later changes start nothing.
    ran.clear();
    engine->mcp().notifyListeners();
    EXPECT_TRUE(engine->mcpChangePending());
    runTask(engine->shutdown());
    EXPECT_TRUE(engine->stopping());
    EXPECT_FALSE(engine->mcpChangePending());
    EXPECT_FALSE(engine->snapshotEveryActive());
    engine->mcp().notifyListeners();
    EXPECT_FALSE(engine->mcpChangePending());
    // Long enough to pass both the 2 s wait of the pending change and a periodic snapshot, had
    // either timer survived.
    fireAfter(*engine, AppEngine::snapshotInterval * 2);
    EXPECT_TRUE(ran.isEmpty());
    EXPECT_EQ(engine->timers().activeCount(), 0);
}

TEST_F(EngineState, ShutdownStopsKnowledgeThenBuiltinThenVoice) {
    prepare([](Db& db) { addUser(db, QStringLiteral("Ana")); });
    auto engine = started();
    engine->builtinEngine();
    ASSERT_NE(engine->voiceEngine(), nullptr);
    // Created after start-up, so that the exact comparison below sees shutdown's messages alone.
    EngineMessages messages;
    runTask(engine->shutdown());
    const QStringList expected = {"Shutdown: knowledge stopped", "Shutdown: built-in engine stopped",
                                  "Shutdown: voice engine stopped"};
    EXPECT_EQ(messages.lines, expected);
    EXPECT_FALSE(engine->knowledge().isRescanScheduled());
    EXPECT_TRUE(engine->builtinEngine().stopping());
    // The host server is not closed: the process ends after this.
    EXPECT_TRUE(hosts[0]->listening());
}

// Shutdown returns only once the work start-up set off has ended: here the computer's facts, still being
// read, and what follows them.
TEST_F(EngineState, ShutdownWaitsForTheStartUpWorkStillUnderWay) {
    // Holds the hardware detection open until the test wakes it. It is declared before the engine,
    // and so outlives it, because the detection refers to it.
    platform::Wakeup factsRead;
    bool detecting = false;
    EngineOptions o = options();
    o.detectHardware = [&]() -> QCoro::Task<Hardware> {
        detecting = true;
        co_await factsRead.wait();
        Hardware hardware;
        hardware.memoryGb = 16;
        co_return hardware;
    };
    auto engine = std::make_unique<AppEngine>(std::move(o));
    // Start-up returns although the detection is still waiting, so the facts arrive later as
    // background work.
    runTask(engine->startEngine());
    ASSERT_TRUE(detecting);
    QCoro::Task<void> stopping = engine->shutdown();
    QCoreApplication::processEvents();
    EXPECT_FALSE(stopping.isReady());
    factsRead.wake();
    runTask(std::move(stopping));
    // The facts were stored before shutdown finished, so the work was waited for and not dropped.
    EXPECT_TRUE(engine->hardware().has_value());
}

// A feed a timer started, still under way as shutdown begins (listing the MCP tools, say), is waited for:
// left running it would go on into the knowledge store and feeds after the engine had gone.
TEST_F(EngineState, ShutdownWaitsForAFeedATimerStarted) {
    auto engine = started();
    // Declared after the engine and so destroyed before it. The feed refers to these locals and
    // must therefore have ended before the test returns, which waiting for shutdown ensures.
    platform::Wakeup toolsListed;
    bool warming = false;
    bool warmed = false;
    engine->feeds().warmToolVectors = [&]() -> QCoro::Task<void> {
        warming = true;
        co_await toolsListed.wait();
        warmed = true;
    };
    // A feed that isn't set is skipped, which leaves the warming feed as the only one that can
    // hold shutdown up.
    engine->feeds().saveChatToKnowledge = nullptr;
    engine->feeds().snapshotMcp = nullptr;
    fireAfter(*engine, AppEngine::startDelay);
    ASSERT_TRUE(warming);
    QCoro::Task<void> stopping = engine->shutdown();
    // Everything else shutdown waits for ends within milliseconds; the feed holds it for as long as it runs.
    EXPECT_FALSE(platform::testing::runEventsUntil([&] { return stopping.isReady(); },
                                                   std::chrono::milliseconds(500)));
    EXPECT_FALSE(warmed);
    toolsListed.wake();
    runTask(std::move(stopping));
    EXPECT_TRUE(warmed);
}

TEST_F(EngineState, DisposeEndsTheBuiltinEngineAndTheListenersButLeavesOneShotTimers) {
    auto engine = started();
    BuiltinEngine& builtin = engine->builtinEngine();
    {
        // The inner block closes the file, so its content is on disk before dispose looks at it.
        QFile pid(builtin.pidFile());
        ASSERT_TRUE(pid.open(QIODevice::WriteOnly));
        pid.write("999999");
    }
    EngineMessages messages;
    engine->dispose();
    EXPECT_EQ(messages.lines,
              (QStringList{"Dispose: built-in engine ended", "Dispose: embedding server stopped"}));
    EXPECT_FALSE(QFile::exists(builtin.pidFile()));
    EXPECT_TRUE(builtin.stopping());
    // Unlike shutdown, dispose stops the periodic snapshots but leaves the start timer pending and
    // doesn't mark the engine as stopping.
    EXPECT_FALSE(engine->snapshotEveryActive());
    EXPECT_TRUE(engine->startTimerPending());
    EXPECT_FALSE(engine->stopping());
    EXPECT_TRUE(engine->isDisposed());
    // A disposed engine registers no more listeners and answers with the id 0.
    EXPECT_EQ(engine->addListener([] {}), 0u);
}

TEST_F(EngineState, StaffAndFirstAgentLanguageForTheApps) {
    prepare([](Db& db) {
        addUser(db, QStringLiteral("Ana"));
        db.insert(QStringLiteral("users"), {{QStringLiteral("name"), QStringLiteral("Bo")},
                                            {QStringLiteral("username"), QStringLiteral("bo")},
                                            {QStringLiteral("role"), QStringLiteral("operator")},
                                            {QStringLiteral("pw_hash"), QStringLiteral("x")},
                                            {QStringLiteral("created_at"), 2}});
    });
    auto engine = started();
    const QList<StaffUser> staff = runTask(engine->staffUsers());
    const QList<StaffUser> expected = {
        {QStringLiteral("ana"), QStringLiteral("Ana"), QStringLiteral("owner")},
        {QStringLiteral("bo"), QStringLiteral("Bo"), QStringLiteral("operator")}};
    EXPECT_EQ(staff, expected);

    // No agents exist yet: a plain start seeds none, that is left to finishSetup.
    EXPECT_EQ(runTask(engine->firstAgentLanguage()), std::nullopt);
    for (const char* language : {"Persian", "English"})
        engine->db().insert(QStringLiteral("agents"),
                            {{QStringLiteral("name"), QStringLiteral("Duz")},
                             {QStringLiteral("role"), QStringLiteral("Reception")},
                             {QStringLiteral("greeting"), QStringLiteral("Hi")},
                             {QStringLiteral("instructions"), QString()},
                             {QStringLiteral("language"), QString::fromLatin1(language)}});
    // With two agents stored, the one inserted first decides, and its language comes back as
    // stored.
    EXPECT_EQ(runTask(engine->firstAgentLanguage()), QStringLiteral("Persian"));
}

// The constructor opens nothing. Asking for a service before startEngine throws, while the gate
// can be read at any time.
TEST_F(EngineState, ServicesAskedForBeforeStartUpAreAProgrammingError) {
    AppEngine engine(options());
    EXPECT_THROW(engine.db(), std::logic_error);
    EXPECT_THROW(engine.knowledge(), std::logic_error);
    EXPECT_THROW(engine.catalog(), std::logic_error);
    EXPECT_EQ(engine.gate(), Gate::loading);
}

} // namespace
} // namespace harlune
