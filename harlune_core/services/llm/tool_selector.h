#pragma once

#include "harlune_core/services/llm/tool_binding.h"

#include <QSet>
#include <QString>

namespace harlune {

// Ranks tool bindings against the words of a question with a cheap lexical score, so that a reply offers
// only the likely tools. Pure.
class ToolSelector {
public:
    // Lower-cased word stems of the text; common words dropped unless kept.
    static QSet<QString> words(const QString& text, bool keepCommon = false);
    static QString stem(const QString& word);
    // The two words are one edit apart or one holds the other (both at least 4 characters).
    static bool near(const QString& a, const QString& b);
    static double score(const QSet<QString>& questionWords, const QSet<QString>& hints,
                        const ToolBinding& binding);
    // At most `limit` bindings with a positive score, best first; ties keep the given order.
    static ToolBindings pick(const QString& question, const ToolBindings& bindings, int limit);
};

// Long questions that ask for several steps get the planning and delegation tools.
bool looksMultiStep(const QString& question);

} // namespace harlune
