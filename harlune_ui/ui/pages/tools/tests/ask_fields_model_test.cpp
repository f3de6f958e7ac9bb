/*
 * Checks the state behind the field dialog: which texts submit() accepts, what error() and
 * values() hold afterwards, and how the link is opened. The tests set texts through the
 * controllers and need no visible dialog; the link test records calls in a fake model.
 */
#include "harlune_ui/ui/pages/tools/ask_fields_model.h"
#include "harlune_ui/ui/pages/tools/tests/connectors_fake_model.h"
#include "harlune_ui/ui/widgets/text_controller.h"

#include <QTest>

#include <gtest/gtest.h>

namespace harlune::ui::testing {
namespace {

// The first box starts with blanks around its text, so the tests can tell the raw initial text
// from the trimmed value. The second starts empty and is the secret one.
AskFieldsRequest twoBoxes() {
    return {QStringLiteral("Add Mail"),
            QStringLiteral("Help"),
            {{QStringLiteral("Email address"), false, QStringLiteral("  ann@example.com ")},
             {QStringLiteral("App password"), true, {}}},
            AskLink{QStringLiteral("Open"), QStringLiteral("https://example.com/help")}};
}

TEST(AskFieldsModel, AcceptsOnlyWhenEveryBoxHoldsMoreThanBlanks) {
    struct Case {
        const char* first;
        const char* second;
        bool accepted;
        QStringList values;
    };
    // Blanks at the ends are cut but inner ones stay: "\n pw pw \n" gives "pw pw". Tabs and a
    // no-break space alone count as empty, and a refusal leaves no values at all, not even those
    // of the filled box.
    const Case cases[] = {
        {"ann@example.com", "pw", true, {"ann@example.com", "pw"}},
        {"  ann@example.com\t", "\n pw pw \n", true, {"ann@example.com", "pw pw"}},
        {"ann@example.com", "", false, {}},
        {"ann@example.com", "   \t ", false, {}},
        {"", "pw", false, {}},
        {"\u00a0", "pw", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first + std::string("|") + c.second);
        AskFieldsModel state(nullptr, twoBoxes());
        state.controllers().at(0)->setText(QString::fromUtf8(c.first));
        state.controllers().at(1)->setText(QString::fromUtf8(c.second));
        // submit() comes first because it sets the error and the values checked after it.
        EXPECT_EQ(state.submit(), c.accepted);
        EXPECT_EQ(state.error(), c.accepted ? QString() : QStringLiteral("Fill in every box."));
        EXPECT_EQ(state.values(), c.values);
    }
}

TEST(AskFieldsModel, StartsFromTheInitialTextsAndClearsItsErrorOnceFilled) {
    AskFieldsModel state(nullptr, twoBoxes());
    EXPECT_EQ(state.controllers().at(0)->text(), QStringLiteral("  ann@example.com "));
    EXPECT_TRUE(state.error().isEmpty());
    // Refused because the second box is still empty, which leaves an error for the next submit()
    // to clear.
    EXPECT_FALSE(state.submit());
    state.controllers().at(1)->setText(QStringLiteral("pw"));
    EXPECT_TRUE(state.submit());
    EXPECT_TRUE(state.error().isEmpty());
    EXPECT_EQ(state.values(), (QStringList{"ann@example.com", "pw"}));
    const QVariantList fields = state.fields();
    ASSERT_EQ(fields.size(), 2);
    EXPECT_FALSE(fields.at(0).toMap().value(QStringLiteral("secret")).toBool());
    EXPECT_TRUE(fields.at(1).toMap().value(QStringLiteral("secret")).toBool());
}

TEST(AskFieldsModel, TheLinkOpensThroughTheModel) {
    ConnectorsFakeModel model;
    AskFieldsModel state(&model, twoBoxes());
    EXPECT_TRUE(state.hasLink());
    state.openLink();
    // The call may arrive only once the event loop runs, so the test waits up to three seconds for
    // it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.calls.isEmpty(); }, 3000));
    EXPECT_EQ(model.calls, QStringList{"openUrl=https://example.com/help"});
    AskFieldsModel noLink(&model,
                          {QStringLiteral("GitHub"), {}, {{QStringLiteral("Access token"), true, {}}}, {}});
    EXPECT_FALSE(noLink.hasLink());
    noLink.openLink();
    // Gives a wrongly queued call the chance to arrive before the count is checked. Both states
    // share the fake model, so the count stays at the one call made earlier.
    QCoreApplication::processEvents();
    EXPECT_EQ(model.calls.size(), 1);
}

} // namespace
} // namespace harlune::ui::testing
