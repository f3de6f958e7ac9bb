/*
 * Drives the knowledge page against a running engine and checks both sides: what the page
 * displays, and what ends up in the database, the audit lines and the toasts. The fixture's load
 * builds the page, installs the scripted pickers and waits for the source list, so it has to come
 * before a click. Tests that need sources at first display add them through the model beforehand.
 * Indexing and page updates finish in their own time, so outcomes that depend on them are polled
 * with a deadline.
 */
#include "harlune_ui/ui/pages/knowledge/tests/knowledge_engine_fixture.h"

#include "harlune_ui/state/knowledge_api.h"
#include "harlune_ui/testing/unnamed_icon_buttons.h"
#include "harlune_ui/ui/pages/calls/rows.h"
#include "harlune_ui/ui/pages/knowledge/knowledge_list_model.h"
#include "harlune_ui/ui/pages/knowledge/knowledge_page_model.h"

#include <QSignalSpy>

namespace harlune::ui::testing {
namespace {

class KnowledgePageEngine : public KnowledgeEngineTest {
protected:
    void SetUp() override {
        KnowledgeEngineTest::SetUp();
        // A fatal failure in the base SetUp returns only from that call, so it has to be checked
        // here to stop the rest.
        if (HasFatalFailure())
            return;
        files = std::make_shared<ScriptedFiles>();
        folder = std::make_shared<ScriptedFolder>();
    }
    // May be called several times in one test; each call replaces the harness and points root at
    // the new page. A failed ASSERT in here ends only load, and the calling test carries on.
    void load(Look look = {}) {
        view = std::make_unique<ViewHarness>(
            QStringList{"Harlune.Ui", "Harlune.Ui.Calls", "Harlune.Ui.Knowledge"});
        root = view->load(QStringLiteral("KnowledgePage { width: parent.width; model: app }"), {900, 1100},
                          look, {{"app", QVariant::fromValue<QObject*>(model.get())}});
        ASSERT_TRUE(root) << view->errors().toStdString();
        // A new page starts without the scripted pickers, so they are installed on each load,
        // before a test can click a button that asks for files.
        page()->pickers().setFilePicker(files);
        page()->pickers().setFolderPicker(folder);
        // Once the first load is done, an empty list means there are no sources, not that rows are
        // still on their way.
        ASSERT_TRUE(QTest::qWaitFor([this] { return sources()->loaded(); }, 5000));
    }
    // Looks the model up in the page's object tree on each call, so it follows root after a
    // reload. Callers use the result unchecked, which requires a successful load first.
    KnowledgePageModel* page() const { return root->findChild<KnowledgePageModel*>(); }
    Rows* sources() const { return root->findChild<Rows*>(); }
    // Chooses the scope in the open question; false when it did not open.
    bool answerScope(const QString& scope) {
        // The item name is built from the scope, so "me" waits for "scope-me". The question opens
        // some time after the picker has answered, hence the polling.
        if (!QTest::qWaitFor([&] { return inWindow(*view, "scope-" + scope) != nullptr; }, 5000))
            return false;
        view->click(inWindow(*view, "scope-" + scope));
        return true;
    }
    // False for a missing item as well as for a hidden one.
    bool shows(const QString& name) {
        QQuickItem* item = view->find(name);
        return item && item->isVisible();
    }

    // Both pickers are shared with the page, so a test can change an answer between clicks and
    // read what was asked afterwards.
    std::shared_ptr<ScriptedFiles> files;
    std::shared_ptr<ScriptedFolder> folder;
    std::unique_ptr<ViewHarness> view;
    QQuickItem* root = nullptr;
};

TEST_F(KnowledgePageEngine, AddFilesAsksForDocumentsThenScopeAndIndexesThem) {
    load();
    EXPECT_TRUE(shows("knowledge-empty"));
    // Has to be set before the click, because the picker returns whatever the answer holds when it
    // is asked.
    files->answer = {writeDoc("menu.md", "# Menu\nGluten-free pasta is on request.\n"),
                     writeDoc("hours.txt", "We open at nine and close at ten.\n")};
    view->click("add-files");
    ASSERT_TRUE(answerScope("contacts"));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return model->toasts().contains("2 documents added. Indexing now…"); }, 10000))
        << model->toasts().join(" | ").toStdString();
    EXPECT_EQ(files->asked,
              QStringList{"Documents:pdf,docx,xlsx,csv,tsv,txt,md,markdown,html,htm,json,xml,yaml,yml,"
                          "log:many"});
    // The toast reports only that the documents were added, so indexing needs a wait of its own.
    ASSERT_TRUE(allReady(2));
    const QList<Json> added = rows("knowledge");
    // Database rows are read in id order, so they follow the order of the picker's answer, while
    // the page lists the same two sources the other way round.
    EXPECT_EQ(added.at(0)["name"], "menu.md");
    EXPECT_EQ(added.at(0)["scope"], "contacts");
    EXPECT_EQ(added.at(1)["name"], "hours.txt");
    const QStringList audit = auditLines();
    EXPECT_TRUE(audit.contains("Added document menu.md to Knowledge")) << audit.join(" | ").toStdString();
    EXPECT_TRUE(audit.contains("Added document hours.txt to Knowledge"));
    // Newest first, ready with their counts.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sources()->count() == 2; }, 5000));
    EXPECT_EQ(sources()->rows().first()["name"], "hours.txt");
    const qint64 menuId = added.at(0)["id"].get<qint64>();
    // The page learns of the finished run separately from the database, so the label is polled
    // even though both rows are ready. The short menu.md is a single file that yields a single
    // passage.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            QQuickItem* pill =
                findItem(view->find(QStringLiteral("knowledge-source-%1").arg(menuId)), "source-pill");
            return pill && pill->property("label").toString() == "1 file · 1 passages";
        },
        5000));
    EXPECT_FALSE(shows("knowledge-empty"));
}

TEST_F(KnowledgePageEngine, OneDocumentIsCountedInTheSingular) {
    load();
    files->answer = {writeDoc("faq.md", "Parking is free after six.\n")};
    view->click("add-files");
    ASSERT_TRUE(answerScope("me"));
    // The list lookup compares whole toasts, so the plural wording "1 documents added" would not
    // pass.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return model->toasts().contains("1 document added. Indexing now…"); }, 10000));
    ASSERT_TRUE(allReady(1));
    EXPECT_EQ(rows("knowledge").first()["scope"], "me");
}

TEST_F(KnowledgePageEngine, AddFolderAsksWithItsConfirmLabel) {
    load();
    ASSERT_TRUE(shows("add-folder")) << "an engine in this process adds folders";
    // One file sits directly in the folder and one in a subfolder, so the later count of 2 files
    // shows that subfolders are included.
    writeDoc("shop/prices.md", "A haircut costs twenty pounds.\n");
    writeDoc("shop/sub/team.md", "Leo cuts on Saturdays.\n");
    folder->answer = docs.filePath("shop");
    view->click("add-folder");
    ASSERT_TRUE(answerScope("all"));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return model->toasts().contains("Folder added. Indexing now…"); }, 10000));
    EXPECT_EQ(folder->asked, QStringList{"Add folder"});
    // A folder is one source however many files it holds, so the expected count is 1 and not 2.
    ASSERT_TRUE(allReady(1));
    const Json source = rows("knowledge").first();
    EXPECT_EQ(source["kind"], "folder");
    EXPECT_EQ(source["scope"], "all");
    EXPECT_EQ(source["files"], 2);
    EXPECT_TRUE(auditLines().contains("Added folder shop to Knowledge"));
}

TEST_F(KnowledgePageEngine, NothingChosenOrDismissedAddsNothing) {
    load();
    // The files answer is still empty here, which stands for a dialog closed without a choice.
    view->click("add-files");
    folder->answer = std::nullopt;
    view->click("add-folder");
    // Read without polling: each picker must have been asked by the time its click returns.
    EXPECT_EQ(files->asked.size(), 1);
    EXPECT_EQ(folder->asked.size(), 1);
    EXPECT_EQ(inWindow(*view, "scope-title"), nullptr);

    // The second way out: a file has been chosen, but the scope question is dismissed, so a.txt
    // must not be added.
    files->answer = {writeDoc("a.txt", "alpha\n")};
    view->click("add-files");
    ASSERT_TRUE(QTest::qWaitFor([&] { return inWindow(*view, "scope-title") != nullptr; }, 5000));
    QTest::keyClick(view->window(), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return inWindow(*view, "scope-title") == nullptr; }, 5000));
    EXPECT_TRUE(rows("knowledge").isEmpty());
    EXPECT_TRUE(model->toasts().isEmpty()) << model->toasts().join(" | ").toStdString();
}

TEST_F(KnowledgePageEngine, ANameWithDirectionControlsAndMarkupShowsAsPlainText) {
    load();
    // The escape takes exactly four hex digits, so the name holds U+202E, the right-to-left
    // override, followed by "evil.txt". Displayed unchanged, that character would reverse the
    // letters after it.
    files->answer = {writeDoc(QStringLiteral("<b>menu<b>\u202Eevil.txt"), "Soup of the day.\n")};
    view->click("add-files");
    ASSERT_TRUE(answerScope("all"));
    ASSERT_TRUE(allReady(1));
    const qint64 id = rows("knowledge").first()["id"].get<qint64>();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return view->find(QStringLiteral("knowledge-source-%1").arg(id)); }, 5000));
    QQuickItem* name = findItem(view->find(QStringLiteral("knowledge-source-%1").arg(id)), "source-name");
    // The direction control is dropped from the displayed name, while the tags stay as literal
    // characters.
    EXPECT_EQ(name->property("text").toString(), "<b>menu<b>evil.txt");
    // With another text format the tags could be read as markup and turn the name bold.
    EXPECT_EQ(name->property("textFormat").toInt(), Qt::PlainText);
}

TEST_F(KnowledgePageEngine, TryAQuestionShowsTheTopFivePassages) {
    QStringList paths;
    // Seven matching documents exceed the five passages the page shows, so the cut becomes
    // visible. Each number replaces both placeholders in the text.
    for (int i = 1; i <= 7; ++i)
        paths << writeDoc(
            QStringLiteral("dish%1.md").arg(i),
            QStringLiteral("# Dish %1\nThe gluten-free dish number %1 comes with salad.\n").arg(i).toUtf8());
    for (const QString& path : paths)
        (void)platform::testing::runTask(model->knowledge().addSource(path, QStringLiteral("all")));
    ASSERT_TRUE(allReady(7));
    load();
    // The summary must stay hidden until a search has run.
    EXPECT_FALSE(shows("search-summary"));
    page()->question()->setText(QStringLiteral("gluten-free"));
    view->click("search");
    ASSERT_TRUE(QTest::qWaitFor([&] { return page()->searched(); }, 10000));
    EXPECT_EQ(page()->hits().size(), 5);
    // The elapsed time varies between runs, so only the text around it is compared, as in "5
    // passages in 12 ms".
    EXPECT_TRUE(page()->resultsLine().startsWith("5 passages in ")) << page()->resultsLine().toStdString();
    EXPECT_TRUE(page()->resultsLine().endsWith(" ms"));
    // Which dish ranks first is not fixed, so the label is checked for its file name start and its
    // heading part without a number.
    const QString label = page()->hits().first().toMap().value("label").toString();
    EXPECT_TRUE(label.startsWith("dish") && label.contains(" · Dish ")) << label.toStdString();
    // Hits are numbered from 0: "hit-4" is the fifth and last, and "hit-5" must not exist.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shows("hit-4"); }, 3000));
    EXPECT_EQ(view->find("hit-5"), nullptr);
    EXPECT_TRUE(shows("search-summary"));
    EXPECT_FALSE(shows("embed-note")) << page()->embedNote().toStdString();

    // Enter in the question box searches too; the new answer replaces the old one.
    QQuickItem* question = view->find("question");
    // The key press is sent to the window, which passes it to the item with active focus, so the
    // question box must hold it.
    question->forceActiveFocus();
    ASSERT_TRUE(question->hasActiveFocus());
    // The first search already left searched() true, so the second one is recognised by its
    // signal. The spy has to be connected before the key press.
    QSignalSpy answered(page(), &KnowledgePageModel::resultsChanged);
    page()->question()->setText(QStringLiteral("salad"));
    pressKey(view->window(), Qt::Key_Return);
    ASSERT_TRUE(answered.wait(10000));
    EXPECT_FALSE(page()->question()->text().contains(u'\n')) << "Enter searches instead of adding a line";
}

TEST_F(KnowledgePageEngine, RemoveDropsTheSourceThenUnlinksItsSkills) {
    const qint64 id = platform::testing::runTask(
        model->knowledge().addSource(writeDoc("rules.md", "Dogs are welcome.\n"), QStringLiteral("all")));
    ASSERT_TRUE(allReady(1));
    // The skill is inserted straight into the database and linked through source_id, so there is a
    // link to clear when the source goes.
    const qint64 skill = platform::testing::runTask(model->db().insert("skills", Json{{"name", "Rules"},
                                                                                      {"description", "d"},
                                                                                      {"instructions", "i"},
                                                                                      {"source_id", id},
                                                                                      {"enabled", 1}}));
    load();
    const QString row = QStringLiteral("knowledge-source-%1").arg(id);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->find(row); }, 5000));
    EXPECT_EQ(findItem(view->find("knowledge-list"), "section-title")->property("text").toString(),
              "Sources");
    EXPECT_EQ(view->find("knowledge-files"), nullptr) << "the add buttons are the page head's here";
    QQuickItem* remove = findItem(view->find(row), "source-remove");
    ASSERT_TRUE(remove && remove->isVisible());
    EXPECT_EQ(spokenNameOf(remove), "Remove");
    EXPECT_EQ(spokenNameOf(findItem(view->find(row), "source-reindex")), "Index again");
    EXPECT_TRUE(unnamedIconButtons(root).isEmpty()) << unnamedIconButtons(root).join(", ").toStdString();
    view->click(remove);
    // The audit line serves as the sign that removal is complete; the source and skill rows are
    // read right after it without further polling.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return auditLines().contains("Removed rules.md from Knowledge"); }, 10000));
    EXPECT_TRUE(rows("knowledge").isEmpty());
    const QList<Json> skills = rows("skills", QStringLiteral("id = %1").arg(skill));
    ASSERT_EQ(skills.size(), 1) << "the skill stays";
    // Removal clears the link but keeps the skill row, so no skill is left pointing at a source
    // that is gone.
    EXPECT_TRUE(skills.first()["source_id"].is_null());
    // The page drops its row after the database does, so this is polled before the empty state is
    // checked.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->find(row) == nullptr; }, 5000));
    EXPECT_TRUE(shows("knowledge-empty"));
}

TEST_F(KnowledgePageEngine, IndexingShowsItsProgressInThePillAndMeter) {
    // Four files give the progress label its total, which is checked below as the ending "/4".
    for (int i = 1; i <= 4; ++i)
        writeDoc(QStringLiteral("slow/part%1.md").arg(i),
                 QStringLiteral("Part %1 of the handbook.\n").arg(i).toUtf8());
    load();
    // Each embedding answers slowly, so the run is seen between files.
    ollama->control->script(Json{{"delayMs", 400}});
    const qint64 id = platform::testing::runTask(
        model->knowledge().addSource(docs.filePath("slow"), QStringLiteral("all")));
    const QString row = QStringLiteral("knowledge-source-%1").arg(id);
    // Matches only the start of the label, because the number of finished files at the moment of
    // the poll is not predictable.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            QQuickItem* pill = findItem(view->find(row), "source-pill");
            return pill && pill->property("label").toString().startsWith("Indexing ");
        },
        20000));
    // The checks from here to the detail text are not polled. They count on the slowed embeddings
    // to keep the run going, since the meter is hidden once it ends.
    QQuickItem* meter = findItem(view->find(row), "source-meter");
    ASSERT_TRUE(meter);
    EXPECT_TRUE(meter->isVisible());
    EXPECT_GE(meter->property("value").toDouble(), 0.0);
    EXPECT_LT(meter->property("value").toDouble(), 1.0);
    EXPECT_TRUE(findItem(view->find(row), "source-pill")->property("label").toString().endsWith("/4"));
    // Which file is being indexed depends on timing, so only the shared start of the names
    // part1.md to part4.md is compared.
    EXPECT_TRUE(findItem(view->find(row), "source-detail")->property("text").toString().startsWith("part"));
    // Removes the delay so the remaining files finish quickly.
    ollama->control->script(Json{{"delayMs", 0}});
    ASSERT_TRUE(allReady(1));
    // Each short file yields one passage, so four files end as four passages.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return findItem(view->find(row), "source-pill")->property("label").toString() ==
                   "4 files · 4 passages";
        },
        10000));
    EXPECT_FALSE(findItem(view->find(row), "source-meter")->isVisible());
}

TEST_F(KnowledgePageEngine, IndexAgainRunsTheSourceAgain) {
    const QString path = writeDoc("notes.md", "Old words.\n");
    const qint64 id = platform::testing::runTask(model->knowledge().addSource(path, QStringLiteral("me")));
    ASSERT_TRUE(allReady(1));
    // Writing under the same name replaces the content at the same path, so the source row stays
    // and its indexed text is out of date until the next run.
    writeDoc("notes.md", "Brand new words about croissants.\n");
    load();
    const QString row = QStringLiteral("knowledge-source-%1").arg(id);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->find(row); }, 5000));
    view->click(findItem(view->find(row), "source-reindex"));
    // Waiting for the ready status would prove nothing here, because the source was already ready
    // before the click and could still look so. The search is repeated until the new word is
    // found.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const KnowledgeSearchResult found =
                platform::testing::runTask(model->knowledge().search("croissants"));
            return !found.hits.isEmpty();
        },
        20000));
}

TEST_F(KnowledgePageEngine, PicturesLightDarkAndRightToLeft) {
    // File names come from the text length: 23 characters give doc23.md and 17 give doc17.md.
    // Texts of equal length would overwrite each other.
    for (const QString& text :
         {QStringLiteral("Lunch menu with soups.\n"), QStringLiteral("Prices for 2025.\n")})
        (void)platform::testing::runTask(model->knowledge().addSource(
            writeDoc(QStringLiteral("doc%1.md").arg(text.size()), text.toUtf8()), QStringLiteral("all")));
    (void)platform::testing::runTask(model->db().insert("knowledge", Json{{"name", "Broken scan"},
                                                                          {"path", "/nowhere/scan.pdf"},
                                                                          {"scope", "team"},
                                                                          {"status", "error"},
                                                                          {"kind", "file"},
                                                                          {"error", "Unreadable"}}));
    // The row inserted by hand has status "error", so waiting for all three sources to be ready
    // would time out. Only the two real documents are counted.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return rows("knowledge", QStringLiteral("status = 'ready'")).size() == 2; }, 30000));
    // The first flag of a look selects dark colours and the second right-to-left layout; the empty
    // look leaves both at their defaults.
    for (const auto& [name, look] :
         {std::pair{"knowledge-light", Look{}}, std::pair{"knowledge-dark", Look{true, false}},
          std::pair{"knowledge-rtl", Look{false, true}}}) {
        // Each look gets a new page on the same engine, so the question has to be entered and
        // searched again before the picture is taken.
        load(look);
        // Two indexed documents plus the broken scan, so the pictures cover the error state too.
        ASSERT_TRUE(QTest::qWaitFor([&] { return sources()->count() == 3; }, 5000));
        page()->question()->setText(QStringLiteral("soups"));
        view->click("search");
        ASSERT_TRUE(QTest::qWaitFor([&] { return page()->searched(); }, 10000));
        view->grab();
        // The check is only that savePng returned something; how the picture looks is not compared
        // here.
        EXPECT_FALSE(view->savePng(QString::fromLatin1(name)).isEmpty());
    }
}

} // namespace
} // namespace harlune::ui::testing
