/*
 * Lists the document types that can be picked and hands out the file and folder pickers, each made
 * once and then shared.
 */
#include "harlune_ui/ui/pages/knowledge/document_pickers.h"

#include "harlune_ui/ui/shared/folder_pick.h"
#include "harlune_ui/ui/shared/photo_pick.h"

#include <QQmlEngine>
#include <QQuickItem>

namespace harlune::ui {

QStringList documentExtensions() {
    return {QStringLiteral("pdf"),  QStringLiteral("docx"),     QStringLiteral("xlsx"),
            QStringLiteral("csv"),  QStringLiteral("tsv"),      QStringLiteral("txt"),
            QStringLiteral("md"),   QStringLiteral("markdown"), QStringLiteral("html"),
            QStringLiteral("htm"),  QStringLiteral("json"),     QStringLiteral("xml"),
            QStringLiteral("yaml"), QStringLiteral("yml"),      QStringLiteral("log")};
}

DocumentPickers::DocumentPickers() = default;
DocumentPickers::~DocumentPickers() = default;

std::shared_ptr<FilePicker> DocumentPickers::files(QQuickItem* context) {
    // A picker already set or made is returned whatever the context is. With no context or no
    // engine nothing is remembered, so a later call can still make one.
    if (!_files && context) {
        if (QQmlEngine* engine = qmlEngine(context))
            _files = std::make_shared<QuickFilePicker>(*engine, context);
    }
    return _files;
}

std::shared_ptr<FolderPicker> DocumentPickers::folders(QQuickItem* context) {
    // Works like files, but with its own pointer, so setting one kind of picker leaves the other
    // to be made on demand.
    if (!_folders && context) {
        if (QQmlEngine* engine = qmlEngine(context))
            _folders = std::make_shared<QuickFolderPicker>(*engine, context);
    }
    return _folders;
}

} // namespace harlune::ui
