#pragma once

#include <QStringList>

#include <memory>

class QQuickItem;

namespace harlune::ui {

class FilePicker;
class FolderPicker;

// The file types a document may be: the knowledge base reads these.
QStringList documentExtensions();

// Where a page gets its pickers: the ones set (tests set their own), else the Qt Quick dialogs over the
// page's window, made on first use.
class DocumentPickers {
public:
    DocumentPickers();
    ~DocumentPickers();

    void setFilePicker(std::shared_ptr<FilePicker> picker) { _files = std::move(picker); }
    void setFolderPicker(std::shared_ptr<FolderPicker> picker) { _folders = std::move(picker); }
    // Null when none is set and `context` is not in a QML engine.
    std::shared_ptr<FilePicker> files(QQuickItem* context);
    std::shared_ptr<FolderPicker> folders(QQuickItem* context);

private:
    std::shared_ptr<FilePicker> _files{};
    std::shared_ptr<FolderPicker> _folders{};
};

} // namespace harlune::ui
