import QtQuick

// Measures a text laid out unconstrained, for a text that stands at its natural width up to a limit:
//     Text { id: line; width: Math.min(natural.implicitWidth, limit); NaturalWidth { id: natural; of: line } }
// A wrapping text's own implicit width follows the width it is given, so binding one to the other loops
// when the text changes; this hidden copy is never given a width.
Text {
    property Text of: null
    visible: false
    text: of ? of.text : ""
    textFormat: of ? of.textFormat : Text.PlainText
    font: of ? of.font : Qt.application.font
}
