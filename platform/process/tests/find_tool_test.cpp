#include "platform/process/find_tool.h"
#include "platform/process/tests/process_fixtures.h"
#include "platform/testing/run_task.h"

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
        QStringList folders;
        QString which;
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

TEST(FindTool, DefaultsSearchTheUsualFoldersAndTheRealWhich) {
    const ToolSearch search = platform::defaultToolSearch();
    EXPECT_EQ(search.folders, (QStringList{"/opt/homebrew/bin", "/usr/local/bin", "/usr/bin",
                                           qEnvironmentVariable("HOME") + "/.local/bin"}));
    EXPECT_EQ(runTask(platform::findTool("sh")), std::optional<QString>("/usr/bin/sh"));
    EXPECT_EQ(runTask(platform::findTool("harlune-surely-not-installed")), std::nullopt);
}
