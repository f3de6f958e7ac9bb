/*
 * Checks the wording of a call's opening: which first name can be taken from a stored text, how
 * that name is worked into a greeting, and what is said when a message is to be taken. The first
 * two tests run tables of input and expected output and print the input of a failing row. No
 * database, model or call is set up here, and the rows do not depend on each other.
 */
#include "harlune_engine/engine/greeting.h"
#include "harlune_engine/engine/tests/utf16_text.h"

#include <gtest/gtest.h>

namespace harlune::testing {
namespace {

TEST(GreetingTest, FirstNamesFitForAGreeting) {
    // The first word counts once outer spaces are gone, and only its first letter is raised, so "
    // jean-luc  picard" gives "Jean-luc". An accented first letter is raised too.
    const std::vector<std::pair<std::optional<QString>, std::optional<QString>>> cases{
        {s(u"sam taylor"), s(u"Sam")}, {s(u"  jean-luc  picard"), s(u"Jean-luc")},
        {s(u"o’neil"), s(u"O’neil")},  {s(u"élodie"), s(u"Élodie")},
        {s(u"Guest"), std::nullopt},   {s(u"N/A"), std::nullopt},
        {s(u"J"), std::nullopt},       {s(u"María-José-Fernández-Gómez"), std::nullopt},
        {s(u"Room12"), std::nullopt},  {s(u"محمد"), std::nullopt},
        {s(u""), std::nullopt},        {std::nullopt, std::nullopt},
    };
    for (const auto& [text, name] : cases)
        EXPECT_EQ(Greeting::firstNameOf(text), name) << text.value_or(s(u"(none)")).toStdString();
    EXPECT_EQ(Greeting::callerAccountName(), std::nullopt);
}

TEST(GreetingTest, TheNameIsWorkedIntoTheGreeting) {
    // After an opening greeting the name takes the place of its punctuation, and an ordinary next
    // word drops its capital ("Thanks" to "thanks") while "BBQ" and "Luigi's" keep theirs. A
    // "hello" further on does not count, so "Hi Sam! " goes in front.
    const std::vector<std::pair<QString, QString>> cases{
        {s(u"Hello! Thanks for calling Luigi's."), s(u"Hello Sam, thanks for calling Luigi's.")},
        {s(u"Hi, this is Duz."), s(u"Hi Sam, this is Duz.")},
        {s(u"Thanks for calling."), s(u"Hi Sam! Thanks for calling.")},
        {s(u"Good evening. BBQ Shack here."), s(u"Good evening Sam, BBQ Shack here.")},
        {s(u"hey there"), s(u"hey Sam, there")},
        {s(u"Hello, Luigi's here."), s(u"Hello Sam, Luigi's here.")},
        {s(u"Highfield Dental, hello."), s(u"Hi Sam! Highfield Dental, hello.")},
    };
    for (const auto& [greeting, named] : cases)
        EXPECT_EQ(Greeting::greetByName(greeting, s(u"Sam")), named) << greeting.toStdString();
}

TEST(GreetingTest, TheMessageGreetingNamesTheAgentAndTheRecording) {
    const DbRow agent{{s(u"name"), s(u"Ava")}};
    const QString base = s(u"Hi, this is Ava. Sorry, nobody can come to the phone right now. I can take a "
                           u"message. What’s your name, "
                           u"and what’s it about?");
    EXPECT_EQ(Greeting::messageGreeting(agent, false, s(u"fa")), base);
    // Only the recording notice follows the language, and "nl" and "auto" both get the English
    // one.
    EXPECT_EQ(Greeting::messageGreeting(agent, true, s(u"fa")), base + s(u" این تماس ممکن است ضبط شود."));
    EXPECT_EQ(Greeting::messageGreeting(agent, true, s(u"nl")), base + s(u" This call may be recorded."));
    EXPECT_EQ(Greeting::messageGreeting(agent, true, s(u"auto")), base + s(u" This call may be recorded."));
    EXPECT_TRUE(
        Greeting::messageGreeting(std::nullopt, false, s(u"en")).startsWith(s(u"Hi, this is Duz. Sorry")));
    // An empty name counts as no agent, so the default name is used.
    EXPECT_TRUE(Greeting::messageGreeting(DbRow{{s(u"name"), s(u"")}}, false, s(u"en"))
                    .startsWith(s(u"Hi, this is Duz. Sorry")));
}

} // namespace
} // namespace harlune::testing
