import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Cloud.Connectors

// What connecting does, the video when there is one for this kind of device, the address and one card
// for each assistant.
ColumnLayout {
    id: root
    property string wording: "en"
    property bool listed: false
    property var videos: ({})
    readonly property var panel: panelModel
    spacing: 12
    LayoutMirroring.enabled: panelModel.rtl
    LayoutMirroring.childrenInherit: true

    ConnectAiPanelModel {
        id: panelModel
        locale: root.wording
        listed: root.listed
        videos: root.videos
        screenWidth: root.Window.window ? root.Window.window.width : root.width
        onSnack: text => Kit.showSnack(root, text)
    }

    Text {
        objectName: "connect-ai-benefit"
        Layout.fillWidth: true
        text: panelModel.benefit
        textFormat: Text.PlainText
        color: Theme.colors.ink
        font.family: Theme.plex
        font.pointSize: 14 * Theme.pt
        font.weight: Font.DemiBold
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
    }
    Muted {
        Layout.fillWidth: true
        text: panelModel.howItWorks
        horizontalAlignment: Text.AlignLeft
    }
    Panel {
        objectName: "connect-ai-video"
        visible: panelModel.hasVideo
        Layout.fillWidth: true
        vInset: 12
        hInset: 16
        Item {
            implicitWidth: videoRow.implicitWidth
            implicitHeight: videoRow.implicitHeight
            RowLayout {
                id: videoRow
                width: parent.width
                spacing: 12
                Icon {
                    name: "play_arrow"
                    size: 28
                    color: Theme.accent.accentPrimary
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Text {
                        Layout.fillWidth: true
                        text: panelModel.videoTitle
                        textFormat: Text.PlainText
                        color: Theme.colors.ink
                        font.family: Theme.plex
                        font.pointSize: 13.5 * Theme.pt
                        font.weight: Font.DemiBold
                        horizontalAlignment: Text.AlignLeft
                    }
                    Muted {
                        Layout.fillWidth: true
                        text: panelModel.videoText
                        horizontalAlignment: Text.AlignLeft
                    }
                }
            }
            MouseArea {
                objectName: "connect-ai-video-tap"
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: panelModel.openVideo()
            }
        }
    }
    ConnectorAddressCard {
        Layout.fillWidth: true
        wording: root.wording
    }
    Repeater {
        model: panelModel.platformIds
        PlatformCard {
            required property string modelData
            Layout.fillWidth: true
            platformId: modelData
            listed: panelModel.listed
            wording: root.wording
        }
    }
}
