/*
 * Splits the SQL text of a condition or an order into tokens and walks them with a small
 * recursive-descent parser, throwing one fixed UserError at the first thing that does not fit.
 * Control runs from checkWhere() or checkOrderBy() through guardLex() to GuardParser, which moves
 * one position forward and builds nothing: returning normally is the approval, and the caller's
 * text stays as it was. The column names they compare with come from columns(), which reads them
 * from the database, so that task has to finish before a check can be made.
 */
#include "tools/standins/cloud/rpc/query_guard.h"

#include "harlune_ui/state/data_api.h"
#include "platform/core/user_error.h"
#include "platform/json/json.h"

#include <QList>

namespace cloud_standin {

namespace {

enum class GuardToken { name, number, text, placeholder, comparison, open, close, comma, end };

struct GuardLexeme {
    GuardToken kind = GuardToken::end;
    QString word{}; // upper case for names, as written otherwise
};

constexpr qsizetype guardMaxLength = 4096;
constexpr int guardMaxDepth = 32;

// Each refusal throws the same words, so the caller learns that a query was refused but not by
// which rule. [[noreturn]] tells the compiler that nothing after the call runs.
[[noreturn]] void guardRefuse() {
    throw platform::UserError(QueryGuard::refusal());
}

// ASCII ranges rather than QChar::isLetter(): a letter such as "é" starts no token and is refused,
// and changing the case of a name and back loses nothing.
bool guardNameStart(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
}

bool guardDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// Splits the text into the few token kinds a plain condition uses; any other character (";", "-" of a
// comment, "/", "|", quotes other than a text's) is refused here.
QList<GuardLexeme> guardLex(const QString& sql) {
    // Tested before scanning, which bounds both the work and the token list: 4096 characters pass,
    // 4097 do not.
    if (sql.size() > guardMaxLength)
        guardRefuse();
    QList<GuardLexeme> out;
    qsizetype i = 0;
    const qsizetype n = sql.size();
    while (i < n) {
        const QChar c = sql.at(i);
        if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r') {
            ++i;
        } else if (guardNameStart(c)) {
            const qsizetype start = i;
            while (i < n && (guardNameStart(sql.at(i)) || guardDigit(sql.at(i))))
                ++i;
            out.append({GuardToken::name, sql.mid(start, i - start).toUpper()});
        } else if (guardDigit(c) || (c == u'-' && i + 1 < n && guardDigit(sql.at(i + 1)))) {
            // The first character, a digit or the minus sign, is taken before the loop. "-1" is
            // thus one number, while in "id -- x" no digit follows the minus, so it falls to the
            // refusal in the last branch.
            const qsizetype start = i++;
            while (i < n && guardDigit(sql.at(i)))
                ++i;
            if (i + 1 < n && sql.at(i) == u'.' && guardDigit(sql.at(i + 1))) {
                ++i;
                while (i < n && guardDigit(sql.at(i)))
                    ++i;
            }
            // "1x" or "1.": not a number SQLite and we would read alike.
            if (i < n && (guardNameStart(sql.at(i)) || sql.at(i) == u'.'))
                guardRefuse();
            out.append({GuardToken::number, sql.mid(start, i - start)});
        } else if (c == u'\'') {
            const qsizetype start = i++;
            while (true) {
                if (i >= n)
                    guardRefuse(); // unterminated text
                if (sql.at(i) == u'\'') {
                    // A doubled quote is an escaped one and stays inside the text: 'O''Brien' is
                    // one token, and ";" or "--" between the quotes is plain content.
                    if (i + 1 < n && sql.at(i + 1) == u'\'') {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            out.append({GuardToken::text, sql.mid(start, i - start)});
        } else if (c == u'?') {
            // Numbered placeholders ("?1") would let one value stand in several places out of order.
            if (i + 1 < n && guardDigit(sql.at(i + 1)))
                guardRefuse();
            ++i;
            out.append({GuardToken::placeholder, QStringLiteral("?")});
        } else if (c == u'=' || c == u'<' || c == u'>' || c == u'!') {
            QString op(c);
            if (i + 1 < n) {
                const QChar next = sql.at(i + 1);
                if ((c == u'<' && (next == u'=' || next == u'>')) || (c == u'>' && next == u'=') ||
                    (c == u'!' && next == u'='))
                    op.append(next);
            }
            if (op == QStringLiteral("!"))
                guardRefuse();
            i += op.size();
            // "==" is SQLite's, not in the plain set.
            if (i < n && sql.at(i) == u'=')
                guardRefuse();
            out.append({GuardToken::comparison, op});
        } else if (c == u'(') {
            ++i;
            out.append({GuardToken::open, QStringLiteral("(")});
        } else if (c == u')') {
            ++i;
            out.append({GuardToken::close, QStringLiteral(")")});
        } else if (c == u',') {
            ++i;
            out.append({GuardToken::comma, QStringLiteral(",")});
        } else {
            guardRefuse();
        }
    }
    // The end token keeps peek() in range: the parser steps over it only in the closing expect(),
    // after which nothing more is read.
    out.append({GuardToken::end, QString()});
    return out;
}

// Expects upper case, as guardLex() writes names. These words are refused as columns even if the
// table has a column of that name, so that "NOT" or "IN" in a condition has one reading.
bool guardKeyword(const QString& word) {
    static const QSet<QString> keywords = {
        QStringLiteral("AND"),  QStringLiteral("OR"),     QStringLiteral("NOT"),   QStringLiteral("IN"),
        QStringLiteral("IS"),   QStringLiteral("NULL"),   QStringLiteral("LIKE"),  QStringLiteral("ASC"),
        QStringLiteral("DESC"), QStringLiteral("SELECT"), QStringLiteral("UNION"), QStringLiteral("ESCAPE")};
    return keywords.contains(word);
}

// Recursive descent over the condition grammar; every path that is not in it refuses.
class GuardParser {
public:
    // Keeps a reference to the columns, so the set must outlive the parser. The check functions
    // use a temporary parser within one statement, which satisfies this.
    GuardParser(QList<GuardLexeme> tokens, const QSet<QString>& columns)
        : _tokens(std::move(tokens))
        , _columns(columns) {}

    void condition() {
        disjunction(0);
        expect(GuardToken::end);
    }

    void order() {
        while (true) {
            column();
            if (isWord("ASC") || isWord("DESC"))
                ++_at;
            // After a column and at most one direction comes a comma or the end. "id DESC DESC"
            // leaves a second DESC for expect() to refuse, and "id," goes round to column(), which
            // refuses the end token.
            if (peek().kind != GuardToken::comma)
                break;
            ++_at;
        }
        expect(GuardToken::end);
    }

private:
    const GuardLexeme& peek() const { return _tokens.at(_at); }
    bool isWord(const char* word) const {
        return peek().kind == GuardToken::name && peek().word == QLatin1String(word);
    }
    void expect(GuardToken kind) {
        if (peek().kind != kind)
            guardRefuse();
        ++_at;
    }
    void expectWord(const char* word) {
        if (!isWord(word))
            guardRefuse();
        ++_at;
    }

    void column() {
        const GuardLexeme& token = peek();
        // Tokens carry names in upper case and the set holds them in lower case, hence the change
        // of case before the lookup.
        if (token.kind != GuardToken::name || guardKeyword(token.word) ||
            !_columns.contains(token.word.toLower()))
            guardRefuse();
        ++_at;
    }

    void value() {
        const GuardToken kind = peek().kind;
        if (kind != GuardToken::number && kind != GuardToken::text && kind != GuardToken::placeholder)
            guardRefuse();
        ++_at;
    }

    void operand() {
        if (peek().kind == GuardToken::name)
            column();
        else
            value();
    }

    void disjunction(int depth) {
        conjunction(depth);
        while (isWord("OR")) {
            ++_at;
            conjunction(depth);
        }
    }

    void conjunction(int depth) {
        negation(depth);
        while (isWord("AND")) {
            ++_at;
            negation(depth);
        }
    }

    void negation(int depth) {
        // Each NOT and each opening bracket adds one level, and both count towards the same limit:
        // 32 nested brackets reach depth 32 and pass, a 33rd is refused. This bounds the
        // recursion.
        if (depth > guardMaxDepth)
            guardRefuse();
        if (isWord("NOT")) {
            ++_at;
            negation(depth + 1);
            return;
        }
        if (peek().kind == GuardToken::open) {
            ++_at;
            disjunction(depth + 1);
            expect(GuardToken::close);
            return;
        }
        predicate();
    }

    void predicate() {
        operand();
        if (peek().kind == GuardToken::comparison) {
            ++_at;
            operand();
            return;
        }
        if (isWord("IS")) {
            ++_at;
            if (isWord("NOT"))
                ++_at;
            expectWord("NULL");
            return;
        }
        // Comparisons and IS have been dealt with above, so after this NOT only LIKE or IN is
        // taken; "id NOT = 1" ends in the refusal of expectWord().
        if (isWord("NOT"))
            ++_at;
        if (isWord("LIKE")) {
            ++_at;
            operand();
            return;
        }
        expectWord("IN");
        expect(GuardToken::open);
        // At least one value is required, which refuses "IN ()". Lists take values and not
        // columns, and a SELECT is a name, so a subquery fails here too.
        value();
        while (peek().kind == GuardToken::comma) {
            ++_at;
            value();
        }
        expect(GuardToken::close);
    }

    QList<GuardLexeme> _tokens;
    const QSet<QString>& _columns;
    qsizetype _at = 0;
};

} // namespace

QString QueryGuard::refusal() {
    return QStringLiteral("That query isn't allowed.");
}

QCoro::Task<QSet<QString>> QueryGuard::columns(harlune::ui::DataApi& db, QString table) {
    static const QString tableName = QStringLiteral("name = ? AND type = 'table'");
    const QList<Json> nameArgs{platform::toStdString(table)};
    auto tables = db.all(QStringLiteral("sqlite_master"), tableName, nameArgs, QString());
    const QList<Json> found = co_await std::move(tables);
    // Views and indexes have another type, and sqlite_master does not list itself, so none of them
    // passes as a table.
    if (found.isEmpty())
        guardRefuse();
    // The pragma's table-valued form, so the table name travels as a bound value.
    auto pragma = db.all(QStringLiteral("pragma_table_info"), QStringLiteral("arg = ?"), nameArgs, QString());
    const QList<Json> rows = co_await std::move(pragma);
    QSet<QString> out;
    for (const Json& row : rows)
        out.insert(platform::stringOf(row.value("name", Json())).toLower());
    if (out.isEmpty())
        guardRefuse();
    co_return out;
}

void QueryGuard::checkWhere(const QString& where, const QSet<QString>& columns) {
    // Empty means no condition, as the database reads it.
    if (where.trimmed().isEmpty())
        return;
    GuardParser(guardLex(where), columns).condition();
}

void QueryGuard::checkOrderBy(const QString& orderBy, const QSet<QString>& columns) {
    if (orderBy.trimmed().isEmpty())
        return;
    GuardParser(guardLex(orderBy), columns).order();
}

void QueryGuard::checkColumns(const QStringList& names, const QSet<QString>& columns) {
    for (const QString& name : names) {
        // Names are compared whole, without lexing. One unknown name refuses the list; an empty
        // list passes.
        if (!columns.contains(name.toLower()))
            guardRefuse();
    }
}

} // namespace cloud_standin
