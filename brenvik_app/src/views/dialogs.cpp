/*
 * Shows the confirmation and text dialogs as overlays and turns their untyped results into a bool
 * or an optional string. Both coroutines take the wording from the item tree through wordingAt,
 * fill a property map for the QML file and await the QVariant the overlay delivers. The type of
 * that result tells an answer from a dismissal, so it is checked before the value is converted.
 */
#include "brenvik_app/src/views/dialogs.h"

#include "brenvik_app/src/views/dialog_rules.h"
#include "harlune_ui/ui/shared/overlay_dialog.h"

#include <QQmlComponent>
#include <QQuickItem>
#include <QUrl>
#include <QVariant>

namespace brenvik {
namespace {

QUrl dialogUrl(const QString& file) {
    return QUrl(QStringLiteral("qrc:/Brenvik/Views/") + file);
}

QString orDefault(const QString& key, const QString& fallback) {
    return key.isEmpty() ? fallback : key;
}

} // namespace

QString wordingAt(const QQuickItem* item) {
    // The walk follows visual parents, not QObject parents. A property of another type or an empty
    // string is passed over and the search goes on upwards; a null item skips the loop and gives
    // "en".
    for (const QQuickItem* node = item; node; node = node->parentItem()) {
        const QVariant wording = node->property("wording");
        if (wording.typeId() == QMetaType::QString && !wording.toString().isEmpty())
            return wording.toString();
    }
    return QStringLiteral("en");
}

QCoro::Task<bool> askConfirm(QQuickItem* context, QString body, QString title, QString yes,
                             ConfirmOptions options) {
    // An absent options.no falls back to the standard refusing label, while an empty one is kept
    // as given; yesKey falls back when it is empty.
    const QString wording = wordingAt(context);
    QVariantMap properties{
        {QStringLiteral("title"), title},
        {QStringLiteral("body"), body},
        {QStringLiteral("yes"), yes},
        {QStringLiteral("no"), options.no.value_or(DialogRules::refuseLabel(wording))},
        {QStringLiteral("danger"), options.danger},
        {QStringLiteral("yesKey"), orDefault(options.yesKey, QStringLiteral("confirm-yes"))},
        {QStringLiteral("wording"), wording},
        {QStringLiteral("titleView"), QVariant::fromValue<QObject*>(options.titleView)},
        {QStringLiteral("bodyView"), QVariant::fromValue<QObject*>(options.bodyView)},
    };
    auto showing = harlune::ui::showOverlayDialog(context, dialogUrl(QStringLiteral("ConfirmDialog.qml")),
                                                  std::move(properties));
    const QVariant value = co_await std::move(showing);
    // QVariant would convert a number or a string to bool as well, so only a real bool holding
    // true counts as consent.
    co_return value.typeId() == QMetaType::Bool&& value.toBool();
}

QCoro::Task<std::optional<QString>> askText(QQuickItem* context, QString hint, int maxLength,
                                            QString sendLabel, QString title, QString fieldKey,
                                            QString sendKey) {
    const QString wording = wordingAt(context);
    QVariantMap properties{
        {QStringLiteral("title"), title},
        {QStringLiteral("hint"), hint},
        {QStringLiteral("maxLength"), maxLength},
        {QStringLiteral("sendLabel"), sendLabel},
        {QStringLiteral("cancelLabel"), DialogRules::refuseLabel(wording)},
        {QStringLiteral("fieldKey"), orDefault(fieldKey, QStringLiteral("ask-text-field"))},
        {QStringLiteral("sendKey"), orDefault(sendKey, QStringLiteral("ask-text-send"))},
        {QStringLiteral("wording"), wording},
    };
    auto showing = harlune::ui::showOverlayDialog(context, dialogUrl(QStringLiteral("TextDialog.qml")),
                                                  std::move(properties));
    const QVariant value = co_await std::move(showing);
    // An empty QString is a valid answer and is returned as such; a result of another type means
    // that no text was sent.
    if (value.typeId() != QMetaType::QString)
        co_return std::nullopt;
    co_return value.toString();
}

} // namespace brenvik
