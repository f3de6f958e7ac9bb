/*
 * Keeps what admin view models share: the engine model and the view item, both in QPointers that
 * turn null when the object is destroyed, and a guarded start for coroutine actions. Setting a
 * model moves the signal connection over, so the page's changed follows the current model only.
 */
#include "harlune_ui/ui/pages/admin/admin_page.h"

#include "harlune_ui/state/app_model.h"
#include "harlune_ui/ui/shared/shown_text.h"
#include "platform/async/start_guarded.h"

#include <QLoggingCategory>
#include <QQuickItem>

namespace harlune::ui {

namespace {

Q_LOGGING_CATEGORY(adminLog, "harlune.ui.admin")

} // namespace

AppModel& aliveModel(const QPointer<AppModel>& model) {
    if (!model)
        throw std::logic_error("the engine model is gone");
    return *model;
}

QObject* AdminPage::modelObject() const {
    return _model.data();
}

void AdminPage::setModelObject(QObject* model) {
    auto* app = qobject_cast<AppModel*>(model);
    if (app == _model)
        return;
    if (_watch)
        disconnect(_watch);
    _model = app;
    // The page's own texts follow the model (the signed-in user, the theme, hosting).
    if (app)
        _watch = connect(app, &AppModel::changed, this, &AdminPage::changed);
    // Runs before changed is emitted, so a subclass has adapted to the new model, which may be
    // null, when bindings read again.
    modelSet();
    emit changed();
}

QObject* AdminPage::viewObject() const {
    return _view.data();
}

void AdminPage::setViewObject(QObject* view) {
    auto* item = qobject_cast<QQuickItem*>(view);
    if (item == _view)
        return;
    _view = item;
    emit changed();
}

QString AdminPage::shown(const QVariant& value) const {
    if (value.typeId() != QMetaType::QString)
        return {};
    return shownText(value.toString());
}

void AdminPage::run(QCoro::Task<void> task) {
    try {
        platform::startGuarded(this, std::move(task), [this](const QString& message) {
            qCWarning(adminLog) << "an action failed:" << message;
            // The model may be gone by the time an action fails; then the log line is all that
            // remains.
            if (_model)
                _model->toast(message);
        });
    } catch (const std::exception& error) {
        qCWarning(adminLog) << "an action did not start:" << error.what();
    }
}

} // namespace harlune::ui

#include "moc_admin_page.cpp"
