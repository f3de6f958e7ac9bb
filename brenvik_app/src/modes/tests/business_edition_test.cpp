/*
 * Checks how the saved mode picks the home of the business edition, that the homes with a view in
 * this module load, and that installing the edition provides a menu reader.
 */
#include "brenvik_app/src/modes/business_edition.h"

#include "brenvik_app/src/views/edition.h"
#include "harlune_ui/testing/view_harness.h"

#include <QQmlComponent>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

TEST(BusinessEdition, EachModeGivesItsHome) {
    struct Case {
        const char* name;
        std::optional<AppMode> mode;
        BusinessEdition::Home home;
    };
    // Pair shares the home of local; only a missing mode leads to the chooser.
    const Case cases[] = {
        {"none", std::nullopt, BusinessEdition::Home::chooser},
        {"cloud", AppMode::cloud, BusinessEdition::Home::cloud},
        {"local", AppMode::local, BusinessEdition::Home::local},
        {"pair", AppMode::pair, BusinessEdition::Home::local},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BusinessEdition::homeFor(c.mode), c.home);
    }
    // The cloud home has no view here: its address is empty, which is why the load test below
    // leaves it out.
    EXPECT_TRUE(BusinessEdition::homeView(BusinessEdition::Home::cloud).isEmpty());
}

TEST(BusinessEdition, TheHomeViewsOfThisModuleLoad) {
    harlune::ui::testing::ViewHarness views;
    for (const BusinessEdition::Home home : {BusinessEdition::Home::chooser, BusinessEdition::Home::local}) {
        const QUrl view = BusinessEdition::homeView(home);
        SCOPED_TRACE(view.toString().toStdString());
        QQmlComponent component(&views.engine(), view);
        // Readiness is checked without waiting, so a view that loaded asynchronously would fail
        // here.
        EXPECT_TRUE(component.isReady()) << component.errorString().toStdString();
    }
}

TEST(BusinessEdition, IsTheBusinessEditionAndInstallsTheMenuReader) {
    // An assertion, not an expectation, because the next lines dereference the edition.
    ASSERT_TRUE(BusinessEdition::edition());
    EXPECT_EQ(BusinessEdition::edition()->id(), QStringLiteral("business"));
    EXPECT_EQ(BusinessEdition::edition()->name(), QStringLiteral("Brenvik Business"));
    // Install comes before the check because the reader is expected as its result.
    BusinessEdition::install();
    EXPECT_TRUE(BusinessEdition::menuReader());
}

} // namespace
} // namespace brenvik
