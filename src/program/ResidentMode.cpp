// Resident mode: the window hides while resident (on a desktop without a
// tray it is minimised instead, so that it can still be reached); every shot
// goes through the capture job, whose busy flag is kept here.

#include "program/ResidentMode.h"

#include <algorithm>
#include <exception>

#include "common/ShownPath.h"
#include "common/StageTrace.h"
#include "common/SystemReason.h"
#include "settings/SettingsErrors.h"

namespace velnor {

namespace {

unsigned KeyBit(HotKey key) { return 1u << static_cast<unsigned>(key); }

// A tray message's lines as one line of the log.
std::string OneLine(std::string text) {
  std::replace(text.begin(), text.end(), '\n', ' ');
  return text;
}

}  // namespace

ResidentMode::ResidentMode(ScreenSource& screen, ResidentFrontEnd& front, WindowLink* window,
                           HotKeySource* keys, UserLanguage language)
    : job_(screen, *this), front_(front), window_(window), keys_(keys), language_(language) {
  if (keys_ == nullptr) return;
  keys_->SetListener(this);
  // A desktop that is asked for the keys answers later: the key binding
  // notice waits for its refusal.
  if (keys_->AnswersLater()) HoldKeyBindingNotice();
}

ResidentMode::~ResidentMode() {
  if (keys_ != nullptr) keys_->SetListener(nullptr);
}

std::string ResidentMode::Text(ResidentText text, const std::vector<std::string>& args) const {
  return ResidentTextOf(language_, text, args);
}

void ResidentMode::SetResident(bool on) {
  if (on) {
    // Shown also where there is no tray yet: the icon appears in a tray host
    // that starts later.
    front_.ShowTrayIcon();
    trayMade_ = true;
    TellStartupNotices();
    resident_ = true;
    if (front_.HasTray()) {
      front_.HideWindow();
    } else {
      // Hidden, the program could not be reached any more: minimised, it
      // stays in the taskbar or window list, and restoring it is the way back.
      minimisedResident_ = true;
      front_.MinimiseWindow();
      front_.StartTrayWatch();
    }
    if (window_->IntervalShotsOn()) {
      front_.StartIntervalTimer();  // the first shot comes one full interval from now
    } else {
      front_.StopIntervalTimer();
    }
    // A shot that failed or was cut short before may have left it set.
    job_.Capturing = false;
    toldTakenKeys_ = false;
    toldFailure_ = false;
    GrabKeys(true);
    // Ready the grab now, while nobody waits for a shot, so that the first
    // Print Screen is as quick as the ones after it.
    job_.Prepare();
  } else {
    resident_ = false;
    front_.StopIntervalTimer();
    if (retrying_) {
      retrying_ = false;
      front_.StopKeyRetry();
    }
    takenKeys_ = 0;
    if (keys_ != nullptr) keys_->Ungrab();
    if (trayMade_) {
      front_.HideTrayIcon();
      ShowToolTip({});
    }
    if (minimisedResident_) {
      minimisedResident_ = false;
      front_.StopTrayWatch();
    }
    front_.ShowWindow();
  }
}

void ResidentMode::TellNotice(const std::string& text) {
  front_.PrintLogLine(text);
  if (resident_ && trayMade_) {
    front_.ShowTrayMessage(text, TrayMessageKind::Notice);
    return;
  }
  startupNotice_ += (startupNotice_.empty() ? "" : "\n\n") + text;
}

void ResidentMode::TellStartupNotices() {
  const bool keyNotice = !holdKeyBindingNotice_ && !keyBindingNotice_.empty();
  if (keyNotice) front_.PrintLogLine(keyBindingNotice_);
  for (const std::string& notice : entryNotices_) front_.PrintLogLine(OneLine(notice));
  // One message: a second one would replace the first at once.
  std::string notices;
  for (std::string* notice : {&startupNotice_, &keyBindingNotice_}) {
    if (notice->empty() || (notice == &keyBindingNotice_ && !keyNotice)) continue;
    if (!notices.empty()) notices += "\n\n";
    notices += *notice;
    notice->clear();
  }
  for (const std::string& notice : entryNotices_) {
    if (!notices.empty()) notices += "\n\n";
    notices += notice;
  }
  entryNotices_.clear();
  if (!notices.empty()) front_.ShowTrayMessage(notices, TrayMessageKind::Notice);
}

// A tray host that starts after the program (a panel still starting at
// login) takes the window into the tray as if it had been there from the
// start.
void ResidentMode::TrayWatchTick() {
  if (!WaitsMinimised()) {
    front_.StopTrayWatch();
    return;
  }
  if (!front_.HasTray()) return;
  front_.StopTrayWatch();
  minimisedResident_ = false;
  // Still minimised while hidden: leaving resident mode later shows it as a
  // normal window.
  front_.HideWindow();
}

// Without a tray the minimised window stands for the tray icon: restoring
// it is the way back to the settings, as the tray menu's settings item.
void ResidentMode::WindowRestored() {
  if (WaitsMinimised()) MenuSettings();
}

// The key source reports each key it could not take while GrabKeys runs; a
// key that is reported later (a display that learns it afterwards) is taken
// up the same way, as if this grab had found it.
void ResidentMode::GrabKeys(bool tellUser) {
  if (keys_ == nullptr) return;
  takenKeys_ = 0;
  grabbing_ = true;
  keys_->Grab();
  grabbing_ = false;
  TellTakenKeys(tellUser);
}

void ResidentMode::KeyRefused(HotKey key) {
  if (!resident_) return;
  const unsigned before = takenKeys_;
  takenKeys_ |= KeyBit(key);
  if (!grabbing_ && takenKeys_ != before) TellTakenKeys(true);
}

// Told once, while resident; a refusal outside resident mode waits for the
// next entry.
void ResidentMode::KeysUnavailable() {
  if (!holdKeyBindingNotice_) return;
  holdKeyBindingNotice_ = false;
  if (resident_) TellStartupNotices();
}

void ResidentMode::KeyRetryTick() {
  if (resident_) {
    GrabKeys(false);
  } else if (retrying_) {
    retrying_ = false;
    front_.StopKeyRetry();
  }
}

void ResidentMode::TellTakenKeys(bool tellUser) {
  if (takenKeys_ == 0) {
    // All ours (again): nothing more to say.
    if (retrying_) {
      retrying_ = false;
      front_.StopKeyRetry();
    }
    ShowToolTip({});
    return;
  }
  const bool print = (takenKeys_ & KeyBit(HotKey::WholeScreen)) != 0;
  const bool altPrint = (takenKeys_ & KeyBit(HotKey::ActiveWindow)) != 0;
  const std::string keys =
      print && altPrint ? Text(ResidentText::TwoKeys,
                               {HotKeyText(HotKey::WholeScreen), HotKeyText(HotKey::ActiveWindow)})
                        : HotKeyText(print ? HotKey::WholeScreen : HotKey::ActiveWindow);
  // A Print key the system keeps by the user's own setting is no other
  // program's: the user is told where to give it back. Alt+Print, which the
  // setting leaves alone, is then told in the log beside it.
  const bool systemKeepsPrint = print && keys_ != nullptr && keys_->SystemKeepsPrintKey();
  if (trayMade_) {
    ShowToolTip(systemKeepsPrint ? Text(ResidentText::PrintKeptBySystemToolTip)
                                 : Text(ResidentText::KeysTakenToolTip, {keys}));
    // Said once per entry into resident mode, however the keys come and go,
    // in the tray and in the log.
    if (tellUser && !toldTakenKeys_) {
      toldTakenKeys_ = true;
      const std::string message = systemKeepsPrint ? Text(ResidentText::PrintKeptBySystemMessage)
                                                   : Text(ResidentText::KeysTakenMessage, {keys});
      front_.ShowTrayMessage(message, TrayMessageKind::TakenKeys);
      front_.PrintLogLine(OneLine(message));
      if (systemKeepsPrint && altPrint) {
        front_.PrintLogLine(
            OneLine(Text(ResidentText::KeysTakenMessage, {HotKeyText(HotKey::ActiveWindow)})));
      }
    }
  }
  if (!retrying_) {
    retrying_ = true;
    front_.StartKeyRetry();
  }
}

void ResidentMode::KeyPressed(HotKey key) {
  StageTrace::Begin("key event");
  // A key that arrives during a shot is dropped, not queued.
  if (job_.Capturing) return;
  if (key == HotKey::ActiveWindow) {
    CaptureActiveWindow();
  } else {
    CaptureFullScreen();
  }
}

void ResidentMode::TrayDoubleClicked() { SetResident(false); }

void ResidentMode::TrayRightButton() { front_.PopUpMenu(); }

// Off while the shot runs, on again after it: consecutive interval shots are
// one interval plus the duration of a shot apart, and never overlap.
void ResidentMode::TimerTick() {
  front_.StopIntervalTimer();
  if (!window_->IntervalShotsOn() || !resident_) return;
  if (!job_.Capturing) {
    if (window_->ActiveWindowShotsOn()) {
      CaptureActiveWindow();
    } else {
      CaptureFullScreen();
    }
  }
  front_.StartIntervalTimer();
}

// The window's check box holds the option; the menu's mark mirrors it. The
// new state is the opposite of the check box's, whether or not the menu has
// already flipped its own mark on the click; the window's rules then run
// for the check box.
void ResidentMode::MenuCursor() {
  const bool mark = !window_->CursorOptionOn();
  front_.SetMenuMark(MenuMark::Cursor, mark);
  window_->SetCursorOption(mark);
}

void ResidentMode::MenuIntervalShots() {
  const bool mark = !window_->IntervalShotsOn();
  front_.SetMenuMark(MenuMark::IntervalShots, mark);
  window_->SetIntervalShots(mark);
}

void ResidentMode::Quit() {
  HideTrayIcon();
  front_.CloseWindow();
}

void ResidentMode::CaptureFullScreen() {
  countStoredForShot_ = false;
  job_.CaptureFullScreen();
  AfterShot();
}

void ResidentMode::CaptureActiveWindow() {
  countStoredForShot_ = false;
  job_.CaptureActiveWindow();
  AfterShot();
}

ResidentMode::CommandShot ResidentMode::CaptureForCommand(bool activeWindow) {
  if (!resident_) return CommandShot::Refused;
  // A shot from a key or the timer lets events run while it works; the
  // command follows it rather than starting inside it.
  if (job_.Capturing) return CommandShot::Busy;
  // The trace counts from here, so that a command's shot is timed from the
  // command to the closed file, without the client's own start.
  StageTrace::Begin("command");
  if (activeWindow) {
    CaptureActiveWindow();
  } else {
    MenuCapture();
  }
  return CommandShot::Taken;
}

void ResidentMode::StopShots() {
  job_.Capturing = true;
  front_.StopIntervalTimer();
}

void ResidentMode::HideTrayIcon() {
  if (trayMade_) front_.HideTrayIcon();
}

void ResidentMode::SaveOnClose() {
  job_.Capturing = true;
  try {
    window_->SaveSettings();
  } catch (const ESettingsReadOnly& error) {
    // A settings file the user made read-only is theirs to keep as it is:
    // not an error, so the program ends normally, saying so once.
    if (toldReadOnly_) return;
    toldReadOnly_ = true;
    const std::string text = Text(ResidentText::SettingsReadOnly, {ShownPath(error.Path)});
    // The tray icon is gone by now (the menu's exit takes it first).
    front_.PrintLogLine(text);
  }
}

void ResidentMode::SettingsFileBecameUtf8(const std::string& path) {
  if (toldUtf8_) return;
  toldUtf8_ = true;
  front_.PrintLogLine(Text(ResidentText::SettingsNowUtf8, {ShownPath(path)}));
}

void ResidentMode::AfterShot() {
  if (job_.LastError.empty()) {
    // Also after a close that ran while the shot was starting (the icon swap
    // lets it through): that close saved the number this shot went on to
    // take, and this store puts the next one over it. A counter name has
    // stored its count already, before the file got its name.
    if (!countStoredForShot_) StoreCount();
    toldFailure_ = false;
    if (!lastFailure_.empty()) {
      lastFailure_.clear();
      ShowToolTip(toolTipBase_);
    }
  } else {
    TellShotFailure();
  }
}

// The number a counter name took is stored before the file gets the name.
void ResidentMode::ShotCountTaken() {
  countStoredForShot_ = true;
  StoreCount();
}

// Shots go on when the counter cannot be stored (a read-only folder, a
// settings file another program holds open): counter names skip the files
// that exist, so the next run does not write over them. The user hears of
// it once per run, with the file and the system's reason, since the stored
// count now lags behind and "keep the count" does not hold as it says.
void ResidentMode::StoreCount() {
  std::string detail;
  try {
    window_->StoreCount();
    return;
  } catch (const ESettingsWriteError& error) {
    const std::string reason =
        error.SystemError != 0 ? SystemReason(error.SystemError, language_) : error.Reason;
    detail = ShownPath(error.Path) + (reason.empty() ? std::string() : ": " + reason);
  } catch (const std::exception& error) {
    detail = error.what();
  }
  if (toldCountNotStored_) return;
  toldCountNotStored_ = true;
  const std::string text = Text(ResidentText::CountNotStored, {detail});
  front_.PrintLogLine(text);
  if (trayMade_) front_.ShowTrayMessage(text, TrayMessageKind::Warning);
}

// A failed shot is never silent: the tray says why (the file and the
// system's reason) and so does stderr, once for a run of failures (the
// timer's ticks against a folder that went away), while the tooltip shows
// the latest until a shot succeeds. Entering resident mode starts a new run.
void ResidentMode::TellShotFailure() {
  lastFailure_ = ShotFailureText(language_, job_.LastShotFailure());
  ShowToolTip(toolTipBase_);
  if (toldFailure_) return;
  toldFailure_ = true;
  front_.PrintLogLine(lastFailure_);
  if (trayMade_) front_.ShowTrayMessage(lastFailure_, TrayMessageKind::Warning);
}

void ResidentMode::ShowToolTip(const std::string& base) {
  toolTipBase_ = base;
  if (!trayMade_) return;
  std::string text = base.empty() ? Text(ResidentText::PlainToolTip) : base;
  if (!lastFailure_.empty()) text += "\n" + lastFailure_;
  front_.SetToolTip(text);
}

void ResidentMode::StartShots(const CaptureSnapshot& snapshot) {
  job_.Snapshot = snapshot;
  SetResident(true);
}

void ResidentMode::CursorOptionSwitched(bool on) { front_.SetMenuMark(MenuMark::Cursor, on); }

void ResidentMode::IntervalShotsSwitched(bool on) {
  front_.SetMenuMark(MenuMark::IntervalShots, on);
  if (on) {
    front_.StartIntervalTimer();
  } else {
    front_.StopIntervalTimer();
  }
}

void ResidentMode::IntervalPeriodChanged(int milliseconds) {
  front_.SetIntervalPeriod(milliseconds);
}

std::uint32_t ResidentMode::ShotCount() const { return static_cast<std::uint32_t>(job_.ShotCount); }

void ResidentMode::SetShotCount(std::uint32_t count) {
  job_.ShotCount = static_cast<std::int32_t>(count);
}

void ResidentMode::SetTrayIcon(TrayIconKind icon) { front_.SetTrayIcon(icon); }

bool ResidentMode::CursorOptionOn() { return window_->CursorOptionOn(); }

}  // namespace velnor
