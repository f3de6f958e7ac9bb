#include "harlune/ui/desktop/extras/desktop_extras.h"

#include "harlune_ui/ui/extras/ui_extras.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QUrl>
#include <QVariant>

namespace harlune::desk {

namespace {

struct View {
    const char* key;
    const char* source;
};

// PageId names to the desktop's pages.
constexpr View kPages[] = {
    {"talk", "qrc:/Harlune/Desk/TalkPage/TalkPage.qml"},
    {"models", "qrc:/Harlune/Desk/EnginePages/ModelsPage.qml"},
    {"speech", "qrc:/Harlune/Desk/EnginePages/SpeechPage.qml"},
    {"hardware", "qrc:/Harlune/Desk/DesktopPages/HardwarePage.qml"},
    {"voiceServer", "qrc:/Harlune/Desk/Extras/VoiceServerPage.qml"},
    {"devices", "qrc:/Harlune/Desk/Devices/DevicesPage.qml"},
};

// Slot keys of the shared pages to the desktop's panels.
constexpr View kSlots[] = {
    {"engine.setup", "qrc:/Harlune/Desk/EnginePages/EngineSetupPanel.qml"},
    {"calls.tests", "qrc:/Harlune/Desk/TestRuns/TestRunsSection.qml"},
    {"home.tests", "qrc:/Harlune/Desk/TestRuns/TestRunBanner.qml"},
    {"lines.phones", "qrc:/Harlune/Desk/Devices/PhonesSection.qml"},
};

QVariant viewOf(QObject* owner, QQmlEngine& engine, const char* source) {
    auto* component = new QQmlComponent(&engine, QUrl(QString::fromLatin1(source)), owner);
    return QVariant::fromValue<QObject*>(component);
}

} // namespace

harlune::ui::UiExtras* desktopExtras(QQmlEngine& engine, QObject* parent) {
    auto* extras = new harlune::ui::UiExtras(parent);
    for (const View& page : kPages)
        extras->pages.insert(QString::fromLatin1(page.key), viewOf(extras, engine, page.source));
    // Each scrolls itself: the models page makes only the rows in sight, the talk page keeps its own list.
    for (const View& page : kPages)
        extras->fullHeightPages.append(QString::fromLatin1(page.key));
    for (const View& slot : kSlots)
        extras->slotViews.insert(QString::fromLatin1(slot.key), viewOf(extras, engine, slot.source));
    // The wizard hands the screen its Back action ("done") and the engine model.
    extras->pairScreen = new QQmlComponent(
        &engine, QUrl(QStringLiteral("qrc:/Harlune/Desk/Companion/CompanionSetup.qml")), extras);
    extras->pairMode = false;
    // Nothing to pre-fill on this computer's sign-in page.
    extras->signInHint = [](QObject*) -> QCoro::Task<std::optional<std::pair<QString, QString>>> {
        co_return std::nullopt;
    };
    return extras;
}

} // namespace harlune::desk
