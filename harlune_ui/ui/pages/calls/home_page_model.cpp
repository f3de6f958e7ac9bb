#include "harlune_ui/ui/pages/calls/home_page_model.h"

#include "harlune_ui/state/page_id.h"
#include "harlune_ui/ui/pages/calls/calls_dialogs.h"
#include "harlune_ui/ui/pages/calls/calls_logic.h"
#include "platform/core/user_error.h"

#include <QCoroTask>
#include <QLoggingCategory>
#include <QQuickItem>

namespace harlune::ui {

namespace {

Q_LOGGING_CATEGORY(homeLog, "harlune.ui.calls.home")

constexpr qsizetype latestShown = 5;

} // namespace

HomePageModel::HomePageModel(QObject* parent)
    : QObject(parent) {
    _lines.setTable(QStringLiteral("lines"));
    _calls.setTable(QStringLiteral("calls"));
    _calls.setWhere(QStringLiteral("deleted_at IS NULL"));
    connect(&_lines, &Rows::rowsChanged, this, &HomePageModel::updateStatus);
    connect(&_calls, &Rows::rowsChanged, this, &HomePageModel::updateCalls);
    updateStatus();
}

void HomePageModel::setModelObject(QObject* model) {
    setModel(qobject_cast<AppModel*>(model));
}

void HomePageModel::setModel(AppModel* model) {
    if (_model == model)
        return;
    if (_watch)
        disconnect(_watch);
    _model = model;
    if (_model)
        _watch = connect(_model, &platform::Notifier::changed, this, &HomePageModel::updateStatus,
                         Qt::QueuedConnection);
    _lines.setModel(model);
    _calls.setModel(model);
    emit modelChanged();
    updateStatus();
}

void HomePageModel::updateStatus() {
    try {
        HomeState state;
        if (_model) {
            state.aiReady = _model->aiReady();
            state.answering = _model->answering();
            state.usingCloud = _model->usingCloud();
            state.usingServer = _model->usingServer();
            state.modelLabel = _model->modelLabel();
            if (_model->user())
                state.userName = _model->user()->name;
        }
        _state = std::move(state);
        _status = homeStatus(_state, _lines.rows());
    } catch (const std::exception& failure) {
        qCWarning(homeLog) << "status not read:" << failure.what();
    }
    emit changed();
}

void HomePageModel::updateCalls() {
    const QList<Json>& rows = _calls.rows();
    const qsizetype shown = std::min(rows.size(), latestShown);
    QVariantList latest;
    for (qsizetype i = 0; i < shown; ++i)
        latest.append(callTile(rows[i], i == shown - 1));
    if (latest == _latest && _latestLoaded == _calls.loaded())
        return;
    _latest = std::move(latest);
    _latestLoaded = _calls.loaded();
    emit callsChanged();
}

void HomePageModel::setAnswering(bool on) {
    QCoro::connect(switching(on), this, [] {});
}

QCoro::Task<void> HomePageModel::switching(bool on) {
    QPointer<AppModel> model = _model;
    QPointer<HomePageModel> self = this;
    try {
        if (!model)
            co_return;
        auto task = model->setAnswering(on);
        co_await std::move(task);
    } catch (const platform::UserError& failure) {
        if (model)
            model->toast(failure.message());
    } catch (const std::exception& failure) {
        qCWarning(homeLog) << "answering not switched:" << failure.what();
        if (model)
            model->toast(QStringLiteral("That didn’t work. Please try again."));
    }
    if (self)
        self->updateStatus();
}

void HomePageModel::showPage(const QString& page) {
    try {
        const std::optional<PageId> id = pageByName(page);
        if (_model && id)
            _model->showPage(*id);
        else
            qCWarning(homeLog) << "no page" << page;
    } catch (const std::exception& failure) {
        qCWarning(homeLog) << "page not shown:" << failure.what();
    }
}

void HomePageModel::openAssistant() {
    try {
        if (_model)
            _model->openAssistant();
    } catch (const std::exception& failure) {
        qCWarning(homeLog) << "assistant not opened:" << failure.what();
    }
}

void HomePageModel::openCall(QQuickItem* opener, int index) {
    try {
        if (index < 0 || index >= _calls.count() || index >= latestShown)
            return;
        QCoro::connect(showCallDetail(opener, _model, _calls.rows()[index]), this, [] {});
    } catch (const std::exception& failure) {
        qCWarning(homeLog) << "call not opened:" << failure.what();
    }
}

} // namespace harlune::ui

#include "moc_home_page_model.cpp"
