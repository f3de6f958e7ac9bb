import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Cloud.Connectors

// The content of the connect sheet (its callers show it in a bottom sheet): the title and the connect
// panel, given the connector help once it has loaded.
Flickable {
    id: root
    property var session: null
    property string wording: "en"
    readonly property var sheet: sheetModel
    objectName: "connect-ai-sheet"
    implicitHeight: column.implicitHeight + 40
    contentWidth: width
    contentHeight: column.implicitHeight + 40
    boundsBehavior: Flickable.StopAtBounds
    clip: true
    LayoutMirroring.enabled: sheetModel.rtl
    LayoutMirroring.childrenInherit: true
    ScrollBar.vertical: ScrollBar {}

    ConnectAiSheetModel {
        id: sheetModel
        locale: root.wording
        session: root.session
    }

    ColumnLayout {
        id: column
        x: 20
        y: 20
        width: root.width - 40
        spacing: 16
        Text {
            objectName: "connect-ai-title"
            Layout.fillWidth: true
            text: sheetModel.title
            textFormat: Text.PlainText
            color: Theme.colors.ink
            font.family: Theme.plex
            font.pointSize: 18 * Theme.pt
            font.weight: Font.Bold
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
        }
        ConnectAiPanel {
            Layout.fillWidth: true
            wording: root.wording
            listed: sheetModel.listed
            videos: sheetModel.videos
        }
    }
}
