/*
 * Checks in which order VoiceModels looks for model files in the data and home folders, and what a
 * download leaves behind when it succeeds or fails. The fixture points both folders at temporary
 * ones and both download hosts at a local HttpPeer. A download test queues the answer with
 * peer.then(), runs the task, and then asks the same lookup whether a model is there.
 */
#include "harlune_core/services/voice_engine/tests/voice_fixture.h"
#include "harlune_core/services/voice_engine/voice_model_error.h"
#include "harlune_core/services/voice_engine/voice_models.h"
#include "platform/http/client_error.h"
#include "platform/testing/http_peer.h"
#include "platform/testing/run_task.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using platform::testing::HttpPeer;
using platform::testing::runTask;

namespace harlune {
namespace {

class VoiceModelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(data.isValid());
        ASSERT_TRUE(home.isValid());
        models.setHome(home.path());
        // One peer plays both hosts; the "/hf" prefix shows in the request target which of them
        // was meant.
        models.setHosts({.huggingFace = QUrl(peer.url() + "/hf"), .github = QUrl(peer.url())});
    }
    // The files all have the same content, so a lookup result can be told apart only by its path.
    static void put(const QString& path) { testing::writeFile(path, testing::ggmlModelBytes()); }
    QString inData(const QString& name) const { return data.filePath(name); }
    QString inHome(const QString& name) const { return home.filePath(name); }

    QTemporaryDir data;
    QTemporaryDir home;
    QStringList logged;
    // The constructor reads `data`, so this member must stay declared after it.
    VoiceModels models{data.path(), [this](const QString& line) { logged << line; }};
    HttpPeer peer;
};

TEST_F(VoiceModelsTest, HearingModelIsTheFirstFileFound) {
    const QString dataBase = "models/stt/ggml-base.bin";
    const QString homeBase = ".whisper-models/ggml-base.bin";
    const QString dataEnglish = "models/stt/ggml-base.en.bin";
    const QString homeEnglish = ".whisper-models/ggml-base.en.bin";
    struct Case {
        const char* name;
        QStringList inData;
        QStringList inHome;
        QString expected; // "data:" or "home:" and the path, empty for none
    };
    // The order is base in data, base at home, English-only in data, English-only at home. The
    // kind of model outranks the folder: with ggml-base.en.bin in data and ggml-base.bin at home,
    // the one at home wins.
    const Case cases[] = {
        {"none", {}, {}, ""},
        {"data first", {dataBase, dataEnglish}, {homeBase}, "data:" + dataBase},
        {"home before English-only", {dataEnglish}, {homeBase}, "home:" + homeBase},
        {"English-only in data", {dataEnglish}, {homeEnglish}, "data:" + dataEnglish},
        {"only English-only at home", {}, {homeEnglish}, "home:" + homeEnglish},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // New folders for each case, as a file left by an earlier one could be found first.
        QTemporaryDir caseData, caseHome;
        VoiceModels lookup(caseData.path(), {});
        lookup.setHome(caseHome.path());
        for (const QString& name : c.inData)
            put(caseData.filePath(name));
        for (const QString& name : c.inHome)
            put(caseHome.filePath(name));
        // Stays without a value for the "none" case. Both prefixes are five characters long, so
        // mid(5) leaves the relative path.
        std::optional<QString> expected;
        if (c.expected.startsWith("data:"))
            expected = caseData.filePath(c.expected.mid(5));
        else if (c.expected.startsWith("home:"))
            expected = caseHome.filePath(c.expected.mid(5));
        EXPECT_EQ(lookup.hearingModel(), expected);
    }
}

TEST_F(VoiceModelsTest, AFolderUnderAModelNameIsNoModel) {
    // The folder takes the first place searched. A lookup that tested for mere existence would
    // return it instead of going on to the file at home.
    QDir().mkpath(inData("models/stt/ggml-base.bin"));
    put(inHome(".whisper-models/ggml-base.en.bin"));
    EXPECT_EQ(models.hearingModel(), inHome(".whisper-models/ggml-base.en.bin"));
}

TEST_F(VoiceModelsTest, WithoutHomeOnlyTheDataFolderCounts) {
    // Relative to the current folder the home lookups would find this one.
    const QString before = QDir::currentPath();
    QDir::setCurrent(data.path());
    put(inData(".whisper-models/ggml-large-v3-turbo-q5_0.bin"));
    models.setHome(QString());
    EXPECT_EQ(models.accurateModel(), std::nullopt);
    // The current folder belongs to the whole process and this one is deleted with the fixture, so
    // it is put back. The check before it is an EXPECT, which lets the test reach this line even
    // when it fails.
    QDir::setCurrent(before);
    put(inData("models/stt/ggml-large-v3-turbo-q5_0.bin"));
    EXPECT_EQ(models.accurateModel(), inData("models/stt/ggml-large-v3-turbo-q5_0.bin"));
}

TEST_F(VoiceModelsTest, AccurateModelFromHomeWhenTheDataFolderHasNone) {
    put(inHome(".whisper-models/ggml-large-v3-turbo-q5_0.bin"));
    EXPECT_EQ(models.accurateModel(), inHome(".whisper-models/ggml-large-v3-turbo-q5_0.bin"));
}

TEST_F(VoiceModelsTest, DownloadsTheAccurateModelIntoPlace) {
    const QByteArray weights = testing::ggmlModelBytes().repeated(4000);
    peer.then(HttpPeer::raw(weights, 200, "application/octet-stream"));

    const QString path = runTask(models.downloadAccurateModel());

    EXPECT_EQ(path, inData("models/stt/ggml-large-v3-turbo-q5_0.bin"));
    EXPECT_EQ(testing::fileBytes(path), weights);
    EXPECT_FALSE(QFile::exists(path + ".part"));
    // An ASSERT, because the next line reads the first request and must not run on an empty list.
    ASSERT_EQ(peer.seen().size(), 1u);
    EXPECT_EQ(peer.seen()[0].target, "/hf/ggerganov/whisper.cpp/resolve/main/ggml-large-v3-turbo-q5_0.bin");
    EXPECT_EQ(logged, QStringList{"Downloading the hearing model for more languages (550 MB)…"});
    EXPECT_EQ(models.accurateModel(), path);
}

TEST_F(VoiceModelsTest, AFailedDownloadLeavesNoModel) {
    struct Case {
        const char* name;
        HttpPeer::Script answer;
        QString error; // empty: any transport error
    };
    const QByteArray weights = testing::ggmlModelBytes().repeated(1000);
    // A 206 is refused although it lies in the success range, since it announces just a part of
    // the file. The dropped connection has no status to report, so its expected text is empty.
    const Case cases[] = {
        {"not found", HttpPeer::raw("no such file", 404), "download failed (404)"},
        {"server error", HttpPeer::raw("", 503), "download failed (503)"},
        {"not the whole file", HttpPeer::raw("partial", 206), "download failed (206)"},
        {"connection dropped", HttpPeer::breakOff(weights.left(600)), ""},
    };
    // The cases share one data folder, so each also starts from what the one before left there.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        peer.then(c.answer);
        try {
            runTask(models.downloadAccurateModel());
            ADD_FAILURE() << "no error";
        } catch (const VoiceModelError& error) {
            // A broken connection may surface as either exception type. The handler below accepts
            // a UserError only for that case, so a status error must arrive as a VoiceModelError
            // with the exact text.
            if (c.error.isEmpty())
                EXPECT_TRUE(error.message().contains("ended early")) << error.what();
            else
                EXPECT_EQ(error.message(), c.error);
        } catch (const platform::UserError& error) {
            EXPECT_TRUE(c.error.isEmpty()) << error.what();
        }
        // Neither the final name nor the ".part" file may remain, or a later lookup could take a
        // cut-off file for a model.
        EXPECT_EQ(models.accurateModel(), std::nullopt);
        EXPECT_FALSE(QFile::exists(inData("models/stt/ggml-large-v3-turbo-q5_0.bin.part")));
    }
}

} // namespace
} // namespace harlune
