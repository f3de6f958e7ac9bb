/*
 * Sorts a failed model download into one of five reasons and supplies the text shown for each,
 * along with names for diagnostics. An exception is rethrown to find its type: the runtime's own
 * error is judged by its kind, and by its message where the kind says too little, while other
 * standard exceptions are judged by their text. Whatever matches nothing counts as interrupted.
 */
#include "brenvik_app/src/local_ai/download_failure.h"

#include "brenvik_app/src/local_ai/edge_runtime.h"

#include <QRegularExpression>

#include <cxxabi.h>
#include <memory>
#include <typeinfo>

namespace brenvik {

// The cases cover all enumerators, so the empty text at the end is reached only by a value outside
// the enum.
QString messageOf(ModelDownloadFailure failure) {
    switch (failure) {
    case ModelDownloadFailure::network:
        return QStringLiteral(
            "No connection to the model download. Check your internet connection and try again.");
    case ModelDownloadFailure::unavailable:
        return QStringLiteral(
            "This model is not available to download. Try another model or try again later.");
    case ModelDownloadFailure::interrupted:
        return QStringLiteral("Download interrupted. Try again.");
    case ModelDownloadFailure::storage:
        return QStringLiteral("Not enough space to finish the download. Free up space and try again.");
    case ModelDownloadFailure::invalidFile:
        return QStringLiteral("The downloaded file is not a valid model. Try downloading it again.");
    }
    return {};
}

QString nameOf(ModelDownloadFailure failure) {
    switch (failure) {
    case ModelDownloadFailure::network:
        return QStringLiteral("network");
    case ModelDownloadFailure::unavailable:
        return QStringLiteral("unavailable");
    case ModelDownloadFailure::interrupted:
        return QStringLiteral("interrupted");
    case ModelDownloadFailure::storage:
        return QStringLiteral("storage");
    case ModelDownloadFailure::invalidFile:
        return QStringLiteral("invalidFile");
    }
    return {};
}

// The first matching group wins, so the order decides for texts that fit several. "Connection
// closed: 404" contains "connection", yet it is unavailable because that group is tried before
// network.
ModelDownloadFailure classifyDownloadText(const QString& text) {
    static const QRegularExpression storage(
        QStringLiteral("no space|not enough|insufficient.*space|disk full|enospc|checkavailablespace"));
    static const QRegularExpression invalidFile(
        QStringLiteral("invalid.*(file|model)|file.*(invalid|corrupt)|checksum|magic|size mismatch"));
    static const QRegularExpression unavailable(
        QStringLiteral("401|403|404|unauthorized|forbidden|not found"));
    static const QRegularExpression network(
        QStringLiteral("socketexception|failed host lookup|network is unreachable|not "
                       "connected|offline|connection|timed out|timeout"));
    // The patterns are written in lower case, so "ENOSPC" matches only after this step.
    const QString lower = text.toLower();
    if (storage.match(lower).hasMatch())
        return ModelDownloadFailure::storage;
    if (invalidFile.match(lower).hasMatch())
        return ModelDownloadFailure::invalidFile;
    if (unavailable.match(lower).hasMatch())
        return ModelDownloadFailure::unavailable;
    if (network.match(lower).hasMatch())
        return ModelDownloadFailure::network;
    return ModelDownloadFailure::interrupted;
}

// `error` must hold an exception, as rethrowing a null pointer is undefined. Something thrown that
// is not a standard exception has no text to read and falls through to interrupted.
ModelDownloadFailure classifyDownloadFailure(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const RuntimeDownloadError& download) {
        switch (download.kind()) {
        case RuntimeDownloadError::Kind::network:
        case RuntimeDownloadError::Kind::unclassified:
            // These two kinds carry a message that may tell more than the kind: a network error
            // whose text says "no space left" is reported as storage.
            return classifyDownloadText(download.message());
        case RuntimeDownloadError::Kind::interrupted:
            return ModelDownloadFailure::interrupted;
        case RuntimeDownloadError::Kind::notFound:
        case RuntimeDownloadError::Kind::notAllowed:
            return ModelDownloadFailure::unavailable;
        }
    } catch (const std::exception& other) {
        return classifyDownloadText(QString::fromUtf8(other.what()));
    } catch (...) {
    }
    return ModelDownloadFailure::interrupted;
}

QString errorTypeName(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const RuntimeDownloadError& download) {
        return download.causeType();
    } catch (const std::exception& other) {
        int status = 0;
        // The demangled name is allocated with malloc, hence std::free as the deleter. When
        // demangling fails, the raw type name is used.
        const std::unique_ptr<char, void (*)(void*)> name(
            abi::__cxa_demangle(typeid(other).name(), nullptr, nullptr, &status), std::free);
        QString full = QString::fromLatin1(status == 0 && name ? name.get() : typeid(other).name());
        // Keeps what follows the last "::", so "std::runtime_error" becomes "runtime_error".
        // Without a "::" the index is -1 and mid(-1) returns the whole name.
        return full.mid(full.lastIndexOf(QLatin1String("::")) + (full.contains(QLatin1String("::")) ? 2 : 0));
    } catch (...) {
    }
    return QStringLiteral("unknown");
}

} // namespace brenvik
