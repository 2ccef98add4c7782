// The start button: its three checks with their messages, and the snapshot
// it fixes before going into the tray.

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTabWidget>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "common/Errors.h"
#include "settings/SettingsLocation.h"
#include "support/ImageOracle.h"
#include "ui/TFMain.h"

namespace velnor::test {
namespace {

class StartTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    main_->Page->setCurrentIndex(3);
    main_->Edit2->setText(QString::fromStdString(folder_.Path().string()));
  }

  bool Resident() const {
    return main_->Resident->TrayIcon != nullptr && main_->Resident->TrayIcon->isVisible();
  }

  TempDir folder_;
};

TEST_F(StartTest, MissingOrWrongFolderWarnsAndOpensThePicker) {
  struct Case {
    QString folder;
    QString message;
    bool cleared;  // the field is emptied (a folder that is not there)
  };
  const QString cannotWrite = QStringLiteral("指定されたフォルダに書き込めません");
  std::vector<Case> cases = {
      {QString(), QStringLiteral("保存先を指定して下さい"), true},
      {QString::fromStdString((folder_.Path() / "gone").string()),
       QStringLiteral("指定されたフォルダは存在しません"), true},
      {QStringLiteral("   "), QStringLiteral("指定されたフォルダは存在しません"),
       true},  // spaces are not "empty"
      {QString::fromStdString(folder_.File("file")),
       QStringLiteral("指定されたフォルダは存在しません"), true},
      // A process's folder in /proc takes no new file, not even from root.
      {QStringLiteral("/proc/1"), cannotWrite, false},
  };
  { std::ofstream(folder_.File("file")) << "x"; }
  const std::filesystem::path readOnly = folder_.Path() / "read-only";
  std::filesystem::create_directory(readOnly);
  std::filesystem::permissions(
      readOnly, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  if (::geteuid() != 0)
    cases.push_back({QString::fromStdString(readOnly.string()), cannotWrite, false});
  for (const Case& c : cases) {
    main_->Page->setCurrentIndex(3);
    main_->Edit2->setText(c.folder);
    ModalWatcher watcher;
    main_->StartButtonClick();
    ASSERT_EQ(watcher.seen.size(), 2U) << c.folder.toStdString();
    const ModalWatcher::Seen& message = watcher.seen[0];
    EXPECT_EQ(message.kind, QStringLiteral("message"));
    EXPECT_EQ(message.text, c.message);
    EXPECT_EQ(message.title, QStringLiteral("警告"));
    EXPECT_TRUE(message.warning);
    EXPECT_TRUE(message.onlyOk);
    EXPECT_FALSE(message.topmost);
    EXPECT_EQ(message.owner, main_.get());
    EXPECT_EQ(watcher.seen[1].kind, QStringLiteral("picker"));
    EXPECT_EQ(main_->Page->currentIndex(), 1);
    EXPECT_EQ(main_->Edit2->text(), c.cleared ? QString() : c.folder);
    EXPECT_FALSE(Resident());
    EXPECT_TRUE(main_->Resident->Job->Snapshot.SavePath.empty());
  }
}

TEST_F(StartTest, EmptyNameWarnsOnlyWhileTheNameFieldIsShown) {
  main_->Edit3->clear();
  main_->hide();  // as after the auto-start at program start
  {
    ModalWatcher watcher;
    main_->StartButtonClick();
    ASSERT_EQ(watcher.seen.size(), 1U);
    EXPECT_EQ(watcher.seen[0].text, QStringLiteral("ファイル名の文字例を指定して下さい"));
    EXPECT_EQ(watcher.seen[0].title, QStringLiteral("警告"));
    EXPECT_EQ(watcher.seen[0].owner, main_.get());
  }
  EXPECT_TRUE(main_->isVisible());
  EXPECT_EQ(main_->Page->currentIndex(), 1);
  EXPECT_EQ(main_->focusWidget(), main_->Edit3);
  EXPECT_FALSE(Resident());

  // Date-and-time names use no name text: an empty one is taken as it is.
  main_->ComboBox2->setCurrentIndex(0);
  main_->ComboBox2Select();
  ModalWatcher watcher;
  main_->StartButtonClick();
  EXPECT_TRUE(watcher.seen.empty());
  EXPECT_TRUE(Resident());
  EXPECT_FALSE(main_->isVisible());
  EXPECT_EQ(main_->Resident->Job->Snapshot.NameMode, 0);
  EXPECT_EQ(main_->Resident->Job->Snapshot.NameText, "");
}

// The same checks speak English when the locale is not Japanese; the window
// is built after the language is chosen, as at program start.
TEST_F(StartTest, WarningsSpeakEnglishOutsideAJapaneseLocale) {
  // Japanese is the source: the start option there names the login.
  EXPECT_EQ(main_->CheckBox6->text(), QStringLiteral("ログイン時にプログラムを起動する"));
  EXPECT_EQ(main_->CheckBox6->toolTip(),
            QStringLiteral("ログイン時に本プログラムを自動で起動させます"));

  const LanguageScope english(UiLanguage::English);
  TearDown();
  SetUp();
  struct Case {
    QString folder;
    QString nameText;
    QString message;
  };
  const Case cases[] = {
      {QString(), QStringLiteral("ScreenShot"),
       QStringLiteral("Please choose the folder to save to.")},
      {QString::fromStdString((folder_.Path() / "gone").string()), QStringLiteral("ScreenShot"),
       QStringLiteral("The chosen folder does not exist.")},
      {QString::fromStdString(folder_.Path().string()), QString(),
       QStringLiteral("Please enter the text for the file names.")},
      {QStringLiteral("/proc/1"), QStringLiteral("ScreenShot"),
       QStringLiteral("You cannot save into the chosen folder.")},
  };
  for (const Case& c : cases) {
    main_->Edit2->setText(c.folder);
    main_->Edit3->setText(c.nameText);
    ModalWatcher watcher;
    main_->StartButtonClick();
    ASSERT_FALSE(watcher.seen.empty()) << c.message.toStdString();
    EXPECT_EQ(watcher.seen[0].title, QStringLiteral("Warning"));
    EXPECT_EQ(watcher.seen[0].text, c.message);
    EXPECT_FALSE(Resident());
  }
  EXPECT_EQ(main_->StartButton->text(), QStringLiteral("Start automatic capture"));
  EXPECT_EQ(main_->CheckBox6->text(), QStringLiteral("Start VelnorTOOL when I log in"));
}

TEST_F(StartTest, SnapshotTakesTheControlsAndOneFinalSlash) {
  const std::string folder = folder_.Path().string();
  for (const std::string& typed : {folder, folder + "/"}) {
    main_->Edit2->setText(QString::fromStdString(typed));
    main_->ComboBox1->setCurrentIndex(2);
    main_->Edit1->setText(QStringLiteral("$4B"));  // the integer rule's hexadecimal form
    main_->ComboBox2->setCurrentIndex(2);
    main_->Edit3->setText(QStringLiteral("画面"));
    main_->StartButtonClick();
    const CaptureSnapshot& snapshot = main_->Resident->Job->Snapshot;
    EXPECT_EQ(snapshot.SavePath, folder + "/");
    EXPECT_EQ(snapshot.SaveFormat, SaveFormat::Png);
    EXPECT_EQ(snapshot.JpegQuality, 75);
    EXPECT_EQ(snapshot.NameMode, 2);
    EXPECT_EQ(snapshot.NameText, "画面");
    EXPECT_TRUE(Resident());
  }
  main_->Edit2->setText(QStringLiteral("/"));
  main_->StartButtonClick();
  EXPECT_EQ(main_->Resident->Job->Snapshot.SavePath, "/");
}

TEST_F(StartTest, QualityThatIsNoNumberStopsTheStart) {
  main_->ComboBox1->setCurrentIndex(1);
  main_->ComboBox2->setCurrentIndex(2);
  main_->Edit1->setText(QStringLiteral("high"));
  EXPECT_THROW(main_->StartButtonClick(), EConvertError);
  EXPECT_EQ(main_->Resident->Job->Snapshot.SaveFormat, SaveFormat::Jpeg);
  EXPECT_EQ(main_->Resident->Job->Snapshot.NameMode, 1);  // not reached
  EXPECT_FALSE(Resident());
}

// The start at program start, when setting.ini asks for it: straight into
// the tray with nothing shown, or, when the name text is missing, the
// message and then the window open where the name is typed.
TEST_F(StartTest, AutoStartFromTheSettingsFile) {
  const std::string ini = folder_.File("setting.ini");
  SetSettingsFilePathForTesting(ini);
  struct Case {
    const char* name;
    std::string folder;
    const char* nameLine;
    bool resident;
    const char* message;  // the refusal, when not resident
  };
  const std::string ours = folder_.Path().string();
  for (const Case& c :
       {Case{"valid settings", ours, "Name=shot", true, ""},
        Case{"empty name", ours, "Name=", false, "ファイル名の文字例を指定して下さい"},
        // A copy whose own folder it cannot write (one a package left owned
        // by root) does not go into the tray to fail every shot.
        Case{"folder it cannot write", "/proc/1", "Name=shot", false,
             "指定されたフォルダに書き込めません"}}) {
    SCOPED_TRACE(c.name);
    TearDown();
    // A new window without the folder StartTest types in: this one comes
    // from the settings file.
    MainWindowTest::SetUp();  // NOLINT(bugprone-parent-virtual-call)
    std::ofstream(ini) << "[Save]\nPath=" << c.folder << "\nFile=1\n"
                       << c.nameLine << "\n[Other]\nPage=0\nAuto=1\n";
    // The program start makes the folder picker after the form's creation.
    main_->FolderPicker = nullptr;
    ModalWatcher watcher;
    main_->FormCreate();
    EXPECT_FALSE(main_->ShowMainFormOnStart);
    EXPECT_EQ(Resident(), c.resident);
    EXPECT_EQ(main_->isVisible(), !c.resident);
    if (c.resident) {
      EXPECT_TRUE(watcher.seen.empty());
      EXPECT_EQ(main_->Resident->Job->Snapshot.NameText, "shot");
    } else {
      ASSERT_EQ(watcher.seen.size(), 1U);
      EXPECT_EQ(watcher.seen[0].text, QString::fromUtf8(c.message));
      EXPECT_EQ(main_->Page->currentIndex(), 1);
      if (c.folder == ours) {
        EXPECT_EQ(main_->focusWidget(), main_->Edit3);
      }
    }
  }
  SetSettingsFilePathForTesting("");
}

}  // namespace
}  // namespace velnor::test
