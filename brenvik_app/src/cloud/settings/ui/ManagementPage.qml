import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Skeleton
import Brenvik.Settings

// The management page of a person without the business hub: the customers row and the business's websites,
// each opening its management screen signed in as the person.
Item {
    id: root
    property QtObject session: null
    // "en", "fa" or "faDigits".
    property string wording: "en"
    // function(tenant): pushes the reward customers page of that workspace; null: the customers row opens
    // nothing (a host without the rewards pages).
    property var openCustomers: null
    readonly property ManagementPageState model: ManagementPageState {
        id: page
        session: root.session
        wording: root.wording
    }
    objectName: "management-page"
    implicitHeight: column.implicitHeight

    ColumnLayout {
        id: column
        width: root.width
        spacing: 0

        Tile {
            objectName: "management-customers"
            visible: page.customersShown
            Layout.fillWidth: true
            title: page.words.customers
            subtitle: page.words.customersSubtitle
            tap: typeof root.openCustomers === "function" ? () => root.openCustomers(page.tenant) : null
            leading: Component {
                Icon {
                    name: "groups"
                    size: 20
                    color: Theme.colors.inkMuted
                }
            }
            trailing: Component {
                Text {
                    text: root.LayoutMirroring.enabled ? "\u276E" : "\u276F"
                    color: Theme.colors.inkMuted
                    font.pointSize: 18 * Theme.pt
                }
            }
        }

        ColumnLayout {
            objectName: "management-sites"
            visible: page.sitesShown
            Layout.fillWidth: true
            Layout.topMargin: page.customersShown ? 18 : 0
            spacing: 0

            Text {
                objectName: "management-title"
                Layout.fillWidth: true
                text: page.words.websiteManagement
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                color: Theme.colors.ink
                font.family: Theme.bricolage
                font.pointSize: 24 * Theme.pt
                font.weight: Font.DemiBold
            }
            Muted {
                objectName: "management-explain"
                Layout.fillWidth: true
                Layout.topMargin: 6
                Layout.bottomMargin: 18
                text: page.explain
                horizontalAlignment: Text.AlignLeft
            }
            RowLayout {
                visible: page.error !== ""
                Layout.fillWidth: true
                Layout.bottomMargin: 12
                spacing: 8
                Text {
                    objectName: "management-error"
                    Layout.fillWidth: true
                    text: page.error
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                    color: Theme.colors.redInk
                    font.family: Theme.plex
                    font.pointSize: 13 * Theme.pt
                }
                Btn {
                    objectName: "management-retry"
                    label: page.words.tryAgain
                    kind: "ghost"
                    press: () => page.load()
                }
            }
            Skeleton {
                objectName: "management-loading"
                visible: !page.loaded && page.error === ""
                Layout.fillWidth: true
                Layout.preferredHeight: 160
                layout: Skeleton.List
                label: page.words.loading
            }
            EmptyState {
                objectName: "management-empty"
                visible: page.loaded && page.rows.length === 0
                Layout.fillWidth: true
                icon: "storefront"
                title: page.words.nothingYet
                text: page.words.nothingYetText
            }
            Repeater {
                model: page.rows
                delegate: Panel {
                    id: card
                    required property var modelData
                    required property int index
                    objectName: "site-" + card.modelData.app
                    Layout.fillWidth: true
                    Layout.topMargin: card.index > 0 ? 12 : 0

                    RowLayout {
                        width: parent ? parent.width : 0
                        spacing: 12
                        Rectangle {
                            Layout.preferredWidth: 36
                            Layout.preferredHeight: 36
                            radius: 18
                            color: Theme.colors.pageBg
                            Icon {
                                anchors.centerIn: parent
                                name: "storefront"
                                size: 18
                                color: Theme.colors.inkMuted
                            }
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            Text {
                                objectName: "site-host-" + card.modelData.app
                                Layout.fillWidth: true
                                text: card.modelData.host
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                horizontalAlignment: Text.AlignLeft
                                color: Theme.colors.ink
                                font.family: Theme.plex
                                font.pointSize: 15 * Theme.pt
                                font.weight: Font.DemiBold
                            }
                            Muted {
                                Layout.fillWidth: true
                                text: card.modelData.address
                                wrapMode: Text.NoWrap
                                horizontalAlignment: Text.AlignLeft
                            }
                        }
                        Btn {
                            objectName: "open-site-" + card.modelData.app
                            label: page.words.open
                            iconName: "open_in_new"
                            kind: "primary"
                            enabled: !page.opening
                            press: () => page.openSite(card.modelData.app, root)
                        }
                    }
                }
            }
        }
    }
}
