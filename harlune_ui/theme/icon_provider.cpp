/*
 * Renders an SVG icon from the program's resources, with name and colour taken from the request
 * id. The colour is written into the SVG text before it is parsed; an unreadable one becomes
 * black.
 */
#include "harlune_ui/theme/icon_provider.h"

#include <QColor>
#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

namespace harlune::ui {
namespace {

QString iconPath(const QString& name) {
    return QStringLiteral(":/harlune_ui/icons/%1.svg").arg(name);
}

} // namespace

IconProvider::IconProvider()
    : QQuickImageProvider(QQuickImageProvider::Image) {}

bool IconProvider::has(const QString& name) {
    // Refusing a slash keeps the name to one file directly in the icon folder.
    return !name.contains(u'/') && QFile::exists(iconPath(name));
}

QImage IconProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize) {
    const qsizetype slash = id.indexOf(u'/');
    const QString name = slash < 0 ? id : id.left(slash);
    QColor color = slash < 0 ? QColor(Qt::black) : QColor(id.mid(slash + 1));
    if (!color.isValid())
        color = Qt::black;
    QFile file(iconPath(has(name) ? name : QStringLiteral("link")));
    QByteArray svg;
    if (file.open(QIODevice::ReadOnly))
        svg = file.readAll();
    // Colour is applied by substitution; the white tick inside filled circles stays white.
    svg.replace("currentColor", color.name(QColor::HexRgb).toLatin1());
    // HexRgb drops the alpha, so it travels as the root's opacity: #80FF0000 becomes #ff0000 at
    // about 0.502.
    const QByteArray opacity = QByteArray::number(color.alphaF());
    svg.replace("<svg ", "<svg opacity=\"" + opacity + "\" ");
    const QSize target = requestedSize.isValid() && !requestedSize.isEmpty() ? requestedSize : QSize(24, 24);
    QImage image(target, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so it is cleared before drawing.
    image.fill(Qt::transparent);
    QSvgRenderer renderer(svg);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    if (size)
        *size = target;
    return image;
}

} // namespace harlune::ui
