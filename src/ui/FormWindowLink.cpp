#include "ui/FormWindowLink.h"

#include <QCheckBox>

#include "ui/TFMain.h"

namespace velnor {

QWidget& FormWindowLink::Window() const { return form_; }

bool FormWindowLink::CursorOptionOn() const { return form_.CheckBox1->isChecked(); }

bool FormWindowLink::IntervalShotsOn() const { return form_.CheckBox3->isChecked(); }

bool FormWindowLink::ActiveWindowShotsOn() const { return form_.CheckBox4->isChecked(); }

// Setting a check box runs its handler, which copies the state to the tray
// menu's mark and starts or stops the timer.
void FormWindowLink::SetCursorOption(bool on) { form_.CheckBox1->setChecked(on); }

void FormWindowLink::SetIntervalShots(bool on) { form_.CheckBox3->setChecked(on); }

void FormWindowLink::SaveSettings() { form_.SaveSettings(); }

void FormWindowLink::StoreCount() {
  if (form_.Binding != nullptr) form_.Binding->StoreCount();
}

}  // namespace velnor
