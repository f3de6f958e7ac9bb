import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Cloud

// Wraps a page: while the session's wallet is blocked an amber banner stands above it and the page fills
// the rest.
Item {
    id: root
    property var session: null
    property string wording: ""
    default property alias page: pageArea.data
    readonly property alias model: bannerModel

    BalanceBannerModel {
        id: bannerModel
        session: root.session
        wording: root.wording
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Rectangle {
            objectName: "balance-banner"
            visible: bannerModel.shown
            Layout.fillWidth: true
            implicitHeight: bannerRow.implicitHeight + 16
            color: Qt.rgba(0xF2 / 255, 0xA9 / 255, 0x3B / 255, 0.18)

            RowLayout {
                id: bannerRow
                anchors.fill: parent
                anchors.leftMargin: 16
                anchors.rightMargin: 8
                anchors.topMargin: 8
                anchors.bottomMargin: 8
                spacing: 10

                Icon {
                    name: "error"
                    size: 18
                    color: Theme.colors.amberInk
                }
                Text {
                    objectName: "balance-text"
                    Layout.fillWidth: true
                    text: bannerModel.text
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: Theme.colors.ink
                    font.family: Theme.plex
                    font.pointSize: 13 * Theme.pt
                }
                Btn {
                    objectName: "balance-add"
                    visible: bannerModel.canAdd
                    kind: "ghost"
                    small: true
                    label: bannerModel.addLabel
                    press: function () { bannerModel.add(); }
                }
                Btn {
                    id: hideButton
                    objectName: "balance-hide"
                    kind: "ghost"
                    small: true
                    iconName: "close"
                    Accessible.name: bannerModel.hideLabel
                    ToolTip.visible: hideButton.hovered
                    ToolTip.text: bannerModel.hideLabel
                    press: function () { bannerModel.hide(); }
                }
            }
        }

        Item {
            id: pageArea
            Layout.fillWidth: true
            Layout.fillHeight: true
            // The page takes the whole place below the banner.
            onChildrenChanged: {
                for (let i = 0; i < pageArea.children.length; ++i)
                    pageArea.children[i].anchors.fill = pageArea;
            }
        }
    }
}
