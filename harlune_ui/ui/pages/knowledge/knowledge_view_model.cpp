/*
 * Holds the engine model and the view for the knowledge pages and starts their asynchronous steps.
 * A notification from the model raises the revision and is passed on as changed(), which makes
 * bindings read again. The add commands and the subclasses' commands go through run(), where a
 * failure is caught and shown.
 */
#include "harlune_ui/ui/pages/knowledge/knowledge_view_model.h"

#include "harlune_ui/state/app_model.h"
#include "harlune_ui/state/knowledge_api.h"
#include "harlune_ui/ui/pages/knowledge/add_knowledge.h"
#include "platform/async/start_guarded.h"

#include <QLoggingCategory>
#include <QQuickItem>

namespace harlune::ui {
namespace {
Q_LOGGING_CATEGORY(knowledgeLog, "harlune.ui.knowledge")
} // namespace

KnowledgeViewModel::KnowledgeViewModel(QObject* parent)
    : QObject(parent) {}

KnowledgeViewModel::~KnowledgeViewModel() = default;

void KnowledgeViewModel::setModel(AppModel* model) {
    if (model == _model)
        return;
    // Without this the former model would go on raising the revision after a switch.
    if (_model)
        disconnect(_model, nullptr, this, nullptr);
    _model = model;
    if (_model) {
        connect(_model, &AppModel::changed, this, [this] {
            // Raised before the signal, so that a binding woken by changed() already reads the new
            // count.
            ++_revision;
            emit changed();
        });
    }
    emit modelChanged();
    ++_revision;
    emit changed();
}

QObject* KnowledgeViewModel::modelObject() const {
    return _model.data();
}

void KnowledgeViewModel::setModelObject(QObject* model) {
    // An object of another type casts to null and so clears the model.
    setModel(qobject_cast<AppModel*>(model));
}

QObject* KnowledgeViewModel::viewObject() const {
    return _view.data();
}

void KnowledgeViewModel::setViewObject(QObject* view) {
    QQuickItem* item = qobject_cast<QQuickItem*>(view);
    if (item == _view)
        return;
    _view = item;
    emit viewChanged();
}

bool KnowledgeViewModel::canAddFolders() const {
    return _model && _model->knowledge().canAddFolders();
}

void KnowledgeViewModel::addFolder() {
    run(_addKnowledge(true));
}

void KnowledgeViewModel::addFiles() {
    run(_addKnowledge(false));
}

QCoro::Task<void> KnowledgeViewModel::_addKnowledge(bool folder) {
    // Just the picker for the chosen kind is fetched; the other argument stays null.
    auto adding = addKnowledge(_model, folder ? nullptr : _pickers.files(_view),
                               folder ? _pickers.folders(_view) : nullptr, _view, folder);
    co_await std::move(adding);
}

void KnowledgeViewModel::run(QCoro::Task<void> task) {
    // The callback gets the failures of the task; the catch is for an exception thrown by the call
    // itself, which is logged without a toast.
    try {
        platform::startGuarded(this, std::move(task), [this](const QString& message) {
            qCWarning(knowledgeLog) << "a step failed:" << message;
            toast(message);
        });
    } catch (const std::exception& error) {
        qCWarning(knowledgeLog) << "a step did not start:" << error.what();
    }
}

void KnowledgeViewModel::toast(const QString& text) const {
    if (_model)
        _model->toast(text);
}

} // namespace harlune::ui

#include "moc_knowledge_view_model.cpp"
