/*
 * Supplies the voice stack's secrets and signs media tokens with one of them. Both secret getters
 * take the value in memory first, then a well-formed file, and otherwise make a new value and save
 * it. token() goes through apiSecret(), so the first token can itself create the secret file. The
 * values in memory are filled without a lock, so calls on one object must not overlap.
 */
#include "harlune_core/services/voice_engine/voice_secrets.h"

#include "harlune_core/services/voice_engine/private_file.h"
#include "platform/async/clock.h"
#include "platform/json/json.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <array>

namespace harlune {

namespace {

// In the order the gateway's file keeps them.
const std::array<const char*, 5> kGatewayKeys = {"livekitUser", "livekitPass", "outboundUser", "outboundPass",
                                                 "storeKey"};

// Nothing bigger is ever one of our secret files; a huge file is not read into memory.
constexpr qint64 kMaxSecretFileBytes = 64 * 1024;

// The buffer can start uninitialized because generate() overwrites every byte. system() draws on
// the operating system's generator, which suits keys, unlike a seeded one.
QByteArray randomBytes(int count) {
    QByteArray bytes(count, Qt::Uninitialized);
    QRandomGenerator::system()->generate(bytes.begin(), bytes.end());
    return bytes;
}

QString base64Url(const QByteArray& bytes) {
    return QString::fromLatin1(
        bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// 24 random bytes keeping only letters and digits, so the password survives any SIP or URL quoting.
QString gatewayPassword() {
    // 24 bytes encode to 32 characters; dropping "-" and "_" leaves at most 32, so the length
    // varies and nothing may rely on it.
    static const QRegularExpression notAlphanumeric(QStringLiteral("[^A-Za-z0-9]"));
    return base64Url(randomBytes(24)).remove(notAlphanumeric);
}

// An empty file gives empty bytes, not nullopt, so the callers have to reject it themselves. The
// read is capped as well, in case the file grows after the size check.
std::optional<QByteArray> readSmallFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxSecretFileBytes)
        return std::nullopt;
    return file.read(kMaxSecretFileBytes);
}

} // namespace

// The clock is held by reference and has to outlive this object.
VoiceSecrets::VoiceSecrets(QString dataDir, Log log, platform::Clock& clock)
    : _dataDir(std::move(dataDir))
    , _log(std::move(log))
    , _clock(clock) {}

QString VoiceSecrets::path(const QString& name) const {
    return QDir(_dataDir).filePath(name);
}

void VoiceSecrets::save(const QString& name, const QByteArray& bytes) {
    QDir().mkpath(_dataDir);
    // The value stays in use for this run either way; the next run makes a new one.
    if (const QString failure = writePrivateFile(path(name), bytes); !failure.isEmpty() && _log)
        _log(QStringLiteral("Could not save %1: %2.").arg(name, failure));
}

std::optional<QString> VoiceSecrets::readApiSecret() {
    const QString file = path(apiSecretFile());
    if (!QFile::exists(file))
        return std::nullopt;
    chmod600(file, _log);
    const std::optional<QByteArray> bytes = readSmallFile(file);
    // Only what we write counts: an empty, cut or foreign file would sign tokens with a guessable key.
    static const QRegularExpression wellFormed(QStringLiteral("\\A[A-Za-z0-9_-]{43}\\z"));
    // A file that could not be read becomes empty text, which fails the 43-character pattern and
    // ends like a malformed one. Trimming lets a trailing newline pass.
    const QString text = bytes ? QString::fromLatin1(*bytes).trimmed() : QString();
    if (wellFormed.match(text).hasMatch())
        return text;
    if (_log)
        _log(QStringLiteral("%1 did not hold a valid secret; a new one was made.").arg(apiSecretFile()));
    return std::nullopt;
}

// The reference stays good for the object's lifetime, since a secret once set is not replaced.
const QString& VoiceSecrets::apiSecret() {
    if (_apiSecret)
        return *_apiSecret;
    if (std::optional<QString> kept = readApiSecret()) {
        _apiSecret = std::move(kept);
        return *_apiSecret;
    }
    _apiSecret = base64Url(randomBytes(32));
    save(apiSecretFile(), _apiSecret->toLatin1());
    return *_apiSecret;
}

// All or nothing: four good values and an empty storeKey still give nullopt, and gatewaySecrets()
// then makes the whole set anew.
std::optional<QMap<QString, QString>> VoiceSecrets::readGatewaySecrets() {
    const QString file = path(gatewaySecretFile());
    if (!QFile::exists(file))
        return std::nullopt;
    chmod600(file, _log);
    const std::optional<QByteArray> bytes = readSmallFile(file);
    const std::optional<Json> parsed = bytes ? platform::parseJson(*bytes) : std::nullopt;
    if (!parsed || !parsed->is_object())
        return std::nullopt;
    QMap<QString, QString> values;
    for (const char* key : kGatewayKeys) {
        const auto found = parsed->find(key);
        // is_string() has to come before get_ref(), which throws on a value of another type.
        if (found == parsed->end() || !found->is_string() || found->get_ref<const std::string&>().empty())
            return std::nullopt;
        values.insert(QString::fromLatin1(key), platform::stringOf(*found));
    }
    return values;
}

const QMap<QString, QString>& VoiceSecrets::gatewaySecrets() {
    if (_gateway)
        return *_gateway;
    if (std::optional<QMap<QString, QString>> kept = readGatewaySecrets()) {
        _gateway = std::move(kept);
        return *_gateway;
    }
    // The user names are fixed; only the passwords and the key are random. storeKey is padded
    // standard base64, 44 characters for 32 bytes.
    const QMap<QString, QString> made = {
        {QStringLiteral("livekitUser"), QStringLiteral("sipgw")},
        {QStringLiteral("livekitPass"), gatewayPassword()},
        {QStringLiteral("outboundUser"), QStringLiteral("livekit")},
        {QStringLiteral("outboundPass"), gatewayPassword()},
        {QStringLiteral("storeKey"), QString::fromLatin1(randomBytes(32).toBase64())},
    };
    Json document = Json::object();
    // A name in kGatewayKeys without an entry in made would be written as an empty string, and the
    // next run would reject the file.
    for (const char* key : kGatewayKeys)
        document[key] = platform::toStdString(made.value(QString::fromLatin1(key)));
    save(gatewaySecretFile(), QByteArray::fromStdString(platform::dumpJson(document)));
    _gateway = made;
    return *_gateway;
}

QString VoiceSecrets::token(const QString& identity, const TokenGrants& grants) {
    // The clock counts milliseconds and the token takes whole seconds: 1700000000123 becomes
    // 1700000000.
    return mediaToken(apiSecret(), identity, grants, _clock.nowMs() / 1000);
}

} // namespace harlune
