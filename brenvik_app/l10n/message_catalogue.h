#pragma once

#include <QHash>
#include <QList>
#include <QString>

namespace brenvik {

enum class ParamKind { Int, Text };

struct MessageParam {
    QString name;
    ParamKind kind = ParamKind::Text;
    // Its own digits stay as typed in the Persian-digits wording.
    bool isProtected = false;
};

// One parameterised message in both languages (templates: see fillTemplate).
struct Message {
    QString name;
    QList<MessageParam> params;
    QString english;
    QString persian;
};

// One fixed text in both languages.
struct FixedText {
    QString name;
    QString english;
    QString persian;
};

// The texts of the cloud client, read once from the tables compiled into the program.
class MessageCatalogue {
public:
    static const MessageCatalogue& instance();
    // Parses the two tables; a line that cannot be read is skipped and reported in problems.
    [[nodiscard]] static MessageCatalogue parse(const QString& messageTable, const QString& wordTable,
                                                QStringList* problems = nullptr);

    const Message* message(const QString& name) const;
    const FixedText* word(const QString& name) const;
    const QList<Message>& messages() const { return _messages; }
    const QList<FixedText>& words() const { return _words; }

private:
    QList<Message> _messages;
    QList<FixedText> _words;
    QHash<QString, qsizetype> _messageIndex;
    QHash<QString, qsizetype> _wordIndex;
};

} // namespace brenvik
