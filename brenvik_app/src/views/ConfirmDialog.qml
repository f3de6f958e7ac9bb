import QtQuick
import Harlune.Ui.Theme
import Brenvik.Views

// A yes/no question: only the confirming button answers true.
DialogFrame {
    id: root
    property string body: ""
    property string yes: ""
    property string no: ""
    property string yesKey: "confirm-yes"
    property Component bodyView: null
    objectName: "confirm-dialog"
    answer: false
    refuseLabel: root.no
    refuseKey: "confirm-no"
    confirmLabel: root.yes
    confirmKey: root.yesKey
    confirm: () => {
        root.answer = true
        root.close()
    }

    contentItem: Loader {
        LayoutMirroring.enabled: root.rtl
        LayoutMirroring.childrenInherit: true
        objectName: "confirm-body"
        sourceComponent: root.bodyView ? root.bodyView : bodyText
        Component {
            id: bodyText
            Text {
                objectName: "confirm-body-text"
                text: root.body
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                color: Theme.colors.inkMuted
                font.family: Theme.plex
                font.pointSize: 14 * Theme.pt
                wrapMode: Text.Wrap
            }
        }
    }
}
