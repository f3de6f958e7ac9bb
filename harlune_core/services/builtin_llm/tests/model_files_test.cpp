/*
 * Runs the engine's file handling against a real temporary folder: how a choice becomes a path,
 * which files are offered, what a delete may touch and how the log is trimmed. The fixture gives
 * each test its own folder, manual clock and engine, and a listener counts change notifications in
 * `notified`. Tests can therefore compare the effect on disk with what listeners heard, since even
 * a refused delete has to notify. Files are created through the helper that also makes their
 * parent folders.
 */
#include "harlune_core/services/builtin_llm/builtin_engine.h"
#include "harlune_core/services/builtin_llm/builtin_model.h"
#include "platform/async/clock.h"
#include "platform/testing/run_task.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using platform::testing::runTask;

namespace harlune {
namespace {

void writeFile(const QString& path, const QByteArray& content = "GGUF") {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

class ModelFiles : public ::testing::Test {
protected:
    QString models() const { return engine.modelsDir(); }
    QString inModels(const QString& name) const { return QDir(models()).filePath(name); }

    QTemporaryDir dir;
    platform::ManualClock clock;
    BuiltinEngine engine{dir.path(), clock};
    int notified = 0;
    // Declared last because members are built from top to bottom: the engine needs the folder and
    // clock ready, and the lambda needs `notified` to be zero already.
    platform::Notifier::ListenerId listener = engine.addListener([this] { ++notified; });
};

TEST_F(ModelFiles, ModelsLiveUnderTheDataFolder) {
    EXPECT_EQ(engine.modelsDir(), dir.path() + "/models/llm");
}

TEST_F(ModelFiles, ModelPathFollowsTheOwnersChoiceOnlyToExistingFiles) {
    const QString outside = dir.filePath("elsewhere/blob");
    // With no files yet, the model id and its file name both give nothing, so a known name alone
    // is not enough.
    EXPECT_EQ(engine.modelPath(QString("qwen3-8b")), std::nullopt);
    EXPECT_EQ(engine.modelPath(QString("Qwen3-8B-Q4_K_M.gguf")), std::nullopt);
    writeFile(inModels("Qwen3-8B-Q4_K_M.gguf"));
    writeFile(inModels("mine.gguf"));
    writeFile(outside);
    // An id maps to its model's file name, a bare name is looked up in the models folder and a
    // full path is taken as it stands, even outside that folder.
    const std::vector<std::pair<std::optional<QString>, std::optional<QString>>> cases = {
        {QString("qwen3-8b"), inModels("Qwen3-8B-Q4_K_M.gguf")},
        {QString("Qwen3-8B-Q4_K_M.gguf"), inModels("Qwen3-8B-Q4_K_M.gguf")},
        {QString("mine.gguf"), inModels("mine.gguf")},
        {outside, outside},
        {QString("missing.gguf"), std::nullopt},
        {dir.filePath("elsewhere/none"), std::nullopt},
        {QString(""), std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& [choice, path] : cases)
        EXPECT_EQ(engine.modelPath(choice), path) << choice.value_or("(none)").toStdString();
    EXPECT_TRUE(engine.isDownloaded(*BuiltinModel::byId("qwen3-8b")));
    EXPECT_FALSE(engine.isDownloaded(*BuiltinModel::byId("qwen3-1.7b")));
}

TEST_F(ModelFiles, OffersOnlyModelFilesDirectlyInTheFolder) {
    EXPECT_TRUE(engine.downloadedFiles().isEmpty());
    for (const char* name : {"b.gguf", "a.gguf", "vision-mmproj-f16.gguf", "Model.GGUF", "c.gguf.part",
                             "notes.txt", "sub/d.gguf"})
        writeFile(inModels(name));
    // A folder with a matching name must not be offered, so the filter has to look at the entry
    // type as well as the ending.
    QDir().mkpath(inModels("folder.gguf"));
    // The list is sorted: b.gguf was written first but comes second. The mmproj file, the
    // upper-case ending and the file in `sub` are left out.
    EXPECT_EQ(engine.downloadedFiles(), QStringList({inModels("a.gguf"), inModels("b.gguf")}));
}

TEST_F(ModelFiles, DeletesOnlyInsideTheModelsFolderAndAlwaysNotifies) {
    writeFile(inModels("a.gguf"));
    writeFile(dir.filePath("keep.gguf"));
    writeFile(dir.filePath("target/outside.gguf"));
    // A linked folder inside the models folder still leads outside it.
    ASSERT_TRUE(QFile::link(dir.filePath("target"), inModels("linked")));
    ASSERT_TRUE(QFile::link(dir.filePath("keep.gguf"), inModels("link.gguf")));

    // Four ways to miss: a path outside, one that climbs out, one through a linked folder and one
    // with no file. From models/llm, ../../keep.gguf leads back to keep.gguf in the data folder.
    const QStringList refused = {dir.filePath("keep.gguf"), inModels("../../keep.gguf"),
                                 inModels("linked/outside.gguf"), inModels("missing.gguf")};
    for (const QString& path : refused)
        runTask(engine.deleteModel(path));
    EXPECT_EQ(notified, refused.size());
    EXPECT_TRUE(QFile::exists(dir.filePath("keep.gguf")));
    EXPECT_TRUE(QFile::exists(dir.filePath("target/outside.gguf")));

    runTask(engine.deleteModel(inModels("link.gguf")));
    // Asks about the link itself, as QFile::exists would follow it to its target.
    EXPECT_FALSE(QFileInfo(inModels("link.gguf")).isSymLink());
    EXPECT_TRUE(QFile::exists(dir.filePath("keep.gguf"))) << "a link is removed, not what it points at";
    // The ./ shows that paths are compared by where they lead and not by their spelling.
    runTask(engine.deleteModel(inModels("./a.gguf")));
    EXPECT_FALSE(QFile::exists(inModels("a.gguf")));
    EXPECT_EQ(notified, refused.size() + 2);
}

TEST_F(ModelFiles, EngineLogKeepsTheNewest200TimedLines) {
    // A QDateTime without a zone is local time, so 09:05:07 is expected in whatever zone the test
    // runs.
    clock.setNowMs(QDateTime(QDate(2026, 6, 16), QTime(9, 5, 7)).toMSecsSinceEpoch());
    engine.log("");
    EXPECT_TRUE(engine.logLines().isEmpty());
    EXPECT_EQ(notified, 0);
    for (int i = 1; i <= 205; ++i)
        engine.log(QString("line %1").arg(i));
    ASSERT_EQ(engine.logLines().size(), 200);
    EXPECT_EQ(engine.logLines().first(), "09:05:07 line 6");
    EXPECT_EQ(engine.logLines().last(), "09:05:07 line 205");
    EXPECT_EQ(notified, 205);
}

} // namespace
} // namespace harlune
