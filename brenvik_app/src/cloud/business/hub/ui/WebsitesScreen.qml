import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Hub
import Brenvik.Home

// "Websites": everything about the business's public website in one column. The pages it leads to and the
// panels it embeds are the host's: `hostPages` maps "design", "texts", "socialLinks", "levelPicker",
// "domains", "address" and "builder" to components (each made with the properties named beside its use); a
// row whose page is missing is shown disabled. The visibility page and the Google Maps guide come from the
// hub's `visibility` (a HubVisibility).
Item {
    id: root
    property var scope: null
    property var pages: null
    property string wording: "en"
    property var hostPages: ({})
    property var visibility: null
    readonly property WebsitesScreenState state: WebsitesScreenState {
        id: screen
        scope: root.scope
        wording: root.wording
        context: root
    }
    readonly property bool rtl: root.wording !== "en"
    objectName: "websites-screen"
    implicitWidth: 640
    implicitHeight: column.implicitHeight
    LayoutMirroring.enabled: root.rtl
    LayoutMirroring.childrenInherit: true


    function page(name) {
        const made = root.hostPages ? root.hostPages[name] : undefined
        return made ? made : null
    }
    function openPage(title, name, properties) {
        if (root.pages && root.page(name))
            root.pages.openHubPage(title, root.page(name), properties, 0, null)
    }
    function common() {
        return {"session": screen.session, "tenant": screen.tenant, "app": screen.app, "model": screen.model,
                "wording": root.wording}
    }
    component Note: Text {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        color: Theme.colors.inkMuted
        font.family: root.rtl ? "Noto Sans Arabic" : Theme.plex
        font.pointSize: 12.5 * Theme.pt
    }
    component Bold: Note {
        color: Theme.colors.ink
        font.weight: Font.DemiBold
        font.pointSize: 14 * Theme.pt
    }
    component Row: KeyTile {
        property string iconName: ""
        property string pageName: ""
        Layout.fillWidth: true
        enabled: root.page(pageName) !== null
        leading: Component { Icon { name: iconName; size: 20; color: Theme.colors.inkMuted } }
        trailing: Component { Icon { name: root.rtl ? "arrow_back" : "arrow_forward"; size: 18; color: Theme.colors.inkMuted } }
    }

    ColumnLayout {
        id: column
        width: root.width
        spacing: 14

        Panel {
            objectName: "websites-free"
            Layout.fillWidth: true
            ColumnLayout {
                spacing: 6
                Bold { text: screen.words.freeHeading }
                Note { text: screen.words.feeNote }
                Bold { text: screen.words.customersHeading; Layout.topMargin: 6 }
                Note { text: screen.words.customersNote }
            }
        }
        Panel {
            objectName: "websites-offer"
            visible: screen.shown.managementNote
            Layout.fillWidth: true
            Note { text: screen.words.managementNote }
        }
        Panel {
            objectName: "hub-website"
            visible: screen.shown.websitePanel
            Layout.fillWidth: true
            RowLayout {
                spacing: 12
                HubBadge { iconName: "public" }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Bold { text: screen.words.yourWebsite }
                    Note {
                        objectName: "website-line"
                        text: screen.websiteLine
                        visible: text !== ""
                    }
                }
                Spinner {
                    objectName: "website-busy"
                    visible: screen.busy
                }
                KitSwitch {
                    objectName: "website-switch"
                    visible: !screen.busy
                    checked: screen.websiteOn
                    Accessible.name: screen.words.yourWebsite
                    onToggled: {
                        const wanted = checked
                        checked = Qt.binding(() => screen.websiteOn)
                        screen.setWebsite(wanted)
                    }
                }
            }
        }
        Panel {
            objectName: "websites-rows-first"
            visible: screen.shown.design || screen.shown.texts || screen.shown.socialLinks
            Layout.fillWidth: true
            ColumnLayout {
                spacing: 0
                Row {
                    objectName: "websites-design"
                    visible: screen.shown.design
                    iconName: "tune"
                    pageName: "design"
                    title: screen.words.design
                    subtitle: screen.words.designText
                    tap: () => root.openPage(screen.words.design, "design", root.common())
                }
                Row {
                    objectName: "websites-texts"
                    visible: screen.shown.texts
                    iconName: "edit"
                    pageName: "texts"
                    title: screen.words.texts
                    subtitle: screen.words.textsText
                    tap: () => root.openPage(screen.words.texts, "texts", root.common())
                }
                Row {
                    objectName: "websites-social-links"
                    visible: screen.shown.socialLinks
                    iconName: "at"
                    pageName: "socialLinks"
                    title: screen.words.social
                    subtitle: screen.words.socialText
                    noDivider: true
                    tap: () => root.openPage(screen.words.social, "socialLinks", root.common())
                }
            }
        }
        Panel {
            objectName: "websites-level"
            visible: screen.shown.levelPicker && root.page("levelPicker") !== null
            Layout.fillWidth: true
            HostPart {
                active: screen.shown.levelPicker && root.page("levelPicker") !== null
                sourceComponent: root.page("levelPicker")
                given: (root.common())
            }
        }
        Panel {
            objectName: "websites-plan"
            Layout.fillWidth: true
            borderColor: screen.overLimit ? Theme.amber : Theme.colors.lineColor
            ColumnLayout {
                spacing: 4
                Note {
                    objectName: "websites-limit"
                    color: Theme.colors.ink
                    text: screen.limitSentence
                }
                Note {
                    objectName: "websites-over"
                    visible: screen.overLimit
                    text: screen.overSentence
                }
            }
        }
        Loader {
            objectName: "websites-google"
            Layout.fillWidth: true
            active: screen.shown.google && root.visibility !== null
            readonly property var host: root.visibility
            onHostChanged: loadGuide()
            Component.onCompleted: loadGuide()
            // Loads from its file once shown.
            function loadGuide() {
                if (host)
                    setSource(host.guideSource, host.guideProperties);
                else
                    source = "";
            }
        }
        Panel {
            objectName: "websites-rows-second"
            visible: screen.shown.visibility || screen.shown.domains
            Layout.fillWidth: true
            ColumnLayout {
                spacing: 0
                Row {
                    objectName: "websites-visibility"
                    visible: screen.shown.visibility
                    iconName: "search"
                    enabled: root.visibility !== null && root.visibility.canOpen
                    title: screen.words.visibility
                    subtitle: screen.words.visibilityText
                    tap: () => root.visibility.open(screen.app)
                }
                Row {
                    objectName: "websites-domains"
                    visible: screen.shown.domains
                    iconName: "link"
                    pageName: "domains"
                    title: screen.words.domains
                    noDivider: true
                    tap: () => root.openPage(screen.words.domains, "domains", root.common())
                }
            }
        }
        HostPart {
            objectName: "websites-builder"
            Layout.fillWidth: true
            active: root.page("builder") !== null
            sourceComponent: root.page("builder")
            given: ({"model": screen.model, "showHead": false, "allowDescribe": false,
                                           "protectedIds": screen.app >= 0 ? [screen.app] : []})
        }
        ColumnLayout {
            id: danger
            property bool open: false
            objectName: "website-danger-zone"
            visible: screen.shown.dangerZone
            Layout.fillWidth: true
            spacing: 6
            Btn {
                objectName: "website-danger-toggle"
                kind: "ghost"
                iconName: danger.open ? "expand_less" : "expand"
                label: screen.words.dangerZone
                press: () => { danger.open = !danger.open }
            }
            Panel {
                visible: danger.open
                Layout.fillWidth: true
                Row {
                    objectName: "website-address"
                    iconName: "error"
                    pageName: "address"
                    title: screen.words.address
                    subtitle: screen.words.addressText
                    noDivider: true
                    tap: () => root.openPage(screen.words.address, "address", root.common())
                }
            }
        }
    }
}
