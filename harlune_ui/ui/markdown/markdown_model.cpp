/*
 * Turns Markdown text into a flat list of rows and keeps it current as the text changes, redrawing
 * as little as it can. The text is set directly or read from one role of another model's row, then
 * parsed into blocks, turned into rows and merged into the rows on show. When a view reports a
 * finished layout, a long growing paragraph may be cut at a line start into two rows, so that text
 * added later changes only the last piece. Cuts and rows refer to blocks by index, so all three
 * must be updated together.
 */
#include "harlune_ui/ui/markdown/markdown_model.h"

#include <QQuickItem>
#include <QQuickTextDocument>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

namespace harlune::ui {
namespace {

using markdown::Block;
using markdown::BlockKind;
using markdown::Span;

QString kindName(BlockKind kind) {
    switch (kind) {
    case BlockKind::heading:
        return QStringLiteral("heading");
    case BlockKind::item:
        return QStringLiteral("item");
    case BlockKind::rule:
        return QStringLiteral("rule");
    case BlockKind::quote:
        return QStringLiteral("quote");
    case BlockKind::code:
        return QStringLiteral("code");
    case BlockKind::table:
        return QStringLiteral("table");
    case BlockKind::space:
        return QStringLiteral("space");
    case BlockKind::paragraph:
        break;
    }
    return QStringLiteral("paragraph");
}

// Counts UTF-16 code units, as QString does. Cuts and a row's start and end are offsets on this
// scale, into the block's plain text and not its html.
qsizetype plainSize(const QList<Span>& spans) {
    qsizetype size = 0;
    for (const Span& span : spans)
        size += span.text.size();
    return size;
}

QString plainOf(const QList<Span>& spans) {
    QString text;
    for (const Span& span : spans)
        text += span.text;
    return text;
}

/** The runs' part [from, to) of their plain text, each piece keeping its run's styles. */
QList<Span> spansBetween(const QList<Span>& spans, qsizetype from, qsizetype to) {
    // Each run takes up [begin, at) of the joined text, and only its overlap with [from, to) is
    // copied. For the runs "ab" and "cdef", the range [1, 4) gives "b" and "cd".
    QList<Span> out;
    qsizetype at = 0;
    for (const Span& span : spans) {
        const qsizetype begin = at;
        at += span.text.size();
        const qsizetype low = std::max(begin, from);
        const qsizetype high = std::min(at, to);
        if (low < high) {
            Span part = span;
            part.text = span.text.mid(low - begin, high - low);
            out.append(part);
        }
    }
    return out;
}

bool isRightToLeft(char32_t c) {
    switch (QChar::direction(c)) {
    case QChar::DirR:
    case QChar::DirAL:
    case QChar::DirAN:
    case QChar::DirRLE:
    case QChar::DirRLO:
    case QChar::DirRLI:
    case QChar::DirFSI:
        return true;
    default:
        return false;
    }
}

/** Some left-to-right letters and nothing that reads right to left: the text's direction is its own. */
bool leftToRightOnly(QStringView text) {
    bool left = false;
    // Whole code points are needed, since a letter outside the basic plane is two surrogates in a
    // QString. Digits and blanks alone leave the result false: "12 34" has no direction of its
    // own, "a 12" has.
    for (const char32_t c : text.toUcs4()) {
        if (isRightToLeft(c))
            return false;
        left = left || QChar::direction(c) == QChar::DirL;
    }
    return left;
}

/** Where the first word from `at` ends: the break before it held while that much of the text stays. */
qsizetype wordEnd(const QString& text, qsizetype at) {
    while (at < text.size() && !text.at(at).isSpace())
        ++at;
    return at;
}

} // namespace

// Compares just what the roles expose. Block, start, end and grown are left out, so a row that
// only stands for another part of the text counts as drawn alike and needs no signal.
bool MarkdownModel::Row::sameDrawing(const Row& other) const {
    return kind == other.kind && html == other.html && size == other.size && marker == other.marker &&
           inset == other.inset && code == other.code && header == other.header && columns == other.columns &&
           cells == other.cells;
}

// Must cover the same fields as sameDrawing(): a difference missed here could leave the list
// empty, which dataChanged() takes to mean every role.
QList<int> MarkdownModel::Row::rolesChangedFrom(const Row& other) const {
    QList<int> roles;
    const auto add = [&](bool same, Role role) {
        if (!same)
            roles.append(role);
    };
    add(kind == other.kind, KindRole);
    add(html == other.html, TextRole);
    add(size == other.size, SizeRole);
    add(marker == other.marker, MarkerRole);
    add(inset == other.inset, InsetRole);
    add(code == other.code, CodeRole);
    add(header == other.header, HeaderRole);
    add(columns == other.columns, ColumnsRole);
    add(cells == other.cells, CellsRole);
    return roles;
}

int MarkdownModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(_rows.size());
}

QHash<int, QByteArray> MarkdownModel::roleNames() const {
    return {{KindRole, "kind"},     {TextRole, "text"},       {SizeRole, "size"},
            {MarkerRole, "marker"}, {InsetRole, "inset"},     {CodeRole, "code"},
            {HeaderRole, "header"}, {ColumnsRole, "columns"}, {CellsRole, "cells"}};
}

QVariant MarkdownModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= _rows.size())
        return {};
    const Row& row = _rows.at(index.row());
    switch (role) {
    case KindRole:
        return row.kind;
    case TextRole:
        return row.html;
    case SizeRole:
        return row.size;
    case MarkerRole:
        return row.marker;
    case InsetRole:
        return row.inset;
    case CodeRole:
        return row.code;
    case HeaderRole:
        return row.header;
    case ColumnsRole:
        return row.columns;
    case CellsRole:
        return row.cells;
    default:
        return {};
    }
}

void MarkdownModel::setText(const QString& text) {
    if (_text == text)
        return;
    const bool wasEmpty = _text.isEmpty();
    _text = text;
    QList<Block> blocks = markdown::parseBlocks(_text);
    // cutsKeptFor() and rowsFor() both compare the new blocks with those in _blocks, and rowsFor()
    // also reads the new _cuts and the rows still on show. _blocks may therefore be replaced only
    // after both calls.
    _cuts = cutsKeptFor(blocks);
    QList<Row> rows = rowsFor(blocks, &_blocks);
    _blocks = std::move(blocks);
    show(std::move(rows));
    Q_EMIT textChanged();
    if (wasEmpty != _text.isEmpty())
        Q_EMIT emptyChanged();
}

void MarkdownModel::setSource(const QModelIndex& source) {
    // An index that went invalid equals an empty one, so the model is compared too: clearing the
    // source after its row was removed still lets go of the model.
    if (source == QModelIndex(_source) && source.model() == _sourceModel)
        return;
    _source = source;
    follow(const_cast<QAbstractItemModel*>(source.model()));
    Q_EMIT sourceChanged();
    readSource();
}

void MarkdownModel::setSourceRole(const QString& role) {
    if (role == _sourceRole)
        return;
    _sourceRole = role;
    follow(_sourceModel);
    Q_EMIT sourceRoleChanged();
    readSource();
}

// Connections are renewed only when the model changes, but the role number is looked up on each
// call, which setSourceRole() relies on. No model or an unknown role name gives −1, and
// readSource() then leaves the text as it is.
void MarkdownModel::follow(QAbstractItemModel* model) {
    if (model != _sourceModel) {
        for (const QMetaObject::Connection& connection : std::as_const(_following))
            disconnect(connection);
        _following.clear();
        _sourceModel = model;
        if (model) {
            _following = {
                connect(model, &QAbstractItemModel::dataChanged, this, &MarkdownModel::sourceDataChanged),
                connect(model, &QAbstractItemModel::modelReset, this, &MarkdownModel::readSource),
                connect(model, &QAbstractItemModel::rowsRemoved, this, &MarkdownModel::readSource),
            };
        }
    }
    _sourceRoleNumber = model ? model->roleNames().key(_sourceRole.toUtf8(), -1) : -1;
}

void MarkdownModel::readSource() {
    // Without a source the text is the one set; a source's row that went leaves no text.
    if (!_sourceModel || _sourceRoleNumber < 0)
        return;
    setText(_source.isValid() ? _source.data(_sourceRoleNumber).toString() : QString());
}

void MarkdownModel::sourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                      const QList<int>& roles) {
    if (!_source.isValid() || _source.parent() != topLeft.parent() || _source.row() < topLeft.row() ||
        _source.row() > bottomRight.row() || _source.column() < topLeft.column() ||
        _source.column() > bottomRight.column())
        return;
    // By Qt's convention an empty role list means that any role may have changed.
    if (roles.isEmpty() || roles.contains(_sourceRoleNumber))
        readSource();
}

void MarkdownModel::setBaseSize(qreal size) {
    if (size <= 0)
        size = 15;
    if (qFuzzyCompare(_baseSize, size))
        return;
    _baseSize = size;
    // Line starts found at the old size no longer hold. Passing no old blocks makes rowsFor()
    // build every row anew, because a row lent from before would bring its old size along.
    _cuts = QList<QList<qsizetype>>(_blocks.size());
    show(rowsFor(_blocks, nullptr));
    Q_EMIT baseSizeChanged();
}

void MarkdownModel::setLineWidth(qreal width) {
    if (width == _lineWidth)
        return;
    _lineWidth = width;
    // Lines break elsewhere at another width: the cut paragraphs are drawn whole again.
    dropCuts();
    Q_EMIT lineWidthChanged();
}

void MarkdownModel::dropCuts() {
    // Without cuts a new width changes no row, so nothing is rebuilt. Otherwise the blocks that
    // were not cut still lend their rows.
    if (std::all_of(_cuts.cbegin(), _cuts.cend(),
                    [](const QList<qsizetype>& cuts) { return cuts.isEmpty(); }))
        return;
    _cuts = QList<QList<qsizetype>>(_blocks.size());
    show(rowsFor(_blocks, &_blocks));
}

QList<QList<qsizetype>> MarkdownModel::cutsKeptFor(const QList<Block>& blocks) const {
    QList<QList<qsizetype>> kept(blocks.size());
    for (qsizetype i = 0; i < blocks.size() && i < _blocks.size(); ++i) {
        const Block& was = _blocks.at(i);
        const Block& now = blocks.at(i);
        if (_cuts.at(i).isEmpty() || was.kind != BlockKind::paragraph || now.kind != BlockKind::paragraph)
            continue;
        // A cut holds while the text before it, and the word that did not fit before it, stay as they were.
        const QString wasText = plainOf(was.spans);
        // Cuts ascend, so once one fails the later ones, which rest on a longer prefix, fail too.
        // With "one two" cut at 4, "one twofold" keeps the cut, since the longer word fits no
        // better, while "one to" loses it.
        for (const qsizetype cut : _cuts.at(i)) {
            const qsizetype through = wordEnd(wasText, cut);
            if (plainSize(now.spans) <= cut ||
                spansBetween(was.spans, 0, through) != spansBetween(now.spans, 0, through))
                break;
            kept[i].append(cut);
        }
    }
    return kept;
}

// Describes a block as one row that ends at its full plain size. For a cut block rowsFor() leaves
// out the html here, as each piece gets the html of its own part.
MarkdownModel::Row MarkdownModel::rowOf(const Block& block, qsizetype index, bool withHtml) const {
    Row row;
    row.kind = kindName(block.kind);
    if (withHtml)
        row.html = markdown::spansToHtml(block.spans);
    row.size = _baseSize;
    // With a base size of 15, headings of levels 1 and 2 get 18, deeper ones 16 and code 13.5.
    if (block.kind == BlockKind::heading)
        row.size = _baseSize + (block.level <= 2 ? 3 : 1);
    else if (block.kind == BlockKind::code)
        row.size = _baseSize - 1.5;
    row.marker = block.marker;
    row.inset = block.indented ? 18 : 2;
    row.code = block.code;
    row.header = block.header;
    // Table cells row by row, for a grid of `columns` columns.
    for (qsizetype r = 0; r < block.rows.size(); ++r) {
        for (const auto& cell : block.rows[r]) {
            row.cells.append(QVariantMap{{QStringLiteral("html"), markdown::spansToHtml(cell)},
                                         {QStringLiteral("header"), block.header && r == 0}});
        }
    }
    row.columns = block.rows.isEmpty() ? 0 : int(block.rows.first().size());
    row.block = index;
    row.end = plainSize(block.spans);
    return row;
}

QList<MarkdownModel::Row> MarkdownModel::rowsFor(const QList<Block>& blocks, const QList<Block>* was) const {
    QList<Row> rows;
    rows.reserve(blocks.size());
    // The rows drawn now, block by block, lend their drawing to rows that draw the same text: a piece then
    // makes the rich text of the rows it changed only, not of the whole answer.
    qsizetype next = 0;
    for (qsizetype i = 0; i < blocks.size(); ++i) {
        const Block& block = blocks.at(i);
        const QList<qsizetype>& cuts = _cuts.value(i);
        const bool same = was && i < was->size() && was->at(i) == block;
        // Finds [from, to), the old rows of block i. _rows is ordered by block, so next passes
        // over the list once instead of searching it for each block. Without old blocks the range
        // stays empty and no row is lent.
        qsizetype from = next;
        while (was && from < _rows.size() && _rows.at(from).block < i)
            ++from;
        qsizetype to = from;
        while (was && to < _rows.size() && _rows.at(to).block == i)
            ++to;
        next = to;
        const auto drawn = [&](qsizetype start, qsizetype end) -> const Row* {
            for (qsizetype r = from; r < to; ++r) {
                if (_rows.at(r).start == start && _rows.at(r).end == end)
                    return &_rows.at(r);
            }
            return nullptr;
        };
        if (cuts.isEmpty()) {
            const Row* kept = same ? drawn(0, plainSize(block.spans)) : nullptr;
            rows.append(kept ? *kept : rowOf(block, i, true));
            continue;
        }
        const Row whole = rowOf(block, i, false);
        qsizetype start = 0;
        // There is one piece more than there are cuts: 120 characters cut at 40 and 80 give [0,
        // 40), [40, 80) and [80, 120). The last piece is lent only if the block is equal, since
        // its text can change while its length stays the same.
        for (qsizetype c = 0; c <= cuts.size(); ++c) {
            const qsizetype end = c < cuts.size() ? cuts.at(c) : whole.end;
            // A part that ends at a cut kept from before has the text it had (cutsKeptFor).
            const Row* kept = same || c < cuts.size() ? drawn(start, end) : nullptr;
            if (kept) {
                rows.append(*kept);
            } else {
                Row piece = whole;
                piece.start = start;
                piece.end = end;
                piece.html = markdown::spansToHtml(spansBetween(block.spans, start, end));
                rows.append(piece);
            }
            start = end;
        }
    }
    return rows;
}

// Leaves equal rows at both ends alone, changes the middle ones in place, then inserts or removes
// the difference in count. Going from A B C to A X Y C, head and tail are both 1, so row 1 changes
// and one row is inserted at 2.
void MarkdownModel::show(QList<Row> rows) {
    const qsizetype oldCount = _rows.size();
    const qsizetype newCount = rows.size();
    qsizetype head = 0;
    while (head < oldCount && head < newCount && _rows.at(head).sameDrawing(rows.at(head))) {
        rows[head].grown = _rows.at(head).grown;
        ++head;
    }
    qsizetype tail = 0;
    // The tail stops short of the head, or a row would be matched twice: going from A A to A, the
    // head takes the only new row and the tail must stay 0.
    while (tail < oldCount - head && tail < newCount - head &&
           _rows.at(oldCount - 1 - tail).sameDrawing(rows.at(newCount - 1 - tail))) {
        rows[newCount - 1 - tail].grown = _rows.at(oldCount - 1 - tail).grown;
        ++tail;
    }
    const qsizetype oldMiddle = oldCount - head - tail;
    const qsizetype newMiddle = newCount - head - tail;
    const qsizetype changed = std::min(oldMiddle, newMiddle);
    // Rows drawn differently at the same place keep their items and take the new drawing. Only the roles that
    // changed are named, so the view writes only those (a growing paragraph's html, mostly).
    QList<int> roles;
    for (qsizetype i = head; i < head + changed; ++i) {
        // Marks a row that took a new drawing in place and kept its kind; laidOut() accepts only
        // such rows for cutting. Inserted rows keep the mark they came with.
        rows[i].grown = _rows.at(i).kind == rows.at(i).kind;
        for (const int role : rows.at(i).rolesChangedFrom(_rows.at(i)))
            if (!roles.contains(role))
                roles.append(role);
        // Stored before the signal, because a view answers dataChanged() by reading data().
        _rows[i] = rows.at(i);
    }
    if (changed > 0)
        Q_EMIT dataChanged(index(int(head)), index(int(head + changed - 1)), roles);
    if (newMiddle > oldMiddle) {
        beginInsertRows({}, int(head + changed), int(head + newMiddle - 1));
        for (qsizetype i = head + changed; i < head + newMiddle; ++i)
            _rows.insert(i, rows.at(i));
        endInsertRows();
    } else if (oldMiddle > newMiddle) {
        beginRemoveRows({}, int(head + changed), int(head + oldMiddle - 1));
        _rows.remove(head + changed, oldMiddle - newMiddle);
        endRemoveRows();
    }
    // The rows drawn alike may still stand for other parts of the text.
    _rows = std::move(rows);
}

void MarkdownModel::laidOut(int row, QQuickItem* textEdit) {
    if (!textEdit || row < 0 || row >= _rows.size())
        return;
    const Row& laid = _rows.at(row);
    // Only the last piece of a paragraph qualifies, as the pieces above it already end at a cut.
    if (!laid.grown || laid.kind != QStringLiteral("paragraph") ||
        laid.end != plainSize(_blocks.at(laid.block).spans))
        return;
    _waiting = textEdit;
    _waitingBlock = laid.block;
    _waitingStart = laid.start;
    // Cut on a turn of its own: the view is still laying out the change that brought it here.
    if (!_cutPosted) {
        _cutPosted = true;
        QMetaObject::invokeMethod(this, &MarkdownModel::cutLaidOut, Qt::QueuedConnection);
    }
}

void MarkdownModel::cutLaidOut() {
    // Cleared first, so that a layout reported from here on, even during the show() below, can
    // queue another cut.
    _cutPosted = false;
    QQuickItem* const edit = _waiting;
    _waiting = nullptr;
    // The text or the width may have changed since laidOut(), so the row is looked up again by
    // block and start. Lines laid out at another width do not tell where they break at this one.
    if (!edit || edit->width() != _lineWidth || _waitingBlock >= _blocks.size())
        return;
    const auto found = std::find_if(_rows.cbegin(), _rows.cend(), [&](const Row& row) {
        return row.block == _waitingBlock && row.start == _waitingStart;
    });
    if (found == _rows.cend() || !found->grown || found->kind != QStringLiteral("paragraph"))
        return;
    const Block& block = _blocks.at(found->block);
    const QString text = plainOf(spansBetween(block.spans, found->start, found->end));
    const auto* quickDocument = edit->property("textDocument").value<QQuickTextDocument*>();
    const QTextDocument* document = quickDocument ? quickDocument->textDocument() : nullptr;
    // Only what this row drew, laid out as one paragraph, tells where its lines start.
    if (!document || document->blockCount() != 1 || document->toRawText() != text)
        return;
    const QTextLayout* layout = document->firstBlock().layout();
    if (!layout || layout->lineCount() < linesBeforeCut)
        return;
    // Before the last line that starts a word after a blank: the lines above it break there in the whole
    // paragraph too. Left-to-right text only, so each part reads in the paragraph's own direction.
    for (int line = layout->lineCount() - 1; line > 0; --line) {
        const qsizetype at = layout->lineAt(line).textStart();
        if (at <= 0 || at >= text.size() || !text.at(at - 1).isSpace() ||
            text.at(at).direction() != QChar::DirL || !leftToRightOnly(QStringView(text).left(at)))
            continue;
        // textStart() counts from the start of this row's text, while cuts count from the start of
        // the block: a row starting at 40 whose line starts at 35 is cut at 75.
        _cuts[found->block].append(found->start + at);
        show(rowsFor(_blocks, &_blocks));
        return;
    }
}

} // namespace harlune::ui

#include "moc_markdown_model.cpp"
