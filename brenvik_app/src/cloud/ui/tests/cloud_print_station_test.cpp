// The product's print station of a business: its print calls go over the business's engine link (a real
// engine behind the cloud stand-in), and its journal sits beside the preferences, one folder per engine.

#include "brenvik_app/src/cloud/printing/print_station.h"
#include "brenvik_app/src/cloud/ui/cloud_print_station.h"
#include "brenvik_app/src/key_value_store.h"
#include "brenvik_remote_ui/testing/remote_engine.h"
#include "platform/testing/run_task.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <utility>

namespace brenvik {
namespace {

using platform::testing::runTask;

struct JournalCase {
    const char* name;
    const char* engine;
    const char* other;
    bool same;
};

class JournalFolders : public ::testing::TestWithParam<JournalCase> {
protected:
    QTemporaryDir home;
    Prefs prefs{KeyValueStore::open(home.filePath(QStringLiteral("config/preferences.json")))};
};

TEST_P(JournalFolders, EachEngineHasItsOwnFolderBesideThePreferences) {
    const JournalCase& row = GetParam();
    const QString folder = printJournalFolder(prefs, QUrl(QString::fromLatin1(row.engine)));
    const QString other = printJournalFolder(prefs, QUrl(QString::fromLatin1(row.other)));
    const QString beside = home.filePath(QStringLiteral("config/print-journal/"));
    ASSERT_TRUE(folder.startsWith(beside)) << folder.toStdString();
    // Whatever the address holds, the folder is one plain name inside.
    EXPECT_FALSE(folder.mid(beside.size()).contains(u'/'));
    EXPECT_NE(folder.mid(beside.size()), QStringLiteral(".."));
    EXPECT_EQ(folder == other, row.same) << folder.toStdString() << " / " << other.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Engines, JournalFolders,
    ::testing::Values(JournalCase{"AnotherBusiness", "https://api.uk.example/api/t/biz_bakery/rpc",
                                  "https://api.uk.example/api/t/biz_cafe/rpc", false},
                      JournalCase{"AnotherService", "https://api.uk.example/api/t/biz_bakery/rpc",
                                  "https://api.ir.example/api/t/biz_bakery/rpc", false},
                      // A connection's credentials are no part of the engine's name.
                      JournalCase{"TheSameEngineWithACredential",
                                  "https://api.uk.example/api/t/biz_bakery/rpc",
                                  "https://api.uk.example/api/t/biz_bakery/rpc?ticket=abc", true},
                      JournalCase{"AnAddressWithDotsAndSlashes", "https://api.uk.example/api/t/../../etc/rpc",
                                  "https://api.uk.example/api/t/%2F..%2F/rpc", false}),
    [](const ::testing::TestParamInfo<JournalCase>& tested) { return tested.param.name; });

TEST(CloudPrintApi, WithoutARemoteModelEveryCallFailsAsNotConnected) {
    const std::shared_ptr<PrintApi> api = remotePrintApi(nullptr);
    try {
        runTask(api->setup());
        FAIL() << "a print call went out without an engine link";
    } catch (const PrintLinkError& error) {
        EXPECT_EQ(error.message(), UnlinkedPrintApi::notConnected());
    }
}

TEST(CloudPrintStation, ItsCallsGoOverTheEngineLinkAndItsJournalBesideThePreferences) {
    testing::RemoteEngine remote;
    std::unique_ptr<RemoteModel> model = remote.makeModel();
    ASSERT_TRUE(testing::RemoteEngine::waitReady(*model));
    QTemporaryDir home;
    Prefs prefs(KeyValueStore::open(home.filePath(QStringLiteral("config/preferences.json"))));
    // As the program's cloud mode sets it, for this test only.
    const PrintApi::Factory before = std::exchange(PrintApi::make, remotePrintApi);
    std::unique_ptr<PrintStation> station = makeCloudPrintStation(*model, prefs);
    PrintApi::make = before;
    remote.clearSent();

    // One poll: the engine's printer list, read over the link, and the journal opened for that engine.
    runTask(station->_poke(), std::chrono::seconds(20));
    EXPECT_EQ(remote.sentCount(QStringLiteral("print.setup")), 1);
    EXPECT_TRUE(station->printers().empty());
    EXPECT_TRUE(QDir(printJournalFolder(prefs, model->uri(QStringLiteral("http"), QString()))).exists());
    // No printer is served here, so no job is asked for.
    EXPECT_EQ(remote.sentCount(QStringLiteral("print.take")), 0);
    station->dispose();
}

} // namespace
} // namespace brenvik
