import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Purchase

// What became of a card checkout: an icon, a title and a few words, the progress while the purchase is
// being set up, and one button (back, try again, or where the purchase is used). The state asks the
// service; closing is left to whoever shows the page (closeRequested).
Item {
    id: root
    property QtObject session: null
    property string checkoutId: ""
    // "en", "fa" or "faDigits".
    property string wording: "en"
    signal closeRequested()
    readonly property PurchaseResultPageState model: PurchaseResultPageState {
        id: page
        session: root.session
        checkoutId: root.checkoutId
        wording: root.wording
        onCloseRequested: root.closeRequested()
    }
    readonly property bool rtl: root.wording !== "en"
    implicitHeight: column.implicitHeight + 48
    LayoutMirroring.enabled: root.rtl
    LayoutMirroring.childrenInherit: true

    ColumnLayout {
        id: column
        width: Math.min(root.width - 48, 480)
        anchors.centerIn: parent
        spacing: 14

        Icon {
            objectName: "purchase-icon"
            Layout.alignment: Qt.AlignHCenter
            name: page.icon
            size: 64
            color: page.tone === "green" ? Theme.colors.greenInk
                 : page.tone === "red" ? Theme.colors.redInk : Theme.colors.amberInk
        }
        Text {
            objectName: "purchase-title"
            Layout.fillWidth: true
            text: page.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            color: Theme.colors.ink
            font: Theme.titleFont(22)
        }
        Text {
            objectName: "purchase-body"
            visible: page.body !== ""
            Layout.fillWidth: true
            text: page.body
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            // A long error or id stays inside the page.
            maximumLineCount: 12
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignHCenter
            color: Theme.colors.inkMuted
            font.family: Theme.plex
            font.pointSize: 14 * Theme.pt
        }
        Spinner {
            objectName: "purchase-progress"
            visible: page.progressShown
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 8
            size: 28
            stroke: 3
            color: Theme.colors.amberInk
        }
        Btn {
            objectName: "purchase-next"
            visible: page.buttonLabel !== ""
            Layout.fillWidth: true
            Layout.topMargin: 8
            kind: page.leadsOn ? "primary" : "normal"
            label: page.buttonLabel
            press: () => page.press()
        }
    }
}
