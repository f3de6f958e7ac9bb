/*
 * Holds the shipped persona file and a range of broken ones against CallerPersona's two ways in:
 * allOf() on decoded JSON and fromFile() on a path and an id. The shipped personas are compared
 * with a fixed table and each of their lines is actually spoken by espeak-ng. The broken inputs
 * must raise PersonaError with a message that names what is wrong.
 */
#include "harlune_voice_agent/caller/caller_persona.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/voice_call_rig.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace harlune::voice {
namespace {

QString shippedPersonas() {
    return platform::testing::sourcePath(QStringLiteral(SHIPPED_PERSONAS));
}

TEST(CallerPersonaTest, EveryShippedPersonaCanBeCalledInItsLanguage) {
    QFile file(shippedPersonas());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Parsing without exceptions turns a broken file into a value that is no object, so the
    // assertion below reports it.
    const Json decoded = Json::parse(file.readAll().toStdString(), nullptr, false);
    ASSERT_TRUE(decoded.is_object());
    const QList<CallerPersona> personas = CallerPersona::allOf(decoded);

    // The order counts: row i is compared with persona i and with entry i of the raw JSON. Adding,
    // removing or moving a shipped persona means changing this table too.
    const struct {
        const char* id;
        const char* language;
    } expected[] = {{"regular", "en"}, {"first-time", "en"}, {"allergy", "en"},         {"booking", "en"},
                    {"hurried", "en"}, {"persian", "fa"},    {"persian-booking", "fa"}, {"confused", "en"}};
    ASSERT_EQ(personas.size(), qsizetype(std::size(expected)));
    for (qsizetype i = 0; i < personas.size(); ++i) {
        const CallerPersona& persona = personas[i];
        SCOPED_TRACE(persona.id.toStdString());
        EXPECT_EQ(persona.id, QLatin1String(expected[i].id));
        EXPECT_EQ(persona.language, QLatin1String(expected[i].language));
        EXPECT_FALSE(persona.name.isEmpty());
        EXPECT_GE(persona.lines.size(), 2);
        // The live calls panel shows these of every persona.
        const Json& entry = decoded["personas"][size_t(i)];
        // Read from the raw entry, with null as the fallback, so a key that is absent fails the
        // string check just like one of the wrong type.
        for (const char* key : {"business", "goal", "brief"})
            EXPECT_TRUE(entry.value(key, Json()).is_string()) << key;
        EXPECT_EQ(persona.goal, platform::stringOf(entry["goal"]));
        // Tactics may be left out, since the fallback is an empty list; if present, they have to
        // be a list.
        EXPECT_TRUE(entry.value("tactics", Json::array()).is_array());
        // Its voice exists: espeak-ng speaks every line with it.
        for (const QString& line : persona.lines)
            EXPECT_GT(platform::testing::spokenBy(line, persona.voice).durationMs(), 500)
                << line.toStdString();
    }
    EXPECT_EQ(CallerPersona::fromFile(shippedPersonas(), QStringLiteral("persian-booking")).voice, u"fa");
}

TEST(CallerPersonaTest, APersonaThatCannotBeCalledIsRefusedWithTheReason) {
    // The sound persona that each case below spoils in a single place. It is taken unchanged at
    // the end of the test, which shows that the refusals come from the spoiled part.
    const Json good{{"id", "a"}, {"name", "Ann"}, {"language", "en"}, {"lines", {"Hello."}}};
    // Sets one key to another value, or adds it: "voice" is not in the sound persona.
    const auto with = [&](const char* key, Json value) {
        Json persona = good;
        persona[key] = std::move(value);
        return Json{{"personas", Json::array({persona})}};
    };
    const auto without = [&](const char* key) {
        Json persona = good;
        persona.erase(key);
        return Json{{"personas", Json::array({persona})}};
    };
    // A persona without a usable id is named by its place, counted from 1, and one with an id by
    // that id. In the last case a blank line and a number are both passed over, which leaves
    // nothing to say.
    const struct {
        const char* what;
        Json file;
        const char* reason;
    } cases[] = {
        {"not an object", Json::array(), "no \"personas\" list"},
        {"no list", Json{{"personas", "x"}}, "no \"personas\" list"},
        {"an entry that is no object", Json{{"personas", {1}}}, "persona 1 is not an object"},
        {"no id", without("id"), "persona 1 has no plain id"},
        {"a path for an id", with("id", "../x"), "persona 1 has no plain id"},
        {"no name", with("name", "  "), "persona a has no name"},
        {"no language", without("language"), "persona a has no language"},
        {"an odd voice", with("voice", "en us;rm"), "persona a names an odd voice"},
        {"no lines", without("lines"), "persona a has no lines to say"},
        {"only blank lines", with("lines", {" ", 3}), "persona a has no lines to say"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            CallerPersona::allOf(c.file);
            // Reached only when allOf() returned instead of throwing. An exception of another type
            // is not caught here and fails the test as well.
            ADD_FAILURE() << "taken";
        } catch (const PersonaError& error) {
            EXPECT_TRUE(error.message().contains(QLatin1String(c.reason))) << error.message().toStdString();
        }
    }
    const QList<CallerPersona> taken = CallerPersona::allOf(Json{{"personas", {good}}});
    ASSERT_EQ(taken.size(), 1);
    EXPECT_EQ(taken[0].voice, u"en") << "the language speaks when no voice is named";
}

TEST(CallerPersonaTest, AFileOrPersonaThatIsNotThereIsNamed) {
    QTemporaryDir dir;
    const QString broken = dir.filePath(QStringLiteral("broken.json"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{\"personas\": [");
    // Closing writes the text out, so fromFile() finds the cut-off list on the disk.
    file.close();
    // One case for each stage: reading the file, parsing it and finding the id. The last uses the
    // shipped file, so only the id can be at fault.
    const struct {
        QString path;
        QString id;
        const char* reason;
    } cases[] = {
        {dir.filePath(QStringLiteral("missing.json")), QStringLiteral("a"), "could not be read"},
        {broken, QStringLiteral("a"), "is not JSON"},
        {shippedPersonas(), QStringLiteral("nobody"), "has no persona \"nobody\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        try {
            CallerPersona::fromFile(c.path, c.id);
            ADD_FAILURE() << "taken";
        } catch (const PersonaError& error) {
            EXPECT_TRUE(error.message().contains(QLatin1String(c.reason))) << error.message().toStdString();
        }
    }
}

} // namespace
} // namespace harlune::voice
