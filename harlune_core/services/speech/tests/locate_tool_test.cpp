/*
 * Checks the order in which locateTool() looks for a program, using small files in a temporary
 * folder tree in place of installed tools. The fixture lays out two search-path folders and two
 * install folders, and the test compares the path found for each name.
 */
#include "harlune_core/services/speech/locate_tool.h"

#include "platform/testing/run_task.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using harlune::locateTool;
using harlune::ToolLocations;
using platform::testing::runTask;

class LocateToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        for (const char* folder : {"path1", "path2", "brew", "local"})
            ASSERT_TRUE(QDir(root.path()).mkpath(folder));
        place("path2/tool", true);
        place("path1/tool", false); // not executable: "which" passes it over
        place("brew/tool", true);
        place("local/only-here", false);
        locations.searchPath = {dir("path1"), dir("path2")};
        locations.folders = {dir("brew"), dir("local")};
    }

    QString dir(const QString& name) const { return root.filePath(name); }

    void place(const QString& name, bool executable) {
        QFile file(root.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.setPermissions(executable ? QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                       : QFile::ReadOwner | QFile::WriteOwner);
    }

    QTemporaryDir root;
    ToolLocations locations;
};

TEST_F(LocateToolTest, TheSearchPathComesFirstThenTheInstallFolders) {
    // "only-here" is found although it is not executable, so the install folders do not ask for
    // that permission. "../path2/tool" would lead from path1 to a real executable, so its nullopt
    // shows that the name itself is refused.
    struct Case {
        QString name;
        std::optional<QString> found;
    } cases[] = {
        {"tool", root.filePath("path2/tool")},
        {"only-here", root.filePath("local/only-here")},
        {"missing", std::nullopt},
        {"../path2/tool", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(runTask(locateTool(c.name, locations)), c.found) << c.name.toStdString();
    // With no search path left, the copy in the install folder is found.
    locations.searchPath.clear();
    EXPECT_EQ(runTask(locateTool("tool", locations)), root.filePath("brew/tool"));
}

} // namespace
