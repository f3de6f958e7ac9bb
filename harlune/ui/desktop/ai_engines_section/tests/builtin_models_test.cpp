/*
 * Checks how model files on disk become rows in the panel, and what tapping, using and deleting
 * them does to the engine and the folder. Files are placed before the panel that should list them
 * is opened. A tap or a button starts work that finishes later, so the tests wait for the engine's
 * choice first and then for the row's text. The engine names its choice in three ways: a catalogue
 * key, a bare file name for a file added from a link, and a full path for a copy belonging to
 * Ollama.
 */
#include "harlune/ui/desktop/ai_engines_section/builtin_panel_model.h"

#include "harlune/ui/desktop/ai_engines_section/tests/builtin_panel_fixture.h"
#include "harlune_engine/engine/ai_sources.h"
#include "harlune_ui/testing/unnamed_icon_buttons.h"
#include "platform/testing/run_task.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace harlune::desk {
namespace {

using namespace harlune::desk::testing;
using harlune::ui::testing::press;
using harlune::ui::testing::waitShown;
using platform::testing::runTask;

class BuiltinModelsView : public BuiltinPanelTest {
protected:
    QString subtitle(ShownPanel& shown, const QString& key) {
        return shown.rowText(key, QStringLiteral("builtin-row-subtitle"));
    }
    // The fallback text matches neither icon name, so a failed comparison shows that the icon was
    // missing rather than wrong.
    QString radio(ShownPanel& shown, const QString& key) {
        QQuickItem* icon = shown.inRow(key, QStringLiteral("builtin-row-radio"));
        return icon ? icon->property("name").toString() : QStringLiteral("(not shown)");
    }
};

TEST_F(BuiltinModelsView, TheChosenModelIsInUseAndAnotherCanBeTappedUsedOrDeleted) {
    placeModel(QStringLiteral("Qwen3-4B-Instruct-2507-Q4_K_M.gguf"));
    placeModel(QStringLiteral("Qwen3-1.7B-Q4_K_M.gguf"));
    startState();
    // The choice is made and finished before the panel opens, so the first checks below need no
    // waiting.
    runTask(engine().ai().setBuiltinModel(QStringLiteral("qwen3-4b-instruct-2507")),
            std::chrono::seconds(30));
    ShownPanel shown;
    open(shown);

    EXPECT_EQ(subtitle(shown, kQwen4Key), QStringLiteral("Downloaded · in use"));
    EXPECT_EQ(radio(shown, kQwen4Key), QStringLiteral("radio_on"));
    EXPECT_FALSE(shown.inRow(kQwen4Key, QStringLiteral("builtin-row-use")));
    EXPECT_FALSE(shown.inRow(kQwen4Key, QStringLiteral("builtin-row-delete")))
        << "the model in use cannot be deleted";
    EXPECT_EQ(subtitle(shown, kSmallKey), QStringLiteral("Downloaded · tap to use"));
    EXPECT_EQ(radio(shown, kSmallKey), QStringLiteral("radio_off"));
    // A downloaded model that is not in use offers both buttons, while the one in use above offers
    // neither.
    EXPECT_TRUE(shown.inRow(kSmallKey, QStringLiteral("builtin-row-use")));
    EXPECT_TRUE(shown.inRow(kSmallKey, QStringLiteral("builtin-row-delete")));
    EXPECT_EQ(harlune::ui::testing::unnamedIconButtons(shown.view.window()->contentItem()), QStringList());

    // Tapping the row in use does nothing; tapping the other one puts it to work.
    shown.panel->use(kQwen4Key);
    // This presses the row's tap area and not its "Use" button, so it covers the other way to
    // choose a model.
    ASSERT_TRUE(shown.click(shown.inRow(kSmallKey, QStringLiteral("builtin-row-tap"))));
    ASSERT_TRUE(eventually([&] { return engine().ai().builtinModel() == QStringLiteral("qwen3-1.7b"); }));
    ASSERT_TRUE(eventually([&] { return subtitle(shown, kSmallKey) == u"Downloaded · in use"; }));
    EXPECT_EQ(subtitle(shown, kQwen4Key), QStringLiteral("Downloaded · tap to use"));
    // The choice is also stored in the settings, as the catalogue key and not as the file's name.
    EXPECT_EQ(engine().db().getSetting(QStringLiteral("llm.builtin")), QStringLiteral("qwen3-1.7b"));

    const QString file = builtin().modelsDir() + QStringLiteral("/Qwen3-4B-Instruct-2507-Q4_K_M.gguf");
    ASSERT_TRUE(shown.click(shown.inRow(kQwen4Key, QStringLiteral("builtin-row-delete"))));
    ASSERT_TRUE(waitShown(shown.view, QStringLiteral("confirm-delete-title")));
    EXPECT_EQ(shown.text("confirm-delete-title"), QStringLiteral("Delete Qwen3 4B Instruct (2507)?"));
    EXPECT_EQ(shown.text("confirm-delete-text"),
              QStringLiteral("This frees 2.5 GB. You can download it again later."));
    ASSERT_TRUE(press(shown.view, QStringLiteral("confirm-delete-cancel")));
    // The question has to be gone before "Delete" is pressed again, or the second round could meet
    // the first dialog.
    ASSERT_TRUE(eventually([&] { return !shown.item("confirm-delete-title"); }));
    EXPECT_TRUE(QFileInfo::exists(file)) << "Cancel keeps the file";

    ASSERT_TRUE(shown.click(shown.inRow(kQwen4Key, QStringLiteral("builtin-row-delete"))));
    ASSERT_TRUE(press(shown.view, QStringLiteral("confirm-delete-yes")));
    ASSERT_TRUE(eventually([&] { return !QFileInfo::exists(file); }));
    // A catalogue row outlives its file: it goes back to offering the download and to its
    // descriptive subtitle.
    ASSERT_TRUE(eventually(
        [&] { return shown.inRow(kQwen4Key, QStringLiteral("builtin-row-download")) != nullptr; }));
    EXPECT_EQ(subtitle(shown, kQwen4Key),
              QStringLiteral("Quick and good with tools. Our pick for most computers."));
}

TEST_F(BuiltinModelsView, OnlyFilesAddedFromALinkGetALinkRow) {
    // Of these five files the first alone earns a link row. The others are a companion file with
    // the "mmproj" prefix, a model that has its own catalogue row, an unfinished download and a
    // text file.
    placeModel(QStringLiteral("custom-Q4_K_M.gguf"), 1'260'000'000);
    placeModel(QStringLiteral("mmproj-custom-f16.gguf"));
    placeModel(QStringLiteral("Qwen3-8B-Q4_K_M.gguf"));
    placeModel(QStringLiteral("half.gguf.part"));
    placeModel(QStringLiteral("notes.txt"));
    startState();
    ShownPanel shown;
    open(shown);

    const QString path = builtin().modelsDir() + QStringLiteral("/custom-Q4_K_M.gguf");
    const QString key = QStringLiteral("file:") + path;
    QStringList links;
    // Link rows are told from catalogue rows by the "file:" prefix of their key.
    for (const BuiltinRow& made : shown.panel->rowList())
        if (made.key.startsWith(QStringLiteral("file:")))
            links << made.key;
    EXPECT_EQ(links, QStringList{key});
    EXPECT_EQ(shown.rowText(key, QStringLiteral("builtin-row-title")), QStringLiteral("custom-Q4_K_M"));
    // Sizes count in powers of ten: 1,260,000,000 bytes are 1.26 GB, rounded to 1.3. Powers of two
    // would have given 1.2.
    EXPECT_EQ(shown.rowText(key, QStringLiteral("builtin-row-size")), QStringLiteral("1.3 GB"));
    EXPECT_EQ(subtitle(shown, key), QStringLiteral("Added from a link · tap to use"));
    // A link row that is not in use is chosen by tapping it. It has no "Use" button, and no
    // "Download" since its file is already there.
    EXPECT_FALSE(shown.inRow(key, QStringLiteral("builtin-row-use")));
    EXPECT_FALSE(shown.inRow(key, QStringLiteral("builtin-row-download")));

    ASSERT_TRUE(shown.click(shown.inRow(key, QStringLiteral("builtin-row-tap"))));
    // The engine keeps the file's name here, with its extension, although the row's key holds the
    // full path and its title drops the ".gguf".
    ASSERT_TRUE(
        eventually([&] { return engine().ai().builtinModel() == QStringLiteral("custom-Q4_K_M.gguf"); }));
    ASSERT_TRUE(eventually([&] { return subtitle(shown, key) == u"Added from a link · in use"; }));
    EXPECT_FALSE(shown.inRow(key, QStringLiteral("builtin-row-delete")));

    // A link file that is not in use is deleted after its own question.
    runTask(engine().ai().setBuiltinModel(QStringLiteral("qwen3-8b")), std::chrono::seconds(30));
    // The delete button returns once the row has learned that another model is in use.
    ASSERT_TRUE(
        eventually([&] { return shown.inRow(key, QStringLiteral("builtin-row-delete")) != nullptr; }));
    ASSERT_TRUE(shown.click(shown.inRow(key, QStringLiteral("builtin-row-delete"))));
    ASSERT_TRUE(waitShown(shown.view, QStringLiteral("confirm-delete-title")));
    EXPECT_EQ(shown.text("confirm-delete-title"), QStringLiteral("Delete custom-Q4_K_M.gguf?"));
    EXPECT_EQ(shown.text("confirm-delete-text"), QStringLiteral("You can download it again later."));
    ASSERT_TRUE(press(shown.view, QStringLiteral("confirm-delete-yes")));
    // With its file gone a link row disappears altogether, because no catalogue entry stands
    // behind it.
    ASSERT_TRUE(eventually([&] { return !shown.item(QStringLiteral("builtin-row-") + key); }));
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST_F(BuiltinModelsView, OllamasCopiesAreOfferedOnlyWhenThereAreSome) {
    startState();
    {
        // This panel is closed before the copies are made. A second one is opened afterwards, so
        // the test does not rely on an open panel noticing them.
        ShownPanel shown;
        open(shown);
        EXPECT_FALSE(shown.item("builtin-ollama-field"));
    }
    // The returned path is what the engine should hold after "Use", so it is kept for comparison.
    // The embedding model's path is dropped, since that model must not be offered.
    const QString phi = ollamaModel(QStringLiteral("acme/phi4/latest"), u'a');
    const QString qwen = ollamaModel(QStringLiteral("library/qwen3/4b"), u'b');
    ollamaModel(QStringLiteral("library/nomic-embed-text/latest"), u'c');
    ShownPanel shown;
    open(shown);
    ASSERT_TRUE(shown.item("builtin-ollama-field"));
    QStringList names;
    for (const QVariant& entry : shown.panel->ollamaItems())
        names << entry.toMap().value(QStringLiteral("label")).toString();
    // The last part of the path becomes the tag and a leading "library/" is left out:
    // "library/qwen3/4b" reads "qwen3:4b", while "acme/phi4/latest" keeps its owner and reads
    // "acme/phi4:latest".
    EXPECT_EQ(names, QStringList({QStringLiteral("acme/phi4:latest"), QStringLiteral("qwen3:4b")}));
    EXPECT_EQ(shown.item("builtin-ollama-choice")->property("displayText").toString(),
              QStringLiteral("acme/phi4:latest"));

    // Nothing chosen: the first name's file.
    ASSERT_TRUE(press(shown.view, QStringLiteral("builtin-ollama-use")));
    ASSERT_TRUE(eventually([&] { return engine().ai().builtinModel() == phi; }));
    EXPECT_EQ(engine().ai().source(), AiSources::kBuiltin);

    shown.panel->chooseOllama(QStringLiteral("qwen3:4b"));
    // Choosing a name updates the shown text at once; the engine is asked to switch by the button
    // pressed further down.
    EXPECT_EQ(shown.item("builtin-ollama-choice")->property("displayText").toString(),
              QStringLiteral("qwen3:4b"));
    shown.panel->chooseOllama(QStringLiteral("not-there:1"));
    // A name that is not in the list is ignored, and the earlier choice stays in place.
    EXPECT_EQ(shown.panel->ollamaShown(), QStringLiteral("qwen3:4b"));
    ASSERT_TRUE(press(shown.view, QStringLiteral("builtin-ollama-use")));
    ASSERT_TRUE(eventually([&] { return engine().ai().builtinModel() == qwen; }));
    // A full path is its own location: modelPath gives it back unchanged instead of looking in the
    // models folder.
    EXPECT_EQ(builtin().modelPath(engine().ai().builtinModel()), qwen);
    // A model can be chosen before llama.cpp is installed; the title still asks for the program.
    EXPECT_EQ(shown.text("builtin-status-title"), QStringLiteral("Needs llama.cpp (free, open source)"));
}

} // namespace
} // namespace harlune::desk
