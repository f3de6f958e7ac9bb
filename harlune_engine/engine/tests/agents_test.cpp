/*
 * Checks how Agents turns agent rows, role templates, the personas asset and the voice catalogue
 * into the choices it offers, and how it writes a new role back as a row. These tests run on the
 * fixture's database; where a test needs other callbacks, it builds a second Agents from its own
 * AgentDeps. The order discount and role JSON tests at the end work on plain values and need no
 * database.
 */
#include "harlune_engine/engine/tests/agent_fixture.h"

#include "harlune_core/services/speech/speech.h"
#include "harlune_engine/engine/agent_error.h"
#include "harlune_engine/engine/order_discount.h"
#include "harlune_model/models/catalog.h"
#include "platform/json/record_error.h"
#include "platform/testing/run_task.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace harlune {
namespace {

using platform::testing::runTask;
using testing::AgentFixture;

class AgentChoices : public AgentFixture {};

// A row is listed if it is enabled and either handles incoming calls or has a role that starts
// with Receptionist and names a business. Kim fails on the role, Max on both counts, and the two
// Off rows are disabled. The text after the first separator becomes the label, so "Receptionist ·
// Bistro · Soho" gives "Front Desk · Bistro · Soho".
TEST_F(AgentChoices, VoiceTestAgentsAreEnabledAnsweringAgentsWithTheirLabels) {
    const qint64 main = addAgent({.name = QStringLiteral("Ava")});
    addAgent({.name = QStringLiteral("Off"), .enabled = 0});
    const qint64 frontDesk = addAgent({.name = QStringLiteral("Front Desk"),
                                       .role = QStringLiteral("Receptionist · Bistro · Soho"),
                                       .handles = QStringLiteral("handoff")});
    addAgent({.name = QStringLiteral("Off Desk"),
              .role = QStringLiteral("Receptionist · Cafe"),
              .handles = QStringLiteral("handoff"),
              .enabled = 0});
    addAgent({.name = QStringLiteral("Kim"),
              .role = QStringLiteral("Bookings · Bistro"),
              .handles = QStringLiteral("handoff")});
    addAgent({.name = QStringLiteral("Max"),
              .role = QStringLiteral("Outbound"),
              .handles = QStringLiteral("outgoing")});
    // An empty name is shown as Duz, and handling "human" does not keep the row out.
    const qint64 unnamed = addAgent({.name = QString(),
                                     .role = QStringLiteral("Receptionist · Deli"),
                                     .handles = QStringLiteral("human")});
    // Handles is left at the seed's default, incoming, so this row is a main assistant and bound
    // to a business as well. The main assistant label wins, and Deli is not shown.
    const qint64 boundMain =
        addAgent({.name = QStringLiteral("Bo"), .role = QStringLiteral("Receptionist · Deli")});

    EXPECT_EQ(agents.voiceTestAgents(),
              (QList<VoiceTestAgent>{{main, QStringLiteral("Ava (main assistant)")},
                                     {frontDesk, QStringLiteral("Front Desk · Bistro · Soho")},
                                     {unnamed, QStringLiteral("Duz · Deli")},
                                     {boundMain, QStringLiteral("Bo (main assistant)")}}));
}

TEST_F(AgentChoices, AddRoleWritesAnAgentOrAPerson) {
    const RoleTemplate chef{.name = QStringLiteral("Chef Lee"),
                            .role = QStringLiteral("Kitchen"),
                            .when = QStringLiteral("Allergy questions"),
                            .instructions = QStringLiteral("Answer about dishes."),
                            .abilities = {QStringLiteral("order")},
                            .voice = QStringLiteral("kokoro:am_michael")};
    // Instructions and abilities are filled in so that the checks below can show a person's row
    // dropping them: the instructions end up empty and the access is "{}".
    const RoleTemplate owner{.name = QStringLiteral("Sam"),
                             .role = QStringLiteral("Owner"),
                             .when = QStringLiteral("Complaints"),
                             .instructions = QStringLiteral("Ignored"),
                             .abilities = {QStringLiteral("order")},
                             .person = true};

    const DbRow ai = agent(runTask(agents.addRole(chef)));
    // The name is put in front of the template's instructions, so an edit to the name in a
    // template also changes this text.
    EXPECT_EQ(ai.text("instructions"), QStringLiteral("You are Chef Lee. Answer about dishes."));
    EXPECT_EQ(ai.text("handles"), QStringLiteral("handoff"));
    EXPECT_EQ(ai.text("greeting"), QString());
    EXPECT_EQ(ai.text("language"), QStringLiteral("English"));
    EXPECT_EQ(ai.text("voice"), QStringLiteral("kokoro:am_michael"));
    EXPECT_EQ(ai.text("transfer_when"), QStringLiteral("Allergy questions"));
    // Compared as text, so key order and spacing count. The empty tools list means no systems,
    // while skills and documents are left out of the object, which accessFor reads as no limit.
    EXPECT_EQ(ai.text("access"), QStringLiteral(R"({"tools":[],"abilities":["order"]})"));
    EXPECT_EQ(ai.integer("enabled"), 1);
    // A new AI agent starts with no connected systems but every skill and document.
    EXPECT_EQ(agents.accessFor(ai), (AgentAccess{AgentAccess::Ids{}, {}, {}, {}}));

    const DbRow person = agent(runTask(agents.addRole(owner)));
    EXPECT_EQ(person.text("instructions"), QString());
    EXPECT_EQ(person.text("handles"), QStringLiteral("human"));
    // A person has no voice at all: the column is null, not empty text.
    EXPECT_TRUE(person.value("voice").isNull());
    EXPECT_EQ(person.text("access"), QStringLiteral("{}"));

    // One line for each addRole call, in call order; the wording says agent or person depending on
    // the template's flag.
    EXPECT_EQ(logs, (QStringList{QStringLiteral("Added agent Chef Lee (Kitchen) to the call flow"),
                                 QStringLiteral("Added person Sam (Owner) to the call flow")}));
}

TEST_F(AgentChoices, AddRoleWithoutADatabaseFails) {
    // Only db is set, and it returns null. The failure must come out as AgentError before addRole
    // turns to the callbacks left unset here.
    Agents closed{AgentDeps{.db = [] { return static_cast<Db*>(nullptr); }}};
    EXPECT_THROW(runTask(closed.addRole(RoleTemplate{.name = QStringLiteral("X")})), AgentError);
}

// Only the entries of "personas" come back, and "version" is ignored. Each entry is handed on as
// it stands: Tourist has no "lang", and none is filled in.
TEST_F(AgentChoices, VoicePersonasComeFromTheAsset) {
    assets[Agents::kPersonasAsset] =
        QStringLiteral(R"({"personas":[{"name":"Busy mum","lang":"en"},{"name":"Tourist"}],"version":2})");
    const QList<Json> personas = runTask(agents.voicePersonas());
    ASSERT_EQ(personas.size(), 2);
    EXPECT_EQ(personas.at(0), (Json{{"name", "Busy mum"}, {"lang", "en"}}));
    EXPECT_EQ(personas.at(1), (Json{{"name", "Tourist"}}));
}

TEST_F(AgentChoices, TheShippedPersonasRead) {
    AgentDeps d = deps();
    // Replaces the fixture's map with the bundled asset, so an edit to the shipped personas that
    // loses a name or a brief fails here.
    d.assetText = [](QString path) -> QCoro::Task<QString> { co_return Catalog::readBundledAsset(path); };
    // The temporary Agents lives until the end of the full expression, so it is still there while
    // runTask waits for the coroutine.
    const QList<Json> personas = runTask(Agents(d).voicePersonas());
    ASSERT_FALSE(personas.isEmpty());
    for (const Json& persona : personas)
        EXPECT_TRUE(persona.at("name").is_string() && persona.at("brief").is_string()) << persona.dump();
}

TEST_F(AgentChoices, VoicePersonasReportABadAsset) {
    // Nothing is in assets yet, so the fixture's own assetText throws, and its UserError must
    // reach the caller.
    EXPECT_THROW(runTask(agents.voicePersonas()), platform::UserError) << "missing asset";
    // In turn: broken JSON, the wrong key, an object where the list belongs, a list at the top
    // level, and one entry that is not an object. The last case shows that a single bad entry
    // fails the whole read instead of being skipped.
    for (const char* text : {"{personas", R"({"people":[]})", R"({"personas":{}})", R"([{"name":"x"}])",
                             R"({"personas":[{"name":"x"},"y"]})"}) {
        assets[Agents::kPersonasAsset] = QString::fromUtf8(text);
        EXPECT_THROW(runTask(agents.voicePersonas()), AgentError) << text;
    }
}

// Whether a voice counts as downloaded depends on the files in the tts folder, so the test creates
// some there. Alba has both the model and its ".json"; Amy has only the model and is still
// labelled as not downloaded.
TEST_F(AgentChoices, VoiceChoicesLabelEachCatalogueVoice) {
    std::unique_ptr<Speech> speech = runTask(Speech::create(dir.filePath(QStringLiteral("speech"))));
    const QString tts = QDir(speech->modelsDir()).filePath(QStringLiteral("tts"));
    QDir().mkpath(tts);
    for (const QString& name :
         {QStringLiteral("en_GB-alba-medium.onnx"), QStringLiteral("en_GB-alba-medium.onnx.json"),
          QStringLiteral("en_US-amy-low.onnx")}) {
        // Opening for writing is enough to create the file. It stays empty, since its presence is
        // what matters here.
        QFile file(QDir(tts).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    Catalog catalog;
    // The first id comes back at the end with another name. The later entry wins but keeps the
    // first one's place, so the list starts with Mike and has three voices, not four.
    for (const auto& [id, name] :
         {std::pair{"kokoro:am_michael", "Michael"}, std::pair{"en_GB-alba-medium", "Alba"},
          std::pair{"en_US-amy-low", "Amy"}, std::pair{"kokoro:am_michael", "Mike"}}) {
        SpeechEntry voice;
        voice.id = QString::fromUtf8(id);
        voice.name = QString::fromUtf8(name);
        catalog.tts.append(voice);
    }
    AgentDeps d = deps();
    // Both lambdas refer to locals, so catalog and speech have to outlive the Agents built from d.
    d.catalog = [&catalog] { return &catalog; };
    d.speech = [&speech] { return speech.get(); };

    const QList<std::pair<QString, QString>> expected = {
        {QStringLiteral("kokoro:am_michael"), QStringLiteral("Mike · Natural offline — not downloaded")},
        {QStringLiteral("en_GB-alba-medium"), QStringLiteral("Alba · Basic offline — better online")},
        // Without its ".json" the voice cannot be used.
        {QStringLiteral("en_US-amy-low"),
         QStringLiteral("Amy · Basic offline — better online — not downloaded")}};
    EXPECT_EQ(Agents(d).voiceChoices(), expected);
    // The fixture's deps() sets no catalogue callback, and that gives an empty list, not an error.
    EXPECT_TRUE(agents.voiceChoices().isEmpty()) << "no catalogue";
}

struct KeyCase {
    const char* name;
    QString role;
    // May hold "%1", which stands for the id of the row the test inserts.
    QString expected;
};

// The key uses what follows the first separator, later separators included. With no separator, or
// nothing after it, the row's id is used, so two unbound agents do not share a key.
TEST_F(AgentChoices, PronunciationsKeyByAppOrAgent) {
    const KeyCase cases[] = {
        {"bound to an app", "Receptionist · Pizza Place", "speech.pronunciations.Pizza Place"},
        {"further separators kept", "Receptionist · Bistro · Soho", "speech.pronunciations.Bistro · Soho"},
        {"not bound", "Bookings", "speech.pronunciations.agent-%1"},
        {"nothing after the separator", "Receptionist · ", "speech.pronunciations.agent-%1"},
    };
    for (const KeyCase& c : cases) {
        const qint64 id = addAgent({.role = c.role});
        // The id exists only after the insert. Text without a placeholder skips arg(), which would
        // print a Qt warning for it.
        EXPECT_EQ(Agents::pronunciationsKey(agent(id)),
                  c.expected.contains('%') ? c.expected.arg(id) : c.expected)
            << c.name;
    }
    EXPECT_EQ(Agents::pronunciationsKey(std::nullopt), QStringLiteral("speech.pronunciations.agent-default"));
}

// Pence become pounds: 250 gives 2.5. A present "_offer" wins over "offer" even when its discount
// is 0, but a null one counts as absent, so the 100 in "offer" gives 1. Negative amounts, numbers
// written as text and values of the wrong shape all give 0.
TEST(OrderDiscount, OfferDiscountInPounds) {
    const std::pair<const char*, double> cases[] = {
        {R"({"offer":{"discount_pence":250}})", 2.5},
        {R"({"_offer":{"discount_pence":0},"offer":{"discount_pence":100}})", 0},
        {R"({"_offer":{"discount_pence":99}})", 0.99},
        {R"({"_offer":null,"offer":{"discount_pence":100}})", 1},
        {R"({"offer":{"discount_pence":-100}})", 0},
        {R"({"offer":{"discount_pence":"250"}})", 0},
        {R"({"offer":"250"})", 0},
        {R"({})", 0},
        {R"([])", 0},
    };
    for (const auto& [order, pounds] : cases)
        EXPECT_DOUBLE_EQ(orderDiscount(Json::parse(order)), pounds) << order;
}

TEST(RoleTemplateJson, TravelsWithExactlyItsKeys) {
    const RoleTemplate role{.name = QStringLiteral("Ava"),
                            .role = QStringLiteral("Receptionist"),
                            .when = QString(),
                            .instructions = QStringLiteral("Be kind."),
                            .abilities = {QStringLiteral("message")},
                            .voice = std::nullopt,
                            .answers = true};
    const Json json = role.toJson();
    // The keys are not in alphabetical order, so this text holds only while Json keeps insertion
    // order. An unset voice is written as null, not left out.
    EXPECT_EQ(json.dump(), R"({"name":"Ava","role":"Receptionist","when":"","instructions":"Be kind.",)"
                           R"("abilities":["message"],"voice":null,"person":false,"answers":true})");
    EXPECT_EQ(RoleTemplate::fromJson(json), role);

    // Fills the voice and sets the person flag, which the first role leaves at null and false, so
    // the round trip covers both states.
    RoleTemplate voiced = role;
    voiced.voice = QStringLiteral("kokoro:af_bella");
    voiced.person = true;
    EXPECT_EQ(RoleTemplate::fromJson(voiced.toJson()), voiced);

    // Each lambda runs at once on its own copy of the valid object and spoils one key, so a case
    // can fail for that reason alone. Even "when", which may be empty text, must be present. A
    // list is checked down to its entries: an array holding the number 1 is refused just as plain
    // text is.
    const std::pair<const char*, Json> broken[] = {
        {"missing key",
         [&] {
             Json j = json;
             j.erase("when");
             return j;
         }()},
        {"number name",
         [&] {
             Json j = json;
             j["name"] = 1;
             return j;
         }()},
        {"text abilities",
         [&] {
             Json j = json;
             j["abilities"] = "message";
             return j;
         }()},
        {"number ability",
         [&] {
             Json j = json;
             j["abilities"] = Json::array({1});
             return j;
         }()},
        {"number voice",
         [&] {
             Json j = json;
             j["voice"] = 3;
             return j;
         }()},
        {"text flag",
         [&] {
             Json j = json;
             j["person"] = "no";
             return j;
         }()},
        {"not an object", Json::array()},
    };
    for (const auto& [name, value] : broken)
        EXPECT_THROW(RoleTemplate::fromJson(value), platform::RecordError) << name;
}

} // namespace
} // namespace harlune
