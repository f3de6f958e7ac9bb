#pragma once

#include <QHash>
#include <QObject>
#include <QString>

#include <memory>

class QSocketNotifier;

namespace harlune {

// Reports changes inside one folder (and, when recursive, inside every sub-folder, new ones included) with
// the path of the entry that changed. Built on inotify: the events name the file, which the knowledge
// store needs to ignore hidden files and to tell a file source's own changes from its neighbours'.
// Hidden folders and node_modules are not entered: nothing inside them is ever indexed.
class FolderWatcher : public QObject {
    Q_OBJECT
public:
    // Null when the folder cannot be watched (missing, unreadable, out of watches).
    static std::unique_ptr<FolderWatcher> watch(const QString& folder, bool recursive);
    ~FolderWatcher() override;

    const QString& folder() const { return _folder; }

signals:
    // An entry was created, written, removed, renamed or had its attributes changed.
    void changed(const QString& path);

private:
    FolderWatcher(int fd, QString folder, bool recursive);
    bool addFolder(const QString& folder);
    void addTree(const QString& folder);
    void readEvents();

    int _fd = -1;
    QString _folder;
    bool _recursive = false;
    QHash<int, QString> _folders;
    QSocketNotifier* _notifier = nullptr;
};

} // namespace harlune
