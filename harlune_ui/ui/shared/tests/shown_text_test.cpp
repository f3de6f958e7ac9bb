/*
 * Checks that shownText first removes the characters that control text direction and then cuts
 * what is left to a limit, adding an ellipsis.
 */
#include "harlune_ui/ui/shared/shown_text.h"

#include <gtest/gtest.h>

namespace harlune::ui {
namespace {

TEST(ShownText, DropsDirectionControlsAndCutsLongText) {
    struct Case {
        const char* name;
        QString text;
        qsizetype longest;
        QString shown;
    };
    // One emoji takes two UTF-16 units, so a limit of 5 after "abcd" falls between its halves and
    // the whole emoji is dropped.
    const QString emoji = QString::fromUtf8("😀");
    // The ellipsis comes on top of the limit: "abcdef" at 5 gives five letters and the mark.
    const Case cases[] = {
        {"plain", QStringLiteral("Sam's Café"), 300, QStringLiteral("Sam's Café")},
        {"an override cannot turn the rest round", QString::fromUtf8("\u202Egnp.exe"), 300,
         QStringLiteral("gnp.exe")},
        {"isolates and marks", QString::fromUtf8("a\u2066b\u2069\u200Ec\u200F\u061Cd"), 300,
         QStringLiteral("abcd")},
        {"Persian stays", QString::fromUtf8("رستوران"), 300, QString::fromUtf8("رستوران")},
        {"exactly the limit", QStringLiteral("abcde"), 5, QStringLiteral("abcde")},
        {"one more is cut", QStringLiteral("abcdef"), 5, QString::fromUtf8("abcde…")},
        {"controls do not count", QString::fromUtf8("ab\u202Ecde"), 5, QStringLiteral("abcde")},
        {"never half a pair", QStringLiteral("abcd") + emoji + QStringLiteral("x"), 5,
         QString::fromUtf8("abcd…")},
        {"empty", QString(), 5, QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shownText(c.text, c.longest), c.shown) << c.name;
}

} // namespace
} // namespace harlune::ui
