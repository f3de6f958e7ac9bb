#pragma once

#include "harlune_apps/store/tests/row_store_fixture.h"
#include "harlune_core/data/db.h"

#include <QStringList>
#include <QVariantList>

namespace harlune::testing {

// The values sqlite3_expanded_sql wrote in place of each "?" of the prepared text, in order: integers,
// reals and quoted texts (a doubled quote inside stands for one).
inline QVariantList boundValues(const QString& prepared, const QString& expanded) {
    QVariantList values;
    qsizetype e = 0;
    for (qsizetype p = 0; p < prepared.size(); ++p) {
        if (prepared[p] != u'?') {
            ++e;
            continue;
        }
        if (expanded[e] == u'\'') {
            QString text;
            for (++e; e < expanded.size(); ++e) {
                if (expanded[e] == u'\'') {
                    if (e + 1 < expanded.size() && expanded[e + 1] == u'\'') {
                        text.append(u'\'');
                        ++e;
                        continue;
                    }
                    ++e;
                    break;
                }
                text.append(expanded[e]);
            }
            values.append(text);
            continue;
        }
        const qsizetype from = e;
        while (e < expanded.size() && (expanded[e].isDigit() || expanded[e] == u'-' || expanded[e] == u'.' ||
                                       expanded[e] == u'e' || expanded[e] == u'+'))
            ++e;
        const QString number = expanded.mid(from, e - from);
        if (number.contains(u'.') || number.contains(u'e'))
            values.append(number.toDouble());
        else
            values.append(number.toLongLong());
    }
    return values;
}

// The query plan of every statement the log holds whose expanded text contains `mark`, with its own values
// bound: the plan's steps joined by " | ", then "  <-  " and the statement.
inline QStringList queryPlans(Db& db, const StatementLog& log, const QString& mark) {
    QStringList plans;
    for (qsizetype i = 0; i < log.prepared.size(); ++i) {
        if (!log.expanded[i].contains(mark))
            continue;
        const QVariantList values = boundValues(log.prepared[i], log.expanded[i]);
        QStringList steps;
        for (const DbRow& step : db.select(QStringLiteral("EXPLAIN QUERY PLAN ") + log.prepared[i], values))
            steps.append(step.text(QStringLiteral("detail")));
        plans.append(steps.join(QStringLiteral(" | ")) + QStringLiteral("  <-  ") + log.expanded[i]);
    }
    return plans;
}

} // namespace harlune::testing
