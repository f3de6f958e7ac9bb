/*
 * Runs VoiceSecrets over a real temporary folder and checks what it returns, what it leaves on
 * disk and what it logs. An object built by the fixture's secrets() stands for one engine run, so
 * a second one over the same folder shows what survives a restart. Tests plant or read
 * voice-engine.secret and sipgw.secret directly, around those runs. All runs of a test share one
 * log list and one fixed clock, which makes token times exact.
 */
#include "harlune_core/services/voice_engine/tests/file_checks.h"
#include "harlune_core/services/voice_engine/voice_secrets.h"

#include "platform/async/clock.h"
#include "platform/json/json.h"

#include <QDir>
#include <QFile>
#include <QMessageAuthenticationCode>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace harlune {
namespace {

using testing::fileBytes;
using testing::fileMode;

// The default mode is wider than 0600, so a later check for 0600 proves that VoiceSecrets narrowed
// it. A failed ASSERT leaves this helper, not the calling test.
void putSecretFile(const QString& path, const QByteArray& bytes, int mode = 0644) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();
    // Set explicitly, because a new file's mode depends on the umask and an existing file keeps
    // the mode it had.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

bool isApiSecret(const QString& text) {
    // \z, unlike $, does not accept a line feed at the end, so a secret returned untrimmed fails
    // here.
    static const QRegularExpression form(QStringLiteral("\\A[A-Za-z0-9_-]{43}\\z"));
    return form.match(text).hasMatch();
}

// One engine run's secrets over a temporary data folder, with what they logged.
class VoiceSecretsTest : public ::testing::Test {
protected:
    // An empty `dataDir` means the fixture's own folder. The log callback holds `this`, so the
    // returned object must not outlive the test.
    VoiceSecrets secrets(const QString& dataDir = {}) {
        return VoiceSecrets(
            dataDir.isEmpty() ? dir.path() : dataDir, [this](const QString& line) { logged.append(line); },
            clock);
    }
    QString file(const QString& name) const { return dir.filePath(name); }
    // Secrets are compared without being printed, should a comparison fail.
    void expectNoSecretLogged(const QStringList& values) const {
        for (const QString& line : logged)
            for (const QString& value : values)
                EXPECT_FALSE(line.contains(value)) << "a secret reached the log";
    }

    QTemporaryDir dir;
    platform::ManualClock clock{1'700'000'000'500};
    QStringList logged;
};

TEST_F(VoiceSecretsTest, ApiSecretIsMadeOnceKeptPrivateAndReadByTheNextRun) {
    VoiceSecrets first = secrets();
    const QString secret = first.apiSecret();
    EXPECT_TRUE(isApiSecret(secret)) << "not 43 base64url characters";
    EXPECT_TRUE(fileBytes(file("voice-engine.secret")) == secret.toLatin1()) << "not the secret alone";
    EXPECT_EQ(fileMode(file("voice-engine.secret")), 0600);

    // Kept in memory for the run, whatever happens to the file meanwhile.
    QFile::remove(file("voice-engine.secret"));
    EXPECT_TRUE(first.apiSecret() == secret);
    EXPECT_FALSE(QFile::exists(file("voice-engine.secret")));

    // Put back with mode 0644, for the next run to find and narrow.
    putSecretFile(file("voice-engine.secret"), secret.toLatin1());
    // A fresh object has nothing in memory, so an equal secret can come only from the file.
    EXPECT_TRUE(secrets().apiSecret() == secret);
    EXPECT_EQ(fileMode(file("voice-engine.secret")), 0600) << "a kept file is made private too";
    // Nothing creates "other" beforehand, so the empty log checked next also shows that a missing
    // data folder is not reported.
    EXPECT_FALSE(secrets().apiSecret() == secrets(dir.filePath("other")).apiSecret());
    EXPECT_TRUE(logged.isEmpty());
    expectNoSecretLogged({secret});
}

TEST_F(VoiceSecretsTest, AKeptSecretIsTrimmedAndAnythingButOurOwnFormIsReplaced) {
    const QByteArray valid = "AbCdEfGhIjKlMnOpQrStUvWxYz0123456789-_abcde";
    // The cases below cut and extend this value by position; at another length they would test
    // something else than their labels say.
    ASSERT_EQ(valid.size(), 43);
    struct Case {
        const char* label;
        QByteArray content;
        bool kept;
    };
    // The character cases keep the length at 43, so the alphabet alone must reject them: 41 valid
    // characters plus "+/" make 43, and so do 20 characters, a space and the 22 from position 21
    // on.
    const Case cases[] = {
        {"exactly ours", valid, true},
        {"with a line feed", valid + "\n", true},
        {"with spaces around", "  " + valid + " \r\n", true},
        {"empty", "", false},
        {"one short", valid.left(42), false},
        {"one long", valid + "x", false},
        {"standard base64 characters", valid.left(41) + "+/", false},
        {"padding", valid.left(42) + "=", false},
        {"a space inside", valid.left(20) + " " + valid.mid(21), false},
        {"binary", QByteArray(43, '\0'), false},
        {"huge", QByteArray(1024 * 1024, 'A'), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The cases share one log list, so lines of the case before would count against this one.
        logged.clear();
        putSecretFile(file("voice-engine.secret"), c.content);
        const QString secret = secrets().apiSecret();
        EXPECT_TRUE(isApiSecret(secret));
        EXPECT_EQ(secret == QString::fromLatin1(valid), c.kept);
        EXPECT_EQ(fileMode(file("voice-engine.secret")), 0600);
        if (c.kept) {
            EXPECT_TRUE(logged.isEmpty());
        } else {
            // Checked for replaced files only: a kept one may still carry the white space around
            // its secret.
            EXPECT_TRUE(fileBytes(file("voice-engine.secret")) == secret.toLatin1());
            // Comparing the whole list demands exactly one line. An empty file counts as damaged
            // and is reported, while a missing one, as in the first test, is not.
            EXPECT_EQ(logged,
                      QStringList{"voice-engine.secret did not hold a valid secret; a new one was made."});
        }
    }
}

TEST_F(VoiceSecretsTest, AnUnwritableDataFolderIsLoggedAndTheSecretStillServesThisRun) {
    // With a regular file in the folder's place, paths below it fail with "Not a directory" for
    // every user, even one whom permission bits would not stop.
    putSecretFile(file("not-a-folder"), "x");
    VoiceSecrets run = secrets(file("not-a-folder"));
    EXPECT_TRUE(isApiSecret(run.apiSecret()));
    EXPECT_EQ(run.gatewaySecrets().size(), 5);
    // One line for each file, in the order of the two calls above.
    EXPECT_EQ(logged, (QStringList{"Could not save voice-engine.secret: Not a directory.",
                                   "Could not save sipgw.secret: Not a directory."}));
}

TEST_F(VoiceSecretsTest, GatewaySecretsAreMadeInTheirFormsAndWrittenInOrder) {
    VoiceSecrets run = secrets();
    const QMap<QString, QString> values = run.gatewaySecrets();
    EXPECT_EQ(values.value("livekitUser"), "sipgw");
    EXPECT_EQ(values.value("outboundUser"), "livekit");
    static const QRegularExpression password(QStringLiteral("\\A[A-Za-z0-9]{20,32}\\z"));
    EXPECT_TRUE(password.match(values.value("livekitPass")).hasMatch());
    EXPECT_TRUE(password.match(values.value("outboundPass")).hasMatch());
    EXPECT_FALSE(values.value("livekitPass") == values.value("outboundPass"));
    const QString storeKey = values.value("storeKey");
    // 32 bytes fill 11 groups of three, the last one padded, and each group gives four characters:
    // 44.
    EXPECT_EQ(storeKey.size(), 44);
    // By default Qt skips characters that are not base64; aborting on them keeps a malformed key
    // from passing.
    EXPECT_EQ(QByteArray::fromBase64Encoding(storeKey.toLatin1(), QByteArray::AbortOnBase64DecodingErrors)
                  .decoded.size(),
              32);

    const QByteArray written = fileBytes(file("sipgw.secret"));
    // Compared as bytes, since parsing would hide order and spacing. The order is not the map's
    // either: QMap sorts livekitPass before livekitUser.
    const QByteArray expected =
        R"({"livekitUser":"sipgw","livekitPass":")" + values.value("livekitPass").toLatin1() +
        R"(","outboundUser":"livekit","outboundPass":")" + values.value("outboundPass").toLatin1() +
        R"(","storeKey":")" + storeKey.toLatin1() + R"("})";
    EXPECT_TRUE(written == expected) << "not the five values as compact JSON in their order";
    EXPECT_EQ(fileMode(file("sipgw.secret")), 0600);
    EXPECT_TRUE(secrets().gatewaySecrets() == values) << "the next run reads other values";
    expectNoSecretLogged(values.values());
}

TEST_F(VoiceSecretsTest, AnIncompleteOrDamagedGatewayFileIsReplacedByAWholeNewSet) {
    const QByteArray complete =
        R"({"livekitUser":"sipgw","livekitPass":"p1","outboundUser":"livekit","outboundPass":"p2","storeKey":"k"})";
    struct Case {
        const char* label;
        QByteArray content;
        bool kept;
    };
    // mid(1) drops the opening brace, so the extra member can be put in front. The damaged cases
    // spoil one thing each, and `complete` is copied before replace, which changes its object in
    // place.
    const Case cases[] = {
        {"complete", complete, true},
        {"complete with another member and spaces", R"( {"note":1, )" + complete.mid(1), true},
        {"without storeKey",
         R"({"livekitUser":"sipgw","livekitPass":"p1","outboundUser":"livekit","outboundPass":"p2"})", false},
        {"a number for a password", QByteArray(complete).replace(R"("p1")", "7"), false},
        {"an empty password", QByteArray(complete).replace(R"("p1")", R"("")"), false},
        {"an array", "[" + complete + "]", false},
        {"not JSON", "livekitUser=sipgw", false},
        {"empty", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        putSecretFile(file("sipgw.secret"), c.content);
        const QMap<QString, QString> values = secrets().gatewaySecrets();
        EXPECT_EQ(values.value("livekitUser"), "sipgw");
        EXPECT_EQ(values.value("outboundUser"), "livekit");
        // "p1" must go even where only another value is bad, as without storeKey: good values are
        // not carried over into the new set.
        EXPECT_EQ(values.value("livekitPass") == "p1", c.kept);
        // The kept key is the single character "k", so a value from the file is not held to the
        // length of a new one.
        EXPECT_EQ(values.value("storeKey").size(), c.kept ? 1 : 44);
        EXPECT_EQ(fileBytes(file("sipgw.secret")) == c.content, c.kept) << "a kept file is left as it was";
        EXPECT_EQ(fileMode(file("sipgw.secret")), 0600);
    }
    // Never cleared in the loop, so this covers all cases: unlike the API secret, a gateway set is
    // replaced without a log line.
    EXPECT_TRUE(logged.isEmpty());
}

TEST_F(VoiceSecretsTest, TokensAreSignedWithTheApiSecretAtTheClocksSecond) {
    VoiceSecrets run = secrets();
    TokenGrants grants;
    grants.ttl = std::chrono::seconds(60);
    const QString token = run.token(QStringLiteral("desk"), grants);
    const QByteArray claims =
        QByteArray::fromBase64(token.section(u'.', 1, 1).toLatin1(), QByteArray::Base64UrlEncoding);
    const std::optional<Json> parsed = platform::parseJson(claims);
    ASSERT_TRUE(parsed);
    // The clock's 1'700'000'000'500 ms count as second 1'700'000'000; the token is valid from 10
    // seconds before it until the 60 seconds of `ttl` after it.
    EXPECT_EQ((*parsed)["nbf"], 1'699'999'990);
    EXPECT_EQ((*parsed)["exp"], 1'700'000'060);
    // The signature covers the first two sections with the dot between them, and the key is the
    // secret's text itself, not the bytes it would decode to.
    const QByteArray signature = QMessageAuthenticationCode::hash(
        token.section(u'.', 0, 1).toLatin1(), run.apiSecret().toUtf8(), QCryptographicHash::Sha256);
    EXPECT_TRUE(token.section(u'.', 2).toLatin1() ==
                signature.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

} // namespace
} // namespace harlune
