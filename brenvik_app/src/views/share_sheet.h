#pragma once

#include "brenvik_app/src/views/share_target.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <memory>

class QQuickItem;

namespace brenvik {

class ShareSheet;

/** @brief Where a view finds its share sheet: `ShareSheet.sheet: aSheet` on an ancestor, else the shared one.
 */
class ShareSheetAttached : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(brenvik::ShareSheet* sheet READ sheet WRITE setSheet)

public:
    explicit ShareSheetAttached(QObject* owner);

    ShareSheet* sheet() const;
    void setSheet(ShareSheet* sheet);
    /** @brief The sheet placed on this very object, if any. */
    ShareSheet* placed() const { return _placed; }

private:
    QObject* _owner{nullptr};
    QPointer<ShareSheet> _placed{};
};

/**
 * @brief Shares a text or a file the way the platform does. Stateless: one shared instance serves every
 * view; a test places its own above the views it looks at.
 */
class ShareSheet : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The share sheet comes from ShareSheet.sheet")
    QML_ATTACHED(brenvik::ShareSheetAttached)

public:
    explicit ShareSheet(std::shared_ptr<ShareTarget> target, QObject* parent = nullptr);

    /** @brief The process's sheet over the desktop's sharing. */
    static ShareSheet* shared();
    /** @brief The sheet placed nearest above `context` (looked up once, not followed), else the shared one.
     */
    static ShareSheet* of(QObject* context);
    /** @brief Where `context` is on the screen, when it has been laid out with a size; else none. */
    static std::optional<QRectF> anchorOf(const QQuickItem* context);

    /** @brief False when it failed; `failed` then carries the sentence to show. */
    Q_INVOKABLE bool shareText(const QString& text, QQuickItem* context, const QString& subject = {});
    Q_INVOKABLE bool shareFile(const QByteArray& bytes, const QString& fileName, QQuickItem* context,
                               const QString& mimeType = QStringLiteral("application/pdf"));

    static ShareSheetAttached* qmlAttachedProperties(QObject* owner) { return new ShareSheetAttached(owner); }

Q_SIGNALS:
    void failed(const QString& message);

private:
    template <typename Share>
    bool attempt(Share&& share);

    std::shared_ptr<ShareTarget> _target{};
};

} // namespace brenvik
