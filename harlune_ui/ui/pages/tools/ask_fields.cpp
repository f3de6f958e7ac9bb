/*
 * Shows a dialog with the requested fields and returns the entered values, or nothing when the
 * dialog yields no usable list.
 */
#include "harlune_ui/ui/pages/tools/ask_fields.h"

#include "harlune_ui/ui/pages/tools/ask_fields_model.h"
#include "harlune_ui/ui/shared/overlay_dialog.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QUrl>
#include <QVariantMap>

namespace harlune::ui {

QCoro::Task<std::optional<QStringList>> askFields(QPointer<QQuickItem> context, QPointer<AppModel> model,
                                                  AskFieldsRequest request) {
    // Read before the request is moved into the state below, because its fields can't be relied on
    // afterwards.
    const qsizetype count = request.fields.size();
    QPointer<AskFieldsModel> state(new AskFieldsModel(model, std::move(request)));
    // Keeps the QML engine from garbage-collecting the state while the dialog uses it.
    QQmlEngine::setObjectOwnership(state, QQmlEngine::CppOwnership);
    // The dialog owns its state: it may read it until it goes itself.
    auto showing = showOverlayDialog(
        context, QUrl(QStringLiteral("qrc:/Harlune/Ui/Tools/AskFieldsDialog.qml")),
        {{QStringLiteral("state"), QVariant::fromValue<QObject*>(state.data())}}, state.data());
    const QVariant given = co_await std::move(showing);
    if (!given.canConvert<QStringList>() || given.isNull())
        co_return std::nullopt;
    QStringList values = given.toStringList();
    // Callers can match values to fields by position, so a list of another length is dropped.
    if (values.size() != count)
        co_return std::nullopt;
    co_return values;
}

} // namespace harlune::ui
