#include "ui/FormWindowLink.h"

#include "ui/TFMain.h"

namespace velnor {

// The window's rules are made after resident mode, which they need in turn,
// so this asks for them at each call.
QWidget& FormWindowLink::Window() const { return form_; }

bool FormWindowLink::CursorOptionOn() const { return form_.Binding->CursorOptionOn(); }

bool FormWindowLink::IntervalShotsOn() const { return form_.Binding->IntervalShotsOn(); }

bool FormWindowLink::ActiveWindowShotsOn() const { return form_.Binding->ActiveWindowShotsOn(); }

void FormWindowLink::SetCursorOption(bool on) { form_.Binding->SetCursorOption(on); }

void FormWindowLink::SetIntervalShots(bool on) { form_.Binding->SetIntervalShots(on); }

void FormWindowLink::SaveSettings() { form_.Binding->SaveSettings(); }

void FormWindowLink::StoreCount() { form_.Binding->StoreCount(); }

}  // namespace velnor
