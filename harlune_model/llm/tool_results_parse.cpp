#include "harlune_model/llm/tool_results.h"

#include "platform/json/json_reader.h"
#include "platform/text/ecma_text.h"

namespace harlune {
namespace {

std::optional<Json> decode(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return platform::readJson(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

} // namespace

std::optional<std::vector<Json>> ToolResults::parseValues(const QString& text) {
    if (text.isEmpty() || (text.front() != u'{' && text.front() != u'['))
        return std::nullopt;
    if (std::optional<Json> whole = decode(text)) {
        std::vector<Json> one;
        one.push_back(std::move(*whole));
        return one;
    }

    // Several documents one after another (one object per line, or lists written back to back).
    std::vector<Json> documents;
    bool inString = false;
    bool escaped = false;
    int depth = 0;
    qsizetype start = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text[i];
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == u'\\')
                escaped = true;
            else if (c == u'"')
                inString = false;
            continue;
        }
        if (c == u'"') {
            inString = true;
        } else if (c == u'{' || c == u'[') {
            if (depth == 0)
                start = i;
            ++depth;
        } else if (c == u'}' || c == u']') {
            // A closing bracket with nothing open is no JSON.
            if (depth == 0)
                return std::nullopt;
            if (--depth == 0) {
                std::optional<Json> document = decode(text.mid(start, i - start + 1));
                if (!document)
                    return std::nullopt;
                documents.push_back(std::move(*document));
            }
        } else if (depth == 0 && !platform::ecma::isSpace(c)) {
            return std::nullopt;
        }
    }
    // A document cut off at the end is not dropped silently: the whole text stays plain text.
    if (depth != 0 || inString || documents.empty())
        return std::nullopt;
    return documents;
}

} // namespace harlune
