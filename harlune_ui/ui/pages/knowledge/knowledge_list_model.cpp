/*
 * Words the rows of the source list for the view and starts the reindex and remove steps behind
 * their buttons. look() pairs a row with the live progress filed under its id and leaves the
 * choice of pill, tone and meter to sourceLook(). Both buttons hand their task to the base class's
 * run(), which logs and toasts a failure. Removal awaits its steps one after another and looks
 * again at the app model between them.
 */
#include "harlune_ui/ui/pages/knowledge/knowledge_list_model.h"

#include "harlune_ui/state/app_model.h"
#include "harlune_ui/state/data_api.h"
#include "harlune_ui/state/knowledge_api.h"
#include "harlune_ui/ui/pages/calls/calls_logic.h"
#include "harlune_ui/ui/pages/knowledge/knowledge_logic.h"
#include "harlune_ui/ui/shared/shown_text.h"

#include <QDateTime>

namespace harlune::ui {

void KnowledgeListModel::setCompact(bool compact) {
    if (_compact == compact)
        return;
    _compact = compact;
    emit compactChanged();
}

QString KnowledgeListModel::title() const {
    return _compact ? QStringLiteral("What Duz knows") : QStringLiteral("Sources");
}

QVariantMap KnowledgeListModel::words() {
    return {{QStringLiteral("folder"), QStringLiteral("Folder")},
            {QStringLiteral("files"), QStringLiteral("Files")},
            {QStringLiteral("emptyTitle"), QStringLiteral("No documents yet")},
            {QStringLiteral("emptyText"),
             QStringLiteral("Add menus, price lists, FAQs or a whole folder. Duz looks "
                            "things up in them while she talks.")},
            {QStringLiteral("reindex"), QStringLiteral("Index again")},
            {QStringLiteral("remove"), QStringLiteral("Remove")}};
}

// Reads the clock and the live progress on each call, so the same row can look different a moment
// later.
QVariantMap KnowledgeListModel::look(const QVariantMap& row) const {
    const Json json = platform::fromVariant(row);
    std::optional<IndexProgress> progress;
    if (model()) {
        // The local map keeps `found` valid and gives constEnd() of the same container to compare
        // it with.
        const QMap<qint64, IndexProgress> indexing = model()->knowledge().progress();
        const auto found = indexing.constFind(row.value(QStringLiteral("id")).toLongLong());
        if (found != indexing.constEnd())
            progress = *found;
    }
    const SourceLook shown = sourceLook(json, progress, QDateTime::currentDateTime());
    // A name that is not a string, such as null or a number, shows as empty instead of in
    // converted form.
    const QVariant name = row.value(QStringLiteral("name"));
    return {
        {QStringLiteral("name"),
         shownText(name.typeId() == QMetaType::QString ? name.toString() : QString())},
        {QStringLiteral("pill"), shown.pill},
        {QStringLiteral("tone"), shown.tone},
        {QStringLiteral("indexing"), shown.indexing},
        {QStringLiteral("meter"), shown.meter},
        {QStringLiteral("current"), shownText(shown.current)},
        {QStringLiteral("subtitle"), shownText(shown.subtitle, 600)},
        {QStringLiteral("icon"), shown.folder ? QStringLiteral("folder") : QStringLiteral("description")}};
}

void KnowledgeListModel::reindex(qint64 id) {
    if (!model())
        return;
    run(model()->knowledge().reindex(id));
}

void KnowledgeListModel::remove(const QVariantMap& row) {
    const Json json = platform::fromVariant(row);
    run(_remove(columnNumber(json, "id").value_or(0), columnValue(json, "name")));
}

// The name is taken by value because the coroutine goes on after remove() has returned, and the
// log line needs it last.
QCoro::Task<void> KnowledgeListModel::_remove(qint64 id, QString name) {
    // The QPointer turns null if the app model is destroyed during a co_await; the remaining steps
    // are then skipped.
    QPointer<AppModel> app = model();
    if (!app)
        co_return;
    // If this step throws, the skills keep their links and nothing is logged, as the later steps
    // are not reached.
    auto removing = app->knowledge().removeSource(id);
    co_await std::move(removing);
    if (!app)
        co_return;
    auto unlinking = app->db().unlinkSkills(id);
    co_await std::move(unlinking);
    if (!app)
        co_return;
    auto logging = app->log(QStringLiteral("Removed %1 from Knowledge").arg(name));
    co_await std::move(logging);
}

} // namespace harlune::ui

#include "moc_knowledge_list_model.cpp"
