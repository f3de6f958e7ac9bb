#pragma once

#include "harlune_ui/ui/extras/ui_extras.h"
#include "harlune_ui/ui/shell/page_registry.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QStringList>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace harlune::ui::testing {

// Every test starts from the engine's own pages as the program registers them: a stand-in for each.
inline void resetBuiltInPages() {
    for (int i = int(PageId::home); i <= int(PageId::logs); ++i)
        unregisterBuiltInPage(static_cast<PageId>(i));
    registerStandInPages();
}

// The pages the desktop application supplies.
inline const QStringList& desktopPages() {
    static const QStringList pages = {"talk", "models", "speech", "hardware", "voiceServer", "devices"};
    return pages;
}

// A host record with views for some pages and a gate that refuses the listed keys and has no opinion on
// the rest.
class HostExtras {
public:
    explicit HostExtras(QQmlEngine& engine, const QStringList& pages = {}, QStringList refused = {},
                        const QByteArray& pageQml = "import QtQuick\nItem { implicitHeight: 40 }\n")
        : _engine(engine) {
        for (const QString& page : pages)
            supply(page, pageQml);
        if (!refused.isEmpty()) {
            extras.gate = [refused](const QString& key) -> std::optional<bool> {
                if (refused.contains(key))
                    return false;
                return std::nullopt;
            };
        }
    }

    void supply(const QString& page, const QByteArray& qml) {
        auto component = std::make_unique<QQmlComponent>(&_engine);
        component->setData(qml, QUrl(QStringLiteral("qrc:/test/Host_%1.qml").arg(page)));
        extras.pages.insert(page, QVariant::fromValue<QObject*>(component.get()));
        _components.push_back(std::move(component));
    }

    UiExtras extras;

private:
    QQmlEngine& _engine;
    std::vector<std::unique_ptr<QQmlComponent>> _components{};
};

} // namespace harlune::ui::testing
