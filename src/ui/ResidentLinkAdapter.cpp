/*
 * Passes the settings window's ResidentLink calls straight to the resident controller's public
 * fields: the capture job's snapshot and shot counter, the tray menu's N5 and N6 marks, and the
 * interval timer.
 */
#include "ui/ResidentLinkAdapter.h"

#include <QAction>
#include <QTimer>

#include "ui/ResidentController.h"

namespace velnor {

CaptureSnapshot& ResidentLinkAdapter::Snapshot() { return resident_.Job->Snapshot; }

void ResidentLinkAdapter::StartShots(const CaptureSnapshot& snapshot) {
  // The snapshot goes into the job before SetResidentMode runs, so whatever resident mode does on
  // entry already sees it.
  resident_.Job->Snapshot = snapshot;
  resident_.SetResidentMode(true);
}

void ResidentLinkAdapter::CursorOptionSwitched(bool on) { resident_.N5->setChecked(on); }

void ResidentLinkAdapter::IntervalShotsSwitched(bool on) {
  resident_.N6->setChecked(on);
  if (on) {
    resident_.Timer->start();
  } else {
    resident_.Timer->stop();
  }
}

void ResidentLinkAdapter::IntervalPeriodChanged(int milliseconds) {
  resident_.Timer->setInterval(milliseconds);
}

std::uint32_t ResidentLinkAdapter::ShotCount() const {
  return static_cast<std::uint32_t>(resident_.Job->ShotCount);
}

void ResidentLinkAdapter::SetShotCount(std::uint32_t count) {
  resident_.Job->ShotCount = static_cast<std::int32_t>(count);
}

}  // namespace velnor
