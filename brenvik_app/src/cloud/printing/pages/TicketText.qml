import QtQuick
import Harlune.Ui.Theme

// A text of the ticket preview: the monospaced base style at the given size and weight.
Text {
    property real size: 12.5
    property int weight: 400
    color: "#111111"
    font.family: "monospace"
    font.pointSize: size * Theme.pt
    font.weight: weight
    lineHeight: 1.3
    lineHeightMode: Text.ProportionalHeight
    wrapMode: Text.Wrap
}
