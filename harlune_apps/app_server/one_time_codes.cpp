/*
 * Hands out random codes held in a vector and exchanges each for its stored value at most once.
 * Making and taking both drop the codes whose life has ended before anything else, so the steps
 * that follow see live ones only. New codes go to the back, which keeps the vector in order of
 * making, the oldest first.
 */
#include "harlune_apps/app_server/one_time_codes.h"

#include "platform/crypto/same_secret.h"

#include <QByteArray>
#include <QRandomGenerator>

#include <algorithm>
#include <array>
#include <utility>

namespace harlune {

// A limit of 0 is raised to 1: make() erases the first code once the limit is reached, and with 0
// it would do that on an empty vector.
OneTimeCodes::OneTimeCodes(platform::Clock& clock, std::chrono::milliseconds life, std::size_t most)
    : _clock(clock)
    , _life(life)
    , _most(std::max<std::size_t>(most, 1)) {}

QString OneTimeCodes::make(QString value) {
    forgetEnded();
    if (_codes.size() >= _most)
        _codes.erase(_codes.begin());
    std::array<quint32, 8> words{};
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    const QByteArray bytes(reinterpret_cast<const char*>(words.data()), sizeof(words));
    QString code =
        QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    _codes.push_back(Code{.code = code, .value = std::move(value), .until = _clock.steadyNow() + _life});
    return code;
}

std::optional<QString> OneTimeCodes::take(const QString& given) {
    forgetEnded();
    if (given.isEmpty())
        return std::nullopt;
    auto found = _codes.end();
    // No early exit: how long this takes does not depend on which code, if any, matched.
    for (auto it = _codes.begin(); it != _codes.end(); ++it) {
        if (platform::sameSecret(given, it->code))
            found = it;
    }
    if (found == _codes.end())
        return std::nullopt;
    // Moved out before the erase, which destroys the element.
    QString value = std::move(found->value);
    _codes.erase(found);
    return value;
}

void OneTimeCodes::forgetEnded() {
    const auto now = _clock.steadyNow();
    // A code has ended at the very moment `until` is reached: made at 5000 ms with a life of 1000
    // ms, it is gone at 6000.
    std::erase_if(_codes, [now](const Code& code) { return code.until <= now; });
}

} // namespace harlune
