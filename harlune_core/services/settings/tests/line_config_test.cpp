/*
 * Checks that lineConfig gives back a stored object and reads a null, empty, malformed or
 * non-object config as empty, comparing dumped JSON text.
 */
#include "harlune_core/services/settings/line_config.h"

#include <gtest/gtest.h>

using harlune::DbRow;
using harlune::lineConfig;

TEST(LineConfig, DecodesObjectsAndGivesEmptyForAnythingElse) {
    struct Case {
        QVariant config;
        const char* expected;
    };
    // The first case also fixes the key order: "number" must stay ahead of "answerMode" in the
    // dump.
    const Case cases[] = {
        {QString(R"({"number":"+447700900123","answerMode":"ring"})"),
         R"({"number":"+447700900123","answerMode":"ring"})"},
        {QVariant(), "{}"},
        {QString(""), "{}"},
        {QString("{broken"), "{}"},
        {QString("[1,2]"), "{}"},
        {QString("\"text\""), "{}"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::dumpJson(lineConfig(DbRow{{"id", qint64(1)}, {"config", c.config}})), c.expected)
            << c.config.toString().toStdString();
    // A row that lacks the column altogether must read like one where it is null.
    EXPECT_EQ(platform::dumpJson(lineConfig(DbRow{{"id", qint64(1)}})), "{}");
}
