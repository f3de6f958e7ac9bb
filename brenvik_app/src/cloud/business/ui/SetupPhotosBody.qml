import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.BusinessPages

// The photos step: the picture jobs under way, the logo and cover tiles, which send each picture as it is
// chosen, and what the cover is for.
ColumnLayout {
    id: root
    property var flowState: null
    readonly property alias bodyState: body
    readonly property var words: body.words
    readonly property string wording: root.flowState ? root.flowState.wording : "en"
    spacing: 0

    SetupPhotosState {
        id: body
        flow: root.flowState
    }

    BusyIndicator {
        objectName: "setup-photos-loading"
        visible: body.state === "loading"
        running: visible
        Layout.alignment: Qt.AlignHCenter
    }
    PhotoJobsBar {
        visible: body.state === "ready" && barState.rows.length > 0
        Layout.fillWidth: true
        model: root.flowState ? root.flowState.engine : null
        wording: root.wording
    }
    DetailsPictureTile {
        visible: body.state === "ready"
        Layout.fillWidth: true
        label: root.words.logo || ""
        kind: "logo"
        current: body.logo
        pictureBase: body.pictureBase
        engine: root.flowState ? root.flowState.engine : null
        wording: root.wording
    }
    Item { visible: body.state === "ready"; implicitHeight: 10 }
    DetailsPictureTile {
        visible: body.state === "ready"
        Layout.fillWidth: true
        label: root.words.cover || ""
        kind: "cover"
        current: body.cover
        pictureBase: body.pictureBase
        engine: root.flowState ? root.flowState.engine : null
        wording: root.wording
    }
    Item { visible: body.state === "ready"; implicitHeight: 8 }
    Muted {
        objectName: "setup-photos-note"
        visible: body.state === "ready"
        Layout.fillWidth: true
        size: 12.5
        text: root.words.coverNote || ""
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
    }
    Text {
        objectName: "setup-photos-error"
        visible: body.hasError
        Layout.fillWidth: true
        text: body.error
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        color: Theme.colors.redInk
    }
}
