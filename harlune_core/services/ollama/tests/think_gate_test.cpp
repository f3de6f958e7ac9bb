/*
 * Feeds ThinkGate replies cut into pieces and compares the visible pieces, including tags that
 * share a piece with other text.
 */
#include "harlune_core/services/ollama/think_gate.h"

#include <gtest/gtest.h>

TEST(ThinkGate, HidesEverythingBetweenTheTags) {
    struct Case {
        const char* name;
        QStringList pieces;
        QStringList shown;
    };
    // In "open and close in one piece", "a" is kept, "b" is dropped and "c" follows from the same
    // call, so one piece "ac" comes out.
    const Case cases[] = {
        {"no reasoning", {"Hello", " there"}, {"Hello", " there"}},
        {"tag pieces", {"<think>", "reason", "ing", "</think>", "Hello"}, {"Hello"}},
        {"white space around the tag", {" <think>\n", "x", "</think>", "Hi"}, {"Hi"}},
        {"close with a word", {"<think>", "x", "</think>word"}, {"word"}},
        {"last close counts", {"<think>", "a</think>b</think>c"}, {"c"}},
        {"text before the tag", {"Sure. <think>secret", "more", "</think> done"}, {"Sure. ", " done"}},
        {"open and close in one piece", {"a<think>b</think>c"}, {"ac"}},
        {"second block", {"<think>", "x", "</think>", "A", "<think>", "y", "</think>B"}, {"A", "B"}},
        {"never closed", {"<think>", "x", "y"}, {}},
        {"stray close while visible", {"</think>", "ok"}, {"</think>", "ok"}},
    };
    for (const Case& c : cases) {
        // The gate remembers between pieces whether it is hiding, so each case, notably after
        // "never closed", needs a new one.
        harlune::ThinkGate gate;
        QStringList shown;
        for (const QString& piece : c.pieces) {
            const QString visible = gate.pass(piece);
            if (!visible.isEmpty())
                shown.append(visible);
        }
        EXPECT_EQ(shown, c.shown) << c.name;
    }
}
