/*
 * Shows the builder's QML dialogs and turns their untyped replies into typed answers. promptText
 * and askYes both go through showBuilderDialog, which puts the file name behind the module's
 * resource path, and each accepts just the reply type it expects. A dismissed dialog, or one that
 * could not open, therefore reads as no text or as not yes.
 */
#include "harlune_ui/ui/builder/builder_dialogs.h"

#include "harlune_ui/ui/builder/builder_words.h"

#include <QUrl>

namespace harlune::ui {

QCoro::Task<QVariant> showBuilderDialog(QQuickItem* context, QString file, QVariantMap properties) {
    auto showing = showOverlayDialog(context, QUrl(QStringLiteral("qrc:/Harlune/Ui/Builder/") + file),
                                     std::move(properties));
    QVariant value = co_await std::move(showing);
    co_return value;
}

QCoro::Task<std::optional<QString>> promptText(QQuickItem* context, QString title, QString hint,
                                               QString initial) {
    auto showing = showBuilderDialog(context, QStringLiteral("PromptDialog.qml"),
                                     {{QStringLiteral("title"), title},
                                      {QStringLiteral("hint"), hint},
                                      {QStringLiteral("initial"), initial},
                                      {QStringLiteral("cancelLabel"), builder_words::cancel},
                                      {QStringLiteral("okLabel"), builder_words::ok}});
    const QVariant value = co_await std::move(showing);
    // A blank text is still an answer: "  " on OK gives an empty string, while a reply of another
    // type gives none.
    if (value.typeId() != QMetaType::QString)
        co_return std::nullopt;
    co_return value.toString().trimmed();
}

QCoro::Task<bool> askYes(QQuickItem* context, QString text) {
    auto showing = showBuilderDialog(context, QStringLiteral("YesNoDialog.qml"),
                                     {{QStringLiteral("text"), text},
                                      {QStringLiteral("cancelLabel"), builder_words::cancel},
                                      {QStringLiteral("yesLabel"), builder_words::yes}});
    const QVariant value = co_await std::move(showing);
    // The type is tested first because toBool() would also turn a number such as 1 into true.
    co_return value.typeId() == QMetaType::Bool&& value.toBool();
}

} // namespace harlune::ui
