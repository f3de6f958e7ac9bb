import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Settings

// The domains bought through Brenvik, each with its status and renewal, moved to another registrar on
// request: the transfer code shows here once the cloud has it, and an open request can be withdrawn.
// Shows nothing before its first answer, without domains, or when the cloud keeps them from the person.
Item {
    id: root
    property QtObject session: null
    // "en", "fa" or "faDigits".
    property string wording: "en"
    readonly property DomainsSectionState model: DomainsSectionState {
        id: section
        session: root.session
        wording: root.wording
    }
    readonly property bool busy: section.askingId !== ""
    objectName: "domains-section"
    visible: section.listShown || section.error !== ""
    implicitHeight: visible ? column.implicitHeight : 0

    ColumnLayout {
        id: column
        width: root.width
        spacing: 0

        Panel {
            objectName: "domains-failed"
            visible: section.error !== ""
            Layout.fillWidth: true
            Layout.topMargin: 22
            EmptyState {
                width: parent ? parent.width : 0
                icon: "public_off"
                title: section.words.domainsFailed
                text: section.error
                action: Component {
                    Btn {
                        objectName: "domains-retry"
                        label: section.words.tryAgain
                        enabled: !section.loading
                        press: () => section.reload()
                    }
                }
            }
        }

        ColumnLayout {
            visible: section.listShown
            Layout.fillWidth: true
            Layout.topMargin: 22
            spacing: 6

            Text {
                objectName: "domains-title"
                Layout.fillWidth: true
                text: section.words.domainsTitle
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                color: Theme.colors.ink
                font.family: Theme.bricolage
                font.pointSize: 19 * Theme.pt
                font.weight: Font.DemiBold
            }
            Muted {
                Layout.fillWidth: true
                Layout.bottomMargin: 8
                text: section.words.domainsExplain
                horizontalAlignment: Text.AlignLeft
            }
            Panel {
                Layout.fillWidth: true
                ColumnLayout {
                    width: parent ? parent.width : 0
                    spacing: 0
                    Repeater {
                        model: section.rows
                        delegate: ColumnLayout {
                            id: row
                            required property var modelData
                            required property int index
                            objectName: "domain-" + row.modelData.id
                            Layout.fillWidth: true
                            spacing: 4

                            Rectangle {
                                visible: row.index > 0
                                Layout.fillWidth: true
                                Layout.topMargin: 14
                                Layout.bottomMargin: 14
                                implicitHeight: 1
                                color: Theme.colors.lineColor
                            }
                            RowLayout {
                                Layout.fillWidth: true
                                spacing: 8
                                Text {
                                    Layout.fillWidth: true
                                    text: row.modelData.domain
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    horizontalAlignment: Text.AlignLeft
                                    color: Theme.colors.ink
                                    font.family: Theme.plex
                                    font.pointSize: 15 * Theme.pt
                                    font.weight: Font.DemiBold
                                }
                                Pill {
                                    objectName: "domain-test-" + row.modelData.id
                                    visible: row.modelData.test
                                    label: section.words["pill.test"]
                                    tone: "blue"
                                }
                                Pill {
                                    objectName: "domain-status-" + row.modelData.id
                                    label: row.modelData.pill
                                    tone: row.modelData.tone
                                }
                            }
                            Repeater {
                                model: row.modelData.facts
                                delegate: Muted {
                                    required property string modelData
                                    Layout.fillWidth: true
                                    size: 13
                                    text: modelData
                                    horizontalAlignment: Text.AlignLeft
                                }
                            }
                            Text {
                                objectName: "domain-movable-from-" + row.modelData.id
                                visible: row.modelData.movableLine !== ""
                                Layout.fillWidth: true
                                text: row.modelData.movableLine
                                textFormat: Text.PlainText
                                horizontalAlignment: Text.AlignLeft
                                color: Theme.colors.ink
                                font.family: Theme.plex
                                font.pointSize: 13 * Theme.pt
                                font.weight: Font.DemiBold
                            }
                            Btn {
                                objectName: "domain-move-" + row.modelData.id
                                visible: row.modelData.movable
                                Layout.topMargin: 4
                                small: true
                                iconName: row.LayoutMirroring.enabled ? "arrow_back" : "arrow_forward"
                                label: row.modelData.asking ? section.words.asking : section.words.move
                                enabled: !root.busy && row.modelData.canMove
                                press: () => section.askMove(row.modelData.id, root)
                            }
                            Rectangle {
                                objectName: "domain-request-" + row.modelData.id
                                visible: row.modelData.requestOpen
                                Layout.fillWidth: true
                                Layout.topMargin: 12
                                implicitHeight: box.implicitHeight + 28
                                radius: 6
                                color: Theme.colors.pageBg
                                border.width: 1
                                border.color: Theme.colors.lineColor

                                ColumnLayout {
                                    id: box
                                    x: 14
                                    y: 14
                                    width: parent.width - 28
                                    spacing: 6
                                    Text {
                                        Layout.fillWidth: true
                                        text: row.modelData.requestTitle
                                        textFormat: Text.PlainText
                                        wrapMode: Text.Wrap
                                        horizontalAlignment: Text.AlignLeft
                                        color: Theme.colors.ink
                                        font.family: Theme.plex
                                        font.pointSize: 13.5 * Theme.pt
                                        font.weight: Font.DemiBold
                                    }
                                    Muted {
                                        visible: !row.modelData.hasCode
                                        Layout.fillWidth: true
                                        size: 13
                                        text: section.words.moveWaiting
                                        horizontalAlignment: Text.AlignLeft
                                    }
                                    RowLayout {
                                        visible: row.modelData.hasCode
                                        Layout.fillWidth: true
                                        spacing: 8
                                        TextEdit {
                                            objectName: "domain-code-" + row.modelData.id
                                            Layout.fillWidth: true
                                            text: row.modelData.code
                                            textFormat: TextEdit.PlainText
                                            readOnly: true
                                            selectByMouse: true
                                            selectByKeyboard: true
                                            // The code reads left to right in every wording.
                                            LayoutMirroring.enabled: false
                                            horizontalAlignment: TextEdit.AlignLeft
                                            color: Theme.colors.ink
                                            selectionColor: Theme.colors.blueSoft
                                            selectedTextColor: Theme.colors.ink
                                            font.family: Theme.plexMono
                                            font.pointSize: 15 * Theme.pt
                                            font.weight: Font.DemiBold
                                        }
                                        Btn {
                                            objectName: "domain-copy-" + row.modelData.id
                                            small: true
                                            iconName: "content_copy"
                                            Accessible.name: section.words.copyCode
                                            ToolTip.visible: hovered
                                            ToolTip.text: section.words.copyCode
                                            press: () => section.copyCode(row.modelData.id, root)
                                        }
                                    }
                                    Text {
                                        visible: row.modelData.hasCode
                                        Layout.fillWidth: true
                                        text: section.words.codeWarning
                                        textFormat: Text.PlainText
                                        wrapMode: Text.Wrap
                                        horizontalAlignment: Text.AlignLeft
                                        color: Theme.colors.redInk
                                        font.family: Theme.plex
                                        font.pointSize: 13 * Theme.pt
                                        font.weight: Font.DemiBold
                                    }
                                    Muted {
                                        visible: row.modelData.hasCode
                                        Layout.fillWidth: true
                                        size: 13
                                        text: section.words.codeHelp
                                        horizontalAlignment: Text.AlignLeft
                                    }
                                    Muted {
                                        visible: row.modelData.note !== ""
                                        Layout.fillWidth: true
                                        size: 13
                                        text: row.modelData.note
                                        horizontalAlignment: Text.AlignLeft
                                    }
                                    Btn {
                                        objectName: "domain-withdraw-" + row.modelData.id
                                        small: true
                                        kind: "ghost"
                                        label: section.words.withdrawRequest
                                        enabled: !root.busy
                                        press: () => section.withdrawMove(row.modelData.id, root)
                                    }
                                }
                            }
                            Muted {
                                objectName: "domain-stopped-" + row.modelData.id
                                visible: row.modelData.stoppedLine !== ""
                                Layout.fillWidth: true
                                size: 13
                                text: row.modelData.stoppedLine
                                horizontalAlignment: Text.AlignLeft
                            }
                        }
                    }
                }
            }
        }
    }
}
