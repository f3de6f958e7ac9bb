/*
 * Checks that changing an engine setting reaches the places it has to: the settings table, the
 * audit log, the values held in memory and the listeners. Most tests start an engine on the
 * fixture's database, run one setter to its end and compare these places. Some then start a second
 * engine on the same database to see what survived. The last test needs no engine and checks how
 * pages map to their hubs.
 */
#include "harlune_core/services/companion/host_client.h"
#include "harlune_core/services/voice_engine/voice_engine.h"
#include "harlune_engine/engine/page_hub.h"
#include "harlune_engine/engine/tests/engine_fixture.h"
#include "platform/testing/memory_secure_store.h"

#include <functional>

namespace harlune {
namespace {

using platform::testing::runTask;
using testing::EngineState;

class EngineSwitches : public EngineState {
protected:
    // An optional keeps a key without a value apart from one stored as empty text; the unpair test
    // depends on that difference.
    std::optional<QString> stored(AppEngine& engine, const char* key) {
        return engine.db().getSetting(QString::fromLatin1(key));
    }
    QStringList auditTexts(AppEngine& engine) {
        QStringList texts;
        for (const DbRow& row : auditRows(engine))
            texts << row.text(QStringLiteral("what"));
        return texts;
    }
};

// One call on the engine and its expected traces. stored is the text found in the settings table,
// which can differ from the argument in flip when the engine limits the number.
struct SwitchCase {
    const char* name;
    std::function<QCoro::Task<void>(AppEngine&)> flip;
    const char* key;
    const char* stored;
    // Empty: nothing is logged.
    QString logged;
    // The two setMaxCalls cases return true here without looking, so only their stored text is
    // checked.
    std::function<bool(const AppEngine&)> inMemory;
};

TEST_F(EngineSwitches, EachSwitchStoresLogsAndNotifies) {
    // The cases share one engine and run in order, each starting from what the one before left.
    // Numbers out of range are pulled to the nearest limit, not refused: 0 lines become 1 and 12
    // become 10, while 500 calls become 200 and -3 become 1.
    const std::vector<SwitchCase> cases = {
        {"answering off", [](AppEngine& e) { return e.setAnswering(false); }, "calls.answering", "0",
         "Turned answering off", [](const AppEngine& e) { return !e.answering(); }},
        {"answering on", [](AppEngine& e) { return e.setAnswering(true); }, "calls.answering", "1",
         "Turned answering on", [](const AppEngine& e) { return e.answering(); }},
        {"recording on", [](AppEngine& e) { return e.setRecordCalls(true); }, "calls.record", "1",
         "Turned call recording on", [](const AppEngine& e) { return e.recordCalls(); }},
        {"recording off", [](AppEngine& e) { return e.setRecordCalls(false); }, "calls.record", "0",
         "Turned call recording off", [](const AppEngine& e) { return !e.recordCalls(); }},
        {"no lines", [](AppEngine& e) { return e.setLines(0); }, "calls.lines", "1",
         "Set up for 1 call at the same time", [](const AppEngine& e) { return e.lines() == 1; }},
        {"too many lines", [](AppEngine& e) { return e.setLines(12); }, "calls.lines", "10",
         "Set up for 10 calls at the same time", [](const AppEngine& e) { return e.lines() == 10; }},
        {"two lines", [](AppEngine& e) { return e.setLines(2); }, "calls.lines", "2",
         "Set up for 2 calls at the same time", [](const AppEngine& e) { return e.lines() == 2; }},
        {"too many calls",
         [](AppEngine& e) { return e.setMaxCalls(500); },
         "calls.max",
         "200",
         {},
         [](const AppEngine&) { return true; }},
        {"negative calls",
         [](AppEngine& e) { return e.setMaxCalls(-3); },
         "calls.max",
         "1",
         {},
         [](const AppEngine&) { return true; }},
        {"advanced on",
         [](AppEngine& e) { return e.setAdvanced(true); },
         "ui.advanced",
         "1",
         {},
         [](const AppEngine& e) { return e.advanced(); }},
        {"advanced off",
         [](AppEngine& e) { return e.setAdvanced(false); },
         "ui.advanced",
         "0",
         {},
         [](const AppEngine& e) { return !e.advanced(); }},
    };
    auto engine = started();
    for (const SwitchCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList before = auditTexts(*engine);
        int notified = 0;
        // The listener holds a reference to this round's counter, so it has to be removed before
        // the round ends.
        const auto listener = engine->addListener([&] { ++notified; });
        runTask(c.flip(*engine));
        engine->removeListener(listener);
        EXPECT_EQ(stored(*engine, c.key), QString::fromLatin1(c.stored));
        // Skips the rows that were there before the flip, which works because auditRows gives
        // older rows first. With 3 rows before and 4 after, mid(3) leaves the new one.
        const QStringList added = auditTexts(*engine).mid(before.size());
        EXPECT_EQ(added, c.logged.isEmpty() ? QStringList() : QStringList{c.logged});
        EXPECT_TRUE(c.inMemory(*engine));
        // A change may notify more than once, so only a missing notification fails.
        EXPECT_GE(notified, 1);
    }
    // The last setLines case asked for 2, and the model server's settings must have followed it.
    EXPECT_EQ(engine->ollama().lines, 2);
}

TEST_F(EngineSwitches, ThemeTogglesBetweenDarkAndLight) {
    auto engine = started();
    // A fresh database has to start light, or the two toggles below would be checked the wrong way
    // round.
    ASSERT_EQ(engine->themeMode(), QStringLiteral("light"));
    runTask(engine->toggleTheme());
    EXPECT_EQ(stored(*engine, "ui.theme"), QStringLiteral("dark"));
    EXPECT_EQ(engine->themeMode(), QStringLiteral("dark"));
    runTask(engine->toggleTheme());
    EXPECT_EQ(stored(*engine, "ui.theme"), QStringLiteral("light"));
    EXPECT_EQ(engine->themeMode(), QStringLiteral("light"));
}

TEST_F(EngineSwitches, VoiceSettingsAreKeptAndStoredUnderTheirKeys) {
    // storedKey is the key with "voice." in front, even where the key already begins that way:
    // "voice.fa" is stored as "voice.voice.fa". value is what the table must hold, while inMemory
    // looks at what the engine made of it.
    struct VoiceCase {
        const char* key;
        const char* value;
        const char* storedKey;
        std::function<bool(const VoiceSettings&)> inMemory;
    };
    // Order matters for the restart check at the end: bargeIn goes to "0" and then to "1", so the
    // value read back there must be true.
    const std::vector<VoiceCase> cases = {
        {"thinking", "hold", "voice.thinking", [](const VoiceSettings& v) { return v.thinking == "hold"; }},
        // An unknown sound plays silence, though the setting keeps what was asked for.
        {"thinking", "jazz", "voice.thinking", [](const VoiceSettings& v) { return v.thinking == "none"; }},
        {"ambient", "forest", "voice.ambient", [](const VoiceSettings& v) { return v.ambient == "forest"; }},
        {"otherModel", "cloud", "voice.otherModel",
         [](const VoiceSettings& v) { return v.otherModel == "cloud"; }},
        {"bargeIn", "0", "voice.bargeIn", [](const VoiceSettings& v) { return !v.bargeIn; }},
        {"bargeIn", "1", "voice.bargeIn", [](const VoiceSettings& v) { return v.bargeIn; }},
        {"voice.fa", "fa_IR-mana-medium", "voice.voice.fa",
         [](const VoiceSettings& v) { return v.voices.value("fa") == "fa_IR-mana-medium"; }},
    };
    auto engine = started();
    for (const VoiceCase& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        int notified = 0;
        QObject::connect(engine.get(), &platform::Notifier::changed, engine.get(), [&] { ++notified; });
        runTask(engine->saveVoiceSetting(QString::fromLatin1(c.key), QString::fromLatin1(c.value)));
        EXPECT_TRUE(c.inMemory(engine->voice()));
        EXPECT_EQ(stored(*engine, c.storedKey), QString::fromLatin1(c.value));
        EXPECT_GE(notified, 1);
        // The lambda refers to a counter that dies with this round. A null slot removes every
        // connection of this signal whose receiver is the engine, so a lasting one made that way
        // would go too.
        QObject::disconnect(engine.get(), &platform::Notifier::changed, engine.get(), nullptr);
    }
    runTask(engine->setVoiceLanguage(QStringLiteral("nl")));
    EXPECT_EQ(engine->voice().language, QStringLiteral("nl"));
    // An empty language is turned into "auto" before it is stored, so memory and table agree.
    runTask(engine->setVoiceLanguage(QString()));
    EXPECT_EQ(engine->voice().language, QStringLiteral("auto"));
    EXPECT_EQ(stored(*engine, "voice.language"), QStringLiteral("auto"));
    // What was saved is what the next start reads.
    engine.reset();
    // The reset above has shut down and destroyed the first engine, so these values can come only
    // from the database.
    auto restarted = started();
    runTask(restarted->loadVoiceSettings());
    EXPECT_TRUE(restarted->voice().bargeIn);
    EXPECT_EQ(restarted->voice().ambient, QStringLiteral("forest"));
    EXPECT_EQ(restarted->voice().voices.value("fa"), QStringLiteral("fa_IR-mana-medium"));
}

TEST_F(EngineSwitches, TurningAdvancedOffMovesTheShellToTheHub) {
    const std::vector<std::pair<const char*, const char*>> pages = {
        {"knowledge", "assistant"}, {"automations", "assistant"}, {"devices", "lines"},
        {"logs", "settings"},       {"settings", "settings"},     {"home", "home"},
        {"calls", "calls"},
    };
    auto engine = started();
    for (const auto& [page, hub] : pages) {
        SCOPED_TRACE(page);
        // The previous round left advanced off. It has to be on again here, so that the call after
        // setPage is a real change from on to off.
        runTask(engine->setAdvanced(true));
        engine->setPage(QString::fromLatin1(page));
        runTask(engine->setAdvanced(false));
        EXPECT_EQ(engine->page(), QString::fromLatin1(hub));
    }
    // Turning it on keeps the page.
    engine->setPage(QStringLiteral("tools"));
    // Advanced is still off from the loop. "tools" is a page under "assistant", so a move to the
    // hub on this change would show.
    runTask(engine->setAdvanced(true));
    EXPECT_EQ(engine->page(), QStringLiteral("tools"));
}

TEST_F(EngineSwitches, AFailedWriteChangesNothingInMemory) {
    auto engine = started();
    // Without the table each settings write throws, while the audit table is still there to take
    // rows. A setter that changed memory or logged before writing would be caught by the checks
    // below.
    engine->db().execute(QStringLiteral("DROP TABLE settings"));
    const int linesBefore = engine->lines();
    EXPECT_THROW(runTask(engine->setAnswering(false)), std::exception);
    EXPECT_THROW(runTask(engine->setRecordCalls(true)), std::exception);
    // One more than the present number, so that an early change in memory could not go unnoticed.
    EXPECT_THROW(runTask(engine->setLines(linesBefore + 1)), std::exception);
    EXPECT_THROW(runTask(engine->setAdvanced(true)), std::exception);
    EXPECT_THROW(runTask(engine->toggleTheme()), std::exception);
    EXPECT_TRUE(engine->answering());
    EXPECT_FALSE(engine->recordCalls());
    EXPECT_EQ(engine->lines(), linesBefore);
    // The model server's copy of the line count must not run ahead of the failed write either.
    EXPECT_EQ(engine->ollama().lines, linesBefore);
    EXPECT_FALSE(engine->advanced());
    EXPECT_FALSE(engine->dark());
    EXPECT_TRUE(auditRows(*engine).isEmpty());
}

TEST_F(EngineSwitches, LinesApplyAtOnceUnlessACallOrTestIsLive) {
    prepare([](Db& db) { addUser(db, QStringLiteral("Ana")); });
    auto engine = started();
    ASSERT_NE(engine->voiceEngine(), nullptr);
    int liveCalls = 0;
    bool testRun = false;
    // The engine asks these callbacks again at each change of lines, so assigning the two
    // variables is enough to make it look busy or idle.
    engine->setLiveCallCount([&] { return liveCalls; });
    engine->setTestsRunning([&] { return testRun; });

    runTask(engine->setLines(5));
    EXPECT_EQ(engine->voiceEngine()->lines(), 5);
    // The variable is one more than the line count: 5 lines give 6 here, and 3 lines give 4 at the
    // end. It belongs to the whole process, so it shows the last change that was really applied.
    EXPECT_EQ(qEnvironmentVariable("OLLAMA_NUM_PARALLEL"), QStringLiteral("6"));

    struct Busy {
        const char* name;
        int calls;
        bool tests;
        int lines;
    };
    // Each reason to wait is tried alone. 7 and 8 differ from each other and from the running 5,
    // so a stale value cannot pass for a new one.
    for (const Busy& busy : {Busy{"live call", 1, false, 7}, Busy{"test run", 0, true, 8}}) {
        SCOPED_TRACE(busy.name);
        liveCalls = busy.calls;
        testRun = busy.tests;
        runTask(engine->setLines(busy.lines));
        EXPECT_EQ(stored(*engine, "calls.lines"), QString::number(busy.lines));
        EXPECT_EQ(auditTexts(*engine).last(),
                  QStringLiteral("Set up for %1 calls at the same time").arg(busy.lines));
        // The engine reports the new number at once, as the table and the log do, but the voice
        // engine and the variable stay at the 5 lines set before anything was live.
        EXPECT_EQ(engine->lines(), busy.lines);
        EXPECT_EQ(engine->voiceEngine()->lines(), 5);
        EXPECT_EQ(qEnvironmentVariable("OLLAMA_NUM_PARALLEL"), QStringLiteral("6"));
    }

    // Once nothing is live, the next change applies.
    liveCalls = 0;
    testRun = false;
    // A fresh setLines call brings the running parts up to date, and they take its 3, not the 8
    // that was held back.
    runTask(engine->setLines(3));
    EXPECT_EQ(engine->voiceEngine()->lines(), 3);
    EXPECT_EQ(qEnvironmentVariable("OLLAMA_NUM_PARALLEL"), QStringLiteral("4"));
}

TEST_F(EngineSwitches, UnpairEmptiesThePairingAndARestartStartsAsHost) {
    struct UnpairCase {
        const char* name;
        bool users;
        Gate after;
    };
    // The same pairing is undone twice: with a user in the database the engine must land on
    // sign-in, without one on setup.
    for (const UnpairCase& c :
         {UnpairCase{"with users", true, Gate::signIn}, UnpairCase{"first run", false, Gate::setup}}) {
        SCOPED_TRACE(c.name);
        // The second round must not find the first round's user. The host pointers go as well,
        // since the engine that owned them has been destroyed.
        QFile::remove(dbPath());
        hosts.clear();
        prepare([&](Db& db) {
            store(db, {{"app.role", "companion"},
                       {"companion.base", "http://h:7420"},
                       {"companion.token", "tok"},
                       {"companion.hostName", "Front desk"}});
            if (c.users)
                addUser(db, QStringLiteral("Ana"));
        });
        EngineOptions o = options();
        int closed = 0;
        o.closeCompanion = [&]() -> QCoro::Task<void> {
            ++closed;
            co_return;
        };
        // Shared by the test and the engine, so the test can see the token vanish. The token lies
        // both here and in the settings table, and unpair has to empty both.
        auto secrets = std::make_shared<platform::testing::MemorySecureStore>();
        secrets->items.insert(AppEngine::companionTokenKey, QStringLiteral("kept"));
        o.openSecureStore = [secrets]() -> QCoro::Task<std::shared_ptr<platform::SecureStore>> {
            co_return secrets;
        };
        {
            // The inner block destroys this engine before started() opens the same database again.
            AppEngine engine(o);
            runTask(engine.startEngine());
            ASSERT_EQ(engine.gate(), Gate::companion);
            runTask(engine.unpair());
            EXPECT_EQ(closed, 1);
            EXPECT_FALSE(secrets->items.contains(AppEngine::companionTokenKey));
            EXPECT_EQ(engine.gate(), c.after);
            EXPECT_FALSE(engine.role().has_value());
            EXPECT_FALSE(engine.companionHostName().has_value());
            // The keys stay in the table with empty text; a key without a value would not compare
            // equal to "".
            for (const char* key : {"app.role", "companion.base", "companion.token", "companion.hostName"})
                EXPECT_EQ(stored(engine, key), QStringLiteral("")) << key;
            // Unpairing alone makes no host server. That waits for the next start, and even then
            // one is made only if there is a user.
            EXPECT_TRUE(hosts.empty());
        }
        auto restarted = started();
        EXPECT_EQ(restarted->gate(), c.after);
        EXPECT_EQ(!hosts.empty(), c.users);
    }
}

TEST_F(EngineSwitches, ACompanionKeepsItsHostLinkUntilItUnpairs) {
    prepare([&](Db& db) {
        store(db, {{"app.role", "companion"},
                   {"companion.base", "http://127.0.0.1:1"},
                   {"companion.token", "tok"},
                   {"companion.hostName", "Front desk"}});
        addUser(db, QStringLiteral("Ana"));
    });
    EngineOptions o = options();
    // The engine's own host client this time; nothing listens at the host's address.
    o.connectCompanion = nullptr;
    AppEngine engine(o);
    // Start-up must come to an end and leave the engine a companion although the host never
    // answers.
    runTask(engine.startEngine());
    ASSERT_EQ(engine.gate(), Gate::companion);
    ASSERT_NE(engine.hostClient(), nullptr);
    EXPECT_EQ(engine.hostClient()->base(), QStringLiteral("http://127.0.0.1:1"));
    runTask(engine.unpair());
    // The client goes at once, without a restart, and the user added above makes the gate sign-in,
    // not setup.
    EXPECT_EQ(engine.hostClient(), nullptr);
    EXPECT_EQ(engine.gate(), Gate::signIn);
}

TEST(PageHub, SubPagesBelongToTheirHub) {
    // A hub maps to itself, and so does a name that belongs to no hub, the empty one included.
    // hubOf therefore never has to report an error for these.
    const std::vector<std::pair<const char*, const char*>> pages = {
        {"assistant", "assistant"},
        {"agents", "assistant"},
        {"skills", "assistant"},
        {"tools", "assistant"},
        {"contacts", "lines"},
        {"voiceServer", "lines"},
        {"models", "settings"},
        {"speech", "settings"},
        {"hardware", "settings"},
        {"users", "settings"},
        {"chat", "chat"},
        {"unknown", "unknown"},
        {"", ""},
    };
    for (const auto& [page, hub] : pages)
        EXPECT_EQ(hubOf(QString::fromLatin1(page)), QString::fromLatin1(hub)) << page;
}

} // namespace
} // namespace harlune
