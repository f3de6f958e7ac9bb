#include "platform/crypto/same_secret.h"

namespace platform {

bool sameSecret(QByteArrayView given, QByteArrayView secret) {
    // Different lengths already make the result non-zero; every byte of the given text is still visited.
    // The accumulator is volatile so the compiler cannot stop at the first difference.
    volatile quint64 difference = static_cast<quint64>(given.size()) ^ static_cast<quint64>(secret.size());
    for (qsizetype i = 0; i < given.size(); ++i) {
        const auto theirs = i < secret.size() ? static_cast<quint8>(secret[i]) : quint8(0);
        difference = difference | (static_cast<quint8>(given[i]) ^ theirs);
    }
    return difference == 0;
}

bool sameSecret(const QString& given, const QString& secret) {
    return sameSecret(QByteArrayView(given.toUtf8()), QByteArrayView(secret.toUtf8()));
}

} // namespace platform
