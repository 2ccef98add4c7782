// Placeholder until the settings file lands: only what the window needs to
// run (where the program lives, a default output folder, the counter rule).

#include <QLineEdit>
#include <QCheckBox>

#include <unistd.h>

#include <string>
#include <vector>

#include "ui/FolderTest.h"
#include "ui/TFMain.h"

namespace velnor {

void TFMain::LoadSettings() {
  std::vector<char> buffer(4096);
  const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  ExeName = length > 0 ? std::string(buffer.data(), static_cast<std::size_t>(length)) : std::string();
  const auto slash = ExeName.rfind('/');
  ExeDir = slash == std::string::npos ? std::string() : ExeName.substr(0, slash + 1);
  if (!NamesFolder(Edit2->text().toStdString())) {
    Edit2->setText(QString::fromStdString(ExeDir));
  }
}

void TFMain::SaveSettings() {
  if (!CheckBox2->isChecked()) {
    Job->ShotCount = 1;
  }
}

}  // namespace velnor
