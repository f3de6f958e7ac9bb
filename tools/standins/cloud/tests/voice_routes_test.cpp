#include "tools/standins/cloud/tests/standin_calls.h"

#include <gtest/gtest.h>

namespace {

using cloud_standin::testing::accessTokenOf;
using cloud_standin::testing::Answer;
using cloud_standin::testing::StandinCalls;
using platform::testing::CloudStandin;

const QString kVoice = QStringLiteral("/api/t/biz_bakery/voice");

// Builds a settings body with its members in the order the contract demands: tier, language,
// offline, voice. Reordering them here would make the PUTs fail with "standin_contract" before the
// route sees them. A default Json() as language is sent as null, which leaves the language open.
Json choice(const char* tier, Json language, bool offline, const char* voice) {
    return Json{{"tier", tier}, {"language", std::move(language)}, {"offline", offline}, {"voice", voice}};
}

// A RIFF/WAVE file as espeak-ng writes it: the header, then PCM data.
void expectWav(const Answer& answer) {
    // Just the first 200 bytes go into the failure message, as the body may be a long run of
    // audio.
    EXPECT_EQ(answer.status, 200) << answer.body.left(200).constData();
    EXPECT_EQ(answer.contentType, "audio/wav");
    EXPECT_TRUE(answer.body.startsWith("RIFF")) << answer.body.left(16).toHex().constData();
    // Bytes 0 to 3 hold "RIFF", bytes 4 to 7 a chunk size that varies with the length, and bytes 8
    // to 11 the form "WAVE".
    EXPECT_EQ(answer.body.mid(8, 4), "WAVE");
    // A plain WAV header takes 44 bytes, so a file with a header and hardly any sound fails here.
    EXPECT_GT(answer.body.size(), 4000);
}

// The order of the members matters: calls needs the URL of cloud, and owner needs both to fetch
// its token. C++ initialises members in the order they are declared, so moving owner up would use
// objects that do not exist yet.
class CloudStandinVoiceTest : public ::testing::Test {
protected:
    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    StandinCalls calls{cloud.url()};
    QString owner = accessTokenOf(cloud, calls, QStringLiteral("acct_owner"));
};

TEST_F(CloudStandinVoiceTest, TheCatalogueListsSixVoicesWithTheDefault) {
    const Answer answer = calls.call("GET", QStringLiteral("/api/voice-catalog"), std::nullopt, owner);
    ASSERT_EQ(answer.status, 200) << answer.body.constData();
    const Json& voices = answer.json["voices"];
    ASSERT_EQ(voices.size(), 6u) << answer.body.constData();
    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ(voices[0], (Json{{"id", "duz"}, {"name", "Duz"}, {"description", "Warm and clear"}}));
    EXPECT_EQ(voices[5]["name"], "Max");
    EXPECT_EQ(answer.json["default"], "duz");
    EXPECT_EQ(calls.call("GET", QStringLiteral("/api/voice-catalog")).status, 401);
}

TEST_F(CloudStandinVoiceTest, SettingsAreTheBusinesssOwnAndOnlyOwnersAndAdminsChangeThem) {
    Answer answer = calls.call("GET", kVoice, std::nullopt, owner);
    ASSERT_EQ(answer.status, 200) << answer.body.constData();
    // Nothing has been saved yet, so these are the defaults a business starts with.
    EXPECT_EQ(answer.json["voice"], "duz");
    EXPECT_EQ(answer.json["tier"], "standard");
    EXPECT_EQ(answer.json["offline"], false);
    EXPECT_EQ(answer.json["warnings"], Json::array());
    EXPECT_DOUBLE_EQ(answer.json["estimatedVoicePencePerMinute"].get<double>(), 0.8);

    answer = calls.call("PUT", kVoice, choice("offline", "de", true, "leo"), owner);
    ASSERT_EQ(answer.status, 200) << answer.body.constData();
    EXPECT_EQ(answer.json["voice"], "leo");
    EXPECT_EQ(answer.json["language"], "de");
    EXPECT_EQ(answer.json["warnings"],
              Json::array({"de: Basic offline voice; better quality may be available online."}));
    // Speaking offline costs nothing per minute, against 0.8 for the default settings above.
    EXPECT_EQ(answer.json["estimatedVoicePencePerMinute"], 0.0);
    EXPECT_EQ(calls.call("GET", kVoice, std::nullopt, owner).json["voice"], "leo");
    // Another business keeps its own.
    EXPECT_EQ(calls.call("GET", QStringLiteral("/api/t/biz_cafe/voice"), std::nullopt, owner).json["voice"],
              "duz");

    // A language left open is the cloud's choice.
    answer = calls.call("PUT", kVoice, choice("natural", Json(), false, "mia"), owner);
    ASSERT_EQ(answer.status, 200) << answer.body.constData();
    EXPECT_EQ(answer.json["language"], "auto");

    const QString admin = accessTokenOf(cloud, calls, QStringLiteral("acct_admin"));
    // This is the last PUT that succeeds, and it leaves "sam" saved. The read at the end of the
    // test expects that voice, which shows that the viewer's refused "max" was not kept.
    EXPECT_EQ(calls.call("PUT", kVoice, choice("standard", "en", false, "sam"), admin).status, 200);
    const QString viewer = accessTokenOf(cloud, calls, QStringLiteral("acct_viewer"));
    EXPECT_EQ(calls.call("GET", kVoice, std::nullopt, viewer).status, 200);
    EXPECT_EQ(calls.call("PUT", kVoice, choice("standard", "en", false, "max"), viewer).status, 403);
    // The token is valid but the account has no access to the bakery, so even reading gives 403
    // and not 401.
    const QString stranger = accessTokenOf(cloud, calls, QStringLiteral("acct_fresh"));
    EXPECT_EQ(calls.call("GET", kVoice, std::nullopt, stranger).status, 403);
    EXPECT_EQ(calls.call("GET", kVoice, std::nullopt, owner).json["voice"], "sam");
}

TEST_F(CloudStandinVoiceTest, ChoicesOutsideTheCatalogueAreRefused) {
    struct Case {
        const char* name;
        Json body;
        const char* code;
        const char* field;
    };
    // The last body is written out by hand because choice() takes offline as a bool and could not
    // carry "no". Its members keep the same order, so that it is the route and not the contract
    // that refuses it.
    const std::vector<Case> cases = {
        {"an unknown voice", choice("standard", "en", false, "nobody"), "voice_unknown", "voice"},
        {"an unknown tier", choice("premium", "en", false, "duz"), "invalid_request", "tier"},
        {"an unknown language", choice("standard", "xx", false, "duz"), "invalid_request", "language"},
        {"offline not a boolean",
         Json{{"tier", "standard"}, {"language", "en"}, {"offline", "no"}, {"voice", "duz"}},
         "invalid_request", "offline"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Answer answer = calls.call("PUT", kVoice, c.body, owner);
        EXPECT_EQ(answer.status, 400) << answer.body.constData();
        EXPECT_EQ(answer.code(), c.code);
        EXPECT_EQ(answer.json["error"]["field"], c.field);
    }
    // Out of order members break the contract before the route.
    const Answer disordered = calls.call(
        "PUT", kVoice, Json{{"voice", "duz"}, {"tier", "standard"}, {"language", "en"}, {"offline", false}},
        owner);
    EXPECT_EQ(disordered.code(), "standin_contract");
    EXPECT_EQ(calls.call("GET", kVoice, std::nullopt, owner).json["voice"], "duz");
}

TEST_F(CloudStandinVoiceTest, SamplesAndPreviewsAreSpokenWavesMadeOnce) {
    const Answer leo =
        calls.call("GET", QStringLiteral("/api/voice-catalog/leo/sample"), std::nullopt, owner);
    expectWav(leo);
    const Answer again =
        calls.call("GET", QStringLiteral("/api/voice-catalog/leo/sample"), std::nullopt, owner);
    expectWav(again);
    // Asking twice gives the same bytes, whereas another voice below gives different ones.
    EXPECT_EQ(again.body, leo.body);
    const Answer mia =
        calls.call("GET", QStringLiteral("/api/voice-catalog/mia/sample"), std::nullopt, owner);
    expectWav(mia);
    EXPECT_NE(mia.body, leo.body);

    EXPECT_EQ(
        calls.call("GET", QStringLiteral("/api/voice-catalog/nobody/sample"), std::nullopt, owner).code(),
        "voice_unknown");
    EXPECT_EQ(calls.call("GET", QStringLiteral("/api/voice-catalog/leo/sample")).status, 401);

    // The preview speaks the saved voice, in the saved language.
    const Answer duz = calls.call("POST", kVoice + QStringLiteral("/preview"), std::nullopt, owner);
    expectWav(duz);
    // Changes the voice and the language together, so the next preview has to differ from the
    // first. The ASSERT matters because a failed save would leave both previews on the same
    // settings.
    ASSERT_EQ(calls.call("PUT", kVoice, choice("natural", "fa", false, "leo"), owner).status, 200);
    const Answer persian = calls.call("POST", kVoice + QStringLiteral("/preview"), std::nullopt, owner);
    expectWav(persian);
    EXPECT_NE(persian.body, duz.body);
    const QString stranger = accessTokenOf(cloud, calls, QStringLiteral("acct_fresh"));
    EXPECT_EQ(calls.call("POST", kVoice + QStringLiteral("/preview"), std::nullopt, stranger).status, 403);
}

} // namespace
