#pragma once
// Where the desktop portal answers on the session bus, for each of its
// interfaces this program uses: the screenshot and the global shortcuts.

#include <QDBusConnection>
#include <QString>

namespace velnor {

inline const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
inline const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
inline const QString kPortalRequest = QStringLiteral("org.freedesktop.portal.Request");

// The path the portal gives a request: the sender's unique name without its
// colon, dots turned into underscores, then the request's token. Known
// before the call, so that the answer's signal is listened for in time.
QString PortalRequestPath(const QDBusConnection& bus, const QString& token);

}  // namespace velnor
