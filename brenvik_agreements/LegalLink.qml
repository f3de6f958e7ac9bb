import QtQuick
import Harlune.Ui.Theme
import Brenvik.Agreements

// An underlined link to a legal page; a tap opens it through the one legal-page opener.
Text {
    id: root
    property string label: ""
    property string url: ""
    property real fontSize: 12.5
    text: root.label
    textFormat: Text.PlainText
    color: Theme.colors.ink
    font.family: Theme.plex
    font.pointSize: root.fontSize * Theme.pt
    font.weight: Font.DemiBold
    font.underline: true
    Accessible.role: Accessible.Link
    Accessible.name: root.label

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: LegalTexts.open(root.url)
    }
}
