/*
 * Keeps the texts typed into the field dialog and decides whether they may be handed on. The
 * constructor makes a TextController for each requested field, fields() passes them to QML and
 * submit() reads them back, so box, controller and value share the same index. Opening the link
 * runs beside this as a coroutine that turns its own failure into a toast.
 */
#include "harlune_ui/ui/pages/tools/ask_fields_model.h"

#include "harlune_ui/ui/shared/failure_sentence.h"
#include "harlune_ui/ui/widgets/text_controller.h"

#include <QCoroTask>
#include <QLoggingCategory>
#include <QVariantMap>

namespace harlune::ui {

namespace {

Q_LOGGING_CATEGORY(askLog, "harlune.ui.tools")

QCoro::Task<void> openAddress(QPointer<AppModel> model, QString address) {
    // The pointer and the address are held by value because openLink() does not wait for the end,
    // and the dialog may close first.
    if (!model)
        co_return;
    try {
        auto opening = model->openUrl(address);
        co_await std::move(opening);
    } catch (const std::exception& error) {
        qCWarning(askLog) << "opening the link failed:" << error.what();
        if (model)
            model->toast(failureSentence(error));
    }
}

} // namespace

AskFieldsModel::AskFieldsModel(AppModel* model, AskFieldsRequest request, QObject* parent)
    : QObject(parent)
    , _model(model)
    , _request(std::move(request)) {
    for (const AskField& field : _request.fields)
        _controllers.append(new TextController(field.initial, this));
}

QVariantList AskFieldsModel::fields() const {
    QVariantList list;
    for (qsizetype i = 0; i < _request.fields.size(); ++i)
        list.append(
            QVariantMap{{QStringLiteral("label"), _request.fields.at(i).label},
                        {QStringLiteral("secret"), _request.fields.at(i).secret},
                        {QStringLiteral("controller"), QVariant::fromValue<QObject*>(_controllers.at(i))}});
    return list;
}

QString AskFieldsModel::note() {
    return QStringLiteral("Saved in the local database on this computer only.");
}

QString AskFieldsModel::cancelLabel() {
    return QStringLiteral("Cancel");
}

QString AskFieldsModel::connectLabel() {
    return QStringLiteral("Connect");
}

// Example: the texts " a " and "b" give the values a and b and return true; "a" and "  " trim to
// an empty second value, set the error and leave the values of the last accepted call in place.
bool AskFieldsModel::submit() {
    QStringList values;
    for (const TextController* controller : _controllers)
        values.append(controller->text().trimmed());
    const bool blank =
        std::any_of(values.cbegin(), values.cend(), [](const QString& v) { return v.isEmpty(); });
    _error = blank ? QStringLiteral("Fill in every box.") : QString();
    if (!blank)
        _values = values;
    // Sent after both members are set, since error and values share this one signal.
    emit errorChanged();
    return !blank;
}

void AskFieldsModel::openLink() {
    if (_request.link)
        openAddress(_model, _request.link->address);
}

} // namespace harlune::ui

#include "moc_ask_fields_model.cpp"
