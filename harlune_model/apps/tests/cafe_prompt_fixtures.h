#pragma once

#include "harlune_model/apps/app_spec.h"
#include "harlune_model/llm/tests/scripted_model.h"

#include <QFile>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

// A small café app that uses every kind of table the builder's prompts treat differently, and the
// hand-written prompts expected for it.
namespace harlune::testing {

inline AppSpec cornerCafe() {
    return AppSpec::fromJson(Json::parse(R"({"name":"Corner Cafe","summary":"Food, classes and stays",
      "tables":[
        {"id":"menu_items","title":"Menu items","purpose":"dishes with prices","access":"see",
         "fields":["name",{"id":"photo","type":"image"},{"id":"review","type":"longtext"}]},
        {"id":"classes","title":"Classes","purpose":"weekly cooking classes","access":"see",
         "fields":["name",{"id":"day","type":"choice","options":["Mon","Tue","Wed","Thu","Fri"]}]},
        {"id":"bookings","title":"Bookings","purpose":"table bookings","access":"see+add",
         "fields":[{"id":"name","label":"Your name","type":"text","required":true},{"id":"day","type":"date"},
                   {"id":"time","type":"time"}]},
        {"id":"stays","title":"Stays","purpose":"room stays","access":"add",
         "fields":["guest",{"id":"check_in","type":"date"},{"id":"check_out","type":"date"},
                   {"id":"room","type":"link","link":"menu_items"}]},
        {"id":"shop","title":"Shop","purpose":"shop details","kind":"single","access":"see+add","fields":["address"]}],
      "pages":[{"id":"home","title":"Home","purpose":"welcome and today's menu"},
               {"id":"book","title":"Book a table","purpose":"reservations for dinner"},
               {"id":"admin","title":"Admin","purpose":"run the cafe","manager":true}]})"));
}

// A prompt file holds the exact text followed by one line break, as text files end.
inline QString promptFixture(const char* name) {
    QFile file(QStringLiteral(__FILE__).section(QLatin1Char('/'), 0, -2) +
               QStringLiteral("/fixtures/prompts/") + QString::fromUtf8(name) + QStringLiteral(".txt"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("(missing fixture %1)").arg(QString::fromUtf8(name));
    QString text = QString::fromUtf8(file.readAll());
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text;
}

inline const QString& builderSystemMessage() {
    static const QString text =
        QStringLiteral("You help a non-technical person build a simple app for their business. "
                       "You answer with one JSON object only: no explanations, no markdown.");
    return text;
}

inline std::vector<std::string> fieldIdsOf(const std::vector<FieldSpec>& fields) {
    std::vector<std::string> ids;
    for (const FieldSpec& field : fields)
        ids.push_back(field.id);
    return ids;
}

// Role and content of every message of one request.
inline std::vector<std::pair<QString, QString>> turnsOf(const ScriptedModel::Request& request) {
    std::vector<std::pair<QString, QString>> turns;
    for (const ChatMessage& message : request.messages)
        turns.emplace_back(message.role(), message.content());
    return turns;
}

// The first request of a builder prompt: the system message and the prompt, for JSON, from the
// current model, with no pictures.
inline void expectFirstRequest(const ScriptedModel::Request& request, const QString& prompt) {
    EXPECT_EQ(turnsOf(request),
              (std::vector<std::pair<QString, QString>>{{QStringLiteral("system"), builderSystemMessage()},
                                                        {QStringLiteral("user"), prompt}}));
    EXPECT_TRUE(request.json);
    EXPECT_EQ(request.model, std::nullopt);
    for (const ChatMessage& message : request.messages)
        EXPECT_TRUE(message.images().isEmpty());
}

// The request after a refused reply: the earlier conversation, the reply and the complaint.
inline void expectRetry(const ScriptedModel::Request& before, const ScriptedModel::Request& retry,
                        const QString& reply, const QString& complaint) {
    std::vector<std::pair<QString, QString>> expected = turnsOf(before);
    expected.emplace_back(QStringLiteral("assistant"), reply);
    expected.emplace_back(QStringLiteral("user"),
                          complaint + QStringLiteral(" Answer again with only the corrected JSON object."));
    EXPECT_EQ(turnsOf(retry), expected);
}

} // namespace harlune::testing
