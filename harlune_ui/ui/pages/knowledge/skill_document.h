#pragma once

#include <QString>

namespace harlune::ui {

// What a skill takes from its document.
struct SkillDocument {
    QString title{};
    QString instructions{};
    QString description{};

    bool operator==(const SkillDocument&) const = default;
};

// The title, instructions and description of a document's text; `fallbackTitle` when it has no line of
// its own (running heads, footers and page numbers are not the document's own lines).
SkillDocument readSkillDocument(const QString& text, const QString& fallbackTitle);

} // namespace harlune::ui
