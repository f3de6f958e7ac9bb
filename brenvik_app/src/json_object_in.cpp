#include "brenvik_app/src/json_object_in.h"

#include <QRegularExpression>

namespace brenvik {

qsizetype objectEnd(const QString& text, qsizetype start) {
    int depth = 0;
    bool inString = false;
    for (qsizetype i = start; i < text.size(); ++i) {
        const QChar c = text[i];
        if (inString) {
            if (c == QLatin1Char('\\'))
                ++i;
            else if (c == QLatin1Char('"'))
                inString = false;
            continue;
        }
        if (c == QLatin1Char('"')) {
            inString = true;
        } else if (c == QLatin1Char('{')) {
            ++depth;
        } else if (c == QLatin1Char('}')) {
            if (depth == 1)
                return i;
            --depth;
        }
    }
    return -1;
}

Json jsonObjectIn(const QString& answer) {
    QString text = answer;
    text.replace(QChar(0x201C), QLatin1Char('"')).replace(QChar(0x201D), QLatin1Char('"'));
    static const QRegularExpression fence(QStringLiteral("```(?:json|JSON)?\\s*([\\s\\S]*?)```"));
    if (const auto match = fence.match(text);
        match.hasMatch() && match.captured(1).contains(QLatin1Char('{')))
        text = match.captured(1);
    static const QRegularExpression trailingComma(QStringLiteral(",(\\s*[}\\]])"));
    for (qsizetype start = text.indexOf(QLatin1Char('{')); start >= 0;
         start = text.indexOf(QLatin1Char('{'), start + 1)) {
        const qsizetype end = objectEnd(text, start);
        if (end < 0)
            break;
        const QString first = text.mid(start, end - start + 1);
        QString second = first;
        second.replace(trailingComma, QStringLiteral("\\1"));
        for (const QString& candidate : {first, second}) {
            const auto parsed = platform::parseJson(candidate);
            if (parsed && parsed->is_object())
                return *parsed;
        }
    }
    throw ReceiptParseException();
}

} // namespace brenvik
