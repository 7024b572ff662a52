#include "app/UrlCommands.h"

#include "pastepanel/PastePanelController.h"

#include <QUrl>
#include <QUrlQuery>

namespace UrlCommands {

void handleURL(const QString& text)
{
    const QUrl url(text);
    const QString host = url.host().toLower();
    if (host == QLatin1String("pano")) {
        if (QUrlQuery(url).hasQueryItem(QStringLiteral("kapat")))
            PastePanelController::shared().hide();
        else
            PastePanelController::shared().show();
    }
}

} // namespace UrlCommands
