import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.Calls

// The outbound calls page: ask in one sentence or fill in the call, save or start it, and the call queue.
Item {
    id: root
    property var model: null
    readonly property alias page: page
    readonly property var words: page.words
    objectName: "outbound-page"
    implicitHeight: column.implicitHeight

    OutboundPageModel {
        id: page
        model: root.model
        view: root
    }
    Component.onCompleted: page.open()

    ColumnLayout {
        id: column
        width: root.width
        spacing: 18

        PageHead {
            Layout.fillWidth: true
            title: root.words.title
            subtitle: root.words.subtitle
        }

        Panel {
            Layout.fillWidth: true
            ColumnLayout {
                spacing: 10
                Eyebrow {
                    Layout.fillWidth: true
                    text: root.words.justAsk
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 10
                    TextInputField {
                        objectName: "outbound-ask"
                        Layout.fillWidth: true
                        placeholderText: root.words.askHint
                        Accessible.name: root.words.justAsk
                        text: page.ask.text
                        onTextEdited: page.ask.text = text
                        onAccepted: page.draftCall()
                    }
                    Btn {
                        objectName: "draft-call"
                        big: true
                        kind: "primary"
                        iconName: "phone_forwarded"
                        label: page.draftLabel
                        press: page.drafting ? null : () => page.draftCall()
                    }
                }
                Muted {
                    Layout.fillWidth: true
                    text: root.words.orFillIn
                }
            }
        }

        Panel {
            Layout.fillWidth: true
            ColumnLayout {
                spacing: 14
                RowLayout {
                    Layout.fillWidth: true
                    Text {
                        Layout.fillWidth: true
                        text: root.words.callDetails
                        color: Theme.colors.ink
                        font.family: Theme.bricolage
                        font.pointSize: 17 * Theme.pt
                        font.weight: Font.DemiBold
                        elide: Text.ElideRight
                    }
                    Pill {
                        objectName: "draft-pill"
                        visible: page.hasDraft
                        label: root.words.draft
                        tone: "amber"
                    }
                }
                Grid {
                    Layout.fillWidth: true
                    columns: 2
                    Field {
                        label: root.words.who
                        TextInputField {
                            objectName: "outbound-who"
                            placeholderText: root.words.whoHint
                            Accessible.name: root.words.who
                            text: page.who.text
                            onTextEdited: page.who.text = text
                        }
                    }
                    Field {
                        label: root.words.number
                        TextInputField {
                            id: numberField
                            objectName: "outbound-number"
                            placeholderText: root.words.numberHint
                            Accessible.name: root.words.number
                            inputMethodHints: Qt.ImhDialableCharactersOnly
                            text: page.number.text
                            onTextEdited: page.number.text = text
                        }
                    }
                }
                Field {
                    Layout.fillWidth: true
                    label: root.words.goal
                    ScrollView {
                        id: goalScroll
                        // At most three lines high; longer goals scroll.
                        implicitHeight: Math.min(goalArea.implicitHeight, goalArea.topPadding
                                                 + goalArea.bottomPadding + 3 * goalMetrics.lineSpacing)
                        TextArea {
                            id: goalArea
                            objectName: "outbound-goal"
                            wrapMode: TextEdit.Wrap
                            placeholderText: root.words.goalHint
                            Accessible.name: root.words.goal
                            color: Theme.colors.ink
                            placeholderTextColor: Theme.theme.inputHint
                            font.family: Theme.plex
                            font.pointSize: 13.5 * Theme.pt
                            leftPadding: 12
                            rightPadding: 12
                            topPadding: 10
                            bottomPadding: 10
                            KeyNavigation.priority: KeyNavigation.BeforeItem
                            KeyNavigation.tab: moreButton.visible ? moreButton : mustFindField
                            KeyNavigation.backtab: numberField
                            text: page.goal.text
                            onTextChanged: if (page.goal.text !== text) page.goal.text = text
                            background: Rectangle {
                                color: Theme.theme.inputFill
                                radius: Theme.theme.inputRadius
                                border.width: goalArea.activeFocus ? Theme.theme.inputFocusBorderWidth
                                                                   : Theme.theme.inputBorderWidth
                                border.color: goalArea.activeFocus ? Theme.theme.inputFocusBorder
                                                                   : Theme.theme.inputBorder
                            }
                        }
                    }
                    FontMetrics {
                        id: goalMetrics
                        font: goalArea.font
                    }
                }
                Btn {
                    id: moreButton
                    objectName: "more-options"
                    visible: !page.advanced
                    small: true
                    kind: "ghost"
                    label: root.words.moreOptions
                    press: () => page.showMoreOptions()
                }
                Grid {
                    objectName: "outbound-options"
                    visible: page.advanced
                    Layout.fillWidth: true
                    columns: 2
                    Field {
                        label: root.words.mustFind
                        hint: root.words.mustFindNote
                        TextInputField {
                            id: mustFindField
                            objectName: "must-find"
                            placeholderText: root.words.mustFindHint
                            Accessible.name: root.words.mustFind
                            text: page.mustFind.text
                            onTextEdited: page.mustFind.text = text
                        }
                    }
                    Field {
                        label: root.words.mayShare
                        hint: root.words.mayShareNote
                        TextInputField {
                            objectName: "may-share"
                            placeholderText: root.words.mayShareHint
                            Accessible.name: root.words.mayShare
                            text: page.mayShare.text
                            onTextEdited: page.mayShare.text = text
                        }
                    }
                    Field {
                        label: root.words.ifNoAnswer
                        Dropdown {
                            objectName: "retry"
                            Accessible.name: root.words.ifNoAnswer
                            items: page.retryItems
                            value: page.retry
                            change: value => page.retry = value
                        }
                    }
                    Field {
                        label: root.words.when
                        Dropdown {
                            objectName: "when"
                            Accessible.name: root.words.when
                            items: page.whenItems
                            value: page.when
                            change: value => page.when = value
                        }
                    }
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 10
                    Icon {
                        Layout.alignment: Qt.AlignVCenter
                        name: "shield"
                        size: 16
                        color: Theme.colors.inkMuted
                    }
                    Muted {
                        objectName: "outbound-opening"
                        Layout.fillWidth: true
                        text: root.words.opening
                    }
                    Btn {
                        objectName: "save-later"
                        label: root.words.saveForLater
                        press: () => page.saveForLater()
                    }
                    Btn {
                        objectName: "start-call"
                        kind: "amber"
                        iconName: "phone_forwarded"
                        label: root.words.startCall
                        press: () => page.startCall()
                    }
                }
            }
        }

        Rows {
            id: queue
            model: root.model
            table: page.queueTable
            where: page.queueWhere
        }
        Section {
            objectName: "call-queue"
            Layout.fillWidth: true
            title: root.words.callQueue
            Item {
                // Room for the list while it is first read.
                visible: !queue.loaded && queue.count === 0
                implicitHeight: 60
            }
            EmptyState {
                objectName: "queue-empty"
                visible: queue.loaded && queue.count === 0
                icon: "clock"
                title: root.words.noCalls
                text: root.words.noCallsText
            }
            Repeater {
                model: queue
                delegate: OutboundTaskRow {
                    required property var row
                    required property int index
                    look: page.look(row)
                    noDivider: index === queue.count - 1
                    removeLabel: root.words.removeTask
                    call: id => page.callTask(id)
                    remove: id => page.removeTask(id)
                }
            }
        }
    }
}
