/*
 * Checks the status rows shown for the engines: first the ones computed from plain arguments, then
 * LM Studio's, which depends on an HTTP probe and on folders on disk. The probe runs against local
 * peers that answer properly, refuse or stall, so no real LM Studio is needed.
 */
#include "harlune_core/services/ollama/engine_status.h"
#include "platform/http/http_client.h"
#include "platform/testing/http_peer.h"
#include "platform/testing/run_task.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using harlune::EngineState;
using harlune::EngineStatus;
using platform::testing::HttpPeer;
using platform::testing::runTask;

// A known version wins and makes the row "running"; without one, the second argument alone decides
// between installed and missing.
TEST(EngineStatusRows, Ollama) {
    EXPECT_EQ(harlune::ollamaEngineStatus(QString("0.6.2"), false),
              EngineStatus("Ollama", "v0.6.2 · running · port 11434", EngineState::running));
    EXPECT_EQ(harlune::ollamaEngineStatus(std::nullopt, true),
              EngineStatus("Ollama", "Installed · not running", EngineState::installed));
    EXPECT_EQ(harlune::ollamaEngineStatus(std::nullopt, false),
              EngineStatus("Ollama", "Not installed", EngineState::missing));
    EXPECT_EQ(harlune::vllmEngineStatus(),
              EngineStatus("vLLM", "Linux + NVIDIA GPU only", EngineState::unsupported));
}

TEST(EngineStatusRows, LmStudioByItsServerThenItsFolders) {
    QTemporaryDir home;
    HttpPeer answering;
    answering.otherwise(HttpPeer::json(Json{{"data", Json::array()}}));
    HttpPeer refusing;
    // A 503 shows that something listens, yet it does not count as running, so the folders decide.
    refusing.otherwise(HttpPeer::raw("no", 503));
    HttpPeer slow;
    // The answer takes 3000 ms while the probe below waits 500 ms, so this peer stands for a
    // server that is too slow.
    slow.otherwise(HttpPeer::slow(std::chrono::milliseconds(3000), HttpPeer::json(Json::object())));
    struct Case {
        const char* name;
        QString url;
        QStringList folders;
        EngineStatus status;
    };
    const EngineStatus running("LM Studio", "Running · port 1234", EngineState::running);
    const EngineStatus installed("LM Studio", "Installed · not running", EngineState::installed);
    const EngineStatus missing("LM Studio", "Not installed", EngineState::missing);
    // A path inside the fresh temporary folder that is never created, so it cannot count as an
    // installation.
    const QString nothing = home.filePath("nothing");
    const Case cases[] = {
        {"answers", answering.url() + "/v1/models", {nothing}, running},
        {"answers 503, folder there", refusing.url() + "/v1/models", {nothing, home.path()}, installed},
        {"too slow, no folder", slow.url() + "/v1/models", {nothing}, missing},
        {"nothing listens", "http://127.0.0.1:1/v1/models", {nothing}, missing},
    };
    // The 503 case lists the absent folder before the existing one, so a single existing folder
    // anywhere in the list is enough for "installed".
    for (const Case& c : cases) {
        platform::http::HttpClient client;
        harlune::LmStudioPlaces places;
        places.modelsUrl = c.url;
        places.folders = c.folders;
        places.timeout = std::chrono::milliseconds(500);
        EXPECT_EQ(runTask(harlune::lmStudioEngineStatus(client, places)), c.status) << c.name;
    }
}

TEST(EngineStatusRows, LmStudioFoldersFollowTheHomeFolder) {
    const QStringList folders = harlune::LmStudioPlaces::defaultFolders();
    const QString home = qEnvironmentVariable("HOME");
    EXPECT_EQ(folders,
              (QStringList{"/Applications/LM Studio.app", home + "/.lmstudio", home + "/.cache/lm-studio"}));
}
