// Writes pictures of the settings window's four tabs and of the folder
// picker into a folder. The pictures in docs/screenshots come from
//   tests/tools/with-xsession.sh --wm -- env QT_QPA_PLATFORM=xcb
//       BUILD/tests/ui/ui_screenshots docs/screenshots
// (one command line).

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPixmap>
#include <QTabWidget>
#include <QTimer>

#include <cstdio>
#include <string>

#include "UiTestSupport.h"
#include "ui/TFDir.h"
#include "ui/TFMain.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: ui_screenshots FOLDER\n");
    return 2;
  }
  Q_INIT_RESOURCE(icons);
  QApplication application(argc, argv);
  const QString folder = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/");
  velnor::test::FakeScreenSource screen;
  velnor::TFMain window(screen);
  velnor::TFDir picker(&window);
  window.FolderPicker = &picker;
  window.setWindowTitle(QStringLiteral("VelnorTOOL ver1.01 beta"));
  window.Edit2->setText(QStringLiteral("/home/user/Pictures"));
  // Show the controls that only some choices reveal.
  window.ComboBox1->setCurrentIndex(1);
  window.ComboBox1Select();
  window.CheckBox3->setChecked(true);
  window.Resident->Timer->stop();
  window.show();

  const char* const names[] = {"tab-image.png", "tab-save.png", "tab-other.png", "tab-version.png"};
  bool ok = true;
  for (int tab = 0; tab < 4; ++tab) {
    window.Page->setCurrentIndex(tab);
    QApplication::processEvents();
    ok = window.grab().save(folder + QString::fromLatin1(names[tab])) && ok;
  }
  picker.show();
  QApplication::processEvents();
  ok = picker.grab().save(folder + QStringLiteral("folder-picker.png")) && ok;
  return ok ? 0 : 1;
}
