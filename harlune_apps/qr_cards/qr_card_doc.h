#pragma once

#include "harlune_apps/qr_cards/qr_card_builder.h"
#include "harlune_apps/qr_cards/qr_card_input.h"
#include "harlune_apps/qr_cards/qr_design.h"
#include "platform/json/json.h"

#include <QString>
#include <QStringList>

namespace harlune {

// A printable card described once for every renderer: its format, the drawing steps in millimetres, the
// web fonts they use and where the code sits. Immutable once built.
class QrCardDoc {
public:
    QrCardDoc(QrFormat format, QString templateId, Json ops, QStringList fonts, CodeBox code, QString url,
              char ecl, int n);

    const QrFormat& format() const { return _format; }
    const QString& templateId() const { return _templateId; }
    const Json& ops() const { return _ops; }
    const QStringList& fonts() const { return _fonts; }
    const CodeBox& code() const { return _code; }
    const QString& url() const { return _url; }
    char ecl() const { return _ecl; }
    int n() const { return _n; }
    // size / (n + 8) mm: the quiet zone is 4 modules on every side inside the code square.
    double module() const;
    // module × n mm: the printed code without its quiet zone.
    double codeMm() const;

    // "format", "template", "w", "h", "bleed", "safe", "round", "sheet" (folded tents only), "social",
    // "fonts", "ops", "qr" {"x", "y", "size", "n", "ecl", "module", "mm"}, "url".
    Json toJson() const;

private:
    QrFormat _format;
    QString _templateId;
    Json _ops;
    QStringList _fonts;
    CodeBox _code;
    QString _url;
    char _ecl = 'M';
    int _n = 21;
};

// The card of a design for one input and format. `safe`: the plain variant made when a card fails its
// scan check (level M, no logo over the code). A link too long for any code is a QrCardError.
QrCardDoc buildQrCard(const QrCardInput& input, const QrDesign& design, const QrFormat& format,
                      bool safe = false);

} // namespace harlune
