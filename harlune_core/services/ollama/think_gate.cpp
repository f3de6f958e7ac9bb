#include "harlune_core/services/ollama/think_gate.h"

namespace harlune {

namespace {

const QString kOpen = QStringLiteral("<think>");
const QString kClose = QStringLiteral("</think>");

} // namespace

QString ThinkGate::pass(const QString& piece) {
    if (_hidden) {
        const qsizetype close = piece.lastIndexOf(kClose);
        if (close < 0)
            return {};
        _hidden = false;
        return pass(piece.mid(close + kClose.size()));
    }
    const qsizetype open = piece.indexOf(kOpen);
    if (open < 0)
        return piece;
    // White space around the opening tag belongs to the tag's piece and is not shown.
    QString before = piece.left(open);
    if (before.trimmed().isEmpty())
        before.clear();
    _hidden = true;
    return before + pass(piece.mid(open + kOpen.size()));
}

} // namespace harlune
