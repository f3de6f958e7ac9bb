#pragma once

#include "harlune_apps/testing/quiet_bench_options.h"
#include "harlune_core/services/knowledge/embedder_settings.h"
#include "harlune_core/services/knowledge/knowledge_service.h"
#include "harlune_core/testing/ollama_standin_process.h"
#include "harlune_ui/state/data_api.h"
#include "harlune_ui/state/testing/engine_test_model.h"
#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/testing/window_driver.h"
#include "harlune_ui/ui/shared/folder_pick.h"
#include "harlune_ui/ui/shared/photo_pick.h"
#include "platform/testing/free_port.h"
#include "platform/testing/run_task.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace harlune::ui::testing {

// Answers with the files a person would have chosen and records what was asked.
class ScriptedFiles : public FilePicker {
public:
    QCoro::Task<QStringList> choose(QString groupLabel, QStringList extensions, bool many) override {
        // One string per call: the label "Documents" with pdf and txt and many set is recorded as
        // "Documents:pdf,txt:many".
        asked.append(groupLabel + u':' + extensions.join(u',') +
                     (many ? QStringLiteral(":many") : QString()));
        co_return answer;
    }
    QStringList answer{};
    QStringList asked{};
};

class ScriptedFolder : public FolderPicker {
public:
    QCoro::Task<std::optional<QString>> chooseFolder(QString confirmLabel) override {
        asked.append(confirmLabel);
        co_return answer;
    }
    // Left empty, this acts as a dialog dismissed without a choice.
    std::optional<QString> answer{};
    QStringList asked{};
};

// A real engine on a fresh data folder whose embeddings come from the Ollama stand-in, and a folder of
// documents to add.
class KnowledgeEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        ollama = std::make_unique<harlune::testing::StandinProcess>(platform::testing::freePort());
        // A failed ASSERT leaves only this function, so model may still be null when TearDown
        // runs.
        ASSERT_TRUE(ollama->ready);
        ollama->control->script(Json{{"models", harlune::testing::embedModels()}});
        EngineTestModelOptions options;
        BenchEngineOptions bench = harlune::testing::quietBenchOptions();
        const QString url = ollama->control->url();
        const QString closed = QStringLiteral("http://127.0.0.1:%1").arg(platform::testing::freePort());
        // Both strings are captured by value, so the callback stays valid when the options holding
        // it are copied.
        bench.engine.prepareKnowledge = [url, closed](KnowledgeService& knowledge) {
            EmbedderSettings settings;
            settings.ollamaUrl = url;
            settings.privateUrl = closed;
            settings.upTimeout = std::chrono::milliseconds(300);
            knowledge.embedder().setSettings(settings);
        };
        options.bench = bench;
        model = std::make_unique<EngineTestModel>(options);
        platform::testing::runTask(model->open(), kEngineUp);
        ASSERT_TRUE(docs.isValid());
    }
    void TearDown() override {
        if (model && model->isOpen())
            platform::testing::runTask(model->close(), kEngineUp);
        model.reset();
        ollama.reset();
    }

    QString writeDoc(const QString& name, const QByteArray& bytes) {
        const QString path = docs.filePath(name);
        // Parent folders are created, so "shop/sub/team.md" works as a name. Writing an existing
        // name truncates the file and replaces its content.
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    QList<Json> rows(const QString& table, std::optional<QString> where = std::nullopt) {
        return platform::testing::runTask(
            model->db().all(table, std::move(where), std::nullopt, QStringLiteral("id")));
    }
    QStringList auditLines() {
        QStringList lines;
        for (const Json& row : rows(QStringLiteral("audit")))
            lines.append(platform::stringOf(row["what"]));
        return lines;
    }
    // Waits for every knowledge source to be indexed.
    bool allReady(int count, int ms = 30'000) {
        return QTest::qWaitFor(
            [&] {
                // The count must match exactly, so a source not yet inserted keeps the wait going.
                // A source that ends in another status, such as "error", makes the wait time out
                // and return false.
                const QList<Json> sources = rows(QStringLiteral("knowledge"));
                if (sources.size() != count)
                    return false;
                for (const Json& source : sources)
                    if (source["status"] != "ready")
                        return false;
                return true;
            },
            ms);
    }
    // Searches from the window's content item, so it also reaches items parented outside the page,
    // which the scope question needs.
    QQuickItem* inWindow(ViewHarness& view, const QString& name) {
        return findItem(view.window()->contentItem(), name);
    }

    std::unique_ptr<harlune::testing::StandinProcess> ollama;
    std::unique_ptr<EngineTestModel> model;
    QTemporaryDir docs;
};

} // namespace harlune::ui::testing
