#pragma once
// The main form: the tabbed settings window. Two parts stand behind it:
//   ResidentController  the Qt side of resident mode (ResidentMode, which
//                       holds the capture job): tray icon and menu, hotkeys,
//                       interval timer
//   SettingsWindow      the window's rules (program/), which see the
//                       widgets through FormFrontEnd
// The form's own body:
//   TFMainForm.cpp      building the window from the table of its controls
//                       (program/ControlTable.h)
//   TFMainHandlers.cpp  the settings window's handlers

#include <QUrl>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

#include "capture/ScreenSource.h"
#include "common/UserLanguage.h"
#include "program/ControlId.h"
#include "program/HotKeySource.h"
#include "program/SettingsWindow.h"
#include "ui/FormFrontEnd.h"
#include "ui/ResidentController.h"

class QCheckBox;
class QCloseEvent;
class QComboBox;
class QFrame;
class QInputMethodEvent;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace velnor {

class TFDir;
class UpDown;

class TFMain : public QWidget {
  Q_OBJECT

 public:
  // Builds the form and its components; does not load the settings.
  // `hotKeys` (may be null: no global keys) must outlive the form.
  explicit TFMain(ScreenSource& screen, HotKeySource* hotKeys = nullptr, QWidget* parent = nullptr);
  ~TFMain() override;

  // --- Controls -----------------------------------------------------------
  // The control made for `id`'s row of the table; the form for Form.
  QWidget* Widget(ControlId id) const;

  QTabWidget* Page = nullptr;
  QWidget* TabSheet1 = nullptr;
  QWidget* TabSheet2 = nullptr;
  QWidget* TabSheet3 = nullptr;
  QWidget* TabSheet4 = nullptr;
  QGroupBox* GroupBox1 = nullptr;
  QGroupBox* GroupBox2 = nullptr;
  QGroupBox* GroupBox3 = nullptr;
  QGroupBox* GroupBox4 = nullptr;

  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* Label4 = nullptr;
  QLabel* Label5 = nullptr;
  QLabel* Label6 = nullptr;
  QLabel* Label7 = nullptr;
  QLabel* Label8 = nullptr;
  QLabel* Label9 = nullptr;
  QLabel* Label10 = nullptr;
  QLabel* Label11 = nullptr;
  QLabel* Label12 = nullptr;
  QLabel* Label13 = nullptr;
  QLabel* Label14 = nullptr;
  QLabel* Label15 = nullptr;
  QLabel* Label16 = nullptr;
  QLabel* Label17 = nullptr;

  QComboBox* ComboBox1 = nullptr;  // save format: 0 BMP, 1 JPEG, 2 PNG
  QComboBox* ComboBox2 = nullptr;  // naming mode
  QLineEdit* Edit1 = nullptr;      // JPEG quality
  QLineEdit* Edit2 = nullptr;      // output folder
  QLineEdit* Edit3 = nullptr;      // name text
  QLineEdit* Edit4 = nullptr;      // timer interval in seconds
  UpDown* UpDown1 = nullptr;       // arrows of Edit1
  UpDown* UpDown2 = nullptr;       // arrows of Edit4
  QFrame* Bevel1 = nullptr;
  QFrame* Bevel2 = nullptr;
  QFrame* Bevel3 = nullptr;

  QCheckBox* CheckBox1 = nullptr;  // paint the cursor into shots (live)
  QCheckBox* CheckBox2 = nullptr;  // keep the shot counter across restarts
  QCheckBox* CheckBox3 = nullptr;  // interval shots on (live)
  QCheckBox* CheckBox4 = nullptr;  // interval shots of the active window (live)
  QCheckBox* CheckBox5 = nullptr;  // start capturing at program start
  QCheckBox* CheckBox6 = nullptr;  // start the program at login

  QPushButton* Button1 = nullptr;  // "..." opens the folder picker
  QPushButton* StartButton = nullptr;
  QLabel* Image1 = nullptr;   // the program icon on the version tab
  QLabel* SubIcon = nullptr;  // hidden; the capture icon

  // --- The parts behind the window ------------------------------------------
  ResidentController* Resident = nullptr;   // a child of the form
  std::unique_ptr<FormFrontEnd> FrontEnd;   // the widgets as the rules see them
  std::unique_ptr<SettingsWindow> Binding;  // the window's rules
  TFDir* FolderPicker = nullptr;            // set by the program start; null: no picker
  // Opens an address on the version tab; false when nothing can open it.
  std::function<bool(const QUrl&)> OpenUrl;

  // Whether the program start shows this window; the auto-start clears it.
  bool ShowMainFormOnStart = true;

  // --- Form life (TFMainForm.cpp) ------------------------------------------
  void FormCreate();
  void FormCloseQuery(bool& canClose);

  // --- Settings window handlers (TFMainHandlers.cpp) -------------------------
  void StartButtonClick();
  void ComboBox1Select();
  void ComboBox2Select();
  void CheckBox1Click();
  void CheckBox3Click();
  // Key filters: run for each typed character; setting Key to 0 discards it.
  void Edit1KeyPress(char32_t& Key);
  void Edit3KeyPress(char32_t& Key);
  void Edit4KeyPress(char32_t& Key);
  void Edit1Exit();
  void Edit4Exit();
  void Edit4Change();
  void Button1Click();
  void Label15Click(QLabel* Sender);
  void Label17Click(QLabel* Sender);
  void Label15MouseEnter(QLabel* Sender);
  void Label15MouseLeave(QLabel* Sender);
  void Label17MouseEnter(QLabel* Sender);
  void Label17MouseLeave(QLabel* Sender);

  // --- Settings file (SettingsWindow) ---------------------------------------
  void LoadSettings() { Binding->Load(); }
  void SaveSettings() { Binding->Save(); }

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Makes every control of the table, row by row, in the window's language.
  void BuildControls();
  // Where the fonts need more room than the designed ones.
  void FitToFonts();
  // The named fields from the controls made.
  void TakeFields();
  void ConnectHandlers();
  // Runs a key filter over a typed key; true when the key is to be dropped.
  bool FilterTypedKey(QObject* watched, QEvent* event);
  // Runs the name filter over text an input method commits into Edit3.
  void FilterComposedText(QInputMethodEvent* event);

  UserLanguage language_;  // the language the window's texts are in
  std::array<QWidget*, kControlCount> widgets_{};
};

}  // namespace velnor
