#pragma once

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace harlune::ui {

/** @brief Turns a loose Markdown answer into the blocks SimpleMarkdown draws (kind, rich text, sizes). */
class MarkdownModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY blocksChanged)
    /** @brief The base style's font size; 15 when the caller gives none. */
    Q_PROPERTY(qreal baseSize READ baseSize WRITE setBaseSize NOTIFY blocksChanged)
    /**
     * @brief One map per block: kind ("paragraph", "heading", "item", "rule", "quote", "code", "table",
     * "space"), html, size, marker, inset, code, header, columns and cells
     * (row by row: html, header).
     */
    Q_PROPERTY(QVariantList blocks READ blocks NOTIFY blocksChanged)

public:
    using QObject::QObject;

    QString text() const { return _text; }
    void setText(const QString& text);
    qreal baseSize() const { return _baseSize; }
    void setBaseSize(qreal size);
    QVariantList blocks() const { return _blocks; }

    static QVariantList blocksFor(const QString& text, qreal baseSize);

Q_SIGNALS:
    void blocksChanged();

private:
    QString _text{};
    qreal _baseSize{15};
    QVariantList _blocks{};
};

} // namespace harlune::ui
