/*
 * Checks the ticket preview from its numbers up to the drawn card. The first tests call the
 * model's size, style and row functions on a sample ticket, without any window. The last one loads
 * the QML component with a model, shows the same ticket on two paper widths and measures the card
 * and its margins. The row numbers in these tests depend on the order of lines in the sample
 * ticket.
 */
#include "brenvik_app/src/cloud/printing/pages/tests/pages_fixture.h"
#include "brenvik_app/src/cloud/printing/pages/ticket_preview_model.h"

#include <gtest/gtest.h>

namespace brenvik::testing::ticket_preview_test {
namespace {

using harlune::Paper;
using harlune::Ticket;
using harlune::TicketAlign;
using harlune::TicketSize;
using printing_pages::PagesView;
using Style = TicketPreviewModel::TextStyle;

// Eight lines that become ten rows, because the two notes of the lamb wrap get rows of their own.
// Adding or moving a line shifts the indexes used below, up to ticket-row-9 in the view test.
Ticket sampleTicket() {
    Ticket t;
    t.title = QStringLiteral("Order #12");
    t.lines = {
        harlune::TicketText{QStringLiteral("Kebab House"), TicketAlign::center, true, TicketSize::big},
        harlune::TicketRule{true},
        harlune::TicketItem{2,
                            QStringLiteral("Lamb wrap"),
                            QStringLiteral("£9.00"),
                            {QStringLiteral("no onion"), QStringLiteral("extra sauce")}},
        harlune::TicketItem{1, QStringLiteral("Water"), std::nullopt, {}},
        harlune::TicketRule{false},
        harlune::TicketPair{QStringLiteral("Total"), QStringLiteral("£9.00"), true, TicketSize::tall},
        harlune::TicketGap{},
        harlune::TicketText{QStringLiteral("Thank you"), TicketAlign::right, false, TicketSize::normal}};
    return t;
}

TEST(TicketPreviewSizes, CardAndBaseFollowThePaper) {
    TicketPreviewModel preview;
    preview.show(sampleTicket());
    // No paper is given, so 80 mm applies: 80 * 3.6 = 288.
    EXPECT_DOUBLE_EQ(preview.cardWidth(), 288);
    EXPECT_DOUBLE_EQ(preview.baseSize(), 12.5);
    preview.show(sampleTicket(), Paper::of(58));
    EXPECT_DOUBLE_EQ(preview.cardWidth(), 58 * 3.6);
    // 208.8 has no exact binary form, so the written-out number is compared with a tolerance.
    EXPECT_NEAR(preview.cardWidth(), 208.8, 1e-9);
    EXPECT_DOUBLE_EQ(preview.baseSize(), 11.5);
    // The base size changes above 60 mm, not at it.
    EXPECT_DOUBLE_EQ(TicketPreviewModel::baseSizeOf(Paper::of(60)), 11.5);
    EXPECT_DOUBLE_EQ(TicketPreviewModel::baseSizeOf(Paper::of(61)), 12.5);
}

TEST(TicketPreviewSizes, StyleOfBoldAndSize) {
    const Paper wide = Paper::of(80);
    const Paper narrow = Paper::of(58);
    struct Case {
        Paper paper;
        bool bold;
        TicketSize size;
        Style style;
    };
    // Big text has weight 700 even when bold is false, while tall text follows the flag. On wide
    // paper big is 12.5 * 1.8 = 22.5, on narrow paper 11.5 * 1.8 = 20.7.
    for (const Case& c : {Case{wide, false, TicketSize::normal, {12.5, 400}},
                          Case{wide, true, TicketSize::normal, {12.5, 700}},
                          Case{wide, false, TicketSize::tall, {12.5 * 1.35, 400}},
                          Case{wide, true, TicketSize::tall, {12.5 * 1.35, 700}},
                          Case{wide, false, TicketSize::big, {12.5 * 1.8, 700}},
                          Case{narrow, false, TicketSize::big, {11.5 * 1.8, 700}},
                          Case{narrow, false, TicketSize::normal, {11.5, 400}}}) {
        const Style got = TicketPreviewModel::style(c.paper, c.bold, c.size);
        // Paper, bold and size are printed on failure, since the cases share one line of code.
        EXPECT_DOUBLE_EQ(got.size, c.style.size) << c.paper.mm << c.bold << int(c.size);
        EXPECT_EQ(got.weight, c.style.weight) << c.paper.mm << c.bold << int(c.size);
    }
}

TEST(TicketPreviewRows, EachLineBecomesItsRow) {
    const QVariantList rows = TicketPreviewModel::rowsOf(sampleTicket(), Paper::of(80));
    // Asserted, not just expected, because the lookups below index up to row 9 and would run past
    // a shorter list.
    ASSERT_EQ(rows.size(), 10);
    const auto row = [&](int i) { return rows[i].toMap(); };
    EXPECT_EQ(row(0)["kind"], "text");
    EXPECT_EQ(row(0)["text"], "Kebab House");
    EXPECT_EQ(row(0)["align"], "center");
    EXPECT_DOUBLE_EQ(row(0)["size"].toDouble(), 22.5);
    EXPECT_EQ(row(0)["weight"], 700);
    EXPECT_EQ(row(1)["kind"], "rule");
    EXPECT_EQ(row(1)["thickness"], 2);
    // An item is quantity, " x " and name against its price, bold; each note follows indented.
    EXPECT_EQ(row(2)["kind"], "pair");
    EXPECT_EQ(row(2)["left"], "2 x Lamb wrap");
    EXPECT_EQ(row(2)["right"], "£9.00");
    EXPECT_EQ(row(2)["weight"], 700);
    EXPECT_DOUBLE_EQ(row(2)["size"].toDouble(), 12.5);
    EXPECT_EQ(row(3)["kind"], "note");
    EXPECT_EQ(row(3)["text"], "- no onion");
    EXPECT_EQ(row(3)["indent"], 26);
    EXPECT_EQ(row(3)["weight"], 400);
    EXPECT_EQ(row(4)["text"], "- extra sauce");
    EXPECT_EQ(row(5)["left"], "1 x Water");
    // The water has no price; its right side is an empty text, not a missing key.
    EXPECT_EQ(row(5)["right"], "");
    EXPECT_EQ(row(6)["thickness"], 1);
    EXPECT_EQ(row(7)["kind"], "pair");
    EXPECT_EQ(row(7)["left"], "Total");
    // The total is tall: 12.5 * 1.35 = 16.875.
    EXPECT_DOUBLE_EQ(row(7)["size"].toDouble(), 12.5 * 1.35);
    EXPECT_EQ(row(7)["weight"], 700);
    EXPECT_EQ(row(8)["kind"], "gap");
    EXPECT_EQ(row(8)["height"], 12);
    // Right alignment is called "end" in the rows.
    EXPECT_EQ(row(9)["align"], "end");
    EXPECT_EQ(row(9)["weight"], 400);
}

TEST(TicketPreviewView, TheCardIsAsWideAsThePaperAndCentred) {
    TicketPreviewModel preview;
    PagesView view;
    ASSERT_TRUE(view.harness.load("TicketPreview { width: 480; preview: vm }", {512, 560}, {},
                                  {{"vm", QVariant::fromValue(&preview)}}))
        << view.harness.errors().toStdString();
    // Nothing has been shown yet, so the component must stay hidden until the model has a ticket.
    EXPECT_FALSE(view.shows("ticket-preview"));
    preview.show(sampleTicket());
    QQuickItem* card = view.find("ticket-preview");
    ASSERT_TRUE(card && card->isVisible());
    EXPECT_DOUBLE_EQ(card->width(), 288);
    // The card is centred in the component's 480, not in the window's 512: (480 - 288) / 2 = 96.
    EXPECT_DOUBLE_EQ(card->x(), (480 - 288) / 2.0);
    EXPECT_EQ(card->property("color").value<QColor>(), QColor(Qt::white));
    // Inner margins: 14 at the sides, 16 at the top, 22 at the bottom.
    QQuickItem* first = view.find("ticket-row-0");
    QQuickItem* last = view.find("ticket-row-9");
    ASSERT_TRUE(first && last);
    // Mapped into the card's own coordinates, so the margins hold wherever the card is placed.
    EXPECT_EQ(first->mapToItem(card, QPointF(0, 0)), QPointF(14, 16));
    EXPECT_DOUBLE_EQ(first->width(), 288 - 28);
    // The last row's lower edge is mapped into the card and taken from the card's height, which
    // leaves the bottom margin.
    EXPECT_DOUBLE_EQ(card->height() - last->mapToItem(card, QPointF(0, last->height())).y(), 22);
    view.shot("ticket_preview_80");
    // The same loaded view gets the narrower paper, so this also checks that the card follows a
    // change of the model.
    preview.show(sampleTicket(), Paper::of(58));
    view.harness.grab();
    EXPECT_NEAR(card->width(), 208.8, 1e-9);
    view.shot("ticket_preview_58");
}

} // namespace
} // namespace brenvik::testing::ticket_preview_test
