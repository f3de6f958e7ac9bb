/*
 * Seals the credentials of MCP servers into one line of text for a database column, and opens them
 * again. A box is built around a single key that open looks for in the keyring, then in the key
 * file, and creates if neither has one. encode and decode mirror each other: both rely on the same
 * prefix and on the same order of nonce, ciphertext and tag. A box without a key still decodes
 * plain JSON rows, but refuses to encode.
 */
#include "harlune_core/services/mcp/mcp_secret_box.h"

#include "harlune_core/data/db.h"
#include "harlune_core/services/mcp/mcp_secret_error.h"
#include "harlune_core/services/mcp/mcp_server.h"
#include "platform/secure/file_secret_store.h"
#include "platform/secure/secure_store.h"

#include <QDir>
#include <QLoggingCategory>
#include <QRandomGenerator>

#include <openssl/evp.h>

Q_LOGGING_CATEGORY(lcMcpSecret, "harlune.mcp.secret")

namespace harlune {

namespace {

// These sizes fix the stored format: 32 bytes is the key length of AES-256, and decode cuts the
// raw bytes apart by the nonce and tag lengths. Changing them makes existing rows unreadable.
constexpr int kKeyBytes = 32;
constexpr int kNonceBytes = 12;
constexpr int kTagBytes = 16;
const QString kKeyItem = QStringLiteral("harlune.mcp.secret-key");
// Tells sealed text from plain JSON: an object starts with a brace, so it can never be mistaken
// for this prefix.
const QString kPrefix = QStringLiteral("hlsec1:");

QString unreadable() {
    return QStringLiteral("The stored credentials of this server cannot be read on this computer. "
                          "Enter them again with Edit.");
}

// Frees the OpenSSL context however the function is left, including by a throw. Creation may yield
// null, so both users test ctx before the first call.
struct CipherContext {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    ~CipherContext() { EVP_CIPHER_CTX_free(ctx); }
};

QByteArray newKey() {
    QByteArray key(kKeyBytes, Qt::Uninitialized);
    QRandomGenerator::system()->generate(key.begin(), key.end());
    return key;
}

// A stored text that doesn't decode to exactly 32 bytes counts as no key at all, so a 16-byte
// value makes open carry on as if the store were empty.
QByteArray keyFrom(const std::optional<QString>& stored) {
    if (!stored)
        return {};
    const QByteArray key = QByteArray::fromBase64(stored->toLatin1());
    return key.size() == kKeyBytes ? key : QByteArray();
}

} // namespace

McpSecretBox::McpSecretBox(QByteArray key)
    : _key(std::move(key)) {}

QCoro::Task<std::shared_ptr<McpSecretBox>>
McpSecretBox::open(std::shared_ptr<platform::SecureStore> keyring,
                   std::shared_ptr<platform::SecureStore> keyFile) {
    QByteArray key;
    if (keyring) {
        try {
            key = keyFrom(co_await keyring->read(kKeyItem));
        } catch (const platform::SecureStoreError&) {
            qCWarning(lcMcpSecret)
                << "The keyring did not answer: stored MCP credentials stay locked this run";
            co_return std::make_shared<McpSecretBox>(QByteArray());
        }
    }
    // Reached when there is no keyring or it answered without a usable key. The file has to be
    // consulted even then, because an earlier run may have put the key there after the keyring
    // refused it.
    if (key.isEmpty()) {
        try {
            key = keyFrom(co_await keyFile->read(kKeyItem));
        } catch (const platform::SecureStoreError&) {
            qCWarning(lcMcpSecret)
                << "The MCP key file could not be read: stored MCP credentials stay locked";
            co_return std::make_shared<McpSecretBox>(QByteArray());
        }
    }
    if (key.isEmpty()) {
        key = newKey();
        const QString stored = QString::fromLatin1(key.toBase64());
        bool kept = false;
        if (keyring) {
            try {
                co_await keyring->write(kKeyItem, stored);
                kept = true;
            } catch (const platform::SecureStoreError&) {
                qCWarning(lcMcpSecret) << "The keyring refused the MCP key; it is kept in an owner-only file";
            }
        }
        // An error from this write is passed on to the caller. No box is returned with a new key
        // that was stored nowhere, since whatever it sealed would be lost at the next start.
        if (!kept)
            co_await keyFile->write(kKeyItem, stored);
    }
    co_return std::make_shared<McpSecretBox>(std::move(key));
}

QCoro::Task<std::shared_ptr<McpSecretBox>> McpSecretBox::openForEngine() {
    std::shared_ptr<platform::SecureStore> keyring = co_await platform::detectSecretService();
    auto file = std::make_shared<platform::FileSecretStore>(
        QDir(Db::ensureSupportDir()).filePath(QStringLiteral("mcp-secret-key.json")));
    co_return co_await open(std::move(keyring), std::move(file));
}

bool McpSecretBox::isSealed(const QString& text) {
    return text.startsWith(kPrefix);
}

QString McpSecretBox::encode(const Json& secret) const {
    if (!hasKey())
        throw McpSecretError(
            QStringLiteral("Credentials cannot be stored safely on this computer right now."));
    const QByteArray plain = QByteArray::fromStdString(platform::dumpJson(secret));
    // Drawn afresh for every call, because GCM loses its protection when a nonce repeats under the
    // same key. Encoding the same secret twice therefore gives different texts.
    QByteArray nonce(kNonceBytes, Qt::Uninitialized);
    QRandomGenerator::system()->generate(nonce.begin(), nonce.end());
    // GCM adds no padding, so the ciphertext is exactly as long as the plain text.
    QByteArray sealed(plain.size(), Qt::Uninitialized);
    QByteArray tag(kTagBytes, Qt::Uninitialized);
    CipherContext cipher;
    int written = 0;
    int last = 0;
    // The order matters: choose the cipher, set the nonce length, and only then hand over key and
    // nonce. The tag exists only once the final step has run. The && chain stops at the first
    // failure.
    const bool ok =
        cipher.ctx && EVP_EncryptInit_ex(cipher.ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
        EVP_CIPHER_CTX_ctrl(cipher.ctx, EVP_CTRL_GCM_SET_IVLEN, kNonceBytes, nullptr) == 1 &&
        EVP_EncryptInit_ex(cipher.ctx, nullptr, nullptr,
                           reinterpret_cast<const unsigned char*>(_key.constData()),
                           reinterpret_cast<const unsigned char*>(nonce.constData())) == 1 &&
        EVP_EncryptUpdate(cipher.ctx, reinterpret_cast<unsigned char*>(sealed.data()), &written,
                          reinterpret_cast<const unsigned char*>(plain.constData()),
                          int(plain.size())) == 1 &&
        EVP_EncryptFinal_ex(cipher.ctx, reinterpret_cast<unsigned char*>(sealed.data()) + written, &last) ==
            1 &&
        EVP_CIPHER_CTX_ctrl(cipher.ctx, EVP_CTRL_GCM_GET_TAG, kTagBytes, tag.data()) == 1;
    if (!ok)
        throw McpSecretError(
            QStringLiteral("Credentials cannot be stored safely on this computer right now."));
    // Nonce, ciphertext, tag: 2 bytes of plain text give 12 + 2 + 16 = 30 bytes, which are 40
    // base64 characters after the prefix.
    return kPrefix + QString::fromLatin1((nonce + sealed + tag).toBase64());
}

Json McpSecretBox::decode(const QVariant& column) const {
    const QString text = column.isNull() ? QString() : column.toString();
    if (text.trimmed().isEmpty())
        return Json::object();
    QByteArray plain;
    if (isSealed(text)) {
        const QByteArray raw = QByteArray::fromBase64(text.mid(kPrefix.size()).toLatin1());
        // Fewer than 28 bytes cannot hold both nonce and tag, and the length computed for the
        // ciphertext below would turn negative.
        if (!hasKey() || raw.size() < kNonceBytes + kTagBytes)
            throw McpSecretError(unreadable());
        const QByteArray nonce = raw.left(kNonceBytes);
        const QByteArray sealed = raw.mid(kNonceBytes, raw.size() - kNonceBytes - kTagBytes);
        QByteArray tag = raw.right(kTagBytes);
        plain.resize(sealed.size());
        CipherContext cipher;
        int written = 0;
        int last = 0;
        // The tag has to be set before the final step, which compares it and fails if the key
        // differs or any byte was altered. Until that succeeds, the contents of plain are
        // unverified and must not be used.
        const bool ok =
            cipher.ctx && EVP_DecryptInit_ex(cipher.ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
            EVP_CIPHER_CTX_ctrl(cipher.ctx, EVP_CTRL_GCM_SET_IVLEN, kNonceBytes, nullptr) == 1 &&
            EVP_DecryptInit_ex(cipher.ctx, nullptr, nullptr,
                               reinterpret_cast<const unsigned char*>(_key.constData()),
                               reinterpret_cast<const unsigned char*>(nonce.constData())) == 1 &&
            EVP_DecryptUpdate(cipher.ctx, reinterpret_cast<unsigned char*>(plain.data()), &written,
                              reinterpret_cast<const unsigned char*>(sealed.constData()),
                              int(sealed.size())) == 1 &&
            EVP_CIPHER_CTX_ctrl(cipher.ctx, EVP_CTRL_GCM_SET_TAG, kTagBytes, tag.data()) == 1 &&
            EVP_DecryptFinal_ex(cipher.ctx, reinterpret_cast<unsigned char*>(plain.data()) + written,
                                &last) == 1;
        if (!ok)
            throw McpSecretError(unreadable());
    } else {
        // Rows stored before credentials were protected hold the JSON itself.
        plain = text.toUtf8();
    }
    // Both branches meet here, so a sealed value and a plain row must equally hold a JSON object.
    std::optional<Json> secret = platform::parseJson(plain);
    if (!secret || !secret->is_object())
        throw McpSecretError(unreadable());
    return std::move(*secret);
}

Json mcpSecretOf(const McpServer& server, const McpSecretBox& box) {
    return box.decode(server.row().value(QStringLiteral("secret")));
}

} // namespace harlune
