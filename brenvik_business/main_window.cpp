/*
 * Centres a fixed-size window on the primary screen and swaps its QML root on request, emitting a
 * signal when a close event arrives.
 */
#include "brenvik_business/main_window.h"

#include "harlune_ui/theme/engine_setup.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>

namespace brenvik {

MainWindow::MainWindow() {
    harlune::ui::setUpEngine(*engine());
    setResizeMode(QQuickView::SizeRootObjectToView);
    std::optional<QRect> available;
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        available = screen->availableGeometry();
    setGeometry(frameFor(available));
    setMinimumSize(smallestSize);
    setTitle(windowTitle);
}

void MainWindow::showRoot(const QUrl& source, const QVariantMap& properties) {
    // Clearing first destroys the old root even when the new source is the same file.
    setSource(QUrl());
    if (source.isEmpty())
        return;
    // Initial properties are applied while setSource creates the root, so they have to be in place
    // before it.
    setInitialProperties(properties);
    setSource(source);
}

bool MainWindow::event(QEvent* event) {
    if (event->type() == QEvent::Close)
        Q_EMIT closeRequested();
    return QQuickView::event(event);
}

QRect MainWindow::frameFor(std::optional<QRect> available) {
    const QRect area = available.value_or(QRect(0, 0, 1440, 900));
    // QRectF keeps the true centre, where QRect::center would round down: 1440 by 900 at the
    // origin gives (720, 450), hence a frame at (60, 20).
    const QPointF centre = QRectF(area).center();
    return QRect(qRound(centre.x() - frameSize.width() / 2.0), qRound(centre.y() - frameSize.height() / 2.0),
                 frameSize.width(), frameSize.height());
}

} // namespace brenvik

#include "moc_main_window.cpp"
