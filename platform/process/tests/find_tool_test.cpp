/*
 * Tests the search for a program: the folders in their order first, then the `which` program.
 * ToolSearch holds both, so the tests can swap in fixture folders and scripts that play `which`
 * with a fixed answer. toolSearchFor builds the folder list from a PATH and a home folder, and the
 * last test compares the defaults with the real environment.
 */
#include "platform/process/find_tool.h"
#include "platform/process/tests/process_fixtures.h"
#include "platform/testing/run_task.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

using platform::ToolSearch;
using platform::testing::processFixture;
using platform::testing::runTask;

TEST(FindTool, FirstFolderWinsThenWhichThenNothing) {
    const QString a = processFixture("tools_a");
    const QString b = processFixture("tools_b");
    const QString missing = processFixture("no_such_folder");
    struct Case {
        const char* name;
        QString tool;
        // Tried in this order. A folder that does not exist is passed over, so {missing, a, b}
        // still finds the tool in a.
        QStringList folders;
        QString which;
        // Empty when nothing is found. A `which` that fails, prints nothing or cannot be run ends
        // the same way, without an exception.
        std::optional<QString> found;
    };
    const Case cases[] = {
        {"first of two folders",
         "demo-tool",
         {missing, a, b},
         processFixture("which/not_found"),
         a + "/demo-tool"},
        {"order decides", "demo-tool", {b, a}, processFixture("which/not_found"), b + "/demo-tool"},
        {"a folder is not a program",
         "tools_a",
         {processFixture("")},
         processFixture("which/not_found"),
         std::nullopt},
        {"which: first line, trimmed",
         "other",
         {a, b},
         processFixture("which/two_lines"),
         "/opt/found/other"},
        {"which does not know it", "other", {a, b}, processFixture("which/not_found"), std::nullopt},
        {"which prints nothing", "other", {a}, processFixture("which/empty"), std::nullopt},
        {"which cannot run", "other", {a}, processFixture("which/missing"), std::nullopt},
    };
    for (const Case& c : cases) {
        ToolSearch search;
        search.folders = c.folders;
        search.which = c.which;
        EXPECT_EQ(runTask(platform::findTool(c.tool, search)), c.found) << c.name;
    }
}

TEST(FindTool, ThePathsFoldersComeFirstThenTheUsualOnes) {
    // The last entry depends on the home folder given to toolSearchFor below, so the two must
    // agree.
    const QStringList usual = {"/opt/homebrew/bin", "/usr/local/bin", "/usr/bin", "/home/owner/.local/bin"};
    struct Case {
        const char* name;
        QString path;
        QStringList folders;
    };
    // A folder is listed once, at its first place. With "/home/owner/bin:/usr/bin" the PATH puts
    // /usr/bin second, and it is left out of the usual folders that follow.
    const Case cases[] = {
        {"no PATH", "", usual},
        {"PATH in its order", "/opt/tools/bin:/home/owner/bin",
         QStringList{"/opt/tools/bin", "/home/owner/bin"} + usual},
        {"a usual folder keeps its PATH place",
         "/home/owner/bin:/usr/bin",
         {"/home/owner/bin", "/usr/bin", "/opt/homebrew/bin", "/usr/local/bin", "/home/owner/.local/bin"}},
        {"empty, relative and repeated entries are skipped", ":bin:./x:/opt/tools/bin::/opt/tools/bin",
         QStringList{"/opt/tools/bin"} + usual},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::toolSearchFor(c.path, "/home/owner").folders, c.folders) << c.name;
}

TEST(FindTool, AProgramOnThePathWinsOverOneInTheUsualFolders) {
    // The home folder's ~/.local/bin is one of the usual folders the test can own.
    QTemporaryDir home;
    ASSERT_TRUE(QDir(home.path()).mkpath(".local/bin"));
    const QString local = home.filePath(".local/bin/demo-tool");
    // QFile::copy takes over the permissions as well, so the copy can be run like the fixture.
    ASSERT_TRUE(QFile::copy(processFixture("tools_a/demo-tool"), local));
    // This `which` finds nothing, so a hit can only come from the folders.
    const QString none = processFixture("which/not_found");
    struct Case {
        const char* name;
        QString path;
        std::optional<QString> found;
    };
    // The tool lies in the home folder in both cases. The first shows that the PATH still wins,
    // the second that the search goes on to the usual folders.
    const Case cases[] = {
        {"on the PATH", processFixture("tools_b"), processFixture("tools_b") + "/demo-tool"},
        {"not on the PATH", processFixture("which"), local},
    };
    for (const Case& c : cases) {
        ToolSearch search = platform::toolSearchFor(c.path, home.path());
        search.which = none;
        EXPECT_EQ(runTask(platform::findTool("demo-tool", search)), c.found) << c.name;
    }
}

TEST(FindTool, DefaultsSearchThePathAndTheUsualFoldersAndTheRealWhich) {
    EXPECT_EQ(platform::defaultToolSearch().folders,
              platform::toolSearchFor(qEnvironmentVariable("PATH"), qEnvironmentVariable("HOME")).folders);
    EXPECT_EQ(platform::defaultToolSearch().which, "which");
    const std::optional<QString> sh = runTask(platform::findTool("sh"));
    ASSERT_TRUE(sh);
    // Where sh lies differs between systems, so only its name and that it can be run are checked.
    EXPECT_TRUE(QFileInfo(*sh).isExecutable() && QFileInfo(*sh).fileName() == "sh") << sh->toStdString();
    EXPECT_EQ(runTask(platform::findTool("harlune-surely-not-installed")), std::nullopt);
}
