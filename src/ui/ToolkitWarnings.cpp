/*
 * Installs a Qt message handler that drops the tray-window warning and passes every other message
 * to the handler that was installed before.
 */
#include "ui/ToolkitWarnings.h"

#include <QString>
#include <QtGlobal>

namespace velnor {

namespace {

QtMessageHandler g_next = nullptr;

void FilterMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtWarningMsg && message.contains(QLatin1String("systemTrayWindowChanged"))) return;
  if (g_next != nullptr) g_next(type, context, message);
}

}  // namespace

void DropToolkitNoise() {
  // A repeat call returns early, so the filter never chains to itself.
  if (g_next != nullptr) return;
  g_next = qInstallMessageHandler(&FilterMessage);
}

}  // namespace velnor
