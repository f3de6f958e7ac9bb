// The text of Word documents and Excel workbooks, which are zip archives of XML parts.
#include "harlune_core/services/knowledge/text_extractor.h"

#include "archive/zip/zip_decoder.h"
#include "archive/zip/zip_file.h"
#include "harlune_core/services/knowledge/extract_error.h"
#include "platform/text/ecma_text.h"

#include <QRegularExpression>

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

namespace harlune {

namespace {

using Pattern = QRegularExpression;

// A few megabytes of deflate can declare gigabytes: the parts read from one document may unpack to
// this much in all, checked against their declared sizes before anything is unpacked (the decoder
// never writes past a declared size).
constexpr qint64 maxUnpackedBytes = 256LL * 1024 * 1024;

// Turns whatever the zip decoder throws into the one error type that callers of the extractor have
// to handle.
ExtractError damaged(const std::exception& error) {
    return ExtractError(QStringLiteral("damaged document: %1").arg(QString::fromUtf8(error.what())));
}

// The parts of a document archive, read by name.
class DocumentArchive {
public:
    explicit DocumentArchive(const QByteArray& bytes) {
        try {
            archive::ZipDecoder decoder;
            decoder.strict = true;
            _archive = decoder.decodeBytes(archive::Bytes(bytes.begin(), bytes.end()));
        } catch (const std::exception& error) {
            throw damaged(error);
        }
    }

    bool has(const std::string& name) const { return _archive.find(name) != nullptr; }

    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& file : _archive)
            out.push_back(file->name());
        return out;
    }

    // Refuses, before unpacking any of them, parts that would unpack beyond the limit together.
    void checkUnpackedSize(const std::vector<std::string>& names) const {
        // Counting starts from what text() has already charged, so the limit holds for the
        // document and not for one call: with 200 MB read before, a part of 60 MB makes 260 and is
        // refused.
        qint64 total = _unpacked;
        for (const std::string& name : names) {
            total += declaredSize(name);
            if (total > maxUnpackedBytes)
                throw ExtractError(QStringLiteral("damaged document: it unpacks to more than 256 MB"));
        }
    }

    // The part's content as UTF-8 text (malformed sequences replaced); empty when it is missing.
    QString text(const std::string& name) {
        archive::ArchiveFile* file = _archive.find(name);
        if (!file)
            return {};
        // The check comes before the charge and before bytes(), so a refused part is neither
        // counted nor unpacked. Reading the same part twice charges it twice.
        checkUnpackedSize({name});
        _unpacked += declaredSize(name);
        // A part whose checksum fails is damaged, not text to index.
        if (auto* zip = dynamic_cast<archive::ZipFile*>(file->source()))
            zip->verify = true;
        try {
            const archive::ByteSpan bytes = file->bytes();
            return QString::fromUtf8(reinterpret_cast<const char*>(bytes.data()),
                                     static_cast<qsizetype>(bytes.size()));
        } catch (const std::exception& error) {
            throw damaged(error);
        }
    }

private:
    // A name that is not in the archive counts as 0, so callers may list optional parts in a size
    // check.
    qint64 declaredSize(const std::string& name) const {
        const archive::ArchiveFile* file = _archive.find(name);
        const auto* zip = file ? dynamic_cast<const archive::ZipFile*>(file->source()) : nullptr;
        return zip ? zip->uncompressedSize : 0;
    }

    archive::Archive _archive;
    // Sum of the declared sizes of the parts requested through text(); it only grows while the
    // archive is open.
    qint64 _unpacked = 0;
};

// Group 1 of every match, each through decodeEntities, joined without separator.
QString joinedTexts(const Pattern& pattern, const QString& xml) {
    QString out;
    for (auto it = pattern.globalMatch(xml); it.hasNext();)
        out += decodeEntities(it.next().captured(1));
    return out;
}

// Cells refer to these strings by position, so each matched <si> adds exactly one entry, even an
// empty one; skipping it would shift all later strings. Formatted text is split over several <t>
// elements, which are joined: "Ti" and "de" become "Tide".
QStringList sharedStrings(DocumentArchive& zip) {
    static const Pattern item(QStringLiteral(R"(<si>([\s\S]*?)</si>)"));
    static const Pattern text(QStringLiteral(R"(<t[^>]*>([^<]*)</t>)"));
    QStringList strings;
    if (!zip.has("xl/sharedStrings.xml"))
        return strings;
    const QString xml = zip.text("xl/sharedStrings.xml");
    for (auto it = item.globalMatch(xml); it.hasNext();)
        strings.append(joinedTexts(text, it.next().captured(1)));
    return strings;
}

// The <v> value wins over inline text, and a cell with neither gives an empty string. With t="s"
// the value is a zero-based index: <v>2</v> yields the third shared string. An index that is no
// number or out of range is shown as it stands.
QString cellValue(const QString& attributes, const QString& inner, const QStringList& shared) {
    static const Pattern value(QStringLiteral(R"(<v>([^<]*)</v>)"));
    static const Pattern inlineText(QStringLiteral(R"(<t[^>]*>([^<]*)</t>)"));
    QString raw;
    if (const auto match = value.match(inner); match.hasMatch())
        raw = match.captured(1);
    else if (const auto text = inlineText.match(inner); text.hasMatch())
        raw = text.captured(1);
    if (attributes.contains(QStringLiteral("t=\"s\""))) {
        bool isInteger = false;
        const qlonglong index = platform::ecma::trim(raw).toLongLong(&isInteger);
        if (isInteger && index >= 0 && index < shared.size())
            return shared[index];
    }
    // Shared strings were decoded when they were collected and are returned above untouched; a
    // second pass would turn a literal "&lt;" in the text into "<".
    return decodeEntities(raw);
}

QList<QStringList> sheetRows(const QString& xml, const QStringList& shared) {
    static const Pattern row(QStringLiteral(R"(<row[^>]*>([\s\S]*?)</row>)"));
    // The space after "<c" keeps out <cols> and <col>. The "/>" branch lets a self-closed cell end
    // where it stands, instead of running on to the </c> of the next cell and swallowing its
    // value.
    static const Pattern cell(QStringLiteral(R"(<c ([^>]*?)(?:/>|>([\s\S]*?)</c>))"));
    QList<QStringList> rows;
    for (auto rowIt = row.globalMatch(xml); rowIt.hasNext();) {
        const QString inner = rowIt.next().captured(1);
        QStringList cells;
        bool kept = false;
        for (auto cellIt = cell.globalMatch(inner); cellIt.hasNext();) {
            const auto match = cellIt.next();
            cells.append(cellValue(match.captured(1), match.captured(2), shared));
            // A blank cell listed in the XML stays in its row as an empty string, so the cells
            // after it keep their place. Only a row in which all cells are blank is dropped.
            kept = kept || !platform::ecma::trim(cells.last()).isEmpty();
        }
        if (kept)
            rows.append(cells);
    }
    return rows;
}

} // namespace

QList<Section> TextExtractor::xlsx(const QByteArray& bytes) {
    // The anchors keep out relationship parts such as xl/worksheets/_rels/sheet1.xml.rels.
    static const Pattern sheetName(QStringLiteral(R"(^xl/worksheets/sheet\d+\.xml$)"));
    DocumentArchive zip(bytes);
    std::vector<std::string> sheets;
    for (const std::string& name : zip.names()) {
        if (sheetName.match(QString::fromStdString(name)).hasMatch())
            sheets.push_back(name);
    }
    // Plain character order: sheet10.xml before sheet2.xml.
    std::sort(sheets.begin(), sheets.end());
    // All parts to be read are checked together, so an oversized workbook is refused before the
    // first one is unpacked. The shared strings may be absent and then count as nothing.
    std::vector<std::string> parts = sheets;
    parts.push_back("xl/sharedStrings.xml");
    zip.checkUnpackedSize(parts);
    // Read before the sheets, because their cells are resolved against this list.
    const QStringList shared = sharedStrings(zip);
    QList<Section> sections;
    for (const std::string& name : sheets) {
        const QList<QStringList> rows = sheetRows(zip.text(name), shared);
        if (!rows.isEmpty())
            sections.append(Section{rowsText(rows), 0, true});
    }
    return sections;
}

QString TextExtractor::docx(const QByteArray& bytes) {
    // The space or ">" after "<w:p" is needed to tell a paragraph from elements such as <w:pPr>.
    static const Pattern paragraph(QStringLiteral(R"(<w:p[ >][\s\S]*?</w:p>)"));
    static const Pattern run(QStringLiteral(R"(<w:t[^>]*>([^<]*)</w:t>)"));
    // The pattern itself contains a parenthesis followed by a quote, which would end a raw string
    // without the "re" delimiter.
    static const Pattern heading(QStringLiteral(R"re(<w:pStyle w:val="(Heading\d|Title)")re"));
    DocumentArchive zip(bytes);
    // An archive without this part gives empty text rather than an error.
    if (!zip.has("word/document.xml"))
        return {};
    const QString xml = zip.text("word/document.xml");
    QString out;
    for (auto it = paragraph.globalMatch(xml); it.hasNext();) {
        const QString body = it.next().captured(0);
        const QString text = joinedTexts(run, body);
        if (platform::ecma::trim(text).isEmpty())
            continue;
        // All heading levels and the title get the same single mark: a Heading3 paragraph "Tides"
        // becomes "# Tides".
        if (heading.match(body).hasMatch())
            out += QStringLiteral("# ");
        out += text + QStringLiteral("\n\n");
    }
    return out;
}

} // namespace harlune
