#pragma once

#include <QQuickItem>
#include <QRegularExpression>
#include <QStringList>

namespace harlune::ui::testing {

// The words a person sees under `root`, in the order of the item tree: the text, placeholder, label and title
// of every item that is visible (with all its ancestors) and not fully transparent. Empty texts are left out.
inline QStringList shownTexts(QQuickItem* root) {
    QStringList texts;
    if (!root || !root->isVisible() || root->opacity() <= 0)
        return texts;
    for (const char* name : {"text", "placeholderText", "label", "title"}) {
        const QVariant value = root->property(name);
        if (value.typeId() == QMetaType::QString && !value.toString().trimmed().isEmpty())
            texts << value.toString();
    }
    for (QQuickItem* child : root->childItems())
        texts << shownTexts(child);
    return texts;
}

// The shown texts under `root` that still hold a Latin letter once the `allowed` words (names, addresses,
// product names the wording keeps in Latin) are taken out: English left beside a Persian wording.
inline QStringList latinTexts(QQuickItem* root, const QStringList& allowed = {}) {
    static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    QStringList found;
    for (const QString& text : shownTexts(root)) {
        QString rest = text;
        for (const QString& word : allowed)
            rest.remove(word);
        if (rest.contains(latin))
            found << text;
    }
    found.removeDuplicates();
    return found;
}

} // namespace harlune::ui::testing
