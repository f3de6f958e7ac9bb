import QtQuick
import QtWebEngine
import Harlune.Ui.SitePreview

// The platform's web view over one site's state: it loads the state's page when made and whenever the
// state asks for another, and tells the state what its page loads do.
WebEngineView {
    id: web
    required property WebSiteState site
    required property bool interactive

    objectName: "site-view-web"
    activeFocusOnPress: web.interactive
    settings.javascriptEnabled: true

    Component.onCompleted: {
        if (web.site.request.toString() !== "")
            web.url = web.site.request;
    }
    Connections {
        target: web.site
        function onRequestChanged() {
            web.url = web.site.request;
        }
    }
    onLoadingChanged: info => {
        if (info.status === WebEngineView.LoadStartedStatus)
            web.site.pageStarted(info.url);
        else if (info.status === WebEngineView.LoadSucceededStatus)
            web.site.pageFinished(info.url, true);
        else if (info.status === WebEngineView.LoadFailedStatus)
            web.site.pageFinished(info.url, false);
    }
}
