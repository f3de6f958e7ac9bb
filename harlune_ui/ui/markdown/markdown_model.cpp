#include "harlune_ui/ui/markdown/markdown_model.h"

#include "harlune_ui/ui/markdown/simple_markdown.h"

namespace harlune::ui {
namespace {

QString kindName(markdown::BlockKind kind) {
    using markdown::BlockKind;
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

} // namespace

void MarkdownModel::setText(const QString& text) {
    if (_text == text)
        return;
    _text = text;
    _blocks = blocksFor(_text, _baseSize);
    Q_EMIT blocksChanged();
}

void MarkdownModel::setBaseSize(qreal size) {
    if (size <= 0)
        size = 15;
    if (qFuzzyCompare(_baseSize, size))
        return;
    _baseSize = size;
    _blocks = blocksFor(_text, _baseSize);
    Q_EMIT blocksChanged();
}

QVariantList MarkdownModel::blocksFor(const QString& text, qreal baseSize) {
    QVariantList out;
    for (const markdown::Block& block : markdown::parseBlocks(text)) {
        QVariantMap map;
        map[QStringLiteral("kind")] = kindName(block.kind);
        map[QStringLiteral("html")] = markdown::spansToHtml(block.spans);
        qreal size = baseSize;
        if (block.kind == markdown::BlockKind::heading)
            size = baseSize + (block.level <= 2 ? 3 : 1);
        else if (block.kind == markdown::BlockKind::code)
            size = baseSize - 1.5;
        map[QStringLiteral("size")] = size;
        map[QStringLiteral("marker")] = block.marker;
        map[QStringLiteral("inset")] = block.indented ? 18 : 2;
        map[QStringLiteral("code")] = block.code;
        map[QStringLiteral("header")] = block.header;
        // Table cells row by row, for a grid of `columns` columns.
        QVariantList cells;
        for (qsizetype r = 0; r < block.rows.size(); ++r) {
            for (const auto& cell : block.rows[r]) {
                cells.append(QVariantMap{{QStringLiteral("html"), markdown::spansToHtml(cell)},
                                         {QStringLiteral("header"), block.header && r == 0}});
            }
        }
        map[QStringLiteral("cells")] = cells;
        map[QStringLiteral("columns")] = block.rows.isEmpty() ? 0 : int(block.rows.first().size());
        out.append(map);
    }
    return out;
}

} // namespace harlune::ui

#include "moc_markdown_model.cpp"
