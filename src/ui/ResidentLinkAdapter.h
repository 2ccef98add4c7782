#pragma once
// The settings window's rules reach today's resident controller through
// this: the start, the tray menu's marks, the interval timer and the shot
// counter of its capture job.

#include "program/ProgramLinks.h"

namespace velnor {

class ResidentController;

class ResidentLinkAdapter final : public ResidentLink {
 public:
  // `resident` outlives this.
  explicit ResidentLinkAdapter(ResidentController& resident) : resident_(resident) {}

  CaptureSnapshot& Snapshot() override;
  void StartShots(const CaptureSnapshot& snapshot) override;
  void CursorOptionSwitched(bool on) override;
  void IntervalShotsSwitched(bool on) override;
  void IntervalPeriodChanged(int milliseconds) override;
  std::uint32_t ShotCount() const override;
  void SetShotCount(std::uint32_t count) override;

 private:
  ResidentController& resident_;
};

}  // namespace velnor
