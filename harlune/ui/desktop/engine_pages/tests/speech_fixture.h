/*
 * Runs the speech page's engine against a loopback peer that plays the model host, and logs what
 * the player is given. The bundled catalogue is kept except for its addresses, which are rewritten
 * to the peer; answer() then decides by id whether a file arrives, fails or stops partway. Tests
 * fill `failing` and `held` before the download starts and open `gate` to let held files finish.
 * TearDown() opens it too, so no download is left waiting when the engine goes.
 */
#pragma once

#include "harlune/ui/desktop/engine_kit/tests/desk_engine_fixture.h"
#include "harlune_core/services/speech/speech.h"
#include "harlune_engine/engine/app_engine.h"
#include "harlune_engine/engine/downloads.h"
#include "harlune_model/models/catalog.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/http_peer.h"

#include <QCoroSignal>
#include <QDir>
#include <QFile>
#include <QSet>

namespace harlune::desk::testing {

// The speech page over a real engine whose catalogue fetches hearing models and voices from a loopback
// peer, with the player stand-in writing down what plays.
class SpeechPageFixture : public DeskEngineTest {
protected:
    using HttpPeer = platform::testing::HttpPeer;

    void SetUp() override {
        DeskEngineTest::SetUp();
        qputenv("PLAYER_STANDIN_LOG", playerLog().toUtf8());
        peer.otherwise([this](platform::http::Request request) { return answer(std::move(request)); });
        customise = [this](AppStateOptions& options) {
            options.engine.packageAssetText = [this](QString path) -> QCoro::Task<QString> {
                co_return assetText(path);
            };
            options.engine.speechTools.player =
                platform::testing::buildPath(QStringLiteral(PLAYER_STANDIN_PATH));
            options.engine.speechTools.clipFolder = dir.path();
        };
    }
    void TearDown() override {
        // A held download ends before the engine goes.
        gate.release();
        // Without a state there is no engine to ask, as when a test ends before startState().
        if (state)
            waitUntil([&] { return engine().downloads().speechDownloads().isEmpty(); },
                      std::chrono::seconds(5));
        DeskEngineTest::TearDown();
        qunsetenv("PLAYER_STANDIN_LOG");
    }

    QString assetText(const QString& path) const {
        if (path != QLatin1String(Catalog::assetPath))
            return Catalog::readBundledAsset(path);
        // Only the addresses change, so names, sizes and order stay as bundled. "ggml-small.bin"
        // becomes "/stt/ggml-small.bin" on the peer, and a voice's id gets ".onnx" added.
        Json catalogue = Json::parse(Catalog::readBundledAsset(path).toStdString());
        const std::string base = peer.url().toStdString();
        for (Json& entry : catalogue["stt"])
            entry["url"] = base + "/stt/" + entry["id"].get<std::string>();
        for (Json& entry : catalogue["tts"])
            entry["url"] = base + "/tts/" + entry["id"].get<std::string>() + ".onnx";
        return QString::fromStdString(catalogue.dump());
    }

    // Model files answer with a few bytes, a voice's description names an espeak-ng voice; ids in `failing`
    // answer 404 and those in `held` send 43% and wait for the gate.
    QCoro::Task<platform::http::Response> answer(platform::http::Request request) {
        const QString path = request.path();
        // Section 2 of "/tts/en_GB-alba-medium.onnx.json" is what follows "tts/". The longer
        // ending has to go first: removing ".onnx" before it would leave "en_GB-alba-medium.json",
        // which matches no id.
        const QString id =
            path.section(u'/', 2).remove(QStringLiteral(".onnx.json")).remove(QStringLiteral(".onnx"));
        // The order of these cases matters: a failing voice fails for its description too, while
        // the description of a held voice is still answered at once.
        if (failing.contains(id))
            co_return platform::http::Response(404, "Entry not found", "text/plain");
        if (path.endsWith(QStringLiteral(".json")))
            co_return platform::http::Response(200, R"({"espeak": {"voice": "en"}})", "application/json");
        if (held.contains(id)) {
            platform::testing::PiecePace pace;
            QPointer<TestGate> waitFor(&gate);
            // Piece 0 is 430 of 1000 bytes, hence the 43%. The pointer turns null if the gate is
            // gone, and `open` is checked first because a signal sent before the wait began would
            // never arrive.
            pace.before = [waitFor](int piece) -> QCoro::Task<void> {
                if (piece == 1 && waitFor && !waitFor->open)
                    co_await qCoro(waitFor.data(), &TestGate::opened);
            };
            // Kept in this frame: the answer runs on the script's own copies of its parts.
            const HttpPeer::Script script = HttpPeer::rawPieces(
                "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: 1000\r\n\r\n",
                {QByteArray(430, 'm'), QByteArray(570, 'm')}, pace);
            auto sending = script(std::move(request));
            platform::http::Response sent = co_await std::move(sending);
            co_return sent;
        }
        co_return platform::http::Response(200, QByteArray(2048, 'm'), "application/octet-stream");
    }

    int requestsFor(const QString& path) const {
        int count = 0;
        for (const HttpPeer::Seen& seen : peer.seen())
            count += QString::fromUtf8(seen.target) == path ? 1 : 0;
        return count;
    }

    // Puts a downloaded voice or hearing model where the speech service looks.
    void placeVoice(const QString& id) {
        const QString folder = QDir(engine().speech().modelsDir()).filePath(QStringLiteral("tts"));
        ASSERT_TRUE(QDir().mkpath(folder));
        writeFile(folder + u'/' + id + QStringLiteral(".onnx"), QByteArray(64, 'v'));
        writeFile(folder + u'/' + id + QStringLiteral(".onnx.json"), R"({"espeak": {"voice": "en"}})");
    }
    void placeHearing(const QString& id) {
        const QString folder = QDir(engine().speech().modelsDir()).filePath(QStringLiteral("stt"));
        ASSERT_TRUE(QDir().mkpath(folder));
        writeFile(folder + u'/' + id, QByteArray(64, 'w'));
    }
    static void writeFile(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        file.write(bytes);
    }

    QString playerLog() const { return dir.filePath(QStringLiteral("player.log")); }
    QStringList played() const {
        // The log exists only once the player has run, so a file that cannot be opened counts as
        // nothing played.
        QFile log(playerLog());
        if (!log.open(QIODevice::ReadOnly))
            return {};
        QStringList started;
        for (const QString& line : QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
            if (line.startsWith(QStringLiteral("started ")))
                started.append(line);
        }
        return started;
    }

    HttpPeer peer;
    // One gate serves every held id, and once released it stays open for later downloads.
    TestGate gate;
    QSet<QString> failing;
    QSet<QString> held;
};

} // namespace harlune::desk::testing
