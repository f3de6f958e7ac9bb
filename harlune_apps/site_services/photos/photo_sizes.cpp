#include "harlune_apps/site_services/photos/photo_sizes.h"

#include "harlune_apps/site_services/photos/sized_copy.h"
#include "platform/async/wakeup.h"

#include <QFileInfo>
#include <QLoggingCategory>

#include <algorithm>
#include <exception>
#include <utility>
#include <vector>

namespace harlune {

namespace {

Q_LOGGING_CATEGORY(lcPhotoSizes, "harlune.apps.photos")

// Names come from a request path: nothing that could reach outside the folder.
bool isPlainPhotoName(const QString& name) {
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

// A width pages may ask for, or none for the picture's own width.
std::optional<int> knownPhotoWidth(std::optional<int> width) {
    if (width && std::find(std::begin(PhotoSizes::widths), std::end(PhotoSizes::widths), *width) !=
                     std::end(PhotoSizes::widths))
        return width;
    return std::nullopt;
}

} // namespace

// One conversion under way: whoever asks for the same copy meanwhile waits here for its result.
struct PhotoSizes::Pending {
    bool done = false;
    std::optional<QString> result;
    std::vector<std::shared_ptr<platform::Wakeup>> waiters;
};

PhotoSizes::PhotoSizes(QString folder)
    : _folder(std::move(folder)) {
    while (_folder.size() > 1 && _folder.endsWith(QLatin1Char('/')))
        _folder.chop(1);
}

PhotoSizes::FileStamp PhotoSizes::stampOf(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    return {info.size(), info.lastModified()};
}

bool PhotoSizes::hasFailed(const QString& upload) const {
    const auto failed = _failed.find(upload);
    return failed != _failed.end() && failed->second == stampOf(upload);
}

QString PhotoSizes::copyPath(const QString& name, std::optional<int> width) const {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot < 0 ? name : name.left(dot);
    const std::optional<int> known = knownPhotoWidth(width);
    const QString size = known ? QString::number(*known) : QStringLiteral("full");
    const QString kind = name.endsWith(QLatin1String(".png")) ? QStringLiteral("png") : QStringLiteral("jpg");
    return _folder + QStringLiteral("/_w/") + stem + QLatin1Char('-') + size + QLatin1Char('.') + kind;
}

QCoro::Task<std::optional<QString>> PhotoSizes::file(QString name, std::optional<int> width) {
    if (!isPlainPhotoName(name))
        co_return std::nullopt;
    const QString upload = _folder + QLatin1Char('/') + name;
    const QFileInfo uploaded(upload);
    if (!uploaded.isFile())
        co_return std::nullopt;
    if (name.endsWith(QLatin1String(".gif")))
        co_return upload;
    const std::optional<int> size = knownPhotoWidth(width);
    const QString copy = copyPath(name, size);

    // A failure stands only for the file that failed: a new or edited upload is tried again.
    if (const auto failed = _failed.find(upload); failed != _failed.end()) {
        if (failed->second == stampOf(upload))
            co_return std::nullopt;
        _failed.erase(failed);
    }

    // A copy made before its upload last changed shows the old picture: it is made again.
    const QFileInfo copied(copy);
    if (copied.isFile() && copied.lastModified() >= uploaded.lastModified())
        co_return copy;

    if (const auto under = _pending.find(copy); under != _pending.end()) {
        const std::shared_ptr<Pending> pending = under->second;
        if (!pending->done) {
            auto waiter = std::make_shared<platform::Wakeup>();
            pending->waiters.push_back(waiter);
            co_await waiter->wait();
        }
        // A copy: co_return of a non-const lvalue moves it, and the next waiter would get an empty path.
        co_return std::as_const(pending->result);
    }

    auto pending = std::make_shared<Pending>();
    _pending[copy] = pending;
    const FileStamp before = stampOf(upload);
    std::optional<QString> result = co_await make(upload, copy, size);

    if (const auto under = _pending.find(copy); under != _pending.end() && under->second == pending)
        _pending.erase(under);
    pending->done = true;
    pending->result = result;
    for (const std::shared_ptr<platform::Wakeup>& waiter : std::exchange(pending->waiters, {}))
        waiter->wake();
    // The stamp from before the conversion: an upload that changed meanwhile is tried again next time.
    if (!result)
        _failed[upload] = before;
    co_return result;
}

QCoro::Task<std::optional<QString>> PhotoSizes::make(QString upload, QString copy, std::optional<int> width) {
    ++_conversionsStarted;
    bool written = false;
    try {
        written = co_await resizePhoto(upload, copy, width);
        if (!written)
            qCWarning(lcPhotoSizes) << "Cannot decode the picture" << upload;
    } catch (const std::exception& error) {
        qCWarning(lcPhotoSizes) << "Could not make" << copy << "from" << upload << ":" << error.what();
    } catch (...) {
        qCWarning(lcPhotoSizes) << "Could not make" << copy << "from" << upload;
    }
    if (!written)
        co_return std::nullopt;
    co_return copy;
}

} // namespace harlune
