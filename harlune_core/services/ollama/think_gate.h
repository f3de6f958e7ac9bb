#pragma once

#include <QString>

namespace harlune {

// Keeps a model's hidden reasoning out of a streamed reply, piece by piece: a "<think>" piece hides what
// follows until a piece holding "</think>", of which only the text after the last "</think>" is shown.
// Text beside the tags in one piece is handled the same way, so nothing between the tags is ever shown.
class ThinkGate {
public:
    // The part of `piece` to show; empty when nothing is.
    QString pass(const QString& piece);
    bool hidden() const { return _hidden; }

private:
    bool _hidden = false;
};

} // namespace harlune
