import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Cloud

// The market's requests in brief: the hub's overview tile, or the section's banner while requests wait.
// Either opens the requests page. Shows nothing where the person may not see the market's orders.
Item {
    id: root
    objectName: "market-requests-card"
    property var session: null
    property bool overview: false
    // "en", "fa", "faDigits"; empty: the localisation above.
    property string wording: ""
    readonly property alias model: card
    implicitWidth: 480
    // The look and a gap of 16 below it.
    implicitHeight: card.shown && look.item ? look.item.implicitHeight + 16 : 0
    visible: card.shown

    MarketRequestsCardModel {
        id: card
        session: root.session
        overview: root.overview
        wording: root.wording
    }

    Loader {
        id: look
        width: root.width
        active: card.shown
        sourceComponent: card.overview ? tileLook : bannerLook
    }

    Component {
        id: tileLook
        Panel {
            hInset: 0
            vInset: 0

            T.AbstractButton {
                id: row
                objectName: "market-requests-overview"
                focusPolicy: Qt.StrongFocus
                Accessible.name: card.title
                implicitHeight: Math.max(56, rowContent.implicitHeight + 24)
                leftPadding: 16
                rightPadding: 16
                onClicked: card.open(root)

                background: Rectangle {
                    radius: 10
                    color: row.down ? Theme.colors.pageBg : "transparent"
                    border.width: row.visualFocus ? 2 : 0
                    border.color: Theme.accent.accentFocus
                }
                contentItem: RowLayout {
                    id: rowContent
                    spacing: 12
                    LogoBox {
                        icon: "notifications_active"
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Text {
                            objectName: "market-requests-title"
                            Layout.fillWidth: true
                            text: card.title
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            color: Theme.colors.ink
                            font.family: Theme.plex
                            font.weight: Font.DemiBold
                            font.pointSize: 14 * Theme.pt
                        }
                        Muted {
                            objectName: "market-requests-subtitle"
                            Layout.fillWidth: true
                            text: card.subtitle
                        }
                    }
                    Icon {
                        // The chevron points along the reading direction.
                        name: row.LayoutMirroring.enabled ? "arrow_back" : "arrow_forward"
                        size: 16
                        color: Theme.colors.inkMuted
                    }
                }
            }
        }

    }

    Component {
        id: bannerLook
        Panel {
            objectName: "market-requests-banner"
            borderColor: "#F2A93B"

            InfoActions {
                breakpoint: 520
                leading: Component {
                    Rectangle {
                        implicitWidth: 46
                        implicitHeight: 46
                        radius: 12
                        color: "#F2A93B"
                        Icon {
                            anchors.centerIn: parent
                            name: "notifications_active"
                            size: 22
                            color: "#10233A"
                        }
                        Rectangle {
                            objectName: "market-requests-badge"
                            readonly property alias text: badgeLabel.text
                            anchors.right: parent.right
                            anchors.top: parent.top
                            anchors.margins: -5
                            width: Math.max(20, badgeLabel.implicitWidth + 10)
                            height: 20
                            radius: 10
                            color: "#10233A"
                            Text {
                                id: badgeLabel
                                anchors.centerIn: parent
                                text: card.badgeText
                                textFormat: Text.PlainText
                                color: "#FFFFFF"
                                font.family: Theme.plex
                                font.bold: true
                                font.pointSize: 10.5 * Theme.pt
                            }
                        }
                    }
                }
                info: Component {
                    ColumnLayout {
                        spacing: 4
                        Text {
                            objectName: "market-requests-banner-title"
                            Layout.fillWidth: true
                            text: card.bannerTitle
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            color: Theme.colors.ink
                            font: Theme.titleFont(17)
                        }
                        Muted {
                            objectName: "market-requests-banner-text"
                            Layout.fillWidth: true
                            size: 12.5
                            text: card.bannerText
                        }
                    }
                }
                actions: Component {
                    Btn {
                        objectName: "market-requests-open"
                        label: card.openLabel
                        kind: "amber"
                        press: function() { card.open(root) }
                    }
                }
            }
        }
    }
}
