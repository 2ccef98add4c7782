// Building the settings window: its four tabs, every control at its place,
// the start button, and the parts behind the window (the resident
// controller, the settings binding).

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QUrl>

#include <algorithm>

#include "settings/Settings.h"
#include "ui/CompactTabStyle.h"
#include "ui/TFMain.h"
#include "ui/TextContexts.h"
#include "ui/UpDown.h"

namespace velnor {

namespace {

const QString kUiFamily = QStringLiteral("MS UI Gothic");
const QColor kBlue(0, 0, 255);
const QColor kBlack(0, 0, 0);

// The designed family first; where the system lacks it, the Japanese sans
// that every install of ours has, rather than whatever fontconfig picks.
QFont PixelFont(const QString& family, int pixels, bool bold) {
  QFont font;
  font.setFamilies({family, QStringLiteral("Noto Sans CJK JP")});
  font.setPixelSize(pixels);
  font.setBold(bold);
  font.setUnderline(false);
  return font;
}

void SetTextColour(QWidget* widget, const QColor& colour) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::WindowText, colour);
  palette.setColor(QPalette::Text, colour);
  palette.setColor(QPalette::ButtonText, colour);
  widget->setPalette(palette);
}

QLabel* MakeLabel(QWidget* parent, int left, int top, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->setFont(PixelFont(kUiFamily, 12, false));
  label->move(left, top);
  label->adjustSize();
  return label;
}

// Fonts other than the designed ones need more room: a label that would run
// into the control to its right moves left, a check box widens to its text
// and, at the box's right edge, moves left instead.
void KeepLeftOf(QLabel* label, int controlLeft) {
  const int overlap = label->geometry().right() + 3 - controlLeft;
  if (overlap > 0) {
    label->move(label->x() - overlap, label->y());
  }
}

void FitCheckBox(QCheckBox* box) {
  const int width = std::max(box->width(), box->sizeHint().width());
  const int room = box->parentWidget()->width() - 6;
  box->setGeometry(std::min(box->x(), room - width), box->y(), width, box->height());
}

QLineEdit* MakeEdit(QWidget* parent, const QRect& place, const QString& text) {
  auto* edit = new QLineEdit(text, parent);
  edit->setFont(PixelFont(kUiFamily, 12, false));
  edit->setGeometry(place);
  edit->setTextMargins(0, 0, 0, 0);
  SetTextColour(edit, kBlack);
  return edit;
}

// Caps what the user can type or paste into `edit`. Not QLineEdit's
// maxLength: that also cuts texts set from code, and a longer value from the
// settings file must arrive whole so that its correction sees it.
void LimitTyping(QLineEdit* edit, int characters) {
  edit->setValidator(new QRegularExpressionValidator(
      QRegularExpression(QStringLiteral("[\\s\\S]{0,%1}").arg(characters)), edit));
}

QComboBox* MakeList(QWidget* parent, const QRect& place, const QStringList& entries, int selected) {
  auto* list = new QComboBox(parent);
  list->setFont(PixelFont(kUiFamily, 12, false));
  list->setEditable(false);
  list->addItems(entries);
  list->setCurrentIndex(selected);
  list->setGeometry(place);
  SetTextColour(list, kBlack);
  return list;
}

QCheckBox* MakeCheckBox(QWidget* parent, const QRect& place, const QString& text,
                        const QString& hint, bool bold, bool checked) {
  auto* box = new QCheckBox(text, parent);
  box->setFont(PixelFont(kUiFamily, 12, bold));
  box->setGeometry(place);
  box->setToolTip(hint);
  box->setCursor(Qt::PointingHandCursor);
  box->setChecked(checked);
  FitCheckBox(box);
  return box;
}

QFrame* MakeBevel(QWidget* parent, const QRect& place) {
  auto* bevel = new QFrame(parent);
  bevel->setFrameShape(QFrame::HLine);
  bevel->setFrameShadow(QFrame::Sunken);
  bevel->setGeometry(place);
  return bevel;
}

UpDown* MakeUpDown(QWidget* parent, const QRect& place, QLineEdit* edit, std::int32_t min,
                   std::int32_t max, std::int32_t position) {
  auto* arrows = new UpDown(parent);
  arrows->setGeometry(place);
  arrows->SetRange(min, max);
  arrows->SetIncrement(10);
  arrows->SetPosition(position);
  arrows->SetAssociate(edit);
  arrows->setCursor(Qt::PointingHandCursor);
  return arrows;
}

// A tab sheet holding its group box, whose bold caption repeats the tab's.
QGroupBox* AddSheet(QTabWidget* page, QWidget*& sheet, const QString& caption) {
  sheet = new QWidget();
  page->addTab(sheet, caption);
  auto* box = new QGroupBox(caption, sheet);
  box->setFont(PixelFont(kUiFamily, 12, true));
  box->setGeometry(8, 8, 313, 161);
  return box;
}

}  // namespace

TFMain::TFMain(ScreenSource& screen, HotKeySource* hotKeys, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
  setFixedSize(355, 269);
  setFont(PixelFont(kUiFamily, 12, true));
  SetTextColour(this, kBlue);
  setAutoFillBackground(true);

  Page = new QTabWidget(this);
  Page->setGeometry(8, 16, 339, 209);
  Page->tabBar()->setCursor(Qt::PointingHandCursor);
  Page->tabBar()->setStyle(new CompactTabStyle(Page->tabBar()->style()->name()));
  Page->tabBar()->setFont(PixelFont(kUiFamily, 12, false));
  SetTextColour(Page->tabBar(), kBlack);

  BuildImageTab();
  BuildSaveTab();
  BuildOtherTab();
  BuildVersionTab();

  StartButton = new QPushButton(SettingsWindowText::tr("自動キャプチャーを開始する"), this);
  StartButton->setGeometry(8, 232, 339, 25);
  StartButton->setFont(PixelFont(kUiFamily, 12, true));
  StartButton->setCursor(Qt::PointingHandCursor);
  StartButton->setToolTip(SettingsWindowText::tr("全ての設定に基づき、実行を開始します"));
  SetTextColour(StartButton, kBlack);

  SubIcon = new QLabel(this);
  SubIcon->setGeometry(8, 224, 32, 32);
  SubIcon->setPixmap(QPixmap(QStringLiteral(":/icons/capture-32.png")));
  SubIcon->hide();

  // The keyboard walks each tab's fields in the order they are laid out,
  // and from the tabs to the start button.
  QWidget* const order[] = {Page,    ComboBox1, Edit1,     CheckBox1, Edit2,
                            Button1, ComboBox2, Edit3,     CheckBox2, CheckBox3,
                            Edit4,   CheckBox4, CheckBox5, CheckBox6, StartButton};
  for (std::size_t i = 1; i < std::size(order); ++i) {
    setTabOrder(order[i - 1], order[i]);
  }

  Resident = new ResidentController(*this, screen, hotKeys);
  Binding = std::make_unique<SettingsBinding>(*this, *Resident);
  OpenUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
  ConnectHandlers();

  if (const QScreen* primary = QGuiApplication::primaryScreen()) {
    move(primary->geometry().center() - rect().center());
  }
}

TFMain::~TFMain() = default;

void TFMain::BuildImageTab() {
  GroupBox1 = AddSheet(Page, TabSheet1, SettingsWindowText::tr("画像設定"));
  Label1 = MakeLabel(GroupBox1, 32, 35, SettingsWindowText::tr("形式:"));
  ComboBox1 = MakeList(
      GroupBox1, QRect(72, 32, 209, 20),
      {QStringLiteral("Bitmap Graphics"), QStringLiteral("Joint Photographic Experts Group"),
       QStringLiteral("Portable Network Graphics")},
      0);
  // The longest format name shows whole, as far as the box allows.
  ComboBox1->resize(std::clamp(ComboBox1->sizeHint().width(), ComboBox1->width(),
                               GroupBox1->width() - 8 - ComboBox1->x()),
                    ComboBox1->height());
  Label2 = MakeLabel(GroupBox1, 32, 67, SettingsWindowText::tr("画質:"));
  Edit1 = MakeEdit(GroupBox1, QRect(72, 64, 41, 20), QStringLiteral("100"));
  LimitTyping(Edit1, kNumberFieldLength);
  UpDown1 = MakeUpDown(GroupBox1, QRect(113, 64, 16, 20), Edit1, 0, 100, 100);
  Label3 = MakeLabel(GroupBox1, 136, 67, QStringLiteral("(0-100)"));
  for (QWidget* quality : std::initializer_list<QWidget*>{Label2, Edit1, UpDown1, Label3}) {
    quality->hide();
  }
  Bevel1 = MakeBevel(GroupBox1, QRect(16, 96, 281, 2));
  CheckBox1 = MakeCheckBox(
      GroupBox1, QRect(150, 112, 148, 17), SettingsWindowText::tr("マウスカーソルを挿入する"),
      SettingsWindowText::tr("スクリーンショットにマウスカーソルを描写します"), true, false);
  KeepLeftOf(Label1, ComboBox1->x());
  KeepLeftOf(Label2, Edit1->x());
}

void TFMain::BuildSaveTab() {
  GroupBox2 = AddSheet(Page, TabSheet2, SettingsWindowText::tr("保存設定"));
  Label4 = MakeLabel(GroupBox2, 26, 35, SettingsWindowText::tr("保存先:"));
  Edit2 = MakeEdit(GroupBox2, QRect(72, 32, 193, 20), QString());
  Button1 = new QPushButton(QStringLiteral("..."), GroupBox2);
  Button1->setGeometry(270, 32, 27, 20);
  Button1->setFont(PixelFont(kUiFamily, 12, false));
  Button1->setCursor(Qt::PointingHandCursor);
  Button1->setToolTip(SettingsWindowText::tr("保存先のフォルダを選択するダイアログを表示します"));
  SetTextColour(Button1, kBlack);
  Label5 = MakeLabel(GroupBox2, 16, 67, SettingsWindowText::tr("ファイル名:"));
  ComboBox2 = MakeList(
      GroupBox2, QRect(72, 64, 193, 20),
      {SettingsWindowText::tr("現在の日付と時間"), SettingsWindowText::tr("任意の文字＋カウント"),
       SettingsWindowText::tr("任意の文字＋現在の日付と時間")},
      1);
  Label6 = MakeLabel(GroupBox2, 104, 91, SettingsWindowText::tr("文字例:"));
  Edit3 = MakeEdit(GroupBox2, QRect(152, 88, 113, 20), QStringLiteral("ScreenShot"));
  Bevel2 = MakeBevel(GroupBox2, QRect(16, 120, 281, 2));
  CheckBox2 = MakeCheckBox(
      GroupBox2, QRect(58, 128, 241, 17),
      SettingsWindowText::tr("プログラム終了時にカウントを初期化しない"),
      SettingsWindowText::tr(
          "ファイル名に使用するカウントを終了後も保存し、次回からの起動以降も継続させます"),
      true, true);
  KeepLeftOf(Label4, Edit2->x());
  KeepLeftOf(Label5, ComboBox2->x());
  KeepLeftOf(Label6, Edit3->x());
}

void TFMain::BuildOtherTab() {
  GroupBox3 = AddSheet(Page, TabSheet3, SettingsWindowText::tr("その他の設定"));
  CheckBox3 =
      MakeCheckBox(GroupBox3, QRect(24, 32, 193, 17),
                   SettingsWindowText::tr("タイマーによる自動撮影を有効にする"),
                   SettingsWindowText::tr("指定した秒間隔毎に自動でスクリーンショットを撮影します"),
                   false, false);
  Label7 = MakeLabel(GroupBox3, 25, 59, SettingsWindowText::tr("間隔:"));
  Edit4 = MakeEdit(GroupBox3, QRect(56, 56, 33, 20), QStringLiteral("2"));
  LimitTyping(Edit4, kNumberFieldLength);
  UpDown2 = MakeUpDown(GroupBox3, QRect(89, 56, 16, 20), Edit4, 1, 600, 2);
  Label8 = MakeLabel(GroupBox3, 112, 59, SettingsWindowText::tr("秒 (1-600)"));
  CheckBox4 = MakeCheckBox(
      GroupBox3, QRect(176, 57, 121, 17), SettingsWindowText::tr("アクティブ画面の撮影"),
      SettingsWindowText::tr("タイマー自動撮影で、アクティブ画面のみを撮影し続けます"), false,
      false);
  for (QWidget* interval :
       std::initializer_list<QWidget*>{Label7, Edit4, UpDown2, Label8, CheckBox4}) {
    interval->hide();
  }
  Bevel3 = MakeBevel(GroupBox3, QRect(16, 88, 281, 2));
  CheckBox5 = MakeCheckBox(
      GroupBox3, QRect(64, 104, 233, 17),
      SettingsWindowText::tr("プログラム起動時に自動的に実行を開始する"),
      SettingsWindowText::tr("次回からの起動時に設定画面を表示せず実行を開始します"), false, false);
  CheckBox6 = MakeCheckBox(GroupBox3, QRect(64, 128, 225, 17),
                           SettingsWindowText::tr("ログイン時にプログラムを起動する"),
                           SettingsWindowText::tr("ログイン時に本プログラムを自動で起動させます"),
                           true, false);
  // The two start options stand in one column; when the longer caption had
  // to move left to fit, the other moves with it.
  const int column = std::min(CheckBox5->x(), CheckBox6->x());
  for (QCheckBox* option : {CheckBox5, CheckBox6}) {
    option->move(column, option->y());
  }
  KeepLeftOf(Label7, Edit4->x());
  KeepLeftOf(Label8, CheckBox4->x());
}

void TFMain::BuildVersionTab() {
  GroupBox4 = AddSheet(Page, TabSheet4, SettingsWindowText::tr("バージョン情報"));
  const QFont tahoma = PixelFont(QStringLiteral("Tahoma"), 11, true);
  const auto info = [&](int left, int top, const QString& text) {
    QLabel* label = MakeLabel(GroupBox4, left, top, text);
    label->setFont(tahoma);
    label->adjustSize();
    SetTextColour(label, kBlack);
    return label;
  };
  Label9 = new QLabel(QStringLiteral("-=Velnor TOOL=-"), GroupBox4);
  Label9->setFont(PixelFont(QStringLiteral("Tahoma"), 27, true));
  Label9->setGeometry(34, 24, std::max(241, Label9->sizeHint().width()), 33);
  SetTextColour(Label9, QColor(0, 128, 128));
  Image1 = new QLabel(GroupBox4);
  Image1->setGeometry(56, 64, 32, 32);
  const QPixmap icon(QStringLiteral(":/icons/program-32.png"));
  if (!icon.isNull()) {
    Image1->setPixmap(icon);
    Image1->resize(icon.size());
  }
  Label10 = info(176, 64, QStringLiteral("Version:"));
  Label11 = info(232, 65, QStringLiteral("1.01(Beta"));
  Label12 = info(176, 84, QStringLiteral("Author:"));
  // Two lines: the column beside "Author:" is narrow.
  Label13 = info(232, 84, QStringLiteral("VelnorTOOL\ndevelopers"));
  Label14 = info(16, 112, QStringLiteral("Mail:"));
  Label15 = info(64, 112, QStringLiteral("velnortool@example.org"));
  Label16 = info(16, 136, QStringLiteral("Home:"));
  Label17 = info(64, 136, QStringLiteral("https://velnortool.example.org/"));
  Label15->setToolTip(SettingsWindowText::tr("作者宛にメールを送信します"));
  Label17->setToolTip(SettingsWindowText::tr("作者が公開しているWebサイトに接続します"));
  for (QLabel* link : {Label15, Label17}) {
    SetTextColour(link, kBlue);
    link->setCursor(Qt::PointingHandCursor);
    link->installEventFilter(this);
  }
}

void TFMain::ConnectHandlers() {
  connect(StartButton, &QPushButton::clicked, this, [this] { StartButtonClick(); });
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  // activated: only a pick by the user, never an index set from code.
  connect(ComboBox1, &QComboBox::activated, this, [this] { ComboBox1Select(); });
  connect(ComboBox2, &QComboBox::activated, this, [this] { ComboBox2Select(); });
  // toggled: every real change of the state, by the user or from code.
  connect(CheckBox1, &QCheckBox::toggled, this, [this] { CheckBox1Click(); });
  connect(CheckBox3, &QCheckBox::toggled, this, [this] { CheckBox3Click(); });
  connect(Edit4, &QLineEdit::textChanged, this, [this] { Edit4Change(); });
  for (QLineEdit* edit : {Edit1, Edit3, Edit4}) {
    edit->installEventFilter(this);
  }
  // Composed input would pass the digit filter by; numbers need no composing.
  Edit1->setAttribute(Qt::WA_InputMethodEnabled, false);
  Edit4->setAttribute(Qt::WA_InputMethodEnabled, false);
}

void TFMain::FormCreate() {
  setWindowTitle(QStringLiteral("VelnorTOOL ver1.01 beta"));
  LoadSettings();
  if (CheckBox5->isChecked()) {
    ShowMainFormOnStart = false;
    StartButtonClick();
  }
}

void TFMain::FormCloseQuery(bool& canClose) {
  Resident->Mode().SaveOnClose();
  canClose = true;
}

void TFMain::closeEvent(QCloseEvent* event) {
  bool canClose = true;
  FormCloseQuery(canClose);
  if (canClose) {
    event->accept();
  } else {
    event->ignore();
  }
}

}  // namespace velnor
