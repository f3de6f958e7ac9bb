/*
 * Checks how McpSecretBox seals a server's secret into one text column and reads it back, and
 * where its key is kept. Each open call makes a new box, while the keyring and the temporary
 * folder last for the whole test, so opening again stands for a restart of the program. Text
 * sealed by one box must therefore be readable by the next, as long as both find the same key.
 */
#include "harlune_core/services/mcp/mcp_secret_box.h"
#include "harlune_core/services/mcp/mcp_secret_error.h"
#include "harlune_core/services/mcp/mcp_server.h"
#include "platform/secure/file_secret_store.h"
#include "platform/testing/memory_secure_store.h"
#include "platform/testing/run_task.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using harlune::McpSecretBox;
using harlune::McpSecretError;
using platform::testing::MemorySecureStore;
using platform::testing::runTask;

namespace {

const Json kServerSecret = {
    {"header", "Authorization"}, {"value", "Bearer sk-live-123"}, {"env", {{"PASSWORD", "hunter2"}}}};

class SecretBoxTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // The data folder is not created by the test, so writing the key has to create it.
    QString keyPath() const { return dir.filePath("data/mcp-secret-key.json"); }
    std::shared_ptr<MemorySecureStore> keyring = std::make_shared<MemorySecureStore>();
    std::shared_ptr<platform::FileSecretStore> file() const {
        return std::make_shared<platform::FileSecretStore>(keyPath());
    }
    // A null ring means that there is no keyring, and the key then goes to the file.
    std::shared_ptr<McpSecretBox> open(std::shared_ptr<platform::SecureStore> ring) {
        return runTask(McpSecretBox::open(std::move(ring), file()));
    }
};

} // namespace

TEST_F(SecretBoxTest, StoredSecretsAreSealedAndReadBackWithTheSameKey) {
    const QString stored = open(keyring)->encode(kServerSecret);
    EXPECT_FALSE(stored.contains("sk-live-123"));
    EXPECT_FALSE(stored.contains("hunter2"));
    EXPECT_NE(open(keyring)->encode(kServerSecret), stored) << "each sealing takes a fresh nonce";
    EXPECT_EQ(open(keyring)->decode(stored), kServerSecret);
    // Still one item after several opens: later ones found the stored key and made no new one.
    EXPECT_EQ(keyring->items.size(), 1);
    EXPECT_FALSE(QFile::exists(keyPath())) << "with a keyring the key stays out of files";
}

TEST_F(SecretBoxTest, WithoutAKeyringTheKeyLivesInAnOwnerOnlyFile) {
    const QString stored = open(nullptr)->encode(kServerSecret);
    ASSERT_TRUE(QFile::exists(keyPath()));
    const QFile::Permissions permissions = QFile::permissions(keyPath());
    EXPECT_TRUE(permissions.testFlags(QFile::ReadOwner | QFile::WriteOwner));
    EXPECT_FALSE(permissions & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther));
    EXPECT_EQ(open(nullptr)->decode(stored), kServerSecret);
}

// A keyring error must not be taken for a missing key. A new key written in its place would leave
// the stored secrets unreadable for good, so the box stays without a key and both directions
// throw.
TEST_F(SecretBoxTest, AKeyringThatFailsToAnswerLocksInsteadOfReplacingTheKey) {
    const QString stored = open(keyring)->encode(kServerSecret);
    const auto before = keyring->items;
    keyring->failing = true;
    const auto locked = open(keyring);
    EXPECT_FALSE(locked->hasKey());
    EXPECT_THROW(locked->decode(stored), McpSecretError);
    EXPECT_THROW((void)locked->encode(kServerSecret), McpSecretError);
    keyring->failing = false;
    EXPECT_EQ(keyring->items, before);
    EXPECT_EQ(open(keyring)->decode(stored), kServerSecret);
}

TEST_F(SecretBoxTest, ColumnsReadAsObjectsOrFailPlainly) {
    const auto box = open(keyring);
    QString tampered = box->encode(kServerSecret);
    // Swaps one character for a different one whatever it was: 'A' becomes 'B', anything else
    // becomes 'A'.
    tampered[tampered.size() - 6] = tampered[tampered.size() - 6] == 'A' ? 'B' : 'A';
    const McpSecretBox otherKey(QByteArray(32, 'k'));
    struct Case {
        const char* name;
        QVariant column;
        std::optional<Json> expected; // none: McpSecretError
    };
    // A null or empty column means no secret and gives an empty object. Unsealed JSON is still
    // read, but it must be an object.
    const Case cases[] = {
        {"null", QVariant(), Json::object()},
        {"empty", QString(""), Json::object()},
        {"plain JSON of older rows", QString(R"({"header":"X-Key","value":"1234"})"),
         Json{{"header", "X-Key"}, {"value", "1234"}}},
        {"plain JSON that is no object", QString("[1]"), std::nullopt},
        {"garbage", QString("{oops"), std::nullopt},
        {"tampered", tampered, std::nullopt},
        {"truncated", QString("hlsec1:AAAA"), std::nullopt},
    };
    for (const Case& c : cases) {
        if (c.expected)
            EXPECT_EQ(box->decode(c.column), *c.expected) << c.name;
        else
            EXPECT_THROW(box->decode(c.column), McpSecretError) << c.name;
    }
    EXPECT_THROW(otherKey.decode(box->encode(kServerSecret)), McpSecretError);
    try {
        otherKey.decode(box->encode(kServerSecret));
    } catch (const McpSecretError& error) {
        // The message may end up in front of people or in logs, so it must not quote the secret.
        EXPECT_FALSE(error.message().contains("sk-live"));
    }
}

TEST_F(SecretBoxTest, TheOneReaderTakesTheRowsSecretColumn) {
    const auto box = open(keyring);
    const harlune::McpServer sealed(
        harlune::DbRow{{"id", qint64(1)}, {"secret", box->encode(kServerSecret)}});
    const harlune::McpServer none(harlune::DbRow{{"id", qint64(2)}, {"secret", QVariant()}});
    EXPECT_EQ(harlune::mcpSecretOf(sealed, *box), kServerSecret);
    // A server without a secret gives an empty object, so callers need no special case.
    EXPECT_EQ(harlune::mcpSecretOf(none, *box), Json::object());
}
