#include "brenvik_app/l10n/message_catalogue.h"

#include <QFile>
#include <QLoggingCategory>

namespace brenvik {
namespace {

Q_LOGGING_CATEGORY(catalogueLog, "brenvik.l10n")

QString readResource(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCCritical(catalogueLog) << "cannot read" << path;
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

// "\n" in a table cell is a line break.
QString unescape(QStringView cell) {
    QString out = cell.toString();
    out.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    return out;
}

// Lines of a table that hold data: no blank lines, no "#" comments.
QList<QStringView> dataLines(const QString& table) {
    QList<QStringView> lines;
    for (QStringView line : QStringView(table).split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (!line.trimmed().isEmpty() && !line.startsWith(u'#'))
            lines.append(line);
    }
    return lines;
}

} // namespace

const MessageCatalogue& MessageCatalogue::instance() {
    static const MessageCatalogue catalogue = [] {
        QStringList problems;
        MessageCatalogue parsed = parse(readResource(QStringLiteral(":/brenvik/l10n/messages.tsv")),
                                        readResource(QStringLiteral(":/brenvik/l10n/words.tsv")), &problems);
        for (const QString& problem : problems)
            qCWarning(catalogueLog).noquote() << problem;
        return parsed;
    }();
    return catalogue;
}

MessageCatalogue MessageCatalogue::parse(const QString& messageTable, const QString& wordTable,
                                         QStringList* problems) {
    auto report = [&](const QString& problem) {
        if (problems)
            problems->append(problem);
    };
    MessageCatalogue catalogue;
    for (QStringView line : dataLines(messageTable)) {
        const QList<QStringView> cells = line.split(u'\t');
        if (cells.size() != 5) {
            report(QStringLiteral("message line with %1 cells: %2").arg(cells.size()).arg(line));
            continue;
        }
        Message message;
        message.name = cells[0].trimmed().toString();
        const QList<QStringView> protectedNames = cells[2].split(u' ', Qt::SkipEmptyParts);
        bool ok = !message.name.isEmpty();
        for (QStringView param : cells[1].split(u',', Qt::SkipEmptyParts)) {
            const QList<QStringView> parts = param.trimmed().split(u':');
            if (parts.size() != 2 || (parts[1] != u"int" && parts[1] != u"text")) {
                ok = false;
                break;
            }
            message.params.append({parts[0].toString(), parts[1] == u"int" ? ParamKind::Int : ParamKind::Text,
                                   protectedNames.contains(parts[0])});
        }
        message.english = unescape(cells[3]);
        message.persian = unescape(cells[4]);
        if (!ok || catalogue._messageIndex.contains(message.name)) {
            report(QStringLiteral("message line not read: %1").arg(line));
            continue;
        }
        catalogue._messageIndex.insert(message.name, catalogue._messages.size());
        catalogue._messages.append(std::move(message));
    }
    for (QStringView line : dataLines(wordTable)) {
        const QList<QStringView> cells = line.split(u'\t');
        const QString name = cells.value(0).trimmed().toString();
        if (cells.size() != 3 || name.isEmpty() || catalogue._wordIndex.contains(name)) {
            report(QStringLiteral("word line not read: %1").arg(line));
            continue;
        }
        catalogue._wordIndex.insert(name, catalogue._words.size());
        catalogue._words.append({name, unescape(cells[1]), unescape(cells[2])});
    }
    return catalogue;
}

const Message* MessageCatalogue::message(const QString& name) const {
    const auto found = _messageIndex.constFind(name);
    return found == _messageIndex.constEnd() ? nullptr : &_messages[*found];
}

const FixedText* MessageCatalogue::word(const QString& name) const {
    const auto found = _wordIndex.constFind(name);
    return found == _wordIndex.constEnd() ? nullptr : &_words[*found];
}

} // namespace brenvik
