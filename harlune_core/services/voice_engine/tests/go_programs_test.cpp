/*
 * Follows the Go programs from their source texts to running processes. The source maps and their
 * fingerprint are checked first, then the builds, which write a map into a temporary folder,
 * compile it and, for the gateway, record the fingerprint that later decides whether to build
 * again. The last part builds the call bridge and lets it sign in to sipp, which plays the
 * registrar. Tests that build share GoProgramsTest, whose buildError turns a thrown install error
 * into text to compare.
 */
#include "harlune_core/services/voice_engine/go_sources.h"
#include "harlune_core/services/voice_engine/phone_error.h"
#include "harlune_core/services/voice_engine/tests/go_fixture.h"

#include <csignal>
#include <sys/stat.h>

namespace harlune::testing {
namespace {

using namespace std::chrono_literals;

// A program that builds in a moment: enough to see what the build does with its sources.
const QMap<QString, QString> kTinyGateway = {
    {"go.mod", "module tiny\n\ngo 1.19\n"},
    {"cmd/sipgw/main.go", "package main\n\nfunc main() {}\n"},
};

TEST(GoSources, TheBridgeShipsItsThreeFiles) {
    const QMap<QString, QString> sources = bridgeSources();
    // QMap returns its keys sorted, so the list does not depend on how the map was filled, and an
    // extra file fails the check as well.
    EXPECT_EQ(sources.keys(), (QStringList{"go.mod", "go.sum", "main.go"}));
    EXPECT_TRUE(sources.value("main.go").startsWith("// hl-sipreg"));
}

TEST(GoSources, TheGatewayShipsItsModuleWithoutTests) {
    const QMap<QString, QString> sources = gatewaySources();
    // go.mod, go.sum, the command and the internal packages' files.
    EXPECT_EQ(sources.size(), 25) << sources.keys().join(' ').toStdString();
    EXPECT_TRUE(sources.value("go.mod").startsWith("module "));
    for (const QString& path : sources.keys())
        EXPECT_TRUE(path.endsWith(".go") || path == "go.mod" || path == "go.sum") << path.toStdString();
    // A name such as "x_test.go" also ends in ".go" and passes the loop above, so test files need
    // a check of their own.
    for (const QString& path : sources.keys())
        EXPECT_FALSE(path.endsWith("_test.go")) << path.toStdString();
}

TEST(GoSources, TheFingerprintFollowsNamesAndTexts) {
    const QString base = sourcesFingerprint({{"a", "bc"}, {"d", "e"}});
    EXPECT_EQ(base.size(), 64);
    EXPECT_EQ(base, sourcesFingerprint({{"d", "e"}, {"a", "bc"}})) << "the order given does not matter";
    // Names and texts simply joined would give "abcde" for the base and also for the third row, so
    // that row fails unless the fingerprint marks where each piece ends. The file "g" has no text,
    // so its name alone has to change the result.
    const QList<QMap<QString, QString>> changed = {
        {{"a", "bc"}, {"d", "f"}},            // a text
        {{"a", "bc"}, {"x", "e"}},            // a name
        {{"ab", "c"}, {"d", "e"}},            // a byte moved from a text into a name
        {{"a", "bc"}, {"d", "e"}, {"g", ""}}, // one file more
        {{"a", "bc"}},                        // one file less
    };
    for (const auto& sources : changed)
        EXPECT_NE(sourcesFingerprint(sources), base) << sources.keys().join(',').toStdString();
}

TEST_F(GoProgramsTest, TheGatewayIsBuiltWithItsFingerprintAndNeedsNoBuildAfterwards) {
    const QString fingerprint = sourcesFingerprint(kTinyGateway);
    // The data folder is new for each test, so there is neither a program nor a record yet.
    EXPECT_TRUE(engine.gatewayNeedsBuild(fingerprint));
    platform::testing::runTask(engine.buildGateway(kTinyGateway, fingerprint), 120s);

    EXPECT_TRUE(QFileInfo(engine.gatewayProgram()).isExecutable());
    // The record holds the fingerprint and nothing else, without a line break.
    EXPECT_EQ(fileBytes(engine.gatewaySourceFile()), fingerprint.toUtf8());
    EXPECT_FALSE(engine.gatewayNeedsBuild(fingerprint));
    EXPECT_TRUE(engine.gatewayNeedsBuild(sourcesFingerprint({{"go.mod", "module other\n"}})));
    // The build's working folder is gone once the build succeeds; the tests of failing builds
    // check the same for errors.
    EXPECT_TRUE(tempEntries().isEmpty()) << tempEntries().join(' ').toStdString();
    EXPECT_TRUE(logHas("Building the phone gateway (the first time takes a minute)…"));
    // The command names ./cmd/sipgw, so the gateway's main package has to lie in that folder of
    // the source map.
    EXPECT_TRUE(logHas("$ go build -trimpath -o " + engine.gatewayProgram() + " ./cmd/sipgw"));
    EXPECT_TRUE(logHas("Phone gateway installed."));
}

TEST_F(GoProgramsTest, TheShippedGatewayBuilds) {
    const QMap<QString, QString> sources = gatewaySources();
    // These checks come before the build, so a missing file is reported by name and not as a
    // compiler message.
    ASSERT_TRUE(sources.contains("go.mod"));
    ASSERT_TRUE(sources.contains("go.sum"));
    ASSERT_TRUE(sources.contains("cmd/sipgw/main.go"));
    const QString fingerprint = sourcesFingerprint(sources);
    platform::testing::runTask(engine.buildGateway(sources, fingerprint), 240s);
    EXPECT_TRUE(QFileInfo(engine.gatewayProgram()).isExecutable());
    EXPECT_FALSE(engine.gatewayNeedsBuild(fingerprint));
}

TEST_F(GoProgramsTest, TheRecordedFingerprintDecidesWhetherTheGatewayIsBuilt) {
    // One state of the data folder: whether the program exists and what the record file holds,
    // with nullopt for no file.
    struct Case {
        const char* name;
        bool program;
        std::optional<QByteArray> recorded;
        bool needsBuild;
    };
    // A build is skipped only with both a program and a matching record. "fp\n" still matches
    // "fp", so a line break at the end of the record is ignored, while "old" asks for a build.
    const Case cases[] = {
        {"nothing built", false, std::nullopt, true},
        {"no record", true, std::nullopt, true},
        {"record without program", false, QByteArray("fp"), true},
        {"same, with a line break", true, QByteArray("fp\n"), false},
        {"other sources", true, QByteArray("old"), true},
    };
    for (const Case& c : cases) {
        // Both files go before each row, or a program left by the row before would count for this
        // one.
        QFile::remove(engine.gatewayProgram());
        QFile::remove(engine.gatewaySourceFile());
        // A plain script will do here, as the decision rests on the files being there and on the
        // record, not on what the program contains.
        if (c.program)
            writeFile(engine.gatewayProgram(), "#!/bin/sh\n");
        if (c.recorded)
            writeFile(engine.gatewaySourceFile(), *c.recorded);
        EXPECT_EQ(engine.gatewayNeedsBuild("fp"), c.needsBuild) << c.name;
    }
}

TEST_F(GoProgramsTest, SourcePathsOutsideTheBuildFolderAreRefusedAndLeaveNothing) {
    // The second path looks as if it stayed inside, but "cmd/../../escape.go" comes down to
    // "../escape.go". The others climb out directly, start at the root or are empty.
    for (const QString& path : {QStringLiteral("../escape.go"), QStringLiteral("cmd/../../escape.go"),
                                QStringLiteral("/tmp/escape.go"), QString()}) {
        // The rest of the map is a program that builds, so the added path alone causes the
        // refusal.
        QMap<QString, QString> sources = kTinyGateway;
        sources.insert(path, "package main\n");
        EXPECT_EQ(buildError(engine.buildGateway(sources, "fp")), "bad source path " + path);
        EXPECT_EQ(buildError(engine.buildBridge(sources)), "bad source path " + path);
        // Checked for each path, so a refusal halfway through the map must also clear away the
        // files written before it.
        EXPECT_TRUE(tempEntries().isEmpty()) << tempEntries().join(' ').toStdString();
    }
    // tempEntries covers the temporary folder itself; this looks one level above it.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("escape.go")));
    EXPECT_FALSE(QFileInfo::exists(engine.gatewayProgram()));
    EXPECT_FALSE(QFileInfo::exists(engine.gatewaySourceFile()));
}

TEST_F(GoProgramsTest, ACompilerComplaintFailsTheBuildWithItsText) {
    const QMap<QString, QString> broken = {{"go.mod", "module broken\n\ngo 1.19\n"},
                                           {"main.go", "package main\n\nfunc main() { undefinedThing() }\n"}};
    const QString bridge = buildError(engine.buildBridge(broken));
    EXPECT_TRUE(bridge.startsWith("Couldn’t build the call bridge: ")) << bridge.toStdString();
    EXPECT_TRUE(bridge.contains("undefined: undefinedThing")) << bridge.toStdString();

    QMap<QString, QString> gateway = broken;
    // The bridge is compiled from the top folder and the gateway from cmd/sipgw, so the faulty
    // main.go is needed there as well.
    gateway.insert("cmd/sipgw/main.go", broken.value("main.go"));
    const QString built = buildError(engine.buildGateway(gateway, "fp"));
    EXPECT_TRUE(built.startsWith("Couldn’t build the phone gateway: ")) << built.toStdString();
    EXPECT_TRUE(built.contains("undefined: undefinedThing")) << built.toStdString();
    EXPECT_FALSE(QFileInfo::exists(engine.gatewaySourceFile())) << "a failed build records no fingerprint";
    EXPECT_TRUE(tempEntries().isEmpty()) << tempEntries().join(' ').toStdString();
}

TEST_F(GoProgramsTest, WithoutGoEachBuildSaysWhatToInstall) {
    platform::ToolSearch nowhere;
    // The folder does not exist and /bin/false answers no lookup, so a Go installed on this
    // computer stays unseen.
    nowhere.folders = {dir.filePath("no-tools")};
    nowhere.which = QStringLiteral("/bin/false");
    engine.setToolSearch(nowhere);
    // Both builds lack the same tool, but each message opens with the feature the user was trying
    // to set up.
    EXPECT_EQ(buildError(engine.buildGateway(kTinyGateway, "fp")),
              "Connecting your own number needs Go: sudo apt-get install golang-go");
    EXPECT_EQ(buildError(engine.buildBridge(bridgeSources())),
              "Answering calls needs Go: sudo apt-get install golang-go");
}

TEST_F(GoProgramsTest, GoRunsWithTheInheritedPath) {
    // A go that fails with the PATH it was given, so the build's error shows it.
    const QString go = dir.filePath("go-tools/go");
    // The text goes to the error stream, which is where the build's message takes it from. echo
    // ends it with a line break, and the expected message has none, so the end is trimmed.
    testing::writeFile(go, "#!/bin/sh\necho \"PATH=$PATH\" >&2\nexit 1\n");
    testing::makeExecutable(go);
    platform::ToolSearch search;
    search.folders = {QFileInfo(go).absolutePath()};
    search.which = QStringLiteral("/bin/false");
    engine.setToolSearch(search);
    // The go folder was found through the tool search and is not part of the expected PATH: the
    // build hands on the test process's own value unchanged.
    EXPECT_EQ(buildError(engine.buildBridge(bridgeSources())),
              "Couldn’t build the call bridge: PATH=" + qEnvironmentVariable("PATH"));
}

TEST_F(GoProgramsTest, TheGatewayEnvironmentHoldsItsWholeConfigurationInOrder) {
    engine.setStunServer(QStringLiteral("stun.example.test"));
    const QString token(48, u'a');
    // The port and token are passed in, so the list can be checked without building or starting a
    // gateway.
    const auto env = engine.gatewayEnvironment(4321, token);
    QStringList names;
    for (const auto& [name, value] : env)
        names.append(name);
    // The order has to be checked on this list, because the QMap filled below sorts its names.
    EXPECT_EQ(names,
              (QStringList{"HL_SIPGW_CONTROL_LISTEN", "HL_SIPGW_CONTROL_TOKEN", "HL_SIPGW_LIVEKIT_ADDR",
                           "HL_SIPGW_LIVEKIT_TRANSPORT", "HL_SIPGW_LIVEKIT_USER", "HL_SIPGW_LIVEKIT_PASS",
                           "HL_SIPGW_OUTBOUND_USER", "HL_SIPGW_OUTBOUND_PASS", "HL_SIPGW_INTERNAL_LISTEN",
                           "HL_SIPGW_SIP_UDP", "HL_SIPGW_SIP_TCP", "HL_SIPGW_SIP_TLS", "HL_SIPGW_STUN_SERVER",
                           "HL_SIPGW_STORE_FILE", "HL_SIPGW_STORE_KEY"}));
    QMap<QString, QString> values;
    for (const auto& [name, value] : env)
        values.insert(name, value);
    // No ports were set in this test, so the default numbers show. The STUN host was given without
    // a port and gets 3478, the standard one, added. These nine entries and the six secrets below
    // make up the fifteen names above.
    const QMap<QString, QString> plain = {
        {"HL_SIPGW_CONTROL_LISTEN", "127.0.0.1:4321"},
        {"HL_SIPGW_LIVEKIT_ADDR", "127.0.0.1:5080"},
        {"HL_SIPGW_LIVEKIT_TRANSPORT", "tcp"},
        {"HL_SIPGW_INTERNAL_LISTEN", "127.0.0.1:5092"},
        {"HL_SIPGW_SIP_UDP", ":5070"},
        {"HL_SIPGW_SIP_TCP", ":5070"},
        {"HL_SIPGW_SIP_TLS", ""},
        {"HL_SIPGW_STUN_SERVER", "stun.example.test:3478"},
        {"HL_SIPGW_STORE_FILE", dir.filePath("sipgw-lines.enc")},
    };
    for (auto it = plain.begin(); it != plain.end(); ++it)
        EXPECT_EQ(values.value(it.key()), it.value()) << it.key().toStdString();
    // Secrets are compared, never printed.
    const QMap<QString, QString>& secrets = engine.secrets().gatewaySecrets();
    const QMap<QString, QString> secretNames = {{"HL_SIPGW_CONTROL_TOKEN", token},
                                                {"HL_SIPGW_LIVEKIT_USER", secrets.value("livekitUser")},
                                                {"HL_SIPGW_LIVEKIT_PASS", secrets.value("livekitPass")},
                                                {"HL_SIPGW_OUTBOUND_USER", secrets.value("outboundUser")},
                                                {"HL_SIPGW_OUTBOUND_PASS", secrets.value("outboundPass")},
                                                {"HL_SIPGW_STORE_KEY", secrets.value("storeKey")}};
    for (auto it = secretNames.begin(); it != secretNames.end(); ++it) {
        // A secret missing on both sides would compare as equal, since value() returns an empty
        // string for it; this check catches that.
        EXPECT_FALSE(it.value().isEmpty()) << it.key().toStdString();
        // EXPECT_EQ would print both values on failure, while this form shows just the name.
        EXPECT_TRUE(values.value(it.key()) == it.value()) << it.key().toStdString();
    }
}

// sipp as the Twilio domain's registrar: digest with qop, then the sign-out the same way.
class BridgeTest : public GoProgramsTest {
protected:
    void SetUp() override {
        // Building through buildError puts the compiler's message into the test output when this
        // fails.
        ASSERT_EQ(buildError(engine.buildBridge(bridgeSources())), QString());
        ASSERT_TRUE(logHas("Call bridge installed."));
    }

    void startRegistrar() {
        // Has to run before line(), which builds the domain from registrarPort and would otherwise
        // give port 0.
        registrarPort = freeUdpPort();
        platform::ProcessCommand command;
        command.program = QStringLiteral("sipp");
        // "-m 1" makes sipp exit after a single call, which is what lets a test wait for its end
        // and read the exit code.
        command.arguments = {"-sf",     voiceFixture("sipp/registrar.xml"), "-i", "127.0.0.1",
                             "-p",      QString::number(registrarPort),     "-m", "1",
                             "-nostdin"};
        // Files that sipp writes to its working folder are removed with the temporary one.
        command.workingDirectory = dir.path();
        platform::testing::runTask(registrar.start(command));
    }

    // The defaults describe a line the registrar accepts; tests override just the password or
    // number. LD_PRELOAD is not part of a line and is there to show that the engine does not pass
    // it on.
    QMap<QString, QString> line(const QString& password = "secret", const QString& number = "+441234567890") {
        return {{"HL_REG_DOMAIN", QStringLiteral("127.0.0.1:%1").arg(registrarPort)},
                {"HL_REG_USER", "alice"},
                {"HL_REG_PASS", password},
                {"HL_NUMBER", number},
                {"LD_PRELOAD", "/nonexistent.so"}};
    }

    platform::ChildProcess registrar;
    quint16 registrarPort = 0;
};

TEST_F(BridgeTest, TheBridgeSignsInAgainstARealRegistrarAndSignsOutWhenStopped) {
    startRegistrar();
    platform::testing::runTask(engine.startBridge(line()), 60s);
    // The start returns without throwing when the sign-in fails, so the state has to be checked;
    // the log is printed to show why.
    ASSERT_EQ(engine.state(EnginePart::bridge), PartState::running) << engine.log().join('\n').toStdString();
    EXPECT_TRUE(logHas(QStringLiteral("[bridge] [bridge] registered alice@127.0.0.1 for 120 s")));
    const auto child = engine.process(EnginePart::bridge);
    ASSERT_TRUE(child);
    launched.push_back(child);
    // Only the line's four variables and the local SIP service reach the bridge.
    const QList<QByteArray> environment =
        fileBytes(QStringLiteral("/proc/%1/environ").arg(child->pid())).split('\0');
    // Entries are compared whole, so a longer value that merely begins the same way would not
    // pass. 5080 is the default port of the local SIP service, as no ports were set here.
    EXPECT_TRUE(environment.contains("HL_LOCAL_SIP=127.0.0.1:5080"));
    EXPECT_TRUE(environment.contains("HL_NUMBER=+441234567890"));
    EXPECT_FALSE(std::any_of(environment.begin(), environment.end(),
                             [](const QByteArray& entry) { return entry.startsWith("LD_PRELOAD="); }));
    // The password signed in above came from an owner-only file, never the environment.
    EXPECT_FALSE(std::any_of(environment.begin(), environment.end(),
                             [](const QByteArray& entry) { return entry.startsWith("HL_REG_PASS="); }));
    // The environment carries the path of the password file in place of the password.
    EXPECT_TRUE(environment.contains("HL_REG_PASS_FILE=" + QFile::encodeName(engine.bridgePasswordFile())));
    EXPECT_EQ(fileBytes(engine.bridgePasswordFile()), "secret");
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(engine.bridgePasswordFile()).constData(), &status), 0);
    // st_mode also holds the file type, which the mask removes; what is left must be exactly read
    // and write for the owner.
    EXPECT_EQ(status.st_mode & 0777, 0600u);

    // Asking again for the same line changes nothing.
    platform::testing::runTask(engine.startBridge(line()), 10s);
    // The same process object shows that the bridge was neither stopped nor started again.
    EXPECT_EQ(engine.process(EnginePart::bridge), child);
    // Another Twilio line cannot have it meanwhile.
    try {
        // Only the number differs, which is enough to make it another line.
        platform::testing::runTask(engine.startBridge(line("secret", "+15550000000")), 10s);
        // Reached only when nothing was thrown; without it, a start that let the second line in
        // would pass unnoticed.
        ADD_FAILURE() << "a second line got the bridge";
    } catch (const PhoneError& error) {
        EXPECT_EQ(error.message(), "Only one Twilio line can take calls here at a time.");
    }
    EXPECT_EQ(engine.process(EnginePart::bridge), child);

    // The stop comes before the wait for sipp, because sipp's one call ends with the sign-out that
    // the stop sends.
    platform::testing::runTask(engine.stopBridge());
    EXPECT_EQ(engine.state(EnginePart::bridge), PartState::stopped);
    EXPECT_FALSE(engine.process(EnginePart::bridge));
    // sipp ends with 0 only when the sign-out came with expires 0 and the right digest.
    const auto exit = platform::testing::runTask(registrar.waitForExit(), 20s);
    EXPECT_TRUE(exit.succeeded()) << exit.code;
    // Reads the log file on disk, so the check covers what was written there and not just the list
    // in memory.
    EXPECT_FALSE(fileBytes(engine.logFile()).contains("secret")) << "the password never reaches the log";
    EXPECT_FALSE(QFileInfo::exists(engine.bridgePasswordFile()))
        << "a stopped bridge leaves no password behind";
}

TEST_F(BridgeTest, ARefusedPasswordFailsThePartAndAnEarlierLineDoesNotCount) {
    // A registration line of an earlier run is already in the log.
    engine.logLine(QStringLiteral("[bridge] [bridge] registered alice@127.0.0.1 for 120 s"));
    startRegistrar();
    realGap = 20ms;
    platform::testing::runTask(engine.startBridge(line("wrong")), 60s);
    EXPECT_EQ(engine.state(EnginePart::bridge), PartState::failed);
    EXPECT_TRUE(std::any_of(engine.log().begin(), engine.log().end(), [](const QString& text) {
        return text.contains("[bridge] [bridge] sign-in to 127.0.0.1 failed: 403 Forbidden");
    }));
    // A failed part may or may not still have a process, so it is recorded only if there is one.
    if (auto child = engine.process(EnginePart::bridge))
        launched.push_back(child);
    // sipp is ended by a signal and then awaited, so the test does not depend on the refused
    // sign-in completing its one call.
    registrar.sendSignal(SIGTERM);
    platform::testing::runTask(registrar.waitForExit(), 20s);
}

TEST_F(BridgeTest, NothingStartsWithoutTheBuiltBridge) {
    // SetUp has built the bridge, so the program must be removed to get this case.
    QFile::remove(engine.bridgeProgram());
    platform::testing::runTask(engine.startBridge(line()), 10s);
    // A missing program leaves the part stopped, whereas a refused password marks it as failed. No
    // registrar runs here, since the start ends before anything would be sent.
    EXPECT_EQ(engine.state(EnginePart::bridge), PartState::stopped);
    EXPECT_FALSE(engine.process(EnginePart::bridge));
}

} // namespace
} // namespace harlune::testing
