#pragma once

#include <QString>

namespace harlune {

// A piece of text extracted from one document.
struct Section {
    QString text;
    // 0 when the document has no pages.
    int page = 0;
    // One record per line (CSV, TSV, spreadsheet rows): the chunker keeps lines whole.
    bool tabular = false;
};

} // namespace harlune
