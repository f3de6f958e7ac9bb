#pragma once

// The engine fixture uses the engine's class without including it.
#include "harlune_engine/engine/app_engine.h"

#include "harlune/ui/desktop/engine_kit/tests/desk_engine_fixture.h"
#include "harlune/ui/desktop/engine_pages/models_page_model.h"
#include "harlune_core/services/builtin_llm/builtin_engine.h"

#include <QTemporaryDir>
#include <QTest>

namespace harlune::desk::testing {

// Two catalogue models and one the catalogue lacks, installed in the Ollama stand-in.
inline Json installedModels() {
    return Json::parse(R"([
        {"name": "llama3.2:3b", "size": 2019393189,
         "details": {"parameter_size": "3.2B", "quantization_level": "Q4_K_M"}},
        {"name": "gemma3:4b", "size": 3338801804,
         "details": {"parameter_size": "4.3B", "quantization_level": "Q4_K_M"}},
        {"name": "mistral-nemo:12b", "size": 7071713232,
         "details": {"parameter_size": "12.2B", "quantization_level": "Q4_0"}}
    ])");
}

// The models page over a real engine: llama.cpp is found or not through a `which` of `true` or `false`,
// LM Studio is looked for at a closed port and in folders of the test's own.
class ModelsPageTest : public DeskEngineTest {
protected:
    void SetUp() override {
        DeskEngineTest::SetUp();
        ASSERT_TRUE(lmFolder.isValid());
        customise = [this](AppStateOptions& o) {
            o.engine.lmStudio.modelsUrl = lmStudioUrl;
            o.engine.lmStudio.folders = lmFolders;
            o.engine.lmStudio.timeout = std::chrono::milliseconds(500);
            const QString which = llamaFound ? QStringLiteral("true") : QStringLiteral("false");
            o.engine.prepareBuiltin = [which](BuiltinEngine& engine) {
                engine.setPkillProgram(QStringLiteral("true"));
                engine.setPort(platform::testing::freePort());
                platform::ToolSearch search;
                search.which = which;
                engine.setToolSearch(search);
            };
        };
    }
    void TearDown() override {
        page.reset();
        DeskEngineTest::TearDown();
    }

    // Starts the state and a page over it, and waits for the page's first engine statuses.
    void openPage() {
        startState();
        page = std::make_unique<ModelsPageModel>();
        page->setModelObject(state.get());
        ASSERT_TRUE(QTest::qWaitFor([&] { return page->statusesKnown(); }, 10'000));
    }
    QVariantMap panel(const QString& key) const {
        for (const QVariant& map : page->engines()) {
            if (map.toMap().value("key") == key)
                return map.toMap();
        }
        return {};
    }
    QStringList listed() const {
        QStringList ids;
        for (const ModelRow& row : page->rows()->rows())
            ids.append(row.id);
        return ids;
    }
    const ModelRow& rowOf(const QString& id) const {
        const ModelRow* found = page->rows()->find(id);
        if (!found)
            throw std::runtime_error("no row " + id.toStdString());
        return *found;
    }
    // The loaded-model tile of `name`: two loads that run together end in either order.
    QVariantMap loadedTileOf(const QString& name) const {
        for (const QVariant& tile : page->loadedModels())
            if (tile.toMap().value(QStringLiteral("name")) == name)
                return tile.toMap();
        throw std::runtime_error("no loaded tile " + name.toStdString());
    }
    // The links the desktop was asked to open.
    QStringList opened() const {
        QStringList links;
        for (const QString& call : commands->calls)
            links.append(call.section(u' ', 1));
        return links;
    }
    // Waits until the engine's lists say so.
    bool waitFor(const std::function<bool()>& done) { return QTest::qWaitFor(done, 10'000); }

    QTemporaryDir lmFolder;
    QString lmStudioUrl = QStringLiteral("http://127.0.0.1:%1/v1/models").arg(platform::testing::freePort());
    QStringList lmFolders{lmFolder.filePath(QStringLiteral("LM Studio.app"))};
    bool llamaFound = false;
    std::unique_ptr<ModelsPageModel> page;
};

} // namespace harlune::desk::testing
