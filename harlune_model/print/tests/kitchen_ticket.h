/*
 * Gives the tests a fixed ticket and a way to load the bytes expected for it. kitchenTicket builds
 * the same Ticket on every call, its times included, so a print of it can be compared byte for
 * byte; hexFixture reads a file of hex pairs and turns it into such bytes. Changing a text, a size
 * or the order of the lines changes the print, so the fixtures have to change with it.
 */
#pragma once

#include "harlune_model/print/ticket.h"
#include "platform/testing/checkout_paths.h"

#include <QByteArray>
#include <QFile>
#include <QString>

namespace harlune::testing::kitchen_ticket {

// The kitchen ticket of a collection order from a delivery platform, with accented names, typographic
// punctuation, a name that wraps on narrow paper and a long note.
inline Ticket kitchenTicket() {
    // The lines print in this order. Quantities of 1, 2 and 12 bring in both one and two digits.
    return Ticket{
        .title = QStringLiteral("Order #42"),
        .lines = {
            TicketText{.text = QStringLiteral("DELIVEROO"),
                       .align = TicketAlign::center,
                       .bold = true,
                       .size = TicketSize::tall},
            TicketText{.text = QStringLiteral("ORDER #42"),
                       .align = TicketAlign::center,
                       .bold = true,
                       .size = TicketSize::big},
            TicketText{.text = QStringLiteral("COLLECTION"),
                       .align = TicketAlign::center,
                       .bold = true,
                       .size = TicketSize::big},
            TicketGap{},
            TicketPair{.left = QStringLiteral("Placed"), .right = QStringLiteral("7 Mar 18:05")},
            TicketPair{.left = QStringLiteral("Collect at"),
                       .right = QStringLiteral("7 Mar 18:30"),
                       .bold = true,
                       .size = TicketSize::tall},
            TicketRule{},
            TicketText{.text = QStringLiteral("Zoë Brontë"), .bold = true, .size = TicketSize::tall},
            TicketRule{},
            TicketItem{.qty = 2,
                       .name = QStringLiteral("Margherita pizza"),
                       .notes = {QStringLiteral("Large"), QStringLiteral("No olives – extra basil")}},
            TicketItem{.qty = 1, .name = QStringLiteral("Garlic bread with mozzarella and rocket")},
            TicketItem{.qty = 12,
                       .name = QStringLiteral("Jalapeño poppers"),
                       .notes = {QStringLiteral("Dip: “sour cream”")}},
            TicketRule{},
            TicketText{
                .text = QStringLiteral(
                    "NOTE: Ring the bell twice, the door code is 4721 and the flat is on the 3rd floor"),
                .bold = true},
            TicketRule{.heavy = true},
            TicketText{.text = QStringLiteral("Printed 7 Mar 18:06"), .align = TicketAlign::center},
        }};
}

// The bytes of a fixture written as hexadecimal pairs; lines starting with # are comments.
inline QByteArray hexFixture(const QString& name) {
    // section from 0 to -2 drops the last part of the path, the file name, so fixtures is looked
    // for in this header's folder.
    QFile file(platform::testing::sourcePath(QStringLiteral(__FILE__)).section(QLatin1Char('/'), 0, -2) +
               QStringLiteral("/fixtures/") + name);
    // A file that can't be opened gives an empty array and no error, so callers must check for
    // that before they compare.
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    QByteArray hex;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (!line.trimmed().startsWith('#'))
            hex += line;
    // fromHex skips what isn't a hex digit, such as spaces, but would take the letters a to f of a
    // comment as digits. That is why comment lines are left out above; a # further along a line
    // isn't recognised.
    return QByteArray::fromHex(hex);
}

} // namespace harlune::testing::kitchen_ticket
