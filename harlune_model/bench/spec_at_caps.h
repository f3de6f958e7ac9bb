/*
 * Builds one fixed layout that several benchmarks share as input. Ids are numbered from zero, so
 * blocks can name tables and fields by id, and callers can pick or drop parts by position.
 * Lowering a count can therefore break a benchmark that erases or indexes at a fixed place.
 */
#pragma once

#include "platform/json/json.h"

#include <string>

namespace harlune_bench {

// An app layout at every cap: 12 tables of 25 fields with 30 options, 10 pages of 12 blocks.
inline Json specAtCaps() {
    Json tables = Json::array();
    for (int t = 0; t < 12; ++t) {
        Json fields = Json::array();
        for (int f = 0; f < 25; ++f) {
            Json options = Json::array();
            // Every third option, 10 of 30, carries non-ASCII text, so string handling is not
            // measured on plain ASCII alone.
            for (int o = 0; o < 30; ++o)
                options.push_back("Option " + std::to_string(o) + (o % 3 == 0 ? " \u0645\u0646\u0648" : ""));
            fields.push_back(Json{{"id", "field_" + std::to_string(f)},
                                  {"label", "Field number " + std::to_string(f)},
                                  {"type", "choice"},
                                  {"options", options}});
        }
        tables.push_back(Json{{"id", "table_" + std::to_string(t)},
                              {"title", "Table " + std::to_string(t)},
                              {"kind", "list"},
                              {"access", t % 2 ? "see" : "add"},
                              {"fields", fields}});
    }
    Json pages = Json::array();
    for (int p = 0; p < 10; ++p) {
        Json blocks = Json::array();
        // The block number also picks the table, so a page must not have more blocks than there
        // are tables. Types cycle: block 0 is a list, 1 a form, 2 text, 3 a list again.
        for (int b = 0; b < 12; ++b)
            blocks.push_back(Json{{"type", b % 3 == 0   ? "list"
                                           : b % 3 == 1 ? "form"
                                                        : "text"},
                                  {"table", "table_" + std::to_string(b)},
                                  {"title", "Block " + std::to_string(b)},
                                  {"text", "Some words for the block"},
                                  {"fields", Json::array({"field_1", "field_2"})}});
        pages.push_back(Json{{"id", "page_" + std::to_string(p)}, {"title", "Page"}, {"blocks", blocks}});
    }
    return Json{{"name", "Bench"},
                {"site", {{"about", "Hello"}, {"lat", "51.5"}}},
                {"tables", tables},
                {"pages", pages}};
}

} // namespace harlune_bench
