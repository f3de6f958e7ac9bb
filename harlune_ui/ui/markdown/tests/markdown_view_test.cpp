#include "harlune_ui/testing/view_samples.h"

#include <gtest/gtest.h>

namespace harlune::ui::testing {
namespace {

const QList<Sample>& markdownSamples() {
    static const QList<Sample> list = {
        {"markdown",
         R"(SimpleMarkdown { width: parent.width; text: "%1" })",
         "## Summary\n- **Bold** and *italic*\n- [ ] task\n1) first\n> a quote\n```\ncode block\n```\n| a | "
         "b |\n|---|---|\n| 1 | 2 |\n---\nDone `now`.",
         "## خلاصه\n- **پررنگ** و *کج*\n> نقل قول\n| الف | ب |\n|---|---|\n| ۱ | ۲ |",
         {520, 420}},
    };
    return list;
}

TEST(MarkdownShots, rendersInEveryLook) {
    ViewHarness view({QStringLiteral("Harlune.Ui.Markdown")});
    expectRendersInEveryLook(view, markdownSamples());
}

// Tables and code scroll sideways; no other text paints outside its box.
TEST(MarkdownShots, longAndEmptyTextsStayInside) {
    ViewHarness view({QStringLiteral("Harlune.Ui.Markdown")});
    expectTextsStayInside(view, markdownSamples());
}

} // namespace
} // namespace harlune::ui::testing
