/*
 * Works out a dialog's refusing label, its length counter and the text a limited field keeps, from
 * the arguments alone.
 */
#include "brenvik_app/src/views/dialog_rules.h"

#include "brenvik_app/l10n/business_locale.h"
#include "brenvik_app/src/views/wordmark.h"

#include <optional>

namespace brenvik {

QString DialogRules::refuseLabel(const QString& wording) {
    return inWording(wording, QStringLiteral("انصراف"), QStringLiteral("Cancel"));
}

QString DialogRules::counter(const QString& wording, int count, int limit) {
    const std::optional<int> max = limit > 0 ? std::optional<int>(limit) : std::nullopt;
    if (persianWording(wording))
        return persianCounter(count, max);
    QString text = QString::number(count);
    if (max)
        text += u'/' + QString::number(*max);
    return text;
}

QString DialogRules::admit(const QString& previous, const QString& proposed, int maxLength) {
    if (maxLength <= 0 || proposed.size() <= maxLength)
        return proposed;
    // A full field refuses the whole edit: cutting "abXcde" to 5 units would push out the "e" at
    // its end.
    if (previous.size() == maxLength)
        return previous;
    qsizetype end = maxLength;
    // Sizes count UTF-16 units, so with a limit of 5 a high surrogate at index 4 is dropped and 4
    // units remain.
    if (proposed.at(end - 1).isHighSurrogate())
        --end;
    return proposed.left(end);
}

} // namespace brenvik

#include "moc_dialog_rules.cpp"
