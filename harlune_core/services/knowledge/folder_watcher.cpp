/*
 * Watches folders through one inotify descriptor that carries a separate watch for each folder.
 * The factory opens the descriptor, adds the root and, when recursive, walks the tree below it; a
 * root that cannot be watched fails the whole call, a sub-folder does not. The map from watch
 * number to path ties the parts together: adding a folder fills it, and the event reader uses it
 * to turn an event's bare name into a full path. Events arrive through a socket notifier, so the
 * owning thread needs a running Qt event loop.
 */
#include "harlune_core/services/knowledge/folder_watcher.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>

#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace harlune {

namespace {

// IN_ONLYDIR is no event: it makes adding a watch fail when the path is not a folder. One save can
// raise several of the others, so listeners may get the same path repeatedly.
constexpr uint32_t watchedEvents = IN_CREATE | IN_DELETE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_FROM |
                                   IN_MOVED_TO | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

// Folders whose files are never indexed.
bool isSkippedFolder(const QString& name) {
    return name.startsWith(QLatin1Char('.')) || name == QLatin1String("node_modules");
}

} // namespace

std::unique_ptr<FolderWatcher> FolderWatcher::watch(const QString& folder, bool recursive) {
    if (!QFileInfo(folder).isDir())
        return nullptr;
    // Non-blocking is required, since readEvents reads until nothing is left and would otherwise
    // hang there.
    const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0)
        return nullptr;
    // The object owns the descriptor from here, so the failure return below closes it through the
    // destructor.
    std::unique_ptr<FolderWatcher> watcher(new FolderWatcher(fd, QDir::cleanPath(folder), recursive));
    if (!watcher->addFolder(watcher->_folder))
        return nullptr;
    if (recursive)
        watcher->addTree(watcher->_folder);
    return watcher;
}

FolderWatcher::FolderWatcher(int fd, QString folder, bool recursive)
    : _fd(fd)
    , _folder(std::move(folder))
    , _recursive(recursive)
    , _notifier(new QSocketNotifier(fd, QSocketNotifier::Read, this)) {
    connect(_notifier, &QSocketNotifier::activated, this, &FolderWatcher::readEvents);
}

FolderWatcher::~FolderWatcher() {
    // Closing the descriptor drops every watch on it.
    _notifier->setEnabled(false);
    ::close(_fd);
}

bool FolderWatcher::addFolder(const QString& folder) {
    const int wd = inotify_add_watch(_fd, QFile::encodeName(folder).constData(), watchedEvents);
    if (wd < 0)
        return false;
    // inotify returns the existing number for a folder it already watches, so adding a folder
    // again after a rename replaces its old path.
    _folders.insert(wd, folder);
    return true;
}

// Sub-folders of `folder`, without following links; a folder that cannot be watched is left out (its
// changes are still found by the periodic rescan).
void FolderWatcher::addTree(const QString& folder) {
    // The iterator lists one level only; the recursion goes deeper, so skipping a folder leaves
    // out everything below it.
    QDirIterator it(folder, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks);
    while (it.hasNext()) {
        const QString sub = it.next();
        if (isSkippedFolder(it.fileName()) || !addFolder(sub))
            continue;
        addTree(sub);
    }
}

void FolderWatcher::readEvents() {
    alignas(inotify_event) std::array<char, 16384> buffer{};
    for (;;) {
        const ssize_t length = ::read(_fd, buffer.data(), buffer.size());
        if (length <= 0)
            return; // EAGAIN: drained
        for (ssize_t offset = 0; offset < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + offset);
            // len counts the padded name: "a.txt" takes 16 bytes after the 16-byte header, so the
            // next event starts 32 bytes on.
            offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            const QString folder = _folders.value(event->wd);
            // The kernel has dropped this watch, for instance because the folder was deleted.
            if (event->mask & IN_IGNORED) {
                _folders.remove(event->wd);
                continue;
            }
            if (folder.isEmpty())
                continue;
            const QString name = event->len ? QFile::decodeName(event->name) : QString();
            const QString path = name.isEmpty() ? folder : folder + QLatin1Char('/') + name;
            // A new or moved-in folder may already have sub-folders, hence the walk. The folder's
            // own path is reported below even when it is skipped.
            if (_recursive && (event->mask & IN_ISDIR) && (event->mask & (IN_CREATE | IN_MOVED_TO)) &&
                !isSkippedFolder(name) && addFolder(path)) {
                addTree(path);
            }
            emit changed(path);
        }
    }
}

} // namespace harlune

#include "moc_folder_watcher.cpp"
