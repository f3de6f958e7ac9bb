#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace harlune::ui::markdown {

/** @brief A run of text with the styles its markup gave it (markup nests, so styles combine). */
struct Span {
    QString text{};
    bool bold{false};
    bool italic{false};
    bool code{false};
    bool strike{false};
    bool underline{false};

    bool operator==(const Span&) const = default;
};

enum class BlockKind { paragraph, heading, item, rule, quote, code, table, space };

/** @brief One drawn block of a tidied text. */
struct Block {
    BlockKind kind{BlockKind::paragraph};
    QList<Span> spans{};
    /** Headings: 1 to 6. */
    int level{0};
    /** List items: "•", "☐", "☑" or the number with ".". */
    QString marker{};
    /** List items indented by two or more blanks. */
    bool indented{false};
    /** Code blocks: the lines between the fences. */
    QString code{};
    /** Tables: rows of cells (already padded to one column count); the first is the header when `header`. */
    QList<QList<QList<Span>>> rows{};
    bool header{false};

    bool operator==(const Block&) const = default;
};

/** @brief Normalises line endings, drops repeated lines and runs of blank lines (not in code or tables). */
QString tidyMarkdown(const QString& text);
/** @brief The styled runs of one line's text. */
QList<Span> inlineSpans(const QString& line);
/** @brief The cell texts of one table line. */
QStringList cells(const QString& line);
/** @brief Tidies the text and turns every line into its block. */
QList<Block> parseBlocks(const QString& text);

/** @brief Rich text for a text view: escaped, with the runs' styles as tags; blanks are kept. */
QString spansToHtml(const QList<Span>& spans);

} // namespace harlune::ui::markdown
