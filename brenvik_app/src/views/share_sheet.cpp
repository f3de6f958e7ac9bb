/*
 * Turns a view's request to share into a call on the ShareTarget, and an exception from that call
 * into a false result plus the failed signal. A view gets its sheet through ShareSheetAttached,
 * which returns the sheet placed on its own object or lets ShareSheet::of walk upwards to the
 * nearest placed one. The walk ends at the shared sheet, built on first use.
 */
#include "brenvik_app/src/views/share_sheet.h"

#include "brenvik_app/src/views/desktop_share_target.h"
#include "platform/async/start_guarded.h"

#include <QCoreApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqml.h>

namespace brenvik {

ShareSheetAttached::ShareSheetAttached(QObject* owner)
    : QObject(owner)
    , _owner(owner) {}

ShareSheet* ShareSheetAttached::sheet() const {
    // The lookup runs again on each read, so placing null here, or destroying the placed sheet
    // (the QPointer then clears), falls back to the ancestors.
    return _placed ? _placed.data() : ShareSheet::of(_owner);
}

void ShareSheetAttached::setSheet(ShareSheet* sheet) {
    _placed = sheet;
}

ShareSheet::ShareSheet(std::shared_ptr<ShareTarget> target, QObject* parent)
    : QObject(parent)
    , _target(std::move(target)) {}

ShareSheet* ShareSheet::shared() {
    // Lives with the application (every root's views may share until then); its files go with it.
    static auto* sheet = new ShareSheet(std::make_shared<DesktopShareTarget>(), QCoreApplication::instance());
    return sheet;
}

ShareSheet* ShareSheet::of(QObject* context) {
    QObject* node = context;
    while (node) {
        // The false argument asks for an existing attached object without creating one, so the
        // walk leaves nothing behind on the ancestors it passes.
        auto* attached =
            qobject_cast<ShareSheetAttached*>(qmlAttachedPropertiesObject<ShareSheet>(node, false));
        if (attached && attached->placed())
            return attached->placed();
        // Items hang in the visual tree; other objects follow their owners.
        auto* item = qobject_cast<QQuickItem*>(node);
        node = item && item->parentItem() ? item->parentItem() : node->parent();
    }
    // Also the answer for a null context, which never enters the loop.
    return shared();
}

std::optional<QRectF> ShareSheet::anchorOf(const QQuickItem* context) {
    if (!context || !context->window() || context->width() <= 0 || context->height() <= 0)
        return std::nullopt;
    const QRectF inScene = context->mapRectToScene(QRectF(0, 0, context->width(), context->height()));
    // Scene coordinates start at the window's corner, so the window's position is added: an item
    // at (10, 20) in a window at (300, 200) is anchored at (310, 220).
    return inScene.translated(context->window()->position());
}

template <typename Share>
bool ShareSheet::attempt(Share&& share) {
    try {
        share();
        return true;
    } catch (...) {
        // Nothing may escape into the view that asked; the page shows the sentence instead.
        Q_EMIT failed(platform::failureMessage(std::current_exception()));
        return false;
    }
}

bool ShareSheet::shareText(const QString& text, QQuickItem* context, const QString& subject) {
    return attempt([&] { _target->shareText(text, subject, anchorOf(context)); });
}

bool ShareSheet::shareFile(const QByteArray& bytes, const QString& fileName, QQuickItem* context,
                           const QString& mimeType) {
    return attempt([&] { _target->shareFile(bytes, fileName, mimeType, anchorOf(context)); });
}

} // namespace brenvik

#include "moc_share_sheet.cpp"
