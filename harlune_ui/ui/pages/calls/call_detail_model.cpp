#include "harlune_ui/ui/pages/calls/call_detail_model.h"

#include "platform/core/user_error.h"

#include <QCoroTask>
#include <QLoggingCategory>

#include <cmath>

namespace harlune::ui {

namespace {

Q_LOGGING_CATEGORY(detailLog, "harlune.ui.calls.detail")

} // namespace

CallDetailModel::CallDetailModel(AppModel* model, Json row, QObject* parent)
    : QObject(parent)
    , _model(model)
    , _row(std::move(row))
    , _title(detailTitle(_row))
    , _meta(detailMeta(_row))
    , _turns(transcriptTurns(_row))
    , _recording(columnValue(_row, "recording")) {
    try {
        _canPlay = _model && !_recording.isEmpty() && _model->hasRecording(_recording);
    } catch (const std::exception& failure) {
        qCWarning(detailLog) << "recording not checked:" << failure.what();
    }
}

QVariantList CallDetailModel::turns() const {
    QVariantList out;
    out.reserve(_turns.size());
    for (const Turn& turn : _turns)
        out.append(QVariantMap{{QStringLiteral("who"), turn.who},
                               {QStringLiteral("label"), turn.label},
                               {QStringLiteral("at"), turn.at},
                               {QStringLiteral("took"), turn.took},
                               {QStringLiteral("text"), turn.text}});
    return out;
}

void CallDetailModel::play() {
    QCoro::connect(playing(), this, [] {});
}

QCoro::Task<void> CallDetailModel::playing() {
    QPointer<AppModel> model = _model;
    const QString recording = _recording;
    try {
        if (!model)
            co_return;
        auto task = model->playRecording(recording);
        co_await std::move(task);
    } catch (const platform::UserError& failure) {
        if (model)
            model->toast(failure.message().isEmpty() ? QStringLiteral("The recording isn’t available.")
                                                     : failure.message());
    } catch (const std::exception& failure) {
        qCWarning(detailLog) << "recording not played:" << failure.what();
        if (model)
            model->toast(QStringLiteral("The recording isn’t available."));
    }
}

void CallDetailModel::copy() {
    try {
        if (!_model)
            return;
        _model->copyToClipboard(conversationText(_turns));
        _model->toast(QStringLiteral("Conversation copied"));
    } catch (const std::exception& failure) {
        qCWarning(detailLog) << "conversation not copied:" << failure.what();
    }
}

void CallDetailModel::remove() {
    QCoro::connect(removing(), this, [] {});
}

QCoro::Task<void> CallDetailModel::removing() {
    QPointer<CallDetailModel> self = this;
    QPointer<AppModel> model = _model;
    // The row may have come through QML, where every number is a double.
    const Json* id = _row.is_object() && _row.contains("id") ? &_row["id"] : nullptr;
    if (!model || !id || !id->is_number() || id->get<double>() != std::floor(id->get<double>()))
        co_return;
    const qint64 callId = static_cast<qint64>(id->get<double>());
    try {
        auto task = model->deleteCall(callId);
        co_await std::move(task);
    } catch (const std::exception& failure) {
        // The list keeps the row; nothing shows on the page.
        qCWarning(detailLog) << "call" << callId << "not deleted:" << failure.what();
    }
    try {
        if (model)
            model->notifyListeners();
    } catch (const std::exception& failure) {
        qCWarning(detailLog) << "refresh failed:" << failure.what();
    }
    if (self)
        emit self->closeRequested();
}

} // namespace harlune::ui

#include "moc_call_detail_model.cpp"
