/*
 * Loads one font from the resources, registers it with Qt and makes other family names fall back
 * to it. loadFonts() runs that work and keeps its outcome in a static, so repeated calls either
 * return or rethrow the same error.
 */
#include "brenvik_business/startup/app_fonts.h"

#include "platform/core/user_error.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>

#include <exception>
#include <optional>

namespace brenvik {

namespace {

int& fontReads() {
    static int reads = 0;
    return reads;
}

} // namespace

QCoro::Task<void> loadFontFamilies(QString asset) {
    QFile file(asset);
    if (!file.open(QIODevice::ReadOnly))
        throw platform::UserError(QStringLiteral("The application's font could not be read."));
    const QByteArray bytes = file.readAll();
    ++fontReads();
    const int id = QFontDatabase::addApplicationFontFromData(bytes);
    const QStringList faces = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    if (faces.isEmpty())
        throw platform::UserError(QStringLiteral("The application's font could not be registered."));
    for (const QString& family : {QStringLiteral("Vazirmatn"), QStringLiteral("Roboto")})
        QFont::insertSubstitution(family, faces.first());
    // This co_return is what makes the function a coroutine, so the throws above reach the
    // awaiting caller through the task.
    co_return;
}

QCoro::Task<void> loadFonts() {
    // The first outcome stands for the life of the process: a failure is not retried by later callers.
    static std::optional<std::exception_ptr> outcome;
    // An empty optional means not tried yet, a null exception pointer means success, and a set one
    // holds the failure.
    if (!outcome) {
        try {
            co_await loadFontFamilies(QString::fromLatin1(kAppFontAsset));
            outcome = std::exception_ptr();
        } catch (...) {
            outcome = std::current_exception();
        }
    }
    if (*outcome)
        std::rethrow_exception(*outcome);
}

int fontReadsForTesting() {
    return fontReads();
}

} // namespace brenvik
