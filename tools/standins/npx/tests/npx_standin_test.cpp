#include "platform/process/child_process.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/run_task.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

namespace {

using platform::testing::runTask;

struct NpxRun {
    int code = -1;
    QByteArray output;
    QByteArray errors;
};

// The stand-in with `arguments`, over the packages in `modules` (the installed test peers when empty), in
// `folder`.
NpxRun runNpx(const QStringList& arguments, const QString& folder, const QString& modules = {},
              const QByteArray& input = {}) {
    platform::ProcessCommand command;
    command.program = platform::testing::buildPath(QStringLiteral(NPX_STANDIN_PATH));
    command.arguments = arguments;
    command.workingDirectory = folder;
    command.environment.insert(QStringLiteral("NPX_STANDIN_MODULES"), modules);
    NpxRun run;
    platform::ChildProcess child;
    // Asked for before the start, so that the input is still open when writeInput runs below.
    if (!input.isEmpty())
        child.keepInputOpen();
    // Output comes in pieces that may end in the middle of a line, so it is only gathered here.
    // `run` is declared before `child` and therefore outlives it, which the captured reference
    // needs.
    child.setOutputHandler([&run](platform::OutputChannel channel, const QByteArray& piece) {
        (channel == platform::OutputChannel::standardOutput ? run.output : run.errors) += piece;
    });
    runTask(child.start(command));
    if (!input.isEmpty()) {
        // The wait ends at the first newline, at the child's exit or after 30 s. A timeout skips
        // the stop and leaves the matter to the 60 s limit of waitForExit.
        child.writeInput(input);
        // A server answers and keeps running: end it once the answer is there.
        if (QTest::qWaitFor([&] { return run.output.contains('\n') || !child.running(); }, 30'000))
            runTask(child.stop(std::chrono::seconds(2)), std::chrono::seconds(10));
    }
    // The outer limit is the longer one, so waitForExit can report its own timeout as an empty
    // value first.
    const std::optional<platform::ProcessExit> exit =
        runTask(child.waitForExit(std::chrono::seconds(60)), std::chrono::seconds(70));
    // Death by a signal becomes a negative code, so signal 9 reads as -9 and cannot pass for a
    // code the program chose. With no exit reported the code stays -1.
    if (exit)
        run.code = exit->signalled() ? -exit->signal : exit->code;
    return run;
}

// ASSERT_TRUE returns from the function it stands in, so this one has to return void. A failed
// open ends writeFile, but not the function that called it.
void writeFile(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// Packages of the test's own: each program prints its name and its arguments as a JSON list.
class NpxStandin : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so both folders start out empty. Keeping them
    // apart lets a test look for stray files in `work` without meeting the packages.
    QTemporaryDir modules;
    QTemporaryDir work;

    void SetUp() override {
        ASSERT_TRUE(modules.isValid() && work.isValid());
        package("echo-args", R"("bin": "cli.js")", {"cli.js"});
        package("@demo/multi", R"("bin": {"other": "other.js", "multi": "main.js"})",
                {"other.js", "main.js"});
        package("@demo/single", R"("bin": {"whatever-name": "bin/single.js"})", {"bin/single.js"});
        package("two-bins", R"("bin": {"a": "a.js", "b": "b.js"})", {"a.js", "b.js"});
        package("no-bin", R"("main": "index.js")", {"index.js"});
        package("escapes", R"("bin": "../echo-args/cli.js")", {});
        package("exits-three", R"("bin": "x.js")", {});
        writeFile(modules.filePath(QStringLiteral("exits-three/x.js")), "process.exit(3);\n");
        writeFile(modules.filePath(QStringLiteral("broken/package.json")), "{ not json");
    }
    // `bin` is a raw JSON member placed after the name, and need not be a "bin" at all: "no-bin"
    // passes "main". A program prints its path as listed here, such as "bin/single.js", which
    // tells a test which file ran; slice(2) drops the node and script paths that come before the
    // arguments.
    void package(const QString& name, const char* bin, const QStringList& programs) {
        writeFile(modules.filePath(name + QStringLiteral("/package.json")),
                  QByteArray("{\"name\": \"") + name.toUtf8() + "\", " + bin + "}");
        for (const QString& program : programs)
            writeFile(modules.filePath(name + QLatin1Char('/') + program),
                      QByteArray("console.log(JSON.stringify([\"") + program.toUtf8() +
                          "\", ...process.argv.slice(2)]));\n");
    }
    NpxRun run(const QStringList& arguments) { return runNpx(arguments, work.path(), modules.path()); }
};

// Output that is not a JSON array gives an empty array, so a wrong output fails the comparison in
// the test rather than here.
QJsonArray printed(const NpxRun& run) {
    return QJsonDocument::fromJson(run.output.trimmed()).array();
}

TEST_F(NpxStandin, RunsTheProgramAnInstalledPackageNames) {
    struct Case {
        QStringList arguments;
        QString program;
    };
    const Case cases[] = {
        {{"-y", "echo-args", "one"}, "cli.js"},
        {{"--yes", "echo-args@1.4.0", "one"}, "cli.js"},
        {{"echo-args", "one"}, "cli.js"},
        {{"-y", "@demo/multi", "one"}, "main.js"},
        {{"-y", "@demo/multi@latest", "one"}, "main.js"},
        {{"-y", "@demo/single", "one"}, "bin/single.js"},
        {{"-y", "--", "echo-args", "one"}, "cli.js"},
    };
    for (const Case& c : cases) {
        const NpxRun done = run(c.arguments);
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString() + " | " + done.errors.toStdString());
        EXPECT_EQ(done.code, 0);
        EXPECT_EQ(printed(done), (QJsonArray{c.program, "one"}));
    }
}

TEST_F(NpxStandin, GivesTheArgumentsToTheProgramAsTheyAreWithoutAShell) {
    // A shell would change these words: "two words" would split, "*" would expand, and "$(touch
    // x)" would leave a file x in the working folder, which the last check looks for.
    const QStringList hostile{"two words",     "$(touch x)", "`touch x`", "a\"b",  "back\\slash",
                              "semi; touch x", "",           "*",         "$HOME", "line\nbreak"};
    const NpxRun done = run(QStringList{"-y", "echo-args"} + hostile);
    ASSERT_EQ(done.code, 0) << done.errors.toStdString();
    QJsonArray expected{"cli.js"};
    for (const QString& word : hostile)
        expected.append(word);
    EXPECT_EQ(printed(done), expected);
    EXPECT_FALSE(QFileInfo::exists(work.filePath(QStringLiteral("x"))));
}

TEST_F(NpxStandin, EndsWithTheProgramsOwnExitCode) {
    EXPECT_EQ(run({"-y", "exits-three"}).code, 3);
}

TEST_F(NpxStandin, RefusesAPackageThatIsNotInstalledAsTheRegistryWould) {
    struct Case {
        QString spec;
        QString address;
        QString asked;
    };
    // `asked` ends in "*" when no version was given. The scope's slash is encoded in the address
    // but stays plain in the quoted name.
    const Case cases[] = {
        {"mcp-mail-server", "https://registry.npmjs.org/mcp-mail-server", "'mcp-mail-server@*'"},
        {"mcp-server-apple-events@2.1.0", "https://registry.npmjs.org/mcp-server-apple-events",
         "'mcp-server-apple-events@2.1.0'"},
        {"@someone/tool", "https://registry.npmjs.org/@someone%2ftool", "'@someone/tool@*'"},
    };
    for (const Case& c : cases) {
        const NpxRun done = run({"-y", c.spec, "arg"});
        const QString errors = QString::fromUtf8(done.errors);
        SCOPED_TRACE(errors.toStdString());
        EXPECT_EQ(done.code, 1);
        EXPECT_TRUE(errors.startsWith(QStringLiteral("npm error code E404\nnpm error 404 Not Found - GET ") +
                                      c.address + QStringLiteral(" - Not found\n")));
        EXPECT_TRUE(errors.contains(QStringLiteral("npm error 404  ") + c.asked +
                                    QStringLiteral(" is not in this registry.")));
        EXPECT_TRUE(done.output.isEmpty());
    }
}

TEST_F(NpxStandin, ExplainsCommandLinesAndPackagesItCannotRun) {
    struct Case {
        QStringList arguments;
        QString error;
    };
    // "two-bins" has two entries and neither is named after the package, "no-bin" has none, and
    // the one of "escapes" leads into another package's folder.
    const Case cases[] = {
        {{"-y"}, "npm error could not determine executable to run"},
        {{}, "npm error could not determine executable to run"},
        {{"-y", "two-bins"}, "npm error could not determine executable to run"},
        {{"-y", "no-bin"}, "npm error could not determine executable to run"},
        {{"-y", "escapes"}, "npm error could not determine executable to run"},
        {{"-y", "broken"}, "npm error code EJSONPARSE"},
        {{"-y", "../echo-args"}, "npm error Invalid package name \"../echo-args\""},
        {{"-y", "Echo-Args"}, "npm error Invalid package name \"Echo-Args\""},
        {{"-y", "--package=echo-args"}, "npm error this npx takes no option --package=echo-args"},
    };
    for (const Case& c : cases) {
        const NpxRun done = run(c.arguments);
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        EXPECT_EQ(done.code, 1);
        EXPECT_TRUE(QString::fromUtf8(done.errors).contains(c.error)) << done.errors.toStdString();
        EXPECT_TRUE(done.output.isEmpty());
    }
}

TEST(NpxStandinPeers, RunsTheInstalledFileSystemServer) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The newline ends the message, since the server's protocol puts one JSON message on each
    // line.
    const QByteArray initialize =
        R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2025-06-18",)"
        R"("capabilities":{},"clientInfo":{"name":"test","version":"1"}}})"
        "\n";
    const NpxRun done =
        runNpx({"-y", "@modelcontextprotocol/server-filesystem", folder.path()}, folder.path(),
               platform::testing::sourcePath(QStringLiteral(NPX_STANDIN_MODULES)), initialize);
    // Only the first line is the reply awaited. split gives at least one element even without
    // output, so first() is valid and the id check then fails with 0. The exit code is not
    // compared, because runNpx stops the server itself.
    const QJsonObject reply = QJsonDocument::fromJson(done.output.split('\n').first()).object();
    EXPECT_EQ(reply.value(QStringLiteral("id")).toInt(), 1)
        << done.output.toStdString() << done.errors.toStdString();
    EXPECT_TRUE(reply.value(QStringLiteral("result")).toObject().contains(QStringLiteral("serverInfo")));
}

} // namespace
