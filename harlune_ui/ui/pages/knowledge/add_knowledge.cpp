/*
 * Runs the whole "add to Knowledge" flow as one coroutine: pick a folder or files, ask for the
 * scope, then store, log and toast. The user or the app can close things during each wait, so the
 * model and the page are held by QPointer and checked again after a co_await before they are used.
 * A cancelled step ends the flow quietly, while a missing picker or an unreadable file throws a
 * UserError to whoever awaits the task.
 */
#include "harlune_ui/ui/pages/knowledge/add_knowledge.h"

#include "harlune_ui/state/app_model.h"
#include "harlune_ui/state/knowledge_api.h"
#include "harlune_ui/ui/pages/knowledge/document_pickers.h"
#include "harlune_ui/ui/pages/knowledge/knowledge_logic.h"
#include "harlune_ui/ui/shared/folder_pick.h"
#include "harlune_ui/ui/shared/mcp_scopes.h"
#include "harlune_ui/ui/shared/overlay_dialog.h"
#include "harlune_ui/ui/shared/photo_pick.h"
#include "platform/core/user_error.h"

#include <QFile>
#include <QQuickItem>
#include <QUrl>
#include <QVariantList>

#include <optional>

namespace harlune::ui {
namespace {

bool onScreen(const QPointer<QQuickItem>& context) {
    // The pointer is tested first, as it turns null when the item is destroyed; an item taken out
    // of its scene has no window.
    return context && context->window() && context->isVisible();
}

// The scope chosen in the question dialog; none when it was dismissed.
QCoro::Task<std::optional<QString>> askScope(QPointer<QQuickItem> context) {
    QVariantList options;
    for (const McpScopeLabel& scope : mcpScopeLabels())
        options.append(
            QVariantMap{{QStringLiteral("value"), scope.scope}, {QStringLiteral("label"), scope.label}});
    auto showing =
        showOverlayDialog(context, QUrl(QStringLiteral("qrc:/Harlune/Ui/Knowledge/ScopeDialog.qml")),
                          {{QStringLiteral("title"), QStringLiteral("Who can Duz use this for?")},
                           {QStringLiteral("options"), options}});
    const QVariant given = co_await std::move(showing);
    // Any answer that is not a string becomes an empty scope, and a scope without a label counts
    // as no answer, so only a scope that mcpScopeLabel knows is passed on.
    const QString scope = given.typeId() == QMetaType::QString ? given.toString() : QString();
    if (mcpScopeLabel(scope).isEmpty())
        co_return std::nullopt;
    co_return scope;
}

QByteArray readWhole(const QString& path, const QString& name) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw platform::UserError(QStringLiteral("Couldn't read %1.").arg(name));
    return file.readAll();
}

QString lastPart(QString path) {
    // Without this a trailing slash would leave an empty name: "/home/docs/" becomes "/home/docs"
    // and gives "docs". The size check keeps a lone "/" from being cut to nothing.
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path.section(u'/', -1);
}

} // namespace

QCoro::Task<void> addKnowledge(QPointer<AppModel> model, std::shared_ptr<FilePicker> files,
                               std::shared_ptr<FolderPicker> folders, QPointer<QQuickItem> context,
                               bool folder) {
    // Stays unset when files are added; further down this alone decides which of the two branches
    // runs.
    std::optional<QString> folderPath;
    QStringList paths;
    if (folder) {
        if (!folders)
            throw platform::UserError(QStringLiteral("Couldn't open the folder picker."));
        auto choosing = folders->chooseFolder(QStringLiteral("Add folder"));
        folderPath = co_await std::move(choosing);
        if (!folderPath || folderPath->isEmpty())
            co_return;
    } else {
        if (!files)
            throw platform::UserError(QStringLiteral("Couldn't open the file picker."));
        auto choosing = files->choose(QStringLiteral("Documents"), documentExtensions(), true);
        paths = co_await std::move(choosing);
        if (paths.isEmpty())
            co_return;
    }
    // The page may have gone while the picker was open, and the scope question is shown over it.
    // After the question only the model matters, so leaving the page then no longer stops the
    // adding.
    if (!onScreen(context) || !model)
        co_return;
    auto asking = askScope(context);
    const std::optional<QString> scope = co_await std::move(asking);
    if (!scope || !model)
        co_return;

    if (folderPath) {
        auto adding = model->knowledge().addSource(*folderPath, *scope);
        co_await std::move(adding);
        if (!model)
            co_return;
        auto logging = model->log(QStringLiteral("Added folder %1 to Knowledge").arg(lastPart(*folderPath)));
        co_await std::move(logging);
        if (model)
            model->toast(QStringLiteral("Folder added. Indexing now…"));
        co_return;
    }
    // Files go one at a time, each read just before it is added, so only one is held here at once.
    // If the third of five cannot be read, the first two stay added and logged, the rest are not
    // tried and no closing toast appears.
    for (const QString& path : paths) {
        const QString name = path.section(u'/', -1);
        QByteArray bytes = readWhole(path, name);
        if (!model)
            co_return;
        auto adding = model->knowledge().addFile(std::move(bytes), name, path, *scope);
        co_await std::move(adding);
        if (!model)
            co_return;
        auto logging = model->log(QStringLiteral("Added document %1 to Knowledge").arg(name));
        co_await std::move(logging);
        if (!model)
            co_return;
    }
    // Reached only when every file was added, so the number of paths is the number of documents
    // added.
    model->toast(documentsAddedMessage(static_cast<int>(paths.size())));
}

} // namespace harlune::ui
