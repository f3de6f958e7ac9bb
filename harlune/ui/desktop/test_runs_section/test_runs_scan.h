#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

namespace harlune::desk {

// What the results list needs of one result line. Lines are many and long (whole conversations), so they
// are checked and read in one pass without building their JSON tree; the line itself is kept for the
// details, which parse it when opened.
struct ResultSummary {
    // The record's id as text (a non-text id written as JSON); the key results merge by.
    QString id;
    // Text fields of another type read as empty.
    QString app;
    QString intent;
    QString setup;
    QString style;
    // Only a literal true passes.
    bool passed = false;
    // The seconds as JSON writes the number, "–" when it is none.
    QString seconds;
    // The first entry of `failures` when it is text.
    std::optional<QString> firstFailure;
    // The words of the first caller turn over all calls ("CALLER: " removed).
    std::optional<QString> firstCallerTurn;
    // Call records that hold a conversation (website steps have none).
    int phoneCalls = 0;
    QByteArray line;
};

// The summary of one trimmed, non-empty line; none when the line is not valid JSON or not an object.
std::optional<ResultSummary> scanResultLine(QByteArrayView line);

} // namespace harlune::desk
