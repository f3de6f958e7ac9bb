#pragma once

#include "harlune_ui/ui/markdown/simple_markdown.h"

#include <QAbstractListModel>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

namespace harlune::ui {

/**
 * @brief Turns a loose Markdown answer into the blocks SimpleMarkdown draws, one row per drawn block: kind
 * ("paragraph", "heading", "item", "rule", "quote", "code", "table", "space"), text (its rich text), size,
 * marker, inset, code, header, columns and cells (row by row: html, header).
 *
 * A streamed answer changes its text many times a second. A new text changes only the rows whose drawing
 * changed, so finished blocks keep their laid-out items; and a paragraph that grows while it is drawn is cut,
 * at the starts of the lines it was laid out in, into rows of its own, so each new piece lays out its last
 * lines only. The cuts hold for one width (`lineWidth`) and size; drawn anew at another, the paragraph is
 * whole again.
 *
 * The text may instead come from a row of another model (`source`, its role named `sourceRole`): the model
 * reads it there in C++ each time the row's data changes, so a long streamed text never passes through the
 * view's script properties, each copy of which the script engine counts towards its next garbage collection.
 */
class MarkdownModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    /** @brief The base style's font size; 15 when the caller gives none. */
    Q_PROPERTY(qreal baseSize READ baseSize WRITE setBaseSize NOTIFY baseSizeChanged)
    /** @brief The width the blocks are laid out at. */
    Q_PROPERTY(qreal lineWidth READ lineWidth WRITE setLineWidth NOTIFY lineWidthChanged)
    /** @brief The row whose `sourceRole` data is the text, followed as it changes; none to set `text`. */
    Q_PROPERTY(QModelIndex source READ source WRITE setSource RESET resetSource NOTIFY sourceChanged)
    Q_PROPERTY(QString sourceRole READ sourceRole WRITE setSourceRole NOTIFY sourceRoleChanged)
    /** @brief No text at all. */
    Q_PROPERTY(bool empty READ empty NOTIFY emptyChanged)

public:
    enum Role {
        KindRole = Qt::UserRole + 1,
        TextRole,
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
    QModelIndex source() const { return _source; }
    void setSource(const QModelIndex& source);
    void resetSource() { setSource({}); }
    QString sourceRole() const { return _sourceRole; }
    void setSourceRole(const QString& role);
    bool empty() const { return _text.isEmpty(); }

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
    void sourceChanged();
    void sourceRoleChanged();
    void emptyChanged();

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
        QList<int> rolesChangedFrom(const Row& other) const;
    };

    /** The rows of `blocks`; those drawing what a row drawn now for `was` (the blocks shown now) drew are
     * taken from it. */
    QList<Row> rowsFor(const QList<markdown::Block>& blocks, const QList<markdown::Block>* was) const;
    Row rowOf(const markdown::Block& block, qsizetype index, bool withHtml) const;
    QList<QList<qsizetype>> cutsKeptFor(const QList<markdown::Block>& blocks) const;
    void show(QList<Row> rows);
    void dropCuts();
    void cutLaidOut();
    void follow(QAbstractItemModel* model);
    void readSource();
    void sourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                           const QList<int>& roles);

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
    QPersistentModelIndex _source{};
    QString _sourceRole{};
    /** The model `_source` was given in, whose changes are followed, and the role's number there. */
    QPointer<QAbstractItemModel> _sourceModel{};
    QList<QMetaObject::Connection> _following{};
    int _sourceRoleNumber{-1};
};

} // namespace harlune::ui
