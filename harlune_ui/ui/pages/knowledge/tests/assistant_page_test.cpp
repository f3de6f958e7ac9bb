/*
 * Drives the assistant page and the "Add skill" action against a real engine model and its
 * database. The fixture replaces the agents with three of its own, and load() then shows the page
 * in a ViewHarness, so a test has to store its starting data before it calls load(). Tests change
 * the form through the page model or the view, save, and then read the database, the toasts and
 * the audit lines. Steps the test can start itself are run to their end with runTask(); those
 * started by the view are waited for.
 */
#include "harlune_ui/ui/pages/knowledge/tests/knowledge_engine_fixture.h"

#include "harlune_ui/testing/unnamed_icon_buttons.h"
#include "harlune_ui/ui/pages/knowledge/assistant_page_model.h"
#include "harlune_ui/ui/pages/knowledge/skill_from_document.h"
#include "platform/testing/checkout_paths.h"

namespace harlune::ui::testing {
namespace {

// QStringLiteral pastes a prefix onto its argument, so the macro has to expand to a string
// literal.
const QString kFixtures = platform::testing::sourcePath(QStringLiteral(KNOWLEDGE_FIXTURES));
const QString kSaved = QStringLiteral("Saved. Duz will use this on the next call.");

class AssistantPageEngine : public KnowledgeEngineTest {
protected:
    void SetUp() override {
        KnowledgeEngineTest::SetUp();
        // A failed ASSERT in the base SetUp() only leaves that function; going on would use a
        // model that may not be there.
        if (HasFatalFailure())
            return;
        // The agents already stored would otherwise compete to be the first incoming one.
        for (const Json& agent : rows("agents"))
            platform::testing::runTask(model->db().delete_("agents", agent["id"].get<qint64>()));
        // The order matters: Max comes first but takes outgoing calls, and Lily is incoming but
        // comes after Sam. A page that took the first row, or the last incoming one, would not
        // show Sam.
        outgoing = insertAgent("Max", "Caller", "outgoing");
        agentId = insertAgent("Sam", "Receptionist", "incoming");
        insertAgent("Lily", "Second", "incoming");
        // The setting's key carries the agent's id, so it can be built only after the insert.
        key = QStringLiteral("speech.pronunciations.agent-%1").arg(agentId);
        files = std::make_shared<ScriptedFiles>();
    }
    // The name goes into the greeting too, so a form filled from the wrong agent shows in both
    // fields.
    qint64 insertAgent(const char* name, const char* role, const char* handles,
                       const char* language = "English") {
        return platform::testing::runTask(
            model->db().insert("agents", Json{{"name", name},
                                              {"role", role},
                                              {"greeting", std::string("Hello from ") + name},
                                              {"instructions", "Be kind."},
                                              {"language", language},
                                              {"handles", handles}}));
    }
    // Builds a new view on the same model, which makes `root` and any item from an earlier load
    // stale. Its ASSERTs need a void function and leave only load(), not the test that called it.
    void load(Look look = {}) {
        view = std::make_unique<ViewHarness>(
            QStringList{"Harlune.Ui", "Harlune.Ui.Calls", "Harlune.Ui.Knowledge"});
        root = view->load(QStringLiteral("AssistantPage { width: parent.width; model: app }"), {1000, 1300},
                          look, {{"app", QVariant::fromValue<QObject*>(model.get())}});
        ASSERT_TRUE(root) << view->errors().toStdString();
        // The scripted picker must be in place before anything asks for a file.
        page()->pickers().setFilePicker(files);
        // The form is filled asynchronously; typing before loaded() could be overwritten or
        // compared with the wrong starting values.
        ASSERT_TRUE(QTest::qWaitFor([this] { return page()->loaded(); }, 5000));
    }
    AssistantPageModel* page() const { return root->findChild<AssistantPageModel*>(); }
    // Queries the database on each call, so checks see what was stored and not what the form
    // holds.
    Json agent() { return rows("agents", QStringLiteral("id = %1").arg(agentId)).first(); }
    bool save() { return platform::testing::runTask(page()->_save()); }
    // std::nullopt means that nothing is stored under the key.
    std::optional<QString> setting() { return platform::testing::runTask(model->db().setting(key)); }

    qint64 agentId = 0;
    qint64 outgoing = 0;
    QString key;
    std::shared_ptr<ScriptedFiles> files;
    // Declared after `files`, so it is destroyed before it.
    std::unique_ptr<ViewHarness> view;
    QQuickItem* root = nullptr;
};

TEST_F(AssistantPageEngine, FillsTheFormFromTheFirstIncomingAgent) {
    // Stored before load(), because the box takes its text from this setting when the page opens.
    platform::testing::runTask(model->db().setSetting(key, R"({"Nguyen":"Win","Siobhan":"Shiv-awn"})"));
    load();
    EXPECT_EQ(page()->title(), "Sam · Receptionist");
    EXPECT_EQ(page()->name()->text(), "Sam");
    EXPECT_EQ(page()->greeting()->text(), "Hello from Sam");
    EXPECT_EQ(page()->instructions()->text(), "Be kind.");
    EXPECT_EQ(page()->pronunciation()->text(), "Nguyen = Win\nSiobhan = Shiv-awn");
    // The model's text must also have reached the field on screen.
    EXPECT_EQ(view->find("assistant-name")->property("text").toString(), "Sam");
}

TEST_F(AssistantPageEngine, TabWalksTheFormInOrder) {
    load();
    QQuickItem* name = view->find("assistant-name");
    name->forceActiveFocus();
    // Each turn presses Tab in the field the previous turn reached, so the test covers the steps
    // between neighbours and not just the last stop.
    for (const char* next : {"assistant-greeting", "assistant-instructions", "assistant-pronunciation"}) {
        pressKey(view->window(), Qt::Key_Tab);
        EXPECT_TRUE(view->find(next)->hasActiveFocus()) << next;
    }
    // Tab was pressed while the greeting had the focus; it must move on and not be typed into the
    // text.
    EXPECT_FALSE(page()->greeting()->text().contains(u'\t'));
    pressKey(view->window(), Qt::Key_Backtab);
    EXPECT_TRUE(view->find("assistant-instructions")->hasActiveFocus());
}

// The stored text is not even valid Json, and the page must still load.
TEST_F(AssistantPageEngine, JunkStoredPronunciationsGiveAnEmptyBox) {
    platform::testing::runTask(model->db().setSetting(key, "[not an object"));
    load();
    EXPECT_EQ(page()->pronunciation()->text(), "");
}

TEST_F(AssistantPageEngine, SaveWritesOnlyTheFieldsChangedSinceLoading) {
    load();
    // Changed elsewhere while the page is open: kept, because the form did not change them.
    platform::testing::runTask(model->db().update(
        "agents", agentId, Json{{"instructions", "Changed elsewhere"}, {"language", "German"}}));
    // The blanks are there on purpose: the stored name is trimmed to "Mia", while the audit line
    // below keeps the text as typed, hence its three blanks before the name.
    page()->name()->setText(QStringLiteral("  Mia  "));
    ASSERT_TRUE(save());
    const Json row = agent();
    EXPECT_EQ(row["name"], "Mia");
    EXPECT_EQ(row["instructions"], "Changed elsewhere");
    EXPECT_EQ(row["language"], "German");
    EXPECT_EQ(row["greeting"], "Hello from Sam");
    EXPECT_EQ(setting(), std::nullopt) << "the pronunciations were not touched";
    EXPECT_EQ(model->toasts().last(), kSaved);
    EXPECT_TRUE(auditLines().contains("Updated assistant   Mia  "));

    // A second save after more changes elsewhere writes nothing the form did not change since.
    platform::testing::runTask(model->db().update("agents", agentId, Json{{"name", "Renamed elsewhere"}}));
    // The first save must have made "Mia" the new starting value. Otherwise the name would still
    // count as changed and this save would overwrite "Renamed elsewhere".
    page()->greeting()->setText(QStringLiteral(" Good morning! "));
    ASSERT_TRUE(save());
    EXPECT_EQ(agent()["name"], "Renamed elsewhere");
    EXPECT_EQ(agent()["greeting"], "Good morning!");
}

TEST_F(AssistantPageEngine, SaveCleansTheChangedFields) {
    struct Case {
        const char* name;
        QString typed;
        const char* stored;
    };
    // An empty or blank name falls back to "Duz"; blanks around a real name are trimmed away.
    const Case cases[] = {{"empty", "", "Duz"}, {"blanks", "   ", "Duz"}, {"trimmed", " Ella ", "Ella"}};
    load();
    for (const Case& c : cases) {
        page()->name()->setText(c.typed);
        ASSERT_TRUE(save()) << c.name;
        EXPECT_EQ(agent()["name"], c.stored) << c.name;
    }
}

TEST_F(AssistantPageEngine, PronunciationsAreStoredAsAnObject) {
    load();
    // Covers "=" with and without blanks around it and an empty line in between.
    page()->pronunciation()->setText(QStringLiteral("Nguyen=Win\n\nGnocchi = Nyok-ee"));
    ASSERT_TRUE(save());
    // The exact text also fixes the order: sorted keys would put Gnocchi before Nguyen.
    EXPECT_EQ(setting(), QStringLiteral(R"({"Nguyen":"Win","Gnocchi":"Nyok-ee"})"));
}

TEST_F(AssistantPageEngine, AFormatErrorStoresNothing) {
    struct Case {
        const char* name;
        QString text;
        QString message;
    };
    // One case for each of the parser's two messages: a line without "=", and a word of 121
    // letters.
    const Case cases[] = {
        {"no equals", "Nguyen", "Use name = how to say it, one per line."},
        {"too long", QString(121, u'w') + " = x", "Use up to 100 short pronunciation entries."}};
    load();
    for (const Case& c : cases) {
        // A valid change goes along with the bad pronunciations, to show that the save is all or
        // nothing: the name must still be "Sam" afterwards.
        page()->name()->setText(QStringLiteral("Changed"));
        page()->pronunciation()->setText(c.text);
        EXPECT_FALSE(save()) << c.name;
        EXPECT_EQ(model->toasts().last(), c.message) << c.name;
        EXPECT_EQ(agent()["name"], "Sam") << c.name;
        EXPECT_EQ(setting(), std::nullopt) << c.name;
    }
}

TEST_F(AssistantPageEngine, TryItOpensTalkOnlyAfterASuccessfulSave) {
    load();
    // With "=" at the start there is no word, so the parser refuses the line and the save fails.
    page()->pronunciation()->setText(QStringLiteral("= broken"));
    view->click("try-it");
    // The click only starts the save. Its toast marks the end, and only then does it mean
    // something that the page has not changed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model->toasts().isEmpty(); }, 5000));
    EXPECT_NE(model->page(), PageId::talk);
    page()->pronunciation()->setText(QStringLiteral("Bella = Bel-la"));
    view->click("try-it");
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->page() == PageId::talk; }, 5000));
    EXPECT_EQ(model->toasts().last(), kSaved);
    EXPECT_EQ(setting(), QStringLiteral(R"({"Bella":"Bel-la"})"));
}

TEST_F(AssistantPageEngine, ALanguageOutsideTheListIsKeptUnlessAnotherIsChosen) {
    // Welsh is not among the page's choices, so the box shows English while the row says
    // otherwise.
    platform::testing::runTask(model->db().update("agents", agentId, Json{{"language", "Welsh"}}));
    load();
    EXPECT_EQ(page()->languageShown(), "English");
    EXPECT_EQ(view->find("assistant-language")->property("currentText").toString(), "English");
    // A change to another field makes the save write something, which must not carry the shown
    // "English" into the row.
    page()->name()->setText(QStringLiteral("Sam B"));
    ASSERT_TRUE(save());
    EXPECT_EQ(agent()["language"], "Welsh");
    page()->chooseLanguage(QStringLiteral("Persian (فارسی)"));
    ASSERT_TRUE(save());
    EXPECT_EQ(agent()["language"], "Persian (فارسی)");
    // A language outside the list is ignored and the last choice stays.
    page()->chooseLanguage(QStringLiteral("Klingon"));
    EXPECT_EQ(page()->language(), "Persian (فارسی)");
}

TEST_F(AssistantPageEngine, TheVoiceListFollowsTheModel) {
    load();
    const QVariantList voices = page()->voiceItems();
    // A second voice is needed to have something to switch to.
    ASSERT_GE(voices.size(), 2);
    EXPECT_EQ(view->find("assistant-voice")->property("currentValue").toString(), model->ttsVoice());
    const QString other = voices.at(1).toMap().value("value").toString();
    // If both were the same, the waits below would pass without any change.
    ASSERT_NE(other, model->ttsVoice());
    page()->chooseVoice(other);
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->ttsVoice() == other; }, 5000));
    // The page follows the model's notification, so it may catch up a little later than the model.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page()->voice() == other; }, 5000));
}

TEST_F(AssistantPageEngine, SkillSwitchesWriteEnabled) {
    const qint64 skill = platform::testing::runTask(
        model->db().insert("skills", Json{{"name", "Bookings"}, {"description", "d"}, {"enabled", 1}}));
    load();
    const QString name = QStringLiteral("skill-%1").arg(skill);
    // Skill rows appear only after a query; the item must exist before its value is read.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->find(name); }, 5000));
    EXPECT_TRUE(view->find(name)->property("value").toBool());
    // Awaits the page's own step instead of clicking, so the row can be checked right after it.
    platform::testing::runTask(page()->_setSkill(skill, false));
    EXPECT_EQ(rows("skills", QStringLiteral("id = %1").arg(skill)).first()["enabled"], 0);
    // The switch has to follow the stored value without a reload.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->find(name)->property("value").toBool(); }, 5000));
}

struct SkillCase {
    const char* name;
    QString file;
    QString title;
    QString instructionsStart;
};

class AddSkillFromDocument : public AssistantPageEngine {
protected:
    void add(const QString& path) {
        // Must be set before the action starts, because the picker hands out this answer when it
        // is asked.
        files->answer = {path};
        // Returns when the whole action has ended, so the checks need no waiting. The longer limit
        // leaves time for reading and indexing real documents.
        platform::testing::runTask(addSkillFromDocument(model.get(), *files, nullptr),
                                   std::chrono::seconds(30));
    }
};

TEST_F(AddSkillFromDocument, RealDocumentsBecomeSkills) {
    const SkillCase cases[] = {
        {"docx", kFixtures + "/booking_rules.docx", "Booking rules",
         "Ask for the name, the day and the number of guests.\n\nTables for more than eight need a deposit."},
        {"pdf", kFixtures + "/dental_care.pdf", "Patient care", "Ask whether it hurts"},
    };
    for (const SkillCase& c : cases) {
        add(c.file);
        const QList<Json> skills = rows("skills", QStringLiteral("name = '%1'").arg(c.title));
        // The action never throws, so the toasts are printed here to show why a skill is missing.
        ASSERT_EQ(skills.size(), 1) << c.name << " " << model->toasts().join(" | ").toStdString();
        const Json skill = skills.first();
        EXPECT_TRUE(platform::stringOf(skill["instructions"]).startsWith(c.instructionsStart))
            << c.name << ": " << skill["instructions"].dump();
        EXPECT_EQ(skill["enabled"], 1);
        // Follows source_id to prove that the skill points at the source made from the same
        // document.
        const QList<Json> source =
            rows("knowledge", QStringLiteral("id = %1").arg(skill["source_id"].get<qint64>()));
        ASSERT_EQ(source.size(), 1) << c.name;
        EXPECT_EQ(source.first()["name"], "Skill: " + c.title.toStdString());
        EXPECT_EQ(source.first()["scope"], "all");
        const QString fileName = c.file.section(u'/', -1);
        EXPECT_EQ(model->toasts().last(), "Skill “" + c.title + "” added. Duz will use it on the next call.");
        EXPECT_TRUE(auditLines().contains("Added skill " + c.title + " from " + fileName));
    }
    // The scripted picker notes the label and the extensions it was asked for; both cases ask
    // alike, so the first entry is enough.
    EXPECT_EQ(files->asked.first(),
              "Documents:pdf,docx,xlsx,csv,tsv,txt,md,markdown,html,htm,json,xml,yaml,yml,log");
}

TEST_F(AddSkillFromDocument, BadDocumentsAddNoSkill) {
    // The bytes PK 03 04 open a zip archive, as in a real docx, but what follows can't be
    // unpacked. This one fails while being read.
    const QString broken = writeDoc("broken.docx", "PK\x03\x04 not really a zip");
    // Never written, so this one fails when the file is opened.
    const QString gone = docs.filePath("gone.pdf");
    for (const QString& path : {broken, gone}) {
        add(path);
        EXPECT_TRUE(model->toasts().last().startsWith("Couldn’t read that document: "))
            << model->toasts().last().toStdString();
        EXPECT_TRUE(rows("skills").isEmpty()) << path.toStdString();
    }
    // An empty answer is what a cancelled dialog gives; the count stays at the two toasts from the
    // failures above.
    files->answer = {};
    platform::testing::runTask(addSkillFromDocument(model.get(), *files, nullptr));
    EXPECT_EQ(model->toasts().size(), 2) << "nothing chosen says nothing";
}

TEST_F(AddSkillFromDocument, InvalidUtf8AndHugeTextsStillGiveBoundedSkills) {
    // Three kinds of invalid UTF-8: a lone Latin-1 é, the bytes FF and FE, which UTF-8 never uses,
    // and the lead byte C3 without its follower. The "Instructions" line is the marker, so the
    // instructions begin at "Be polite".
    add(writeDoc("latin.txt",
                 "Caf\xe9 rules\nNo dogs \xff\xfe inside\nInstructions\nBe polite \xc3\x28 always.\n"));
    // About ten megabytes. The item lines differ only in their number, so they share one shape and
    // are dropped as repeated, which leaves the first line as the title.
    QByteArray huge = "Huge price list\n";
    for (int i = 0; i < 200'000; ++i)
        huge += "Item " + QByteArray::number(i) + " costs a few pounds and comes with bread.\n";
    add(writeDoc("huge.txt", huge));
    const QList<Json> skills = rows("skills");
    ASSERT_EQ(skills.size(), 2) << model->toasts().join(" | ").toStdString();
    EXPECT_TRUE(platform::stringOf(skills.at(0)["name"]).startsWith("Caf")) << skills.at(0)["name"].dump();
    EXPECT_TRUE(platform::stringOf(skills.at(0)["instructions"]).startsWith("Be polite"));
    EXPECT_EQ(skills.at(1)["name"], "Huge price list");
    // No marker occurs in this text, so the instructions come from its first chunks and must keep
    // to the limit of 4000.
    EXPECT_LE(platform::stringOf(skills.at(1)["instructions"]).size(), 4000);
    // 140 units and the "…" that follows a cut.
    EXPECT_LE(platform::stringOf(skills.at(1)["description"]).size(), 141);
}

TEST_F(AssistantPageEngine, PicturesLightDarkAndRightToLeft) {
    platform::testing::runTask(model->db().setSetting(key, R"({"Nguyen":"Win"})"));
    platform::testing::runTask(
        model->db().insert("skills", Json{{"name", "Bookings"}, {"description", "d"}, {"enabled", 1}}));
    // The name holds a right-to-left override and markup, to have such text in the pictures. The
    // escape takes exactly four digits, so the "e" after it belongs to the word.
    platform::testing::runTask(model->db().insert(
        "skills", Json{{"name", "\u202Eevil <b>bold</b>"}, {"description", "d"}, {"enabled", 0}}));
    (void)platform::testing::runTask(model->db().insert("knowledge", Json{{"name", "Menu"},
                                                                          {"path", "/docs/menu.pdf"},
                                                                          {"scope", "all"},
                                                                          {"status", "ready"},
                                                                          {"kind", "file"},
                                                                          {"files", 1},
                                                                          {"chunks", 12}}));
    // The same rows are drawn three times; the first flag of Look turns on dark, the second right
    // to left.
    for (const auto& [name, look] :
         {std::pair{"assistant-light", Look{}}, std::pair{"assistant-dark", Look{true, false}},
          std::pair{"assistant-rtl", Look{false, true}}}) {
        load(look);
        // Skills load after the page; the second one present means the list is ready to be drawn.
        ASSERT_TRUE(QTest::qWaitFor([&] { return view->find("skill-2") != nullptr; }, 5000));
        // The short list has add buttons and no row actions.
        EXPECT_TRUE(view->find("knowledge-files")->isVisible());
        // The button is in the item tree even in the short form, so the check is for hidden and
        // not for missing.
        EXPECT_FALSE(findItem(view->find("knowledge-source-1"), "source-remove")->isVisible());
        EXPECT_EQ(findItem(view->find("knowledge-list"), "section-title")->property("text").toString(),
                  "What Duz knows");
        ASSERT_TRUE(findItem(view->find("skill-2"), "switch"));
        // Lists the offending buttons by name when the check fails.
        EXPECT_TRUE(unnamedIconButtons(root).isEmpty()) << unnamedIconButtons(root).join(", ").toStdString();
        view->grab();
        // An empty result means that no picture was written.
        EXPECT_FALSE(view->savePng(QString::fromLatin1(name)).isEmpty());
    }
}

} // namespace
} // namespace harlune::ui::testing
