/*
 * Drives the cloud panel's view model through testing, choosing, saving and forgetting a provider,
 * with a local HTTP peer answering in the provider's place. A typical test calls startState(),
 * queues an answer on `peer`, makes a panel over the shared state and runs its tasks with
 * runTask() before looking at properties. Expected messages are compared word for word, so a
 * change of wording has to be made here too. Several tests also look for the API key where it must
 * not appear: messages, properties, the stored setting and the data folder.
 */
#include "harlune/ui/desktop/engine_pages/cloud_panel_model.h"

#include "harlune/ui/desktop/engine_pages/tests/setup_fixture.h"
#include "harlune_core/data/db.h"
#include "harlune_engine/engine/ai_sources.h"
#include "platform/testing/http_peer.h"
#include "platform/testing/run_task.h"

#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QMetaProperty>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>

namespace harlune::desk {
namespace {

using platform::testing::HttpPeer;
using platform::testing::runTask;
using testing::SetupTest;

// One of the refusal bodies below repeats this text literally, so the two have to change together;
// otherwise that case no longer shows the key being replaced by [key].
const QString kKey = QStringLiteral("sk-test-5ecret-4242");

// Every property of the view model, as text: what QML could ever read of it.
QString everyProperty(const QObject& model) {
    QString all;
    const QMetaObject* meta = model.metaObject();
    // Starting at 0 rather than at propertyOffset() takes in the properties of the base classes as
    // well.
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QVariant value = meta->property(i).read(&model);
        // The value is wrapped in a list because a JSON document needs an array or object at its
        // root. JSON spells out nested lists and maps, while toString() adds the plain text
        // without JSON escapes.
        all += QString::fromUtf8(QJsonDocument::fromVariant(QVariantList{value}).toJson()) + value.toString();
    }
    return all;
}

// Whether any file of the folder holds the bytes.
bool anyFileHolds(const QString& folder, const QByteArray& bytes) {
    // Hidden files and subfolders are included, so a copy of the bytes in either is found too.
    QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(bytes))
            return true;
    }
    return false;
}

// The cloud panel over a real engine whose providers (and the Azure endpoint the owner types) are a loopback
// peer; time-outs are short so that a provider that never finishes answering ends the test quickly.
class CloudPanelTest : public SetupTest {
protected:
    void SetUp() override {
        SetupTest::SetUp();
        // Points the three fixed provider hosts at the peer. Azure has no entry because its
        // address is typed by the owner; fillAndTest() enters the peer's URL for it.
        more = [this](AppStateOptions& o) {
            o.engine.cloudHosts.openAi = peer.url();
            o.engine.cloudHosts.anthropic = peer.url();
            o.engine.cloudHosts.gemini = peer.url();
            // These limits matter most to the stalled-provider test: 1.5 seconds for an answer
            // that doesn't end, and 256 KiB for one that is too big.
            o.engine.modelTimeouts.answer = std::chrono::milliseconds(1500);
            o.engine.modelTimeouts.listModels = std::chrono::milliseconds(1500);
            o.engine.modelTimeouts.maxStreamBytes = 256 * 1024;
        };
    }

    // Each call makes a separate model over the same `state`, which lets a test open the panel
    // again and see what was saved.
    std::unique_ptr<CloudPanelModel> panel() {
        auto made = std::make_unique<CloudPanelModel>();
        made->setModelObject(state.get());
        return made;
    }
    // Types the details for the provider and tests them.
    void fillAndTest(CloudPanelModel& cloud, const QString& provider) {
        // The details go in before runTest(), since switching the provider or editing the key
        // discards an earlier result.
        cloud.chooseProvider(provider);
        cloud.setApiKey(kKey);
        if (provider == u"azure") {
            // The slash at the end and the blanks around the name are untidy input: the Azure
            // listing case expects "my-deployment", so the name has to be trimmed on the way.
            cloud.setEndpoint(peer.url() + u'/');
            cloud.setDeployment(QStringLiteral(" my-deployment "));
        }
        // Ten seconds is an outer stop for a hung task, well above the 1.5 second limits given to
        // the engine.
        runTask(cloud.runTest(), std::chrono::seconds(10));
        EXPECT_FALSE(cloud.testing());
    }

    HttpPeer peer;
};

// One refusal or unreadable answer: the provider chosen in the panel, the status and body the peer
// returns, and the sentence expected. `message` is decoded as UTF-8 because some sentences hold a
// long dash.
struct Answer {
    const char* name;
    const char* provider;
    int status;
    QByteArray body;
    const char* message;
};

TEST_F(CloudPanelTest, ARefusalIsShownAsTheProvidersSentence) {
    startState();
    // The status picks the sentence and the body supplies the words in brackets: 401 with
    // "Incorrect API key provided" gives "the key was rejected (Incorrect API key provided)". A
    // plain-text body adds no brackets, and an error object without a message is quoted as it
    // stands. The last three cases answer 200, so they fail on the shape of the list rather than
    // on the status.
    const Answer answers[] = {
        {"Unauthorised", "openai", 401, R"({"error":{"message":"Incorrect API key provided"}})",
         "OpenAI: the key was rejected (Incorrect API key provided)"},
        {"KeyEchoed", "openai", 401,
         R"({"error":{"message":"Incorrect API key provided: sk-test-5ecret-4242"}})",
         "OpenAI: the key was rejected (Incorrect API key provided: [key])"},
        {"Forbidden", "anthropic", 403,
         R"({"type":"error","error":{"type":"permission_error","message":"Not allowed"}})",
         "Anthropic: the key was rejected (Not allowed)"},
        {"NotFound", "google", 404, R"({"error":{"code":404,"message":"Not found"}})",
         "Google: not found — check the endpoint or deployment name (Not found)"},
        {"NoDeployment", "azure", 404,
         R"({"error":{"code":"DeploymentNotFound","message":"The API deployment for this resource does not exist."}})",
         "Azure: not found — check the endpoint or deployment name (The API deployment for this resource "
         "does not "
         "exist.)"},
        {"RateLimited", "openai", 429, R"({"error":{"message":"You exceeded your current quota"}})",
         "OpenAI: rate limited or out of credit (You exceeded your current quota)"},
        {"ServerErrorInPlainText", "anthropic", 500, "upstream failure", "Anthropic: error 500"},
        {"ErrorWithoutMessage", "google", 503, R"({"error":{"code":503}})",
         R"(Google: error 503 ({"code":503}))"},
        {"HtmlLoginPage", "openai", 200, "<html><body>Sign in</body></html>",
         "OpenAI sent a list of models in a form this version cannot read."},
        {"ListOfTheWrongType", "anthropic", 200, R"({"data":"many"})",
         "Anthropic sent a list of models in a form this version cannot read."},
        {"NoList", "google", 200, R"([1,2,3])",
         "Google sent a list of models in a form this version cannot read."},
    };
    for (const Answer& answer : answers) {
        SCOPED_TRACE(answer.name);
        peer.then(HttpPeer::raw(answer.body, answer.status, "application/json"));
        // A fresh panel for each case keeps the message of one from passing as the result of the
        // next.
        auto cloud = panel();
        fillAndTest(*cloud, QString::fromLatin1(answer.provider));
        EXPECT_EQ(cloud->message(), QString::fromUtf8(answer.message));
        EXPECT_FALSE(cloud->ok());
        EXPECT_TRUE(cloud->models().isEmpty());
    }
    EXPECT_EQ(peer.remaining(), 0u) << "each test asked its provider once";
}

// `models` is the exact list expected, order included. `modelField` tells whether the panel shows
// its model field, which is true here for the one case that ends with two models.
struct Listing {
    const char* name;
    const char* provider;
    QByteArray body;
    QStringList models;
    bool modelField;
};

TEST_F(CloudPanelTest, AListingEnablesUseWithTheFirstModel) {
    startState();
    // In the first case four ids come back and two remain: the whisper and embedding ids are
    // dropped, and gpt-5-mini comes before gpt-4o although the answer has them the other way
    // round. The Gemini name loses its "models/" prefix, and the entry that can't generate content
    // is left out. Azure answers a chat rather than a list, so the deployment name itself becomes
    // the one model.
    const Listing listings[] = {
        {"OpenAiChatModelsOnly",
         "openai",
         R"({"data":[{"id":"gpt-4o"},{"id":"whisper-1"},{"id":"gpt-5-mini"},{"id":"text-embedding-3-small"}]})",
         {"gpt-5-mini", "gpt-4o"},
         true},
        {"OneClaude",
         "anthropic",
         R"({"data":[{"id":"claude-haiku-4-5","type":"model"}]})",
         {"claude-haiku-4-5"},
         false},
        {"GeminiThatGenerates",
         "google",
         R"({"models":[{"name":"models/gemini-2.5-flash","supportedGenerationMethods":["generateContent"]},)"
         R"({"name":"models/embedding-001","supportedGenerationMethods":["embedContent"]}]})",
         {"gemini-2.5-flash"},
         false},
        {"AzureDeploymentAnswers",
         "azure",
         R"({"choices":[{"message":{"content":"OK"}}]})",
         {"my-deployment"},
         false},
        {"OddTypesAreSkipped", "openai", R"({"data":[1,null,{"id":7},{"id":"gpt-4o"}]})", {"gpt-4o"}, false},
    };
    for (const Listing& listing : listings) {
        SCOPED_TRACE(listing.name);
        peer.then(HttpPeer::raw(listing.body, 200, "application/json"));
        auto cloud = panel();
        fillAndTest(*cloud, QString::fromLatin1(listing.provider));
        EXPECT_EQ(cloud->models(), listing.models);
        EXPECT_EQ(cloud->chosenModel(), listing.models.first());
        EXPECT_TRUE(cloud->ok());
        EXPECT_EQ(cloud->message(), QStringLiteral("Connected. Choose a model and press Use."));
        EXPECT_EQ(cloud->modelFieldShown(), listing.modelField);
        // The set-up the panel holds has to agree with the preselected model, not just the text on
        // screen.
        EXPECT_EQ(cloud->current().model, listing.models.first());
    }
}

TEST_F(CloudPanelTest, TheKeyGoesOnlyToItsProvider) {
    startState();
    peer.then(HttpPeer::json(Json{{"data", Json::array({Json{{"id", "gpt-4o"}}})}}));
    auto cloud = panel();
    fillAndTest(*cloud, QStringLiteral("openai"));
    // ASSERT rather than EXPECT, because the lines below index the first request and would read
    // past the end of an empty list.
    ASSERT_EQ(peer.seen().size(), 1u);
    EXPECT_EQ(peer.seen()[0].target, "/v1/models");
    EXPECT_EQ(peer.seen()[0].header("Authorization"), "Bearer " + kKey.toUtf8());
}

TEST_F(CloudPanelTest, AnEmptyAccountKeepsUseDisabled) {
    startState();
    peer.then(HttpPeer::json(Json{{"data", Json::array()}}));
    auto cloud = panel();
    fillAndTest(*cloud, QStringLiteral("openai"));
    EXPECT_EQ(cloud->message(), QStringLiteral("Connected, but no chat models were found on this account."));
    // The request succeeds, yet ok() stays false: it stands for a set-up that can be used, and
    // that takes at least one model.
    EXPECT_FALSE(cloud->ok());
    EXPECT_TRUE(cloud->chosenModel().isEmpty());
}

TEST_F(CloudPanelTest, MissingDetailsAreAskedForWithoutCallingAnyone) {
    startState();
    auto cloud = panel();
    // The key is asked for first. The next run has a key but neither endpoint nor deployment, so
    // its message names that gap instead. Both runs end before a request is sent, which the empty
    // seen() confirms.
    runTask(cloud->runTest());
    EXPECT_EQ(cloud->message(), QStringLiteral("Paste your API key first."));
    cloud->chooseProvider(QStringLiteral("azure"));
    cloud->setApiKey(kKey);
    runTask(cloud->runTest());
    EXPECT_EQ(cloud->message(), QStringLiteral("Add the endpoint and the deployment name."));
    EXPECT_TRUE(peer.seen().empty());
}

TEST_F(CloudPanelTest, AProviderThatNeverFinishesEndsWithinTheTimeOut) {
    startState();
    struct Stall {
        const char* name;
        HttpPeer::Script script;
    };
    // The third body is a list padded with 1 MiB of blanks, four times the stream limit set in
    // SetUp().
    const Stall stalls[] = {
        {"Endless", HttpPeer::endless("{\"data\":[", std::chrono::milliseconds(20), "application/json")},
        {"Silent", peer.hold()},
        {"Huge", HttpPeer::raw(QByteArray("{\"data\":[") + QByteArray(1024 * 1024, ' ') + "]}", 200,
                               "application/json")},
    };
    for (const Stall& stall : stalls) {
        SCOPED_TRACE(stall.name);
        peer.then(stall.script);
        auto cloud = panel();
        const auto started = std::chrono::steady_clock::now();
        fillAndTest(*cloud, QStringLiteral("openai"));
        // Six seconds leaves slack over the 1.5 second limits but stays under the ten allowed by
        // fillAndTest(), so a task that merely ran into that outer stop would fail here.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(6));
        EXPECT_FALSE(cloud->ok());
        EXPECT_FALSE(cloud->message().isEmpty());
        EXPECT_FALSE(cloud->message().contains(kKey));
    }
}

TEST_F(CloudPanelTest, AnotherProviderOrAnEditClearsTheTest) {
    startState();
    // A standing answer rather than a single queued one, because this test asks the provider
    // twice.
    peer.otherwise(
        HttpPeer::json(Json{{"data", Json::array({Json{{"id", "gpt-4o"}}, Json{{"id", "gpt-5"}}})}}));
    auto cloud = panel();
    fillAndTest(*cloud, QStringLiteral("openai"));
    ASSERT_TRUE(cloud->ok());
    cloud->chooseModel(QStringLiteral("gpt-4o"));
    EXPECT_EQ(cloud->chosenModel(), QStringLiteral("gpt-4o"));
    // An id outside the listing is ignored, and the earlier choice stays.
    cloud->chooseModel(QStringLiteral("not-listed"));
    EXPECT_EQ(cloud->chosenModel(), QStringLiteral("gpt-4o"));

    // Switching the provider drops the message, the models and the choice together, so a model
    // listed by one provider can't be saved for another.
    cloud->chooseProvider(QStringLiteral("google"));
    EXPECT_FALSE(cloud->ok());
    EXPECT_TRUE(cloud->message().isEmpty());
    EXPECT_TRUE(cloud->models().isEmpty());
    EXPECT_TRUE(cloud->chosenModel().isEmpty());

    fillAndTest(*cloud, QStringLiteral("openai"));
    ASSERT_TRUE(cloud->ok());
    // One more character is enough to withdraw ok(), and use() then has to leave the engine
    // without a cloud set-up.
    cloud->setApiKey(kKey + u'x');
    EXPECT_FALSE(cloud->ok()) << "a key typed after the test is untested";
    cloud->use();
    EXPECT_FALSE(engine().ai().cloud().has_value());
}

TEST_F(CloudPanelTest, UseSavesTheTestedSetUpSealed) {
    startState();
    peer.otherwise(
        HttpPeer::json(Json{{"data", Json::array({Json{{"id", "gpt-4o"}}, Json{{"id", "gpt-5"}}})}}));
    auto cloud = panel();
    QSignalSpy done(cloud.get(), &CloudPanelModel::done);
    // A key alone isn't enough to save. Trying use() this early matters, because after the real
    // save below the same check could no longer show it.
    cloud->setApiKey(kKey);
    cloud->use();
    EXPECT_FALSE(engine().ai().cloud().has_value()) << "nothing is saved before a test listed a model";

    runTask(cloud->runTest());
    cloud->chooseModel(QStringLiteral("gpt-5"));
    // Running the task to its end means the save has finished when the checks below read the
    // engine.
    runTask(cloud->runUse());
    ASSERT_TRUE(engine().ai().cloud().has_value());
    EXPECT_EQ(engine().ai().cloud()->apiKey, kKey);
    EXPECT_EQ(engine().ai().cloud()->model, QStringLiteral("gpt-5"));
    EXPECT_EQ(engine().ai().source(), AiSources::kCloud);
    EXPECT_TRUE(toasted(QStringLiteral("Duz now thinks with OpenAI.")));
    EXPECT_EQ(done.count(), 1);
    EXPECT_FALSE(cloud->editing());
    EXPECT_EQ(cloud->summaryTitle(), QStringLiteral("OpenAI · gpt-5"));
    EXPECT_EQ(cloud->summaryText(), QStringLiteral("Connected. Calls and chats are sent to OpenAI."));

    const QString stored = engine().db().getSetting(QStringLiteral("llm.cloud")).value_or(QString());
    // Without this check, a setting that was never written would also pass the search for the key
    // on the next line.
    EXPECT_FALSE(stored.isEmpty());
    EXPECT_FALSE(stored.contains(kKey)) << "the stored set-up holds the key sealed";
    EXPECT_FALSE(everyProperty(*cloud).contains(kKey));
    EXPECT_FALSE(anyFileHolds(state->dataDir(), kKey.toUtf8())) << "no database row or log line holds it";

    // Opened again, the panel knows a key is saved but has no property that gives it.
    auto reopened = panel();
    EXPECT_FALSE(reopened->editing());
    EXPECT_TRUE(reopened->hasSavedKey());
    EXPECT_FALSE(everyProperty(*reopened).contains(kKey));
    EXPECT_EQ(reopened->current().apiKey, kKey) << "a test after Change uses the saved key";
}

TEST_F(CloudPanelTest, ChangeShowsTheSavedAzureDetails) {
    startState();
    // Saved through the engine rather than the panel, so the panel made afterwards has to take its
    // fields from the stored set-up. For Azure the saved `model` is the deployment name: "mini"
    // comes back from deployment().
    CloudConfig saved;
    saved.provider = CloudProvider::azure;
    saved.apiKey = kKey;
    saved.endpoint = QStringLiteral("https://shop.openai.azure.com");
    saved.model = QStringLiteral("mini");
    runTask(engine().ai().connectCloudLlm(saved));
    auto cloud = panel();
    EXPECT_FALSE(cloud->editing());
    cloud->change();
    EXPECT_TRUE(cloud->editing());
    EXPECT_EQ(cloud->provider(), QStringLiteral("azure"));
    EXPECT_EQ(cloud->endpoint(), QStringLiteral("https://shop.openai.azure.com"));
    EXPECT_EQ(cloud->deployment(), QStringLiteral("mini"));
    EXPECT_TRUE(cloud->hasSavedKey());
    EXPECT_EQ(
        cloud->keyHint(),
        QStringLiteral("Key and endpoint from your Azure OpenAI resource. Saved on this computer only."));

    // Going back to the summary keeps the panel open, so cancelled() must not be emitted here.
    QSignalSpy cancelled(cloud.get(), &CloudPanelModel::cancelled);
    cloud->cancel();
    EXPECT_FALSE(cloud->editing()) << "with a saved set-up, cancel goes back to its summary";
    EXPECT_EQ(cancelled.count(), 0);
}

TEST_F(CloudPanelTest, CancelWithNothingSavedClosesTheChoice) {
    startState();
    auto cloud = panel();
    // With nothing saved there is no summary to return to, so the panel starts in editing and
    // cancel() has to emit cancelled() instead.
    EXPECT_TRUE(cloud->editing());
    QSignalSpy cancelled(cloud.get(), &CloudPanelModel::cancelled);
    cloud->cancel();
    EXPECT_EQ(cancelled.count(), 1);
}

TEST_F(CloudPanelTest, DisconnectForgetsTheSetUpAndGoesBackToOllama) {
    startState();
    CloudConfig saved;
    saved.apiKey = kKey;
    saved.model = QStringLiteral("gpt-4o");
    runTask(engine().ai().connectCloudLlm(saved));
    // Confirms the starting point; if the cloud weren't the source here, finding the local one
    // later would prove nothing.
    ASSERT_EQ(engine().ai().source(), AiSources::kCloud);
    auto cloud = panel();
    QSignalSpy cancelled(cloud.get(), &CloudPanelModel::cancelled);
    runTask(cloud->runDisconnect());
    EXPECT_FALSE(engine().ai().cloud().has_value());
    EXPECT_EQ(engine().db().getSetting(QStringLiteral("llm.cloud")), QString());
    // The live source and its stored setting are both checked, since changing the engine alone
    // would leave the old source in the database.
    EXPECT_EQ(engine().ai().source(), AiSources::kLocal);
    EXPECT_EQ(engine().db().getSetting(QStringLiteral("llm.source")), AiSources::kLocal);
    // Disconnecting emits the same signal as cancelling with nothing saved, as there is no set-up
    // left to summarise.
    EXPECT_EQ(cancelled.count(), 1);
}

} // namespace
} // namespace harlune::desk
