import QtQuick
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.Extras
import Brenvik.Skeleton
import Brenvik.Theme
import Brenvik.Cloud

// The cloud side's root view: the screen of the session's stage or, once the engine link is up, the
// signed-in application, with the session, the engine model, the host additions and the print station
// handed down to it. Each subtree is keyed: a new session, a new engine model or another person, business
// or stage makes its screen afresh, and a stage change rebuilds only the stage's own screen.
SnackHost {
    id: root
    property QtObject session: null
    // The push service's side of messages and call notes.
    property QtObject hooks: null
    // The signed-in home, shown once the engine link is up.
    property Component home: null
    // Banners at the top of the engine's home page, before the phone line's status (see HomeTop).
    property list<Component> homeBanners
    // Shown at the end of the home page's top.
    property list<Component> homeLastBanners
    // The screen of the add-business stage.
    property Component addBusiness: null
    // Stage screens by screen name ("signIn", "plans", ...); a missing one shows a plain placeholder.
    property var screens: ({})
    // Shown on a placeholder under its sign-out: the host's way to another app mode, so a stage without
    // its own screen never leaves the person stuck.
    property Component wayOut: null
    // Laid over the pages of every stack, innermost: a view with the properties `session`, `locale` and
    // `covering`; while it covers, the pages beneath are hidden.
    property Component pagesCover: null
    // A strip above every stack and its wallet banner (the whole navigator): a view with the properties
    // `session` and `locale`, given its implicit height; while that is 0 the pages take the whole window.
    property Component pagesBanner: null
    // Whether the window's theme follows the engine model's theme mode (off where the host sets it).
    property bool followTheme: true
    readonly property CloudAppState appState: cloud
    readonly property bool signedIn: cloud.stageScreen === "app" || cloud.stageScreen === "connecting"
    objectName: "cloud-app"
    implicitWidth: 1100
    implicitHeight: 760
    LayoutMirroring.enabled: cloud.locale === "fa"
    LayoutMirroring.childrenInherit: true
    UiExtras.extras: cloud.extras

    CloudAppState {
        id: cloud
        session: root.session
        hooks: root.hooks
        messageArea: root
    }
    // The cloud side's views in the engine pages' slots.
    Component.onCompleted: cloud.extras.slotViews = {
        "home.top": homeTop
    }
    Component {
        id: homeTop
        HomeTop {
            session: root.session
            wording: cloud.wording
            banners: root.homeBanners
            lastBanners: root.homeLastBanners
        }
    }
    // The theme follows the engine model's mode, fading between the two looks.
    ThemeFade {
        anchors.fill: parent
        z: 1
        sourceItem: content
        dark: cloud.dark
        follow: root.followTheme
    }

    Item {
        id: content
        anchors.fill: parent

        Rectangle {
            anchors.fill: parent
            color: Theme.colors.pageBg
        }

        // Outside the stacks, so a new stack (signed in, another engine model) keeps the strip as it is.
        Loader {
            id: banner
            objectName: "cloud-pages-banner"
            width: parent.width
            height: banner.item ? banner.item.implicitHeight : 0
            sourceComponent: root.pagesBanner
            onLoaded: {
                banner.item.session = Qt.binding(() => root.session)
                banner.item.locale = Qt.binding(() => cloud.locale)
            }
        }

        // One page stack per session and per application (onboarding or the engine model's).
        Repeater {
            model: [cloud.sessionKey + (root.signedIn ? "/model/" + cloud.modelKey : "/onboarding")]
            delegate: Item {
                id: stack
                objectName: root.signedIn ? "cloud-signed-in" : "cloud-onboarding"
                y: banner.height
                width: root.width
                height: root.height - banner.height
                Component.onCompleted: cloud.pageStack = stack
                Component.onDestruction: if (cloud.pageStack === stack) cloud.pageStack = null

                // The wallet's banner stays above whatever page is shown.
                BalanceBanner {
                    anchors.fill: parent
                    session: root.session
                    wording: cloud.wording

                    Repeater {
                        model: [cloud.screenKey]
                        delegate: Loader {
                            objectName: "cloud-stage-screen"
                            width: parent ? parent.width : 0
                            height: parent ? parent.height : 0
                            visible: !cover.covering
                            sourceComponent: root.screenFor(cloud.stageScreen)
                            onLoaded: root.handDown(item)
                        }
                    }
                    Loader {
                        id: cover
                        readonly property bool covering: cover.item ? cover.item.covering === true : false
                        objectName: "cloud-pages-cover"
                        anchors.fill: parent
                        z: 1
                        sourceComponent: root.pagesCover
                        onLoaded: {
                            cover.item.session = Qt.binding(() => root.session)
                            cover.item.locale = Qt.binding(() => cloud.locale)
                            cover.item.enabled = Qt.binding(() => cloud.phoneOfferOn)
                        }
                    }
                }
            }
        }
    }

    function screenFor(name) {
        if (name === "loading")
            return loadingScreen
        // The host's own screens take the place of the root's plain ones.
        if (name === "connecting")
            return root.screens["connecting"] ? root.screens["connecting"] : connectingScreen
        if (name === "app")
            return root.home ? root.home : placeholder
        if (name === "addBusiness" && root.addBusiness)
            return root.addBusiness
        if (name === "referral")
            return root.screens["referral"] ? root.screens["referral"] : referralLanding
        return root.screens[name] ? root.screens[name] : placeholder
    }

    // What every screen below may read; a screen takes the ones it declares.
    // Each value is read only for a screen that declares it: reading the print station makes it.
    function handDown(item) {
        const given = {
            "session": () => root.session,
            "model": () => cloud.model,
            "extras": () => cloud.extras,
            "printStation": () => cloud.printStation,
            "appState": () => cloud
        }
        for (const key in given) {
            if (item && key in item)
                item[key] = given[key]()
        }
    }

    Component {
        id: loadingScreen
        Item {
            objectName: "cloud-loading"
            Skeleton {
                objectName: "cloud-loading-skeleton"
                anchors.centerIn: parent
                width: Math.min(560, parent.width - 48)
                height: 288
                layout: Skeleton.List
                heroHeight: 210
                label: cloud.loadingLabel
            }
        }
    }
    Component {
        id: connectingScreen
        Column {
            objectName: "cloud-connecting"
            spacing: 14
            topPadding: (height - 80) / 2
            Spinner {
                anchors.horizontalCenter: parent.horizontalCenter
                size: 28
                visible: !cloud.engineSilent
            }
            Muted {
                objectName: "cloud-connecting-status"
                anchors.horizontalCenter: parent.horizontalCenter
                text: cloud.engineSilent ? cloud.word("engineSilent") : cloud.stageWords
                textFormat: Text.PlainText
            }
            Btn {
                objectName: "connecting-try-again"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: cloud.engineSilent
                label: cloud.word("tryAgain")
                press: () => cloud.connectAgain()
            }
        }
    }
    Component {
        id: placeholder
        StagePlaceholder {
            stageWords: cloud.stageWords
            notAvailableText: cloud.notAvailableText
            // Nobody is signed in on the sign-in stage.
            signOutLabel: cloud.stageScreen === "signIn" ? "" : cloud.signOutLabel
            wayOut: root.wayOut
            onSignOut: cloud.signOut()
        }
    }
    Component {
        id: referralLanding
        StagePlaceholder {
            stageWords: cloud.stageWords
            notAvailableText: cloud.notAvailableText
            signOutLabel: ""
            wayOut: root.wayOut
            Btn {
                objectName: "referral-sign-in"
                label: cloud.word("referralSignIn")
                press: () => cloud.leaveReferral(false)
            }
            Btn {
                objectName: "referral-start"
                label: cloud.word("referralStart")
                kind: "primary"
                press: () => cloud.leaveReferral(true)
            }
        }
    }
}
