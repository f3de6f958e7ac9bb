#pragma once

#include <QQuickImageProvider>

namespace harlune::ui {

/**
 * @brief Draws the kit's line icons in any colour: "image://hlicon/<name>/<#AARRGGBB>".
 * An unknown name draws the link icon, so a missing picture never leaves a hole.
 */
class IconProvider : public QQuickImageProvider {
public:
    IconProvider();
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

    /** @brief Whether the kit ships an icon of that name. */
    static bool has(const QString& name);
};

} // namespace harlune::ui
