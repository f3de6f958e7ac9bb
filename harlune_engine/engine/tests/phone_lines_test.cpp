/*
 * Runs the phone-line operations of PhoneLines against database rows and, further down, against a
 * media server, a loopback Twilio and a gateway process built with Go. A test adds rows with
 * addLine or addRawLine, completes one asynchronous operation with run, then compares the returned
 * sentence with what changed: the stored config, the log entries, the inbound trunks or the helper
 * processes. The fixtures hold that shared state in members such as lines, voice, logged and
 * notified, so the order of calls inside a test matters: later expectations build on rows and
 * counters left by earlier steps.
 */
#include "harlune_core/services/sip_gateway/sip_gateway_client.h"
#include "harlune_core/testing/twilio_fake.h"
#include "harlune_engine/engine/tests/phone_lines_fixture.h"
#include "platform/testing/checkout_paths.h"

#include <QDir>
#include <QRegularExpression>

namespace harlune::testing {
namespace {

// This config has neither an inbound nor an answerMode key, and the start-up test expects it to
// count as answering here. The password text is also searched for literally in raw rows, so a
// change here has to be made in those checks too.
const Json kOwnNumber{{"number", "+447700900001"},
                      {"domain", "sip.example.com"},
                      {"username", "4420"},
                      {"password", "pr0vider"}};

// A file that cannot be opened gives an empty string, so comparing with expected text fails
// cleanly. A check that some text is absent would pass on a missing file, and needs a second check
// that other text is present.
QString readText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// A config that cannot be read as a JSON object becomes an empty object, while the id, label and
// provider of the row still come through. One damaged config therefore does not hide the line.
TEST_F(PhoneLinesTest, LinesReadFromEveryStoredForm) {
    struct Case {
        const char* name;
        QVariant config;
        Json expected;
    };
    const Case cases[] = {
        {"empty config", QString(), Json::object()},
        {"broken JSON", QStringLiteral("{\"number\":"), Json::object()},
        {"not an object", QStringLiteral("[1,2]"), Json::object()},
        {"plain, as earlier versions stored it", platform::dumpJsonQ(kOwnNumber), kOwnNumber},
    };
    for (const Case& c : cases) {
        // Rows pile up over the cases, so each lookup goes by the id just returned and not by
        // label, which is the same for all of them.
        const qint64 id = addRawLine("sip", "Shop", c.config);
        const std::optional<LineRecord> line = run(lines->lineById(id));
        ASSERT_TRUE(line) << c.name;
        EXPECT_EQ(line->id, id) << c.name;
        EXPECT_EQ(line->label, "Shop") << c.name;
        EXPECT_EQ(line->provider, "sip") << c.name;
        EXPECT_EQ(line->cfg, c.expected) << c.name;
    }
    // An unknown id gives no record at all, unlike a broken config, which gives a record with
    // empty settings.
    EXPECT_FALSE(run(lines->lineById(999)));
}

// Sealing covers the password and leaves the number readable in the raw row. Raw text is read
// through row, the opened form through config.
TEST_F(PhoneLinesTest, StoredConfigsKeepPasswordsSealed) {
    const qint64 id = addLine("sip", "Shop", Json::object());
    lines->storeConfig(id, kOwnNumber);
    const QString raw = row(id).text("config");
    EXPECT_FALSE(raw.contains("pr0vider")) << raw.toStdString();
    EXPECT_TRUE(raw.contains("+447700900001"));
    // Together with the raw check above, this shows that the password was sealed and can be opened
    // again, not merely dropped.
    EXPECT_EQ(config(id)["password"], "pr0vider");

    // Without a key nothing is stored rather than the password in plain text.
    box = std::make_shared<McpSecretBox>(QByteArray());
    // A second PhoneLines over the same database gets the box without a key, so the row already
    // sealed through lines serves as the reference for what must survive.
    PhoneLinesDeps deps;
    deps.db = [this] { return db.get(); };
    deps.secrets = box;
    PhoneLines locked(std::move(deps));
    Json changed = kOwnNumber;
    changed["password"] = "n3w";
    EXPECT_ANY_THROW(locked.storeConfig(id, changed));
    // The raw text must be identical after the exception: the failed store leaves the old sealed
    // config in place and writes no part of the new one.
    EXPECT_EQ(row(id).text("config"), raw);
}

// startUpCheck does two things here: it rewrites plain passwords in sealed form for every provider
// in the table, and it installs the voice scripts when a suitable line answers here. The policy
// file serves as the sign of the second. A landline with inbound set to true does not trigger it.
TEST_F(PhoneLinesTest, StartUpSealsPlainPasswordsAndStartsVoiceOnlyForTwilioOrOwnNumbersAnsweringHere) {
    ASSERT_TRUE(QDir(voiceDir.path()).mkpath("engine"));
    const QString policy = voiceDir.filePath("engine/voice_policy.py");
    struct Case {
        const char* name;
        const char* provider;
        Json config;
        bool starts;
    };
    const Case cases[] = {
        {"a landline alone", "fxo", Json{{"inbound", true}, {"host", "192.168.1.40"}, {"sipPass", "g4teway"}},
         false},
        {"Twilio not answering here", "twilio", Json{{"inbound", false}, {"sipPass", "reg1strar"}}, false},
        {"own number switched off", "sip", Json{{"answerMode", "off"}, {"password", "pr0vider"}}, false},
        {"Twilio answering here", "twilio", Json{{"inbound", true}, {"sipPass", "reg1strar"}}, true},
        {"own number answering here", "sip", kOwnNumber, true},
    };
    for (const Case& c : cases) {
        // Both leftovers have to go before each case. The policy file written for the fourth case
        // would otherwise make the fifth pass even if startUpCheck did nothing for an own number.
        db->execute(QStringLiteral("DELETE FROM lines"));
        QFile::remove(policy);
        const qint64 id = addLine(c.provider, "Line", c.config);
        run(lines->startUpCheck());
        EXPECT_EQ(QFileInfo::exists(policy), c.starts) << c.name;
        const QString raw = row(id).text("config");
        for (const char* secret : {"g4teway", "reg1strar", "pr0vider"})
            EXPECT_FALSE(raw.contains(secret)) << c.name << ": " << raw.toStdString();
        // Reading back must give the same number of keys and the same values, so sealing neither
        // adds a visible key nor loses one. A missing key reads as null and is reported as a
        // mismatch.
        const Json read = config(id);
        EXPECT_EQ(read.size(), c.config.size()) << c.name;
        for (const auto& [key, value] : c.config.items())
            EXPECT_EQ(read.value(key, Json()), value) << c.name << ": " << key;
    }
    // The voice scripts come from the engine's assets; the stack itself found nothing to run here.
    EXPECT_EQ(readText(policy), "# assets/engine/voice_policy.py");
    EXPECT_EQ(readText(voiceDir.filePath("engine/harlune_voice.py")), "# assets/engine/harlune_voice.py");
    EXPECT_TRUE(voice.missing());
}

TEST_F(PhoneLinesTest, OperationsWithoutTheVoiceStackAnswerWithASentence) {
    const qint64 twilio = addLine("twilio", "Shop", Json{{"number", "+447700900002"}, {"inbound", true}});
    const qint64 own = addLine("sip", "Office", kOwnNumber);
    hasVoice = false;
    EXPECT_EQ(run(lines->saveLine(twilio, true)), "Not available here.");
    EXPECT_EQ(run(lines->saveSipLine(own)), "Not available here.");
    EXPECT_EQ(run(lines->saveLine(404, true)), "Not available here.");
    // The config is complete, so the test of the line gets past its field checks and the refusal
    // is about this computer, not about a missing setting.
    const LineTest test = run(lines->testSipLine(kOwnNumber, std::nullopt));
    EXPECT_FALSE(test.ok);
    EXPECT_EQ(test.result, "Your own number is connected from the main computer.");
    // Starting the gateway reports the refusal as a PhoneError, so callers have to catch it where
    // the save operations would hand them text.
    EXPECT_THROW(run(lines->startSipGateway()), PhoneError);
    // Setting up lines needs the voice stack: nothing happens and nothing is logged.
    run(lines->setUpLines());
    EXPECT_TRUE(logged.isEmpty());
}

// The second argument of testSipLine names the saved line whose password replaces an empty typed
// one. The other settings are taken as typed, which lets a changed form be tested without entering
// the password again.
TEST_F(PhoneLinesTest, TestingASavedLineWithoutAPasswordUsesTheStoredOne) {
    const qint64 id = addLine("sip", "Office", kOwnNumber);
    hasVoice = false;
    Json typed = kOwnNumber;
    typed["password"] = "";
    // Without the stored password the test stops at the missing password; with it, it goes on to the
    // gateway, which this computer does not run.
    EXPECT_EQ(run(lines->testSipLine(typed, std::nullopt)).result, "Add the SIP password.");
    // An id without a row behaves like no id: the password stays empty and the test stops there.
    EXPECT_EQ(run(lines->testSipLine(typed, 404)).result, "Add the SIP password.");
    EXPECT_EQ(run(lines->testSipLine(typed, id)).result,
              "Your own number is connected from the main computer.");
    // A config that is not an object yields a failed result, even with a valid saved line, and no
    // exception.
    EXPECT_FALSE(run(lines->testSipLine(Json::array({1}), id)).ok);
}

// Ring time is held between 5 and 120 seconds. The cases share one line and build on each other,
// so their order matters: 200 is stored as 120, 1 as 5, and a case without seconds keeps the 5
// from the case before.
TEST_F(PhoneLinesTest, RingSecondsAreClampedAndTheChangeLogged) {
    const qint64 id = addLine("twilio", "Shop", Json{{"number", "+447700900002"}, {"ringSeconds", 30}});
    struct Case {
        AnswerMode mode;
        std::optional<int> seconds;
        int stored;
        const char* log;
    };
    // The last two rows show that seconds are stored even in a mode that does not ring: 60 is kept
    // with the AI answering and survives switching off. The log text names seconds just for the
    // two ringing modes.
    const Case cases[] = {
        {AnswerMode::ring, 200, 120, "Shop +447700900002: Ring me (120 s)"},
        {AnswerMode::ringThenAi, 1, 5, "Shop +447700900002: Ring me, then the AI (5 s)"},
        {AnswerMode::ring, std::nullopt, 5, "Shop +447700900002: Ring me (5 s)"},
        {AnswerMode::ai, 60, 60, "Shop +447700900002: AI answers"},
        {AnswerMode::off, std::nullopt, 60, "Shop +447700900002: Off"},
    };
    for (const Case& c : cases) {
        const QString answer = run(lines->setLineRing(id, c.mode, c.seconds));
        // The stored config is parsed again here, so mode and seconds are compared as saved and
        // the returned sentence must be the summary of that saved state.
        const LineAnswer stored = LineAnswer::fromJson(config(id));
        EXPECT_EQ(stored, LineAnswer(c.mode, c.stored)) << c.log;
        EXPECT_EQ(answer, stored.summary()) << c.log;
        EXPECT_EQ(logged.last(), QString::fromUtf8(c.log));
    }
    // One notification for each of the five changes, counted before the unknown line is tried.
    // That attempt returns its sentence and leaves the log at five entries.
    EXPECT_EQ(notified, 5);
    EXPECT_EQ(run(lines->setLineRing(404, AnswerMode::ai)), "That line is gone.");
    EXPECT_EQ(logged.size(), 5);
}

TEST_F(PhoneLinesTest, RemovingALineLogsItOnceAndAGoneLineNotAtAll) {
    const qint64 id = addLine("sip", "Office", kOwnNumber);
    run(lines->removeLine(id));
    EXPECT_TRUE(row(id).isEmpty());
    EXPECT_EQ(logged, QStringList{"Removed phone line Office"});
    // A repeated removal must finish without an exception, which run would pass on to the test,
    // and both counters stay at one.
    run(lines->removeLine(id));
    EXPECT_EQ(logged.size(), 1);
    EXPECT_EQ(notified, 1);
}

// With no gateway there is nothing to ask, so the poll task ends by itself instead of scheduling
// another round. The status map stays empty and no notification goes out, as nothing changed.
TEST_F(PhoneLinesTest, WithoutAGatewayThePollStopsAndLeavesNoStatus) {
    run(lines->pollStatuses());
    EXPECT_FALSE(lines->polling());
    EXPECT_TRUE(lines->sipStatus().isEmpty());
    EXPECT_EQ(notified, 0);
}

// The third line gives its gateway as a host name and fails, and another landline is added after
// it to show that the loop goes on. The line with inbound set to false is passed over without a
// trunk or a log entry.
TEST_F(PhoneLinesMediaServer, EveryAnsweringLineIsSetUpAndAFailureDoesNotStopTheNext) {
    addLine("twilio", "Shop",
            Json{{"number", "+447700900002"},
                 {"inbound", true},
                 {"regDomain", "shop.sip.twilio.com"},
                 {"sipUser", "harlune"},
                 {"sipPass", "reg1strar"}});
    addLine("fxo", "Front", Json{{"number", "+442079460001"}, {"inbound", true}, {"host", "192.168.1.40"}});
    addLine("fxo", "Back", Json{{"number", "+442079460002"}, {"inbound", true}, {"host", "gateway.local"}});
    addLine("twilio", "Old", Json{{"number", "+447700900003"}, {"inbound", false}});
    addLine("fxo", "Side", Json{{"number", "+442079460003"}, {"inbound", true}, {"host", "192.168.1.41"}});

    run(lines->setUpLines());
    // The names arrive in alphabetical order, not in the order the lines were added, which is why
    // Twilio comes last in the expected list.
    const QStringList trunks = inboundTrunks().keys();
    EXPECT_EQ(trunks,
              (QStringList{"Landline +442079460001", "Landline +442079460003", "Twilio +447700900002"}));
    // The failed landline is the single log entry: set-ups that succeed at this stage and skipped
    // lines write nothing.
    ASSERT_EQ(logged.size(), 1) << logged.join('\n').toStdString();
    EXPECT_TRUE(logged[0].startsWith("Couldn’t set up the landline +442079460002: "))
        << logged[0].toStdString();

    // After the phone service forgot its set-ups, the media server's "Conflicting inbound" for the Twilio
    // number counts as done.
    phone.reset();
    logged.clear();
    run(lines->setUpLines());
    // Just the Twilio number is checked, since the landline with a host name can fail and be
    // logged again in this second round.
    for (const QString& line : logged)
        EXPECT_FALSE(line.contains("+447700900002")) << line.toStdString();
}

// Turning a landline on creates an account and password for the gateway box and stores them with
// the line. Turning it on again or off must keep both, because a box already set up with the first
// password could not sign in with a new one.
TEST_F(PhoneLinesMediaServer, ALandlineTurnedOnTwiceKeepsItsFirstAccountAndPassword) {
    const qint64 id = addLine(
        "fxo", "Front", Json{{"number", "+442079460001"}, {"host", "192.168.1.40"}, {"answerMode", "off"}});
    const QString ready = QStringLiteral("Ready. Now set up the gateway box with the details below; calls on "
                                         "your landline will come to your assistant.");
    EXPECT_EQ(run(lines->saveLine(id, true)), ready);
    const Json first = config(id);
    EXPECT_EQ(first["sipUser"], platform::toStdString(QStringLiteral("landline%1").arg(id)));
    const QString password = platform::stringOf(first["sipPass"]);
    // The anchors make this cover the whole password: 16 to 24 characters, letters and digits and
    // nothing else.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Za-z0-9]{16,24}$")).match(password).hasMatch());
    EXPECT_EQ(first["provider"], "fxo");
    EXPECT_EQ(first["inbound"], true);
    EXPECT_EQ(first["answerMode"], "ai") << "turned on here, a line switched off answers with the AI";
    EXPECT_EQ(row(id).text("status"), "verified");
    EXPECT_FALSE(row(id).text("config").contains(password)) << "the password is sealed in the database";
    const Json trunk = inboundTrunks().value("Landline +442079460001");
    EXPECT_EQ(trunk.value("auth_username", Json()), first["sipUser"]);
    EXPECT_EQ(trunk.value("allowed_addresses", Json()), Json::array({"192.168.1.40/32"}));
    EXPECT_EQ(logged.last(), "Landline +442079460001 now answered on this computer (gateway 192.168.1.40)");

    // The second save takes the path for a line that already has an account, and the answer is the
    // same as the first time.
    EXPECT_EQ(run(lines->saveLine(id, true)), ready);
    EXPECT_EQ(config(id)["sipUser"], first["sipUser"]);
    EXPECT_EQ(config(id)["sipPass"], first["sipPass"]);

    EXPECT_EQ(run(lines->saveLine(id, false)), "Calls on the landline are no longer answered here (until the "
                                               "engine restarts, set the gateway back too).");
    // Switching off clears inbound but keeps the password, so the gateway box needs no new details
    // when the line is turned on again.
    EXPECT_EQ(config(id)["inbound"], false);
    EXPECT_EQ(config(id)["sipPass"], first["sipPass"]);
    EXPECT_EQ(logged.last(), "Landline +442079460001 no longer answered here");

    // The rows for the gateway box name this computer's SIP port and the landline's account.
    bool hasUser = false;
    // The search goes over the values of all rows and ignores their labels and order, so rewording
    // the settings shown to the user does not break it.
    for (const auto& [label, value] : lines->landlineGatewaySettings(config(id)))
        hasUser = hasUser || value == QStringLiteral("landline%1").arg(id);
    EXPECT_TRUE(hasUser);
}

TEST_F(PhoneLinesMediaServer, ALandlineTakesTheInstalledSipServiceAsItIs) {
    // livekit-sip and Go installed on the PATH, nothing built in the data folder.
    for (const char* name : {"livekit-sip", "go"}) {
        // The no-tools folder is where this fixture's voice stack looks for programs, as the
        // assertion after the loop confirms.
        const QString path = tempPath(QStringLiteral("no-tools/") + name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile program(path);
        ASSERT_TRUE(program.open(QIODevice::WriteOnly));
        program.write("#!/bin/sh\nexit 0\n");
        program.close();
        // A newly written file has no execute permission, and a program search passes over files
        // that cannot be run.
        program.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    }
    // The rest of the test depends on the installed program being the one chosen, so it stops here
    // if the search finds another or none.
    ASSERT_EQ(run(voice.livekitSipProgram()), tempPath("no-tools/livekit-sip"));
    const qint64 id = addLine("fxo", "Front", Json{{"number", "+442079460001"}, {"host", "192.168.1.40"}});

    EXPECT_EQ(
        run(lines->saveLine(id, true)),
        QStringLiteral("Ready. Now set up the gateway box with the details below; calls on your landline "
                       "will come to your assistant."));
    // Go can be found too, so a build would be possible. The missing log entry and the empty bin
    // folder below show that none was started.
    EXPECT_FALSE(
        logged.contains(QStringLiteral("Updating the phone service for landlines (a minute or two)…")));
    EXPECT_EQ(voice.state(EnginePart::sip), PartState::running) << "the running SIP service was left alone";
    EXPECT_FALSE(QFileInfo::exists(QDir(voice.dataDir()).filePath("bin/livekit-sip")));
    EXPECT_TRUE(inboundTrunks().contains("Landline +442079460001"));
}

// A trunk lists the gateway by numeric address, and gateway.local is a name. The wording of the
// refusal is left open: it must not be empty, must not begin like the success sentence, and no
// trunk may remain.
TEST_F(PhoneLinesMediaServer, ALandlineWithoutAnAddressIsRefusedWithTheReason) {
    const qint64 id = addLine("fxo", "Front", Json{{"number", "+442079460001"}, {"host", "gateway.local"}});
    const QString answer = run(lines->saveLine(id, true));
    EXPECT_FALSE(answer.startsWith("Ready.")) << answer.toStdString();
    EXPECT_FALSE(answer.isEmpty());
    EXPECT_TRUE(inboundTrunks().isEmpty());
}

// A Twilio number turned on and off here: Twilio's APIs are a loopback fake, the registration bridge a
// script that records what it was given and reports itself signed in.
class PhoneLinesTwilio : public PhoneLinesMediaServer {
protected:
    // The base set-up comes first because phone and voice are configured on top of it. The hosts
    // have to point at the fake before a test saves a line, or the requests would go elsewhere.
    // The voice address given to addNumber is what the tests later expect to find restored.
    void SetUp() override {
        PhoneLinesMediaServer::SetUp();
        TwilioHosts hosts;
        hosts.api = fake.url();
        hosts.trunking = fake.url();
        phone.setTwilioHosts(hosts);
        numberSid = fake.addNumber(QStringLiteral("+441234567890"),
                                   QStringLiteral("https://example.com/voice"), QStringLiteral("POST"));
        QDir().mkpath(QFileInfo(voice.bridgeProgram()).absolutePath());
        QFile bridge(voice.bridgeProgram());
        ASSERT_TRUE(bridge.open(QIODevice::WriteOnly));
        // The script leaves its environment and the password it read in two files beside itself,
        // where the tests pick them up. The printed line is what reports a successful sign-in.
        // With exec the sleep replaces the shell, so the process that gets started is also the one
        // that has to be stopped.
        bridge.write("#!/bin/sh\nenv > \"$0.env\"\ncat \"$HL_REG_PASS_FILE\" > \"$0.pass\"\n"
                     "echo \"[bridge] registered $HL_REG_USER@$HL_REG_DOMAIN\"\nexec sleep 30\n");
        bridge.close();
        bridge.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    // Asks the fake afresh on each call, so it shows the number's present routing. It needs the
    // numberSid that SetUp fills in.
    QString voiceUrl() { return platform::stringOf((*fake.number(numberSid))["voice_url"]); }

    // Line configs must carry this same token to be accepted; a test that wants a refusal uses
    // another one.
    TwilioFake fake{QStringLiteral("AC0123456789abcdef0123456789abcdef"),
                    QStringLiteral("AC0123456789abcdef0123456789abcdef"), QStringLiteral("tok-5ecret-value")};
    QString numberSid;
};

// Follows one number through a full round: switched on, its calls are routed to the registration
// domain, a trunk exists and the bridge runs; switched off, the earlier voice address returns and
// the bridge and its password file are gone.
TEST_F(PhoneLinesTwilio, ANumberComesHereWithItsPasswordOnlyInTheBridgesFileAndGoesBack) {
    const qint64 id = addLine("twilio", "Shop",
                              Json{{"sid", "AC0123456789abcdef0123456789abcdef"},
                                   {"token", "tok-5ecret-value"},
                                   {"number", "+441234567890"},
                                   {"answerMode", "off"}});
    EXPECT_EQ(run(lines->saveLine(id, true)), "Calls to +441234567890 now come to Duz on this computer.")
        << logged.join('\n').toStdString() << voice.log().join('\n').toStdString();
    const Json on = config(id);
    EXPECT_EQ(on["inbound"], true);
    EXPECT_EQ(on["answerMode"], "ai");
    const QString password = platform::stringOf(on["sipPass"]);
    ASSERT_FALSE(password.isEmpty());
    EXPECT_TRUE(voiceUrl().contains(platform::stringOf(on["regDomain"]))) << voiceUrl().toStdString();
    // Neither Twilio's token nor the registration password is stored in plain text.
    const QString raw = row(id).text("config");
    EXPECT_FALSE(raw.contains(password));
    EXPECT_FALSE(raw.contains("tok-5ecret-value"));
    EXPECT_TRUE(inboundTrunks().contains("Twilio +441234567890"));
    EXPECT_EQ(voice.state(EnginePart::bridge), PartState::running);
    // The script copied this from the file named in its environment, so the password file was in
    // place and complete when the bridge started.
    EXPECT_EQ(readText(voice.bridgeProgram() + ".pass"), password);
    const QString environment = readText(voice.bridgeProgram() + ".env");
    EXPECT_FALSE(environment.contains(password)) << "the password stays out of the bridge's environment";
    // This also proves that the environment file was really read. With a missing file the check
    // above would pass on an empty string.
    EXPECT_TRUE(environment.contains("HL_NUMBER=+441234567890"));
    EXPECT_EQ(logged.last(), "Calls to +441234567890 now come to this computer");

    EXPECT_EQ(run(lines->saveLine(id, false)), "Calls to +441234567890 go to the previous setup again.");
    // The address is the one the number had in SetUp, so switching on has to remember it for this
    // moment.
    EXPECT_EQ(voiceUrl(), "https://example.com/voice");
    EXPECT_EQ(config(id)["inbound"], false);
    EXPECT_EQ(voice.state(EnginePart::bridge), PartState::stopped);
    EXPECT_FALSE(QFileInfo::exists(voice.bridgePasswordFile()));
    EXPECT_EQ(logged.last(), "Calls to +441234567890 go back to the previous setup");
}

// The bridge serves one number at a time. Saving the second still routes it and creates its trunk,
// but the answer must not promise that calls arrive.
TEST_F(PhoneLinesTwilio, ASecondNumberIsNotToldItCameHereWhileTheBridgeServesTheFirst) {
    fake.addNumber(QStringLiteral("+441234567891"), QStringLiteral("https://example.com/other"),
                   QStringLiteral("POST"));
    const Json account{{"sid", "AC0123456789abcdef0123456789abcdef"}, {"token", "tok-5ecret-value"}};
    Json first = account;
    first["number"] = "+441234567890";
    Json second = account;
    second["number"] = "+441234567891";
    const qint64 shop = addLine("twilio", "Shop", first);
    const qint64 bar = addLine("twilio", "Bar", second);
    EXPECT_EQ(run(lines->saveLine(shop, true)), "Calls to +441234567890 now come to Duz on this computer.");
    EXPECT_EQ(
        run(lines->saveLine(bar, true)),
        "Calls to +441234567891 are set to come here, but this computer couldn’t sign in to Twilio yet. See "
        "Settings → Voice.");
    // The exact reason goes to the log, while the answer points the user to the settings.
    EXPECT_TRUE(logged.contains("Couldn’t set up incoming calls for +441234567891: Only one Twilio line can "
                                "take calls here at a time."))
        << logged.join('\n').toStdString();
    // Both numbers reach the media server; the bridge keeps serving the first.
    EXPECT_TRUE(inboundTrunks().contains("Twilio +441234567890"));
    EXPECT_TRUE(inboundTrunks().contains("Twilio +441234567891"));
    EXPECT_EQ(voice.bridgeNumber(), "+441234567890");
}

// Two ways of failing to switch on: Twilio rejects the token, or there is no bridge program. In
// both the returned sentence is the explanation, and it must not repeat the token.
TEST_F(PhoneLinesTwilio, TwilioRefusalsAndAMissingBridgeBuildAreTheAnswer) {
    const qint64 wrong = addLine("twilio", "Shop",
                                 Json{{"sid", "AC0123456789abcdef0123456789abcdef"},
                                      {"token", "not-the-token"},
                                      {"number", "+441234567890"}});
    const QString refused = run(lines->saveLine(wrong, true));
    EXPECT_FALSE(refused.isEmpty());
    EXPECT_FALSE(refused.contains("not-the-token")) << refused.toStdString();
    EXPECT_FALSE(refused.startsWith("Calls to")) << refused.toStdString();
    // The config was added without an inbound key, so null here means that the key is still absent
    // and not merely false.
    EXPECT_EQ(config(wrong).value("inbound", Json()), Json()) << "nothing is stored when Twilio refuses";

    // Without the bridge and without Go to build it, turning a number on stops with the reason.
    QFile::remove(voice.bridgeProgram());
    // A second row with the accepted token is needed to get past Twilio to the check for the
    // bridge.
    const qint64 right = addLine("twilio", "Shop",
                                 Json{{"sid", "AC0123456789abcdef0123456789abcdef"},
                                      {"token", "tok-5ecret-value"},
                                      {"number", "+441234567890"}});
    EXPECT_EQ(run(lines->saveLine(right, true)), "Answering calls needs Go: sudo apt-get install golang-go");
    // The number keeps its old voice address, so callers are not sent to a computer that cannot
    // answer them.
    EXPECT_EQ(voiceUrl(), "https://example.com/voice");
}

// The SIP gateway as it ships, built with Go into the voice engine's data folder and run on free ports.
class PhoneLinesGateway : public PhoneLinesTest {
protected:
    // The Go variables are set before anything is built: the cache lies in the build folder so
    // that later runs can reuse it, and with the proxy off Go downloads no modules, so those
    // needed must already be on the machine. Free ports keep the gateway clear of other services.
    void SetUp() override {
        PhoneLinesTest::SetUp();
        qputenv("GOCACHE", QFile::encodeName(platform::testing::buildPath(QStringLiteral(GO_CACHE_DIR))));
        qputenv("GOFLAGS", "-mod=mod");
        qputenv("GOPROXY", "off");
        // The folder has to exist before Go is told to use it for temporary files.
        QDir().mkpath(tempPath("go-tmp"));
        voice.setTempDir(tempPath("go-tmp"));
        voice.setToolSearch(platform::defaultToolSearch());
        voice.setStunServer(QStringLiteral("127.0.0.1"));
        PhonePorts ports;
        ports.sipService = platform::testing::freePort();
        ports.gatewaySip = platform::testing::freePort();
        ports.gatewayInternal = platform::testing::freePort();
        voice.setPhonePorts(ports);
        // A short interval lets the poll notice a stopped gateway well within the ten seconds that
        // the test waits.
        lines->setPollInterval(std::chrono::milliseconds(50));
    }
};

TEST_F(PhoneLinesGateway, OwnNumbersGoToTheGatewayAndShowStoppedOnceItIsGone) {
    Json own = kOwnNumber;
    own["domain"] = "127.0.0.1";
    own["port"] = platform::testing::freePort();
    own["transport"] = "udp";
    const qint64 shop = addLine("sip", "Shop", own);
    const qint64 office = addLine("sip", "Office", own);

    // The voice stack cannot take calls here: the lines are sent to the gateway switched off.
    EXPECT_EQ(platform::testing::runTask(lines->syncOwnNumbers(), std::chrono::seconds(240)), std::nullopt)
        << voice.log().join('\n').toStdString();
    EXPECT_EQ(lines->sipStatus().value(shop), SipLineStatus("off", ""));
    EXPECT_EQ(lines->sipStatus().value(office), SipLineStatus("off", ""));
    EXPECT_TRUE(lines->polling());
    // The pointers are compared, so a second client or a second process for the running gateway
    // would fail here.
    const std::shared_ptr<SipGatewayClient> client = run(lines->startSipGateway());
    EXPECT_EQ(client, voice.gateway()) << "a running gateway is used as it is";

    // Removing a line takes its account off the gateway.
    run(lines->removeLine(office));
    QStringList accounts;
    for (const GatewayAccount& account : run(client->accounts()))
        accounts.append(account.id);
    // The gateway knows a line as line followed by its row id, so after the removal the shop's
    // account is the one left.
    EXPECT_EQ(accounts, QStringList{QStringLiteral("line%1").arg(shop)});
    EXPECT_FALSE(lines->sipStatus().contains(office));

    // Taken after the removal, which sends a notification of its own, so that the later increase
    // comes from the stop.
    const int before = notified;
    run(voice.stopGateway());
    // qWaitFor keeps the event loop turning, which the poll needs in order to run and find the
    // gateway gone.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !lines->polling(); }, 10'000));
    // A line that had a status keeps its entry and shows stopped, whereas a poll that never had a
    // gateway leaves the map empty.
    EXPECT_EQ(lines->sipStatus().value(shop), SipLineStatus("stopped", ""));
    EXPECT_GT(notified, before);
}

} // namespace
} // namespace harlune::testing
