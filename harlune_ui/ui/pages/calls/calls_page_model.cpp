#include "harlune_ui/ui/pages/calls/calls_page_model.h"

#include "harlune_ui/ui/pages/calls/calls_dialogs.h"
#include "harlune_ui/ui/pages/calls/calls_logic.h"
#include "platform/core/user_error.h"

#include <QCoroTask>
#include <QLoggingCategory>
#include <QQuickItem>

namespace harlune::ui {

namespace {

Q_LOGGING_CATEGORY(callsPageLog, "harlune.ui.calls.page")

} // namespace

CallsPageModel::CallsPageModel(QObject* parent)
    : QObject(parent) {}

QObject* CallsPageModel::modelObject() const {
    return _model;
}

void CallsPageModel::setModelObject(QObject* model) {
    setModel(qobject_cast<AppModel*>(model));
}

void CallsPageModel::setModel(AppModel* model) {
    if (_model == model)
        return;
    if (_watch)
        disconnect(_watch);
    _model = model;
    if (_model) {
        _watch = connect(_model, &platform::Notifier::changed, this, &CallsPageModel::settingsChanged,
                         Qt::QueuedConnection);
        // The page opens on the segment chosen last in this run of the engine.
        const QString chosen = _model->callsFilter();
        _filter = isCallsFilter(chosen) ? chosen : QStringLiteral("all");
    }
    emit modelChanged();
    emit filterChanged();
    emit settingsChanged();
}

QVariantList CallsPageModel::filterItems() const {
    return harlune::ui::filterItems();
}

QString CallsPageModel::where() const {
    return _filter == QLatin1String("all") ? QStringLiteral("deleted_at IS NULL")
                                           : QStringLiteral("deleted_at IS NULL AND direction = ?");
}

QVariantList CallsPageModel::args() const {
    return _filter == QLatin1String("all") ? QVariantList{} : QVariantList{_filter};
}

bool CallsPageModel::recordCalls() const {
    return _model && _model->recordCalls();
}

QVariantList CallsPageModel::lineItems() const {
    QVariantList items;
    const int most = _model ? _model->maxLines() : 0;
    for (int count = 1; count <= most; ++count)
        items.append(
            QVariantMap{{QStringLiteral("value"), count}, {QStringLiteral("label"), QString::number(count)}});
    return items;
}

int CallsPageModel::lineValue() const {
    if (!_model)
        return 1;
    const int current = _model->lines();
    return current >= 1 && current <= _model->maxLines() ? current : 1;
}

void CallsPageModel::setFilter(const QString& filter) {
    try {
        if (!isCallsFilter(filter) || filter == _filter)
            return;
        _filter = filter;
        if (_model)
            _model->setCallsFilter(filter);
        emit filterChanged();
    } catch (const std::exception& failure) {
        qCWarning(callsPageLog) << "filter not set:" << failure.what();
    }
}

void CallsPageModel::setRecord(bool on) {
    if (_model)
        QCoro::connect(change(QStringLiteral("recording"), _model->setRecordCalls(on)), this, [] {});
}

void CallsPageModel::chooseLines(int count) {
    if (_model)
        QCoro::connect(change(QStringLiteral("calls at the same time"), _model->setLines(count)), this,
                       [] {});
}

QCoro::Task<void> CallsPageModel::change(QString what, QCoro::Task<void> task) {
    QPointer<AppModel> model = _model;
    QPointer<CallsPageModel> self = this;
    try {
        co_await std::move(task);
    } catch (const platform::UserError& failure) {
        if (model)
            model->toast(failure.message());
    } catch (const std::exception& failure) {
        qCWarning(callsPageLog) << what << "not changed:" << failure.what();
        if (model)
            model->toast(QStringLiteral("That didn’t work. Please try again."));
    }
    // A refused change shows the value the engine kept.
    if (self)
        emit self->settingsChanged();
}

QVariantMap CallsPageModel::tile(const QVariantMap& row, bool last) const {
    return callTile(platform::fromVariant(row), last);
}

QString CallsPageModel::heading(int count) const {
    return callsHeading(count);
}

void CallsPageModel::openDetail(QQuickItem* opener, const QVariantMap& row) {
    try {
        QCoro::connect(showCallDetail(opener, _model, platform::fromVariant(row)), this, [] {});
    } catch (const std::exception& failure) {
        qCWarning(callsPageLog) << "detail not opened:" << failure.what();
    }
}

} // namespace harlune::ui

#include "moc_calls_page_model.cpp"
