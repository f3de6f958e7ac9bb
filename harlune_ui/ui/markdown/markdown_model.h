#pragma once

#include "harlune_ui/ui/markdown/simple_markdown.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

namespace harlune::ui {

/**
 * @brief Turns a loose Markdown answer into the blocks SimpleMarkdown draws, one row per drawn block: kind
 * ("paragraph", "heading", "item", "rule", "quote", "code", "table", "space"), html, size, marker, inset,
 * code, header, columns and cells (row by row: html, header).
 *
 * A streamed answer changes its text many times a second. A new text changes only the rows whose drawing
 * changed, so finished blocks keep their laid-out items; and a paragraph that grows while it is drawn is cut,
 * at the starts of the lines it was laid out in, into rows of its own, so each new piece lays out its last
 * lines only. The cuts hold for one width (`lineWidth`) and size; drawn anew at another, the paragraph is
 * whole again.
 */
class MarkdownModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    /** @brief The base style's font size; 15 when the caller gives none. */
    Q_PROPERTY(qreal baseSize READ baseSize WRITE setBaseSize NOTIFY baseSizeChanged)
    /** @brief The width the blocks are laid out at. */
    Q_PROPERTY(qreal lineWidth READ lineWidth WRITE setLineWidth NOTIFY lineWidthChanged)

public:
    enum Role {
        KindRole = Qt::UserRole + 1,
        HtmlRole,
        SizeRole,
        MarkerRole,
        InsetRole,
        CodeRole,
        HeaderRole,
        ColumnsRole,
        CellsRole,
    };
    Q_ENUM(Role)

    /** A growing paragraph's last row is cut once it is laid out in this many lines or more. */
    static constexpr int linesBeforeCut = 4;

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QString text() const { return _text; }
    void setText(const QString& text);
    qreal baseSize() const { return _baseSize; }
    void setBaseSize(qreal size);
    qreal lineWidth() const { return _lineWidth; }
    void setLineWidth(qreal width);

    /**
     * @brief Told by the view that a paragraph row's text edit (`textEdit`, a TextEdit) has laid its text out
     * anew. A growing paragraph's last row is cut soon after, on its own turn of the event loop, before its
     * last line.
     */
    Q_INVOKABLE void laidOut(int row, QQuickItem* textEdit);

Q_SIGNALS:
    void textChanged();
    void baseSizeChanged();
    void lineWidthChanged();

private:
    struct Row {
        QString kind{};
        QString html{};
        qreal size{0};
        QString marker{};
        int inset{0};
        QString code{};
        bool header{false};
        int columns{0};
        QVariantList cells{};
        /** The block the row draws, and for a paragraph the part of its text: [start, end). */
        qsizetype block{0};
        qsizetype start{0};
        qsizetype end{0};
        /** Its text changed in place since it was made: a growing paragraph's last row. */
        bool grown{false};

        bool sameDrawing(const Row& other) const;
    };

    QList<Row> rowsFor(const QList<markdown::Block>& blocks) const;
    Row rowOf(const markdown::Block& block, qsizetype index) const;
    QList<QList<qsizetype>> cutsKeptFor(const QList<markdown::Block>& blocks) const;
    void show(QList<Row> rows);
    void dropCuts();
    void cutLaidOut();

    QString _text{};
    qreal _baseSize{15};
    qreal _lineWidth{0};
    QList<markdown::Block> _blocks{};
    /** Per block, the ascending starts of its rows after the first; only paragraphs have any. */
    QList<QList<qsizetype>> _cuts{};
    QList<Row> _rows{};
    /** The text edit waiting to be cut, and what it drew when it asked. */
    QPointer<QQuickItem> _waiting{};
    qsizetype _waitingBlock{-1};
    qsizetype _waitingStart{-1};
    bool _cutPosted{false};
};

} // namespace harlune::ui
