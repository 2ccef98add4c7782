#pragma once
// The main form: the tabbed settings window, and behind it the resident
// program (tray icon, hotkeys, interval timer, tray menu) that owns the
// capture job. Its body is split by concern:
//   TFMainForm.cpp      building the window and its components
//   TFMainHandlers.cpp  the settings window's handlers
//   TFMainResident.cpp  resident mode, tray, hotkeys, timer, menu
//   TFMainSettings.cpp  loading and saving setting.ini

#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "capture/CaptureJob.h"
#include "capture/ScreenSource.h"
#include "ui/HotKeySource.h"

class QAction;
class QCheckBox;
class QCloseEvent;
class QComboBox;
class QFrame;
class QInputMethodEvent;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSystemTrayIcon;
class QTabWidget;
class QTimer;

namespace velnor {

class TFDir;
class UpDown;

class TFMain : public QWidget, public CaptureHost {
  Q_OBJECT

 public:
  // Builds the form and its components; does not load the settings.
  // `hotKeys` (may be null: no global keys) must outlive the form.
  explicit TFMain(ScreenSource& screen, HotKeySource* hotKeys = nullptr, QWidget* parent = nullptr);
  ~TFMain() override;

  // --- Controls -----------------------------------------------------------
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

  // --- Components -----------------------------------------------------------
  QTimer* Timer = nullptr;  // interval shots; 2000 ms, stopped; timeout -> TimerTimer
  QMenu* PopupMenu = nullptr;
  QAction* N1 = nullptr;                // settings (default item)
  QAction* N2 = nullptr;                // capture
  QAction* N3 = nullptr;                // separator
  QAction* N5 = nullptr;                // mirrors CheckBox1
  QAction* N6 = nullptr;                // mirrors CheckBox3
  QAction* N4 = nullptr;                // separator
  QAction* Exit1 = nullptr;             // end the program
  QSystemTrayIcon* TrayIcon = nullptr;  // created by resident mode
  std::unique_ptr<CaptureJob> Job;
  HotKeySource* HotKeys = nullptr;  // Print and Alt+Print; null: none
  TFDir* FolderPicker = nullptr;    // set by the program start; null: no picker
  // Tries the Print Screen keys again while another program holds them.
  QTimer* GrabRetry = nullptr;
  // Whether the desktop shows tray icons; unset, the toolkit is asked.
  std::function<bool()> TrayAvailable;

  std::string ExeName;  // full path of the running program
  std::string ExeDir;   // its folder, ending in "/"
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

  // --- Resident mode (TFMainResident.cpp) -------------------------------------
  enum class TrayMouse { LeftDoubleClick, RightButtonDown, Other };
  void SetResidentMode(bool on);
  // In resident mode: in the tray, or minimised where the desktop has none.
  bool Resident() const { return resident_; }
  void WMHotKey(HotKey key);
  void WMTrayNotify(TrayMouse what);
  void TimerTimer();
  void N1Click();
  void N2Click();
  void N5Click();
  void N6Click();
  void Exit1Click();
  void CaptureFullScreen();
  void CaptureActiveWindow();
  void SetTrayIcon(TrayIconKind icon) override;
  bool CursorOptionOn() override;

  // --- Settings file (TFMainSettings.cpp) ------------------------------------
  void LoadSettings();
  void SaveSettings();

 protected:
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildImageTab();
  void BuildSaveTab();
  void BuildOtherTab();
  void BuildVersionTab();
  void BuildComponents();
  void ConnectHandlers();
  // Runs a key filter over a typed key; true when the key is to be dropped.
  bool FilterTypedKey(QObject* watched, QEvent* event);
  // Runs the name filter over text an input method commits into Edit3.
  void FilterComposedText(QInputMethodEvent* event);
  // Grabs the Print Screen keys; tells the user about keys another program
  // holds when `tellUser`, and keeps trying while any is taken.
  void GrabHotKeys(bool tellUser);
  void KeyRefused(HotKey key);
  // The tooltip, the message (when `tellUser`) and the retries for the keys
  // in takenKeys_; back to plain once none is left.
  void TellTakenKeys(bool tellUser);
  // The tray message about keys another program holds.
  void ShowTakenKeysMessage(const QString& keys, int waited);

  bool resident_ = false;
  bool minimisedResident_ = false;  // resident without a tray: the window is minimised
  unsigned takenKeys_ = 0;          // one bit per HotKey another program holds
  bool grabbing_ = false;           // HotKeys->Grab() is running
  bool toldTakenKeys_ = false;      // the message has been shown since entering
};

}  // namespace velnor
