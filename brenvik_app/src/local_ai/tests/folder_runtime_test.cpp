/*
 * Runs FolderRuntime against a real temporary folder and a small HTTP host on the loopback
 * address, so downloads, cancels and deletes touch real files and sockets. Each test puts answers
 * into the host, drives the runtime's tasks with runTask and then looks at the folder, the
 * active-model record and the host's request count. The rules checked are that a failed or
 * cancelled download leaves no file behind, and that a file already present is not fetched again.
 */
#include "brenvik_app/src/local_ai/folder_runtime.h"
#include "brenvik_app/src/local_ai/tests/loopback_file_host.h"
#include "platform/async/wakeup.h"
#include "platform/testing/run_task.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace brenvik;
using namespace brenvik::testing;
using platform::testing::runTask;

namespace {

// `dir` comes before `runtime`, which builds its path from it; as members are destroyed in reverse
// order, the folder is removed last. The sample model is 300,008 bytes long.
struct FolderRuntimeTest : ::testing::Test {
    QTemporaryDir dir;
    FolderRuntime runtime{dir.path() + "/models"};
    LoopbackFileHost host;
    QByteArray model = QByteArray("LITERTLM") + QByteArray(300'000, 'm');

    // The fixture creates only the temporary directory, so tests that write straight into its
    // "models" folder need this step first.
    void SetUp() override { runTask(runtime.initialiseModels()); }

    // The request keeps plain pointers to `percents` and `cancel`, so both must live until the
    // install has ended.
    RuntimeInstall installOf(const QString& path, std::vector<int>* percents = nullptr,
                             platform::CancelSource* cancel = nullptr) {
        RuntimeInstall request;
        request.url = host.url(path);
        if (percents)
            request.onProgress = [percents](int p) { percents->push_back(p); };
        request.cancel = cancel;
        return request;
    }
    QStringList folderEntries() const {
        // Hidden files are listed too, so a leftover partial download shows up whatever its name.
        return QDir(runtime.folder()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
};

// Exceptions of another type pass through and fail the calling test. An install that succeeds is
// recorded as a failure, so the value returned after it can't pass for a real "unclassified".
RuntimeDownloadError::Kind failureKind(FolderRuntime& runtime, RuntimeInstall request) {
    try {
        runTask(runtime.install(std::move(request)));
    } catch (const RuntimeDownloadError& error) {
        return error.kind();
    }
    ADD_FAILURE() << "the install went through";
    return RuntimeDownloadError::Kind::unclassified;
}

} // namespace

TEST_F(FolderRuntimeTest, InstallDownloadsWithPercentsAndMakesTheModelActive) {
    host.files["/m/a.litertlm"] = {200, model};
    std::vector<int> percents;
    runTask(runtime.install(installOf("/m/a.litertlm", &percents)));
    QFile file(runtime.modelPath("a.litertlm"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), model);
    ASSERT_FALSE(percents.empty());
    EXPECT_EQ(percents.back(), 100);
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    // adjacent_find returns the end when no two neighbours are equal. Together with the sorted
    // check this means the percents strictly rise.
    EXPECT_EQ(std::adjacent_find(percents.begin(), percents.end()), percents.end()); // each percent once
    EXPECT_EQ(runtime.activeModel(), "a.litertlm");
    EXPECT_EQ(runTask(runtime.installedModels()), QStringList{"a.litertlm"});

    // Installing a file that is there only makes it active again.
    runtime.clearActiveModel();
    runTask(runtime.install(installOf("/m/a.litertlm")));
    // Still the one request of the first install: the second found the file and went without the
    // network.
    EXPECT_EQ(host.requests, 1);
    EXPECT_EQ(runtime.activeModel(), "a.litertlm");
}

TEST_F(FolderRuntimeTest, AnswerWithoutLengthStillCompletes) {
    host.files["/b.litertlm"] = {200, model, false};
    std::vector<int> percents;
    runTask(runtime.install(installOf("/b.litertlm", &percents)));
    // Without a length there is no total to take a percent of, so no progress is reported, and the
    // file size is what proves the download complete.
    EXPECT_TRUE(percents.empty());
    EXPECT_EQ(QFileInfo(runtime.modelPath("b.litertlm")).size(), model.size());
}

TEST_F(FolderRuntimeTest, FailedDownloadsSayWhyAndLeaveNothingBehind) {
    using Kind = RuntimeDownloadError::Kind;
    host.files["/gone.litertlm"] = {404, "not here"};
    host.files["/private.litertlm"] = {403, "no"};
    host.files["/broken.litertlm"] = {500, "oops"};
    // Announces 300,008 bytes, sends 100,000 and then closes the connection.
    host.files["/cut.litertlm"] = {200, model, true, 100'000, true};
    EXPECT_EQ(failureKind(runtime, installOf("/gone.litertlm")), Kind::notFound);
    EXPECT_EQ(failureKind(runtime, installOf("/private.litertlm")), Kind::notAllowed);
    EXPECT_EQ(failureKind(runtime, installOf("/broken.litertlm")), Kind::unclassified);
    EXPECT_EQ(failureKind(runtime, installOf("/cut.litertlm")), Kind::interrupted);
    EXPECT_EQ(failureKind(runtime, installOf("/../escape")), Kind::notFound);
    RuntimeInstall refused;
    refused.url = "http://127.0.0.1:1/x.litertlm"; // nothing listens there
    EXPECT_EQ(failureKind(runtime, refused), Kind::network);
    // Checked after all six failures, so a partial file from one of them would be seen here.
    EXPECT_EQ(folderEntries(), QStringList());
    EXPECT_EQ(runtime.activeModel(), std::nullopt);
}

TEST_F(FolderRuntimeTest, CancelStopsARunningDownload) {
    host.files["/slow.litertlm"] = {200, model, true, 50'000, false}; // sends part, then waits
    platform::CancelSource cancel;
    platform::Wakeup gotBytes;
    RuntimeInstall request = installOf("/slow.litertlm", nullptr, &cancel);
    request.onProgress = [&](int) { gotBytes.wake(); };
    auto install = runtime.install(std::move(request));
    // Waits for the first progress report, so the cancel hits a transfer that is under way and not
    // one that hasn't begun. The lambda holds its captures for the coroutine and lives to the end
    // of this statement, which is long enough because runTask finishes within it.
    runTask([&]() -> QCoro::Task<void> { co_await gotBytes.wait(); }());
    cancel.cancel();
    EXPECT_THROW(runTask(std::move(install)), RuntimeCancelled);
    EXPECT_EQ(folderEntries(), QStringList());
}

TEST_F(FolderRuntimeTest, ListDeleteAndActiveWorkOnTheFolder) {
    // The files are empty and their names alone decide: the ".part" and ".txt" ones are not listed
    // as models.
    for (const char* name : {"a.litertlm", "b.litertlm", "c.litertlm.part", "notes.txt"}) {
        QFile file(runtime.modelPath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(runTask(runtime.installedModels()), QStringList({"a.litertlm", "b.litertlm"}));
    // The host has no answer for this path, so the install succeeds only because the file is
    // already in the folder.
    runTask(runtime.install(installOf("/b.litertlm")));
    EXPECT_EQ(runtime.activeModel(), "b.litertlm");
    EXPECT_EQ(host.requests, 0);
    runTask(runtime.deleteModel("b.litertlm"));
    EXPECT_EQ(runTask(runtime.installedModels()), QStringList({"a.litertlm"}));
    EXPECT_EQ(runtime.activeModel(), std::nullopt); // the record names a file that is gone
    // A name with a path in it deletes nothing. The check below would catch a delete that cut the
    // name down to "notes.txt" and removed that file from the folder. Deleting a missing model is
    // no error.
    runTask(runtime.deleteModel("../notes.txt"));
    runTask(runtime.deleteModel("missing.litertlm"));
    EXPECT_TRUE(QFile::exists(runtime.modelPath("notes.txt")));
}

TEST_F(FolderRuntimeTest, LoadingFailsWithAPlainSentence) {
    try {
        // This runtime can store models but not load them, and the failure has to carry the
        // sentence meant for the user.
        runTask(runtime.createModel({4096, true, 6}));
        ADD_FAILURE();
    } catch (const platform::UserError& error) {
        EXPECT_EQ(error.message(), FolderRuntime::notAvailableSentence());
    }
}
