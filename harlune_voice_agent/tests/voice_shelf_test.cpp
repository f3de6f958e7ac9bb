/*
 * Checks how a VoiceShelf picks a voice file from a folder of models and their JSON descriptions.
 * The fixture fills a temporary folder with good, broken and incomplete voices, and the tests ask
 * for voices by name and language, list the names, and add a voice later to see when the folder is
 * read. A folder that does not exist must act like an empty one.
 */
#include "harlune_voice_agent/speech/voice_shelf.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace harlune::voice {
namespace {

// A voices folder: English in two accents, Persian, one voice with a broken description and one without any.
class VoiceShelfTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        addVoice("en_US-amy-medium",
                 R"({"language": {"code": "en_US", "family": "en"}, "espeak": {"voice": "en-us"}})");
        addVoice("en_GB-alan-low", R"({"language": {"code": "en_GB", "family": "en"}})");
        addVoice("fa_IR-amir-medium", R"({"language": {"code": "fa_IR", "family": "fa"}})");
        // Only a code, no family.
        addVoice("de_DE-thorsten-low", R"({"language": {"code": "de_DE"}})");
        // The JSON is cut off on purpose: the voice can still be asked for by name, but it must
        // not be listed or chosen for Persian, where its name would sort first.
        addVoice("aa_broken", R"({"language": {"code": "fa_IR", "family": )");
        // Opening for writing is enough to create the empty model file; what counts is that no
        // description stands beside it.
        QFile lonely(dir.filePath("ab_lonely.onnx"));
        ASSERT_TRUE(lonely.open(QIODevice::WriteOnly));
    }

    // Writes the pair that makes up a voice, a model and its description; both files are closed on
    // return, before a shelf reads them.
    void addVoice(const QString& name, const QByteArray& description) {
        QFile model(dir.filePath(name + ".onnx"));
        ASSERT_TRUE(model.open(QIODevice::WriteOnly));
        model.write("onnx");
        QFile json(dir.filePath(name + ".onnx.json"));
        ASSERT_TRUE(json.open(QIODevice::WriteOnly));
        json.write(description);
    }

    QString file(const QString& name) const { return QDir(dir.path()).filePath(name + ".onnx"); }

    QTemporaryDir dir;
};

TEST_F(VoiceShelfTest, AWantedVoiceElseTheFirstOfTheLanguageElseEnglishForNone) {
    const VoiceShelf shelf(dir.path());
    struct Case {
        const char* wanted;
        const char* language;
        std::optional<QString> expected;
    };
    // The first voice of a language goes by name, not by when it was added: "en" gives
    // en_GB-alan-low although en_US-amy-medium was written earlier. German is found through its
    // code de_DE alone. An empty language or "auto" falls back to English, but a language without
    // voices, such as "ja", gives nothing.
    const std::vector<Case> cases = {
        {"fa_IR-amir-medium", "en", file("fa_IR-amir-medium")},
        {"en_US-amy-medium.onnx", "fa", file("en_US-amy-medium")},
        // Its description is broken, but the files are there.
        {"aa_broken", "", file("aa_broken")},
        // Not there, or without its description: the language decides.
        {"en_US-nobody", "fa", file("fa_IR-amir-medium")},
        {"ab_lonely", "fa", file("fa_IR-amir-medium")},
        {"", "en", file("en_GB-alan-low")},
        {"", "EN", file("en_GB-alan-low")},
        {"", "de", file("de_DE-thorsten-low")},
        {"", "", file("en_GB-alan-low")},
        {"", "auto", file("en_GB-alan-low")},
        {"", "ja", std::nullopt},
        // Names that could reach outside the folder are never used.
        {"../voices/fa_IR-amir-medium", "en", file("en_GB-alan-low")},
        {"sub/fa_IR-amir-medium", "en", file("en_GB-alan-low")},
        {"sub\\fa_IR-amir-medium", "en", file("en_GB-alan-low")},
        {".hidden", "en", file("en_GB-alan-low")},
        {"fa..x", "ja", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.wanted) + " / " + c.language);
        EXPECT_EQ(shelf.voiceFile(QString::fromUtf8(c.wanted), QString::fromUtf8(c.language)), c.expected);
    }
}

TEST_F(VoiceShelfTest, TheNamesAreTheVoicesWithReadableDescriptionsReadOnce) {
    const VoiceShelf shelf(dir.path());
    EXPECT_EQ(shelf.names(),
              (QStringList{"de_DE-thorsten-low", "en_GB-alan-low", "en_US-amy-medium", "fa_IR-amir-medium"}));
    // Descriptions are read at the first question only.
    addVoice("aa_new", R"({"language": {"code": "fa_IR", "family": "fa"}})");
    EXPECT_EQ(shelf.names().size(), 4);
    EXPECT_EQ(shelf.voiceFile("", "fa"), file("fa_IR-amir-medium"));
    EXPECT_EQ(VoiceShelf(dir.path()).voiceFile("", "fa"), file("aa_new"));
}

TEST(VoiceShelfFolderTest, AMissingFolderHasNoVoices) {
    const VoiceShelf shelf(QStringLiteral("/nonexistent/voices"));
    EXPECT_TRUE(shelf.names().isEmpty());
    // Even a well-formed name gives no file here, so a wanted voice is not turned into a path
    // without checking that it exists.
    EXPECT_FALSE(shelf.voiceFile("en_US-amy-medium", "en"));
    EXPECT_FALSE(shelf.voiceFile("", ""));
}

} // namespace
} // namespace harlune::voice
