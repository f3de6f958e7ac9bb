#include "brenvik_app/src/theme/cloud_style.h"

#include "harlune_ui/theme/theme.h"

#include <QQmlEngine>

namespace brenvik {

CloudStyle::CloudStyle(harlune::ui::Theme* follows, QObject* parent)
    : QObject(parent)
    , _follows(follows) {
    installCloudFonts();
    if (_follows) {
        connect(_follows, &harlune::ui::Theme::changed, this, &CloudStyle::follow);
        follow();
    }
}

CloudStyle* CloudStyle::create(QQmlEngine* engine, QJSEngine* /*script*/) {
    static const int themeId = qmlTypeId("Harlune.Ui.Theme", 1, 0, "Theme");
    harlune::ui::Theme* theme =
        themeId >= 0 ? engine->singletonInstance<harlune::ui::Theme*>(themeId) : nullptr;
    // The engine owns the singleton it asked for.
    return new CloudStyle(theme);
}

void CloudStyle::follow() {
    const bool dark = _follows && _follows->dark();
    if (dark == _theme.isDark())
        return;
    _theme = cloudTheme(dark);
    Q_EMIT changed();
}

bool CloudStyle::ringsFocus(QObject* item) const {
    // Qt Quick's buttons of every kind (push, tool, round, check, the kit's) share this base.
    return item && item->inherits("QQuickAbstractButton");
}

} // namespace brenvik

#include "moc_cloud_style.cpp"
