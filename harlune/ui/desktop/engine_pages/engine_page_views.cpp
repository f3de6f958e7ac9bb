/*
 * Registers the desktop's engine pages and the set-up panel with the host's record, each as a QML
 * component under the id the host looks it up by. The components are tied to the given QML engine
 * and owned by the record, so the engine must be the one of the window that shows them. Nothing is
 * instantiated here.
 */
#include "harlune/ui/desktop/engine_pages/engine_page_views.h"

#include "harlune_ui/ui/extras/ui_extras.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QUrl>
#include <QVariant>

namespace harlune::desk {

namespace {

QVariant viewOf(harlune::ui::UiExtras& extras, QQmlEngine& engine, const char* source) {
    // The record is the parent because the QVariant holds only a pointer and would not keep the
    // component alive.
    auto* component = new QQmlComponent(&engine, QUrl(QString::fromLatin1(source)), &extras);
    return QVariant::fromValue<QObject*>(component);
}

} // namespace

void addEnginePageViews(harlune::ui::UiExtras& extras, QQmlEngine& engine) {
    extras.pages.insert(QStringLiteral("models"),
                        viewOf(extras, engine, "qrc:/Harlune/Desk/EnginePages/ModelsPage.qml"));
    extras.pages.insert(QStringLiteral("speech"),
                        viewOf(extras, engine, "qrc:/Harlune/Desk/EnginePages/SpeechPage.qml"));
    extras.pages.insert(QStringLiteral("hardware"),
                        viewOf(extras, engine, "qrc:/Harlune/Desk/DesktopPages/HardwarePage.qml"));
    // Each scrolls itself: the models page makes only the rows in sight.
    extras.fullHeightPages.append(
        {QStringLiteral("models"), QStringLiteral("speech"), QStringLiteral("hardware")});
    extras.slotViews.insert(QStringLiteral("engine.setup"),
                            viewOf(extras, engine, "qrc:/Harlune/Desk/EnginePages/EngineSetupPanel.qml"));
}

} // namespace harlune::desk
