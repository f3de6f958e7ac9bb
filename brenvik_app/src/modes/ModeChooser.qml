import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Views
import Brenvik.Modes

// The first run: how the person wants to use Brenvik, one card per mode this device offers. A tap switches
// at once. English only.
BrandedScreen {
    id: root
    property ModeController controller: ModeController.controller
    objectName: "mode-chooser"
    maxWidth: 520

    ModeChooserModel {
        id: chooser
        controller: root.controller
    }

    ColumnLayout {
        width: parent ? parent.width : 0
        spacing: 0

        Eyebrow {
            Layout.bottomMargin: 10
            text: "Welcome"
        }
        Text {
            objectName: "mode-chooser-title"
            Layout.fillWidth: true
            Layout.bottomMargin: 8
            text: "How do you want to use Brenvik?"
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.colors.ink
            font: Theme.titleFont(28)
        }
        Muted {
            Layout.fillWidth: true
            Layout.bottomMargin: 24
            size: 14
            text: "You can change this later in Settings."
        }
        Repeater {
            model: chooser.cards
            delegate: Item {
                id: card
                required property var modelData
                objectName: "mode-" + card.modelData.name
                Layout.fillWidth: true
                Layout.bottomMargin: 12
                implicitHeight: panel.implicitHeight

                Panel {
                    id: panel
                    width: card.width
                    hInset: 20
                    vInset: 18
                    RowLayout {
                        spacing: 0
                        LogoBox {
                            icon: card.modelData.icon
                            highlighted: card.modelData.highlighted
                            Layout.rightMargin: 14
                            Layout.alignment: Qt.AlignVCenter
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 3
                            Text {
                                Layout.fillWidth: true
                                text: card.modelData.label
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                color: Theme.colors.ink
                                font.family: Theme.plex
                                font.pointSize: 15 * Theme.pt
                                font.weight: Font.DemiBold
                            }
                            Muted {
                                Layout.fillWidth: true
                                size: 13
                                text: card.modelData.description
                                wrapMode: Text.Wrap
                            }
                        }
                        Icon {
                            Layout.leftMargin: 8
                            Layout.alignment: Qt.AlignVCenter
                            name: "arrow_forward"
                            color: Theme.colors.inkMuted
                            size: 18
                        }
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: chooser.choose(card.modelData.name)
                }
            }
        }
    }
}
