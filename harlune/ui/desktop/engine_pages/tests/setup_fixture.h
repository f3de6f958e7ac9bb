#pragma once

#include "harlune/ui/desktop/engine_kit/tests/desk_engine_fixture.h"
#include "harlune_engine/engine/app_engine.h"
#include "harlune_model/models/catalog.h"
#include "platform/json/json.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <memory>

namespace harlune::desk::testing {

// Ollama's list entry for an installed model.
inline Json installed(const char* name) {
    return Json{{"name", name}, {"model", name}, {"size", 1'000'000}};
}

inline Json llmEntry(const char* id, const char* name, double sizeGb, double params) {
    return Json{{"id", id}, {"name", name}, {"note", ""}, {"sizeGb", sizeGb}, {"params", params}};
}

inline Json speechEntry(const char* id, const char* name, const QString& url, int sizeMb) {
    return Json{
        {"id", id}, {"name", name}, {"url", platform::toStdString(url)}, {"note", ""}, {"sizeMb", sizeMb}};
}

// The engine set-up's tests: the desktop state over a real engine (the links it opens are written down in
// `commands->calls`) with, when a test sets one, a catalogue of its own in place of the bundled one.
class SetupTest : public DeskEngineTest {
protected:
    void SetUp() override {
        DeskEngineTest::SetUp();
        customise = [this](AppStateOptions& o) {
            if (!catalogue.is_null()) {
                const QString text = platform::dumpJsonQ(catalogue);
                o.engine.packageAssetText = [text](QString path) -> QCoro::Task<QString> {
                    if (path == QLatin1String(Catalog::assetPath))
                        co_return text;
                    co_return Catalog::readBundledAsset(path);
                };
            }
            if (more)
                more(o);
        };
    }

    // The bundled catalogue's four default ids, with these sizes and parameters, and speech entries
    // fetched from `speechBase` (a loopback peer).
    static Json smallCatalogue(double bestParams, const QString& speechBase) {
        Json llm = Json::array();
        llm.push_back(llmEntry("qwen2.5:0.5b", "Qwen 2.5 0.5B", 0.4, 0.5));
        llm.push_back(llmEntry("qwen3:1.7b", "Qwen 3 1.7B", 1.4, 1.7));
        llm.push_back(llmEntry("qwen3:4b-instruct", "Qwen 3 4B Instruct", 200, 4));
        // First in the order of preference, and small enough for any test computer.
        llm.push_back(llmEntry("qwen3:8b", "Best Model", 1.0, bestParams));
        Json stt = Json::array();
        stt.push_back(speechEntry("ggml-base.en.bin", "Whisper base (English)",
                                  speechBase + QStringLiteral("/stt/ggml-base.en.bin"), 142));
        stt.push_back(speechEntry("ggml-tiny.en.bin", "Whisper tiny (English)",
                                  speechBase + QStringLiteral("/stt/ggml-tiny.en.bin"), 75));
        Json tts = Json::array();
        tts.push_back(speechEntry("en_GB-alba-medium", "Alba (British English)",
                                  speechBase + QStringLiteral("/tts/en_GB-alba-medium.onnx"), 63));
        return Json{{"llm", llm}, {"stt", stt}, {"tts", tts}};
    }

    QString modelsDir() { return engine().speech().modelsDir(); }
    // Puts a file where the speech service looks for it ("stt/<id>", "tts/<id>.onnx" and its ".json").
    void placeModelFile(const QString& relative) {
        const QString path = modelsDir() + u'/' + relative;
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("model");
    }

    Json catalogue;
    // Further changes to the options, after the ones above.
    std::function<void(AppStateOptions&)> more;
};

} // namespace harlune::desk::testing
