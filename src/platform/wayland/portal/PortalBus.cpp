/*
 * Computes a portal request's object path from this connection's unique bus name and the request
 * token.
 */
#include "platform/wayland/portal/PortalBus.h"

namespace velnor {

QString PortalRequestPath(const QDBusConnection& bus, const QString& token) {
  QString sender = bus.baseService();
  // Example: unique name ":1.42" with token "t" becomes ".../request/1_42/t".
  if (sender.startsWith(QLatin1Char(':'))) sender.remove(0, 1);
  sender.replace(QLatin1Char('.'), QLatin1Char('_'));
  return QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
}

}  // namespace velnor
