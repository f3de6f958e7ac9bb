#include "brenvik_app/l10n/message_format.h"

#include <optional>

namespace brenvik {
namespace {

bool isNameChar(QChar c) {
    return c.isLetterOrNumber() && c.unicode() < 128;
}

// Index just past the brace that closes the one at open, or -1.
qsizetype closingBrace(QStringView text, qsizetype open) {
    int depth = 0;
    for (qsizetype i = open; i < text.size(); ++i) {
        if (text.at(i) == u'{')
            ++depth;
        else if (text.at(i) == u'}' && --depth == 0)
            return i + 1;
    }
    return -1;
}

struct Placeholder {
    QStringView name;
    bool plural = false;
    // form key -> body, for plural placeholders
    QList<std::pair<QStringView, QStringView>> forms;
    qsizetype end = -1;
};

// Reads the placeholder starting at text[open] == '{'; nullopt when it is not one.
std::optional<Placeholder> readPlaceholder(QStringView text, qsizetype open) {
    qsizetype i = open + 1;
    while (i < text.size() && isNameChar(text.at(i)))
        ++i;
    if (i == open + 1 || i >= text.size())
        return std::nullopt;
    Placeholder p;
    p.name = text.sliced(open + 1, i - open - 1);
    if (text.at(i) == u'}') {
        p.end = i + 1;
        return p;
    }
    static const QString pluralMark = QStringLiteral(", plural,");
    if (!text.sliced(i).startsWith(pluralMark))
        return std::nullopt;
    const qsizetype end = closingBrace(text, open);
    if (end < 0)
        return std::nullopt;
    p.plural = true;
    p.end = end;
    i += pluralMark.size();
    while (i < end - 1) {
        while (i < end - 1 && text.at(i) == u' ')
            ++i;
        const qsizetype keyStart = i;
        while (i < end - 1 && isNameChar(text.at(i)))
            ++i;
        if (i >= end - 1 || text.at(i) != u'{')
            return std::nullopt;
        const qsizetype bodyEnd = closingBrace(text, i);
        if (bodyEnd < 0 || bodyEnd > end - 1)
            return std::nullopt;
        p.forms.append({text.sliced(keyStart, i - keyStart), text.sliced(i + 1, bodyEnd - i - 2)});
        i = bodyEnd;
    }
    return p;
}

QStringView formFor(const Placeholder& p, std::optional<qint64> count, PluralRules rules) {
    auto find = [&](QStringView key) -> std::optional<QStringView> {
        for (const auto& [k, body] : p.forms) {
            if (k == key)
                return body;
        }
        return std::nullopt;
    };
    if (count) {
        if (*count == 0) {
            if (auto zero = find(u"zero"))
                return *zero;
        }
        if (*count == 1) {
            if (auto one = find(u"one"))
                return *one;
        }
        if (pluralCategory(rules, *count) == PluralCategory::One) {
            if (auto one = find(u"one"))
                return *one;
        }
    }
    if (auto other = find(u"other"))
        return *other;
    return {};
}

QString valueText(const QVariant& value) {
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
        const double number = value.toDouble();
        if (number == qint64(number))
            return QString::number(qint64(number));
    }
    return value.toString();
}

std::optional<qint64> valueCount(const QVariant& value) {
    bool ok = false;
    const qint64 count = value.toLongLong(&ok);
    return ok ? std::optional<qint64>(count) : std::nullopt;
}

void fill(QStringView pattern, const QVariantMap& values, PluralRules rules, QStringList* missing,
          QString& out) {
    qsizetype i = 0;
    while (i < pattern.size()) {
        const qsizetype open = pattern.indexOf(u'{', i);
        if (open < 0) {
            out.append(pattern.sliced(i));
            return;
        }
        out.append(pattern.sliced(i, open - i));
        const auto placeholder = readPlaceholder(pattern, open);
        if (!placeholder) {
            out.append(u'{');
            i = open + 1;
            continue;
        }
        const QString name = placeholder->name.toString();
        const auto found = values.constFind(name);
        if (found == values.constEnd() && missing && !missing->contains(name))
            missing->append(name);
        if (placeholder->plural) {
            const std::optional<qint64> count =
                found == values.constEnd() ? std::nullopt : valueCount(found.value());
            fill(formFor(*placeholder, count, rules), values, rules, missing, out);
        } else if (found != values.constEnd()) {
            out.append(valueText(found.value()));
        }
        i = placeholder->end;
    }
}

void collectNames(QStringView pattern, QStringList& names) {
    qsizetype i = 0;
    while ((i = pattern.indexOf(u'{', i)) >= 0) {
        const auto placeholder = readPlaceholder(pattern, i);
        if (!placeholder) {
            ++i;
            continue;
        }
        if (!names.contains(placeholder->name))
            names.append(placeholder->name.toString());
        for (const auto& form : placeholder->forms)
            collectNames(form.second, names);
        i = placeholder->end;
    }
}

} // namespace

PluralCategory pluralCategory(PluralRules rules, qint64 count) {
    // the rules look at the absolute value
    count = count < 0 ? -count : count;
    if (rules == PluralRules::Persian)
        return count == 0 || count == 1 ? PluralCategory::One : PluralCategory::Other;
    return count == 1 ? PluralCategory::One : PluralCategory::Other;
}

QString fillTemplate(QStringView pattern, const QVariantMap& values, PluralRules rules,
                     QStringList* missing) {
    QString out;
    out.reserve(pattern.size() + 16);
    fill(pattern, values, rules, missing, out);
    return out;
}

QStringList templateNames(QStringView pattern) {
    QStringList names;
    collectNames(pattern, names);
    return names;
}

} // namespace brenvik
