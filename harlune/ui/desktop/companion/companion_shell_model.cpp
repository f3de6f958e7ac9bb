#include "harlune/ui/desktop/companion/companion_shell_model.h"

#include "harlune_core/services/companion/host_client.h"
#include "harlune_engine/engine/app_engine.h"

#include <QVariantMap>

#include <array>

namespace harlune::desk {
namespace {

struct PageInfo {
    RemotePage page;
    const char* key;
    const char* label;
    const char* icon;
};

constexpr std::array<PageInfo, 5> kPages = {{
    {RemotePage::home, "home", "Home", "space_dashboard"},
    {RemotePage::chat, "chat", "Chat", "chat_bubble_outline"},
    {RemotePage::talk, "talk", "Talk", "mic"},
    {RemotePage::calls, "calls", "Calls", "call"},
    {RemotePage::settings, "settings", "Settings", "settings"},
}};

const PageInfo& infoOf(RemotePage page) {
    return kPages[std::size_t(page)];
}

} // namespace

QString remotePageKey(RemotePage page) {
    return QString::fromLatin1(infoOf(page).key);
}

QString remotePageLabel(RemotePage page) {
    return QString::fromLatin1(infoOf(page).label);
}

QString remotePageIcon(RemotePage page) {
    return QString::fromLatin1(infoOf(page).icon);
}

std::optional<RemotePage> remotePageOf(const QString& key) {
    for (const PageInfo& info : kPages) {
        if (key == QLatin1String(info.key))
            return info.page;
    }
    return std::nullopt;
}

CompanionShellModel::CompanionShellModel(QObject* parent)
    : DeskViewModel(parent) {}

QVariantList CompanionShellModel::pages() {
    QVariantList list;
    for (const PageInfo& info : kPages)
        list.append(QVariantMap{{QStringLiteral("key"), QString::fromLatin1(info.key)},
                                {QStringLiteral("label"), QString::fromLatin1(info.label)},
                                {QStringLiteral("icon"), QString::fromLatin1(info.icon)}});
    return list;
}

bool CompanionShellModel::connected() const {
    const AppEngine* app = engine();
    return app && app->hostClient() && app->hostClient()->isConnected();
}

QString CompanionShellModel::pillLabel() const {
    return connected() ? QStringLiteral("Connected") : QStringLiteral("Reconnecting\u2026");
}

QString CompanionShellModel::pillTone() const {
    return connected() ? QStringLiteral("green") : QStringLiteral("amber");
}

QString CompanionShellModel::pillLamp() const {
    return connected() ? QStringLiteral("on") : QStringLiteral("ring");
}

void CompanionShellModel::open(const QString& key) {
    const std::optional<RemotePage> page = remotePageOf(key);
    if (!page || *page == _page)
        return;
    _page = *page;
    emit pageChanged();
}

} // namespace harlune::desk

#include "moc_companion_shell_model.cpp"
