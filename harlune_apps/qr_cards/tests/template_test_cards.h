/*
 * Builds a card builder from a few test settings and compares the drawing steps a test gets from
 * it with steps written as JSON text. cardBuilderFor fills in fixed shop details and takes the
 * rest from a TestCard. sameOps parses the expected text and passes both trees to sameJson, which
 * walks them together and stops at the first difference, naming its path. The functions keep no
 * state, so a test can call them in any order.
 */
#pragma once

#include "harlune_apps/qr_cards/qr_card_builder.h"
#include "harlune_apps/qr_cards/qr_card_templates.h"
#include "harlune_apps/qr_cards/qr_design.h"
#include "harlune_apps/qr_cards/qr_symbol.h"
#include "platform/json/json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>

// Cards made directly from a template, and their drawing steps compared with written ones.
namespace harlune::testing::template_test_cards {

// A test sets just the fields it varies. siteAccent goes into the card's input and the other
// fields into the design, so a test can set the site's accent and the design's apart.
struct TestCard {
    QString templateId = QStringLiteral("clean");
    QString designAccent{};
    QString siteAccent{};
    QString format = QStringLiteral("tent_a6");
    QString font = QStringLiteral("template");
    std::optional<QString> art{};
};

inline const char* testSiteFamily() {
    return R"("Playfair Display","Georgia",serif)";
}
inline const char* testSiteFontQuery() {
    return "Playfair+Display:wght@400;700";
}

inline std::unique_ptr<CardBuilder> cardBuilderFor(const TestCard& card) {
    QrCardInput input;
    input.name = QStringLiteral("Lazeez Kitchen");
    input.link = QStringLiteral("https://lazeez.example/menu");
    input.tagline = QStringLiteral("Charcoal grill");
    input.address = QStringLiteral("lazeez.example");
    input.siteAccent = card.siteAccent;
    input.siteFamily = QString::fromUtf8(testSiteFamily());
    input.siteFontQuery = QString::fromUtf8(testSiteFontQuery());
    QrDesign design;
    design.templateId = card.templateId;
    design.format = card.format;
    design.accent = card.designAccent;
    design.font = card.font;
    design.art = card.art;
    const std::optional<QrFormat> format = QrFormat::byId(card.format);
    const QrTemplate* chosen = QrTemplate::byId(card.templateId);
    // EXPECT and not ASSERT, because ASSERT needs a function that returns void. An unknown format
    // or template is recorded as a failure, and the fallbacks below still give a builder without
    // dereferencing an empty value.
    EXPECT_TRUE(format) << card.format.toStdString();
    EXPECT_NE(chosen, nullptr) << card.templateId.toStdString();
    // The symbol encodes the same link the input carries, and both level arguments must stay the
    // same letter.
    return std::make_unique<CardBuilder>(input, design, format.value_or(QrFormat{}),
                                         QrSymbol::encode(input.link, 'M'), 'M',
                                         chosen ? *chosen : QrTemplate::clean());
}

// Same keys in the same order, same texts, numbers equal to 1e-9 (the steps' lengths are products).
inline ::testing::AssertionResult sameJson(const Json& actual, const Json& expected,
                                           const std::string& path) {
    // Numbers are compared before types, so an integer 12 matches a floating 12.0. NaN fails
    // against anything, as its difference is never within the limit.
    if (expected.is_number() && actual.is_number()) {
        if (std::abs(actual.get<double>() - expected.get<double>()) <= 1e-9)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << path << ": " << platform::dumpJson(actual) << " instead of "
                                             << platform::dumpJson(expected);
    }
    if (expected.type() != actual.type())
        return ::testing::AssertionFailure() << path << ": " << platform::dumpJson(actual) << " instead of "
                                             << platform::dumpJson(expected);
    if (expected.is_object()) {
        // Both iterators advance together. The end check comes before key(), since actual may have
        // fewer members than expected.
        auto have = actual.begin();
        for (auto want = expected.begin(); want != expected.end(); ++want, ++have) {
            if (have == actual.end() || have.key() != want.key())
                return ::testing::AssertionFailure() << path << ": keys " << platform::dumpJson(actual)
                                                     << " instead of " << platform::dumpJson(expected);
            if (::testing::AssertionResult inner = sameJson(*have, *want, path + "." + want.key()); !inner)
                return inner;
        }
        // Reached with members left over when the extra ones follow all the expected ones; an
        // extra one further forward already failed as a key mismatch.
        if (have != actual.end())
            return ::testing::AssertionFailure() << path << ": extra key " << have.key();
        return ::testing::AssertionSuccess();
    }
    if (expected.is_array()) {
        // Equal sizes must be settled first, because the loop indexes both arrays with the same i.
        if (actual.size() != expected.size())
            return ::testing::AssertionFailure() << path << ": " << actual.size() << " entries instead of "
                                                 << expected.size() << ": " << platform::dumpJson(actual);
        // The path grows with each level, so a failure deep inside reads like ops[2].x.
        for (std::size_t i = 0; i < expected.size(); ++i)
            if (::testing::AssertionResult inner =
                    sameJson(actual[i], expected[i], path + "[" + std::to_string(i) + "]");
                !inner)
                return inner;
        return ::testing::AssertionSuccess();
    }
    if (actual != expected)
        return ::testing::AssertionFailure() << path << ": " << platform::dumpJson(actual) << " instead of "
                                             << platform::dumpJson(expected);
    return ::testing::AssertionSuccess();
}

// Text that does not parse fails with its own message, so a slip in a test's expectation is not
// mistaken for a wrong drawing.
inline ::testing::AssertionResult sameOps(const Json& ops, const char* expectedText) {
    const std::optional<Json> expected = platform::parseJson(QByteArray(expectedText));
    if (!expected)
        return ::testing::AssertionFailure() << "unreadable expectation " << expectedText;
    return sameJson(ops, *expected, "ops");
}

} // namespace harlune::testing::template_test_cards
