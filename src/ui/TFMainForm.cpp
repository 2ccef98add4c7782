// Building the settings window from the table of its controls, and the
// parts behind the window (the resident controller, the settings binding).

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
#include <array>
#include <span>
#include <type_traits>
#include <vector>

#include "program/ControlTable.h"
#include "program/FitToCaptions.h"
#include "ui/CompactTabStyle.h"
#include "ui/TFMain.h"
#include "ui/UiLanguage.h"
#include "ui/UpDown.h"

namespace velnor {

namespace {

// Control ids index widgets_ directly, so each id's value is its slot in the array of made
// controls.
std::size_t Index(ControlId id) { return static_cast<std::size_t>(id); }

// The row's text in the given language, read as UTF-8.
QString TextOf(const ControlText& text, UserLanguage language) {
  return QString::fromUtf8(TextIn(text, language));
}

// The designed family first; where the system lacks it, the Japanese sans
// that every install of ours has, rather than whatever fontconfig picks.
QFont PixelFont(const ControlFont& designed) {
  QFont font;
  font.setFamilies({QString::fromUtf8(designed.family), QStringLiteral("Noto Sans CJK JP")});
  font.setPixelSize(designed.pixels);
  font.setBold(designed.bold);
  font.setUnderline(false);
  return font;
}

// Inherited leaves the palette alone, so the widget keeps what it inherits. Otherwise all three
// text roles get the colour, so one role serves labels (WindowText), edits (Text) and buttons or
// check boxes (ButtonText).
void SetTextColour(QWidget* widget, ColourRole role) {
  if (role == ColourRole::Inherited) return;
  const Rgb rgb = ColourOf(role);
  const QColor colour(rgb.red, rgb.green, rgb.blue);
  QPalette palette = widget->palette();
  palette.setColor(QPalette::WindowText, colour);
  palette.setColor(QPalette::Text, colour);
  palette.setColor(QPalette::ButtonText, colour);
  widget->setPalette(palette);
}

QRect PlaceOf(const ControlSpec& row) {
  return {row.place.left, row.place.top, row.place.width, row.place.height};
}

// A control that grows to its text keeps its designed width at least and
// stops at the parent's inner edge.
int GrownWidth(const ControlSpec& row, const QWidget* control) {
  // The 8 pixels keep the control off the parent's right edge. Example: parent 300 wide, left 20,
  // designed width 100, so room is 272. A hint of 250 gives 250, a hint of 400 is cut to 272, and
  // a hint of 60 is raised to 100.
  const int room = control->parentWidget()->width() - 8 - row.place.left;
  return std::max(row.place.width, std::min(control->sizeHint().width(), room));
}

// Caps what the user can type or paste into `edit`. Not QLineEdit's
// maxLength: that also cuts texts set from code, and a longer value from the
// settings file must arrive whole so that its correction sees it.
void LimitTyping(QLineEdit* edit, int characters) {
  // [\s\S] matches every character, line breaks included, so only the length is checked: with a
  // cap of 3, "abc" passes and a fourth typed character is refused.
  edit->setValidator(new QRegularExpressionValidator(
      QRegularExpression(QStringLiteral("[\\s\\S]{0,%1}").arg(characters)), edit));
}

// One control of `row`'s kind with its text, place and content; what every
// kind shares (hint, cursor, colour, visibility) comes after.
QWidget* MakeControl(const ControlSpec& row, QWidget* parent,
                     const std::array<QWidget*, kControlCount>& made, UserLanguage language) {
  // The Linux caption in the window's language; kinds that show no caption ignore it.
  const QString text = TextOf(CaptionOf(row, Edition::Linux), language);
  switch (row.kind) {
    case ControlKind::Form:
      // BuildControls skips the form's row and stores the form itself, so this case only hands
      // back the parent it was given.
      return parent;
    case ControlKind::Tabs: {
      auto* tabs = new QTabWidget(parent);
      tabs->setGeometry(PlaceOf(row));
      return tabs;
    }
    case ControlKind::TabSheet: {
      // Made without a parent: addTab reparents the sheet into the tab widget. The row's parent
      // must therefore be a Tabs row.
      auto* sheet = new QWidget();
      static_cast<QTabWidget*>(parent)->addTab(sheet, text);
      return sheet;
    }
    case ControlKind::GroupBox: {
      auto* box = new QGroupBox(text, parent);
      box->setFont(PixelFont(row.font));
      box->setGeometry(PlaceOf(row));
      return box;
    }
    case ControlKind::Label: {
      auto* label = new QLabel(text, parent);
      label->setFont(PixelFont(row.font));
      label->move(row.place.left, row.place.top);
      // A growing label is as tall as designed; any other label takes the size of its text, and
      // its designed width and height go unused.
      if (row.sizing == ControlSizing::GrowsToText) {
        label->resize(GrownWidth(row, label), row.place.height);
      } else {
        label->adjustSize();
      }
      return label;
    }
    case ControlKind::List: {
      auto* list = new QComboBox(parent);
      list->setFont(PixelFont(row.font));
      list->setEditable(false);
      for (const ControlText& entry : row.entries) {
        list->addItem(TextOf(entry, language));
      }
      list->setCurrentIndex(row.initial);
      list->setGeometry(PlaceOf(row));
      // Grown after setGeometry, so the width reaches at least the widest entry as far as the
      // parent allows, while the designed height stays.
      if (row.sizing == ControlSizing::GrowsToText) {
        list->resize(GrownWidth(row, list), row.place.height);
      }
      return list;
    }
    case ControlKind::Edit: {
      auto* edit = new QLineEdit(text, parent);
      edit->setFont(PixelFont(row.font));
      edit->setGeometry(PlaceOf(row));
      edit->setTextMargins(0, 0, 0, 0);
      // A cap of zero or less leaves typing unlimited.
      if (row.typingCap > 0) LimitTyping(edit, row.typingCap);
      return edit;
    }
    case ControlKind::UpDown: {
      auto* arrows = new UpDown(parent);
      arrows->setGeometry(PlaceOf(row));
      arrows->SetRange(row.limits.min, row.limits.max);
      arrows->SetIncrement(row.limits.step);
      arrows->SetPosition(row.initial);
      // The buddy edit is looked up among the controls made so far, so its row must come earlier
      // in the table than this one.
      arrows->SetAssociate(static_cast<QLineEdit*>(made[Index(row.buddy)]));
      return arrows;
    }
    case ControlKind::Bevel: {
      auto* bevel = new QFrame(parent);
      bevel->setFrameShape(QFrame::HLine);
      bevel->setFrameShadow(QFrame::Sunken);
      bevel->setGeometry(PlaceOf(row));
      return bevel;
    }
    case ControlKind::CheckBox: {
      auto* box = new QCheckBox(text, parent);
      box->setFont(PixelFont(row.font));
      box->setGeometry(PlaceOf(row));
      box->setChecked(row.initial != 0);
      return box;
    }
    case ControlKind::Button: {
      auto* button = new QPushButton(text, parent);
      button->setGeometry(PlaceOf(row));
      button->setFont(PixelFont(row.font));
      return button;
    }
    case ControlKind::Image: {
      auto* image = new QLabel(parent);
      image->setGeometry(PlaceOf(row));
      // A picture missing from the resources leaves an empty label at the designed place; a found
      // one sets the label to the picture's own size.
      const QPixmap picture(QStringLiteral(":/icons/%1.png").arg(QLatin1String(row.picture)));
      if (!picture.isNull()) {
        image->setPixmap(picture);
        image->resize(picture.size());
      }
      return image;
    }
  }
  // Reached only for a kind outside the cases above; the null then lands in the controls array.
  return nullptr;
}

}  // namespace

// The order matters. The controls and named fields come first, since the front end and the rules
// read them. FrontEnd must exist before Binding, which keeps a reference to it, and the handlers
// are connected last, so the initial check states set while building fire no handler.
TFMain::TFMain(ScreenSource& screen, HotKeySource* hotKeys, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      language_(InstalledUserLanguage()) {
  BuildControls();

  Resident = new ResidentController(*this, screen, hotKeys);
  FrontEnd = std::make_unique<FormFrontEnd>(*this);
  Binding = std::make_unique<SettingsWindow>(*FrontEnd, Resident->Mode());
  Resident->Mode().AttachWindow(*Binding);
  OpenUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
  ConnectHandlers();

  // The window has its fixed size by now, so rect() is final. Centring uses the whole screen, not
  // its free area.
  if (const QScreen* primary = QGuiApplication::primaryScreen()) {
    move(primary->geometry().center() - rect().center());
  }
}

// Binding goes before FrontEnd (reverse declaration order), and both go before QWidget deletes its
// children, the resident controller among them. So the rules never outlive what they refer to.
TFMain::~TFMain() = default;

QWidget* TFMain::Widget(ControlId id) const { return widgets_[Index(id)]; }

void TFMain::BuildControls() {
  const ControlSpec& form = Control(ControlId::Form);
  setFixedSize(form.place.width, form.place.height);
  setFont(PixelFont(form.font));
  SetTextColour(this, form.colour);
  setAutoFillBackground(true);
  // Stored before the loop, so rows whose parent is the form find it.
  widgets_[Index(ControlId::Form)] = this;

  for (const ControlSpec& row : AllControls()) {
    if (row.kind == ControlKind::Form) continue;
    // A row's parent is read from the slot filled so far, so every parent row must come before its
    // children in the table.
    QWidget* const control = MakeControl(row, widgets_[Index(row.parent)], widgets_, language_);
    widgets_[Index(row.id)] = control;
    // The tabs' font, colour and cursor are those of their captions; the
    // captions are drawn compactly, as the designed tabs are.
    QWidget* const face =
        row.kind == ControlKind::Tabs ? static_cast<QTabWidget*>(control)->tabBar() : control;
    if (row.kind == ControlKind::Tabs) {
      face->setStyle(new CompactTabStyle(face->style()->name()));
      face->setFont(PixelFont(row.font));
    }
    const ControlText& hint = HintOf(row, Edition::Linux);
    // A row whose Japanese hint is empty gets no tool tip in any language.
    if (hint.japanese[0] != '\0') control->setToolTip(TextOf(hint, language_));
    if (row.cursor == ControlCursor::Hand) face->setCursor(Qt::PointingHandCursor);
    SetTextColour(face, row.colour);
    // Events of link-coloured controls pass through TFMain::eventFilter first.
    if (row.colour == ColourRole::Link) control->installEventFilter(this);
    // Hidden rows are still made and stored, so their fields are filled like the rest.
    if (!row.visible) control->hide();
  }
  // Fitting reads every control's geometry, so it runs only once the whole table is built.
  FitToFonts();

  TakeFields();

  // The keyboard walks each tab's fields in the order they are laid out,
  // and from the tabs to the start button.
  const std::span<const ControlId> order = FocusOrder();
  // Chains neighbours pairwise: A, B, C gives A to B, then B to C.
  for (std::size_t i = 1; i < order.size(); ++i) {
    setTabOrder(Widget(order[i - 1]), Widget(order[i]));
  }
}

void TFMain::FitToFonts() {
  const std::span<const ControlSpec> rows = AllControls();
  std::vector<PlacedControl> places;
  places.reserve(rows.size());
  // places is filled in table order and read back by id, so the table lists its rows in id order.
  for (const ControlSpec& row : rows) {
    const QRect place = Widget(row.id)->geometry();
    places.push_back({place.x(), place.y(), place.width(), place.height()});
  }
  CaptionFit fit;
  // The check box's hint width, box included, measured in the font actually in use.
  fit.checkBoxWidth = [this](const ControlSpec& row) { return Widget(row.id)->sizeHint().width(); };
  fit.innerWidth = [this](ControlId parent) { return Widget(parent)->width(); };
  fit.edgeMargin = 6;
  fit.labelGap = 2;
  FitToCaptions(places, fit);
  for (const ControlSpec& row : rows) {
    // Only check boxes and labels take the fitted places; other kinds keep their geometry.
    if (row.kind != ControlKind::CheckBox && row.kind != ControlKind::Label) continue;
    const PlacedControl& place = places[static_cast<std::size_t>(row.id)];
    Widget(row.id)->setGeometry(place.left, place.top, place.width, place.height);
  }
}

void TFMain::TakeFields() {
  const auto take = [this](auto*& field, ControlId id) {
    // Casts to the field's own type, for example QCheckBox for CheckBox1. A control of another
    // type, or none, leaves the field null.
    field = qobject_cast<std::remove_reference_t<decltype(*field)>*>(Widget(id));
  };
  take(Page, ControlId::Page);
  take(TabSheet1, ControlId::TabSheet1);
  take(TabSheet2, ControlId::TabSheet2);
  take(TabSheet3, ControlId::TabSheet3);
  take(TabSheet4, ControlId::TabSheet4);
  take(GroupBox1, ControlId::GroupBox1);
  take(GroupBox2, ControlId::GroupBox2);
  take(GroupBox3, ControlId::GroupBox3);
  take(GroupBox4, ControlId::GroupBox4);
  take(Label1, ControlId::Label1);
  take(Label2, ControlId::Label2);
  take(Label3, ControlId::Label3);
  take(Label4, ControlId::Label4);
  take(Label5, ControlId::Label5);
  take(Label6, ControlId::Label6);
  take(Label7, ControlId::Label7);
  take(Label8, ControlId::Label8);
  take(Label9, ControlId::Label9);
  take(Label10, ControlId::Label10);
  take(Label11, ControlId::Label11);
  take(Label12, ControlId::Label12);
  take(Label13, ControlId::Label13);
  take(Label14, ControlId::Label14);
  take(Label15, ControlId::Label15);
  take(Label16, ControlId::Label16);
  take(Label17, ControlId::Label17);
  take(ComboBox1, ControlId::ComboBox1);
  take(ComboBox2, ControlId::ComboBox2);
  take(Edit1, ControlId::Edit1);
  take(Edit2, ControlId::Edit2);
  take(Edit3, ControlId::Edit3);
  take(Edit4, ControlId::Edit4);
  take(UpDown1, ControlId::UpDown1);
  take(UpDown2, ControlId::UpDown2);
  take(Bevel1, ControlId::Bevel1);
  take(Bevel2, ControlId::Bevel2);
  take(Bevel3, ControlId::Bevel3);
  take(CheckBox1, ControlId::CheckBox1);
  take(CheckBox2, ControlId::CheckBox2);
  take(CheckBox3, ControlId::CheckBox3);
  take(CheckBox4, ControlId::CheckBox4);
  take(CheckBox5, ControlId::CheckBox5);
  take(CheckBox6, ControlId::CheckBox6);
  take(Button1, ControlId::Button1);
  take(StartButton, ControlId::StartButton);
  take(Image1, ControlId::Image1);
  take(SubIcon, ControlId::SubIcon);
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
  // Typed keys reach these edits through the form's eventFilter, which runs their key filters.
  for (QLineEdit* edit : {Edit1, Edit3, Edit4}) {
    edit->installEventFilter(this);
  }
  // Composed input would pass the digit filter by; numbers need no composing.
  Edit1->setAttribute(Qt::WA_InputMethodEnabled, false);
  // Edit3 keeps its input method; what it commits is filtered separately.
  Edit4->setAttribute(Qt::WA_InputMethodEnabled, false);
}

void TFMain::FormCreate() {
  // The title is the form row's caption in the window's language.
  setWindowTitle(TextOf(CaptionOf(Control(ControlId::Form), Edition::Linux), language_));
  // ShowMainFormOnStart is read here, so the auto-start must clear it before FormCreate.
  Binding->FormCreate(ShowMainFormOnStart);
}

void TFMain::FormCloseQuery(bool& canClose) {
  // The save runs first; canClose is always set true, so every close is accepted.
  Resident->Mode().SaveOnClose();
  canClose = true;
}

void TFMain::closeEvent(QCloseEvent* event) {
  // Starts true so that a query which leaves it alone still allows the close.
  bool canClose = true;
  FormCloseQuery(canClose);
  if (canClose) {
    event->accept();
  } else {
    event->ignore();
  }
}

}  // namespace velnor
