#include "ui/DravikMain.h"

#include <exception>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/Beep.h"
#include "platform/Files.h"
#include "platform/Shell.h"
#include "ui/About.h"
#include "ui/CarView.h"
#include "ui/FitBoxDialog.h"
#include "ui/Appearance.h"
#include "ui/QtText.h"
#include "ui/DisplayResults.h"
#include "ui/FloatEdit.h"
#include "ui/QtPrompts.h"
#include "ui/OpenRailsLine.h"
#include "ui/WarnSizeZ.h"
#include "vehicle/Errors.h"
#include "vehicle/Findings.h"
#include "vehicle/Restore.h"

namespace dravik {

const char* const kOpenFilters[3] = {
    "TrainSim Files (*.eng *.wag)",
    "TrainSim Engine (*.eng)",
    "TrainSim Wagon (*.wag)",
};

namespace {

constexpr int kClientWidth = 504;
constexpr int kClientHeight = 345;
// The picture of the car below the client area, as wide as it.
constexpr int kPictureHeight = 300;
constexpr int kFieldWidth = 89;
constexpr int kFieldHeight = 22;

QString ToQString(const std::string& s) {
  return QString::fromStdString(s);
}

// The tooltip is the part of a hint before the first "|".
void SetHint(QWidget* widget, const QString& hint) {
  widget->setToolTip(hint.section(QLatin1Char('|'), 0, 0));
}

QFrame* MakePanel(QWidget* parent, const char* name, QRect geometry) {
  auto* panel = new QFrame(parent);
  panel->setObjectName(QString::fromLatin1(name));
  panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
  panel->setGeometry(geometry);
  return panel;
}

QGroupBox* MakeGroup(QWidget* parent, const char* name, QRect geometry, const char* title) {
  auto* group = new QGroupBox(QString::fromLatin1(title), parent);
  group->setObjectName(QString::fromLatin1(name));
  group->setGeometry(geometry);
  return group;
}

// Labels and static texts size themselves to their text, never below their laid-out
// width, so that no caption is cut off in a font wider than the original one.
QLabel* MakeLabel(QWidget* parent, const char* name, QRect geometry, const char* text) {
  auto* label = new QLabel(QString::fromLatin1(text), parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setTextFormat(Qt::PlainText);
  const int width = std::max(geometry.width(), label->sizeHint().width());
  const int height = std::max(geometry.height(), label->sizeHint().height());
  label->setGeometry(geometry.left(), geometry.top(), width, height);
  return label;
}

// What a save wrote: "Saved Loco.eng; the old version is Loco.eng.bak" (without its
// second half when no backup is there).
QString SavedLine(const std::string& file, const std::string& backup) {
  QString line = QStringLiteral("Saved ") + FromPath(NamePart(file));
  if (!backup.empty() && FileExists(backup)) {
    line += QStringLiteral("; the old version is ") + FromPath(NamePart(backup));
  }
  return line;
}

void SetEnabled(QObject* control, bool enabled) {
  if (auto* widget = qobject_cast<QWidget*>(control)) {
    widget->setEnabled(enabled);
  } else if (auto* action = qobject_cast<QAction*>(control)) {
    action->setEnabled(enabled);
  }
}

}  // namespace

TMainForm::TMainForm(Prompts& prompts, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                              Qt::WindowCloseButtonHint),
      pair_(prompts) {
  setObjectName(QStringLiteral("MainForm"));
  setFont(SansFont(11));
  setWindowIcon(ProgramIcon());
  setAcceptDrops(true);

  // The client area with the panels as they were, under it the Open Rails line (shown only
  // when it has news), then the picture of the car.
  auto* central = new QWidget(this);
  central->setObjectName(QStringLiteral("Central"));
  auto* column = new QVBoxLayout(central);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* client = new QWidget(central);
  client->setObjectName(QStringLiteral("Client"));
  client->setFixedSize(kClientWidth, kClientHeight);
  column->addWidget(client);
  openRailsLine_ = new TOpenRailsLine(central);
  openRailsLine_->setFixedWidth(kClientWidth);
  column->addWidget(openRailsLine_);
  auto* strip = new QWidget(central);
  strip->setObjectName(QStringLiteral("PictureStrip"));
  strip->setFixedSize(kClientWidth, kPictureHeight);
  column->addWidget(strip);
  setCentralWidget(central);

  BuildToolBar(client);
  BuildCarPanel(client);
  BuildBoxPanel(client);
  BuildRightColumn(client);
  BuildPicture(strip);
  BuildMenu();
  BuildStatusBar();
  BindCommands();
  SetTabOrder();
  // A single border that cannot be dragged: the window keeps the size of its client
  // area and menu bar.
  layout()->setSizeConstraint(QLayout::SetFixedSize);

  // FormCreate: the program icon, the line lists (members of the pair) and the
  // program's folder.
  programIcon_->setPixmap(windowIcon().pixmap(32, 32));
  QString folder = QCoreApplication::applicationDirPath();
  if (folder.isEmpty()) {
    folder = QDir::currentPath();
  }
  if (!folder.endsWith(QLatin1Char('/'))) {
    folder += QLatin1Char('/');
  }
  pair_.ProgramFolder = ToPath(folder);

  setWindowTitle(ToQString(pair_.Caption()));
  pair_.OnCaptionChanged = [this](const std::string& caption) {
    setWindowTitle(ToQString(caption));
  };
  AskFitOptions = [this](const ShapeExtent& extent,
                         const FitOptions& current) -> std::optional<FitOptions> {
    std::array<QString, 6> old;
    const FieldId box[6] = {FieldId::BoxLowerX, FieldId::BoxLowerY, FieldId::BoxLowerZ,
                            FieldId::BoxUpperX, FieldId::BoxUpperY, FieldId::BoxUpperZ};
    for (std::size_t i = 0; i < 6; ++i) {
      old[i] = ToQString(pair_.Field(box[i]).Text());
    }
    FitBoxDialog dialog(extent, old, current, this);
    if (dialog.exec() != QDialog::Accepted) {
      return std::nullopt;
    }
    return dialog.Options();
  };

#if defined(Q_OS_WIN)
  // The shell's own program for the file's kind, given the path itself: Qt hands the
  // shell a file: URL, which Wine's shell does not open.
  OpenUrl = [](const QUrl& url) {
    return url.isLocalFile() && OpenWithDefaultProgram(ToPath(url.toLocalFile()));
  };
#else
  OpenUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
#endif
  ChooseFile = [this] { return ShowOpenDialog(); };
  RefreshOpenRails();
}

TMainForm::~TMainForm() {
  pair_.OnCaptionChanged = nullptr;
  pair_.Commands.OnChanged = nullptr;
  // The fields unbind from their models, which die with the pair before the base
  // class deletes its children.
  for (TFloatEdit*& field : fields_) {
    delete field;
    field = nullptr;
  }
}

TFloatEdit* TMainForm::MakeField(FieldId id, QWidget* parent, int left, int top) {
  // The bounds (-65535 and 65535) come with the pair's field models.
  FieldModel& model = pair_.Field(id);
  auto* field = new TFloatEdit(model, parent);
  field->setGeometry(left, top, kFieldWidth, kFieldHeight);
  connect(field, &TFloatEdit::handlerFailed, this, &TMainForm::ShowErrorLater);
  connect(field, &TFloatEdit::modelShown, this, &TMainForm::ScheduleStatus);
  field->installEventFilter(this);  // for Ctrl+Z
  // The picture redraws as values are typed (and written by the program), marks and all.
  connect(field, &TFloatEdit::modelShown, this, [this] {
    if (carView_ != nullptr) {
      carView_->update();
      ShowShapeLine();
    }
  });
  fields_[FieldIndex(id)] = field;
  return field;
}

void TMainForm::BuildToolBar(QWidget* client) {
  auto* bar = new QFrame(client);
  bar->setObjectName(QStringLiteral("SpeedBar"));
  bar->setFrameStyle(QFrame::Panel | QFrame::Raised);
  bar->setGeometry(0, 0, kClientWidth, 33);

  struct Button {
    const char* name;
    int left;
    QStyle::StandardPixmap picture;
    void (TMainForm::*handler)();
    const char* hint;
  };
  const Button buttons[] = {
      {"SpeedButtonOpen", 8, QStyle::SP_DialogOpenButton, &TMainForm::FileOpen, "Open|"},
      {"SpeedButtonSave", 36, QStyle::SP_DialogSaveButton, &TMainForm::FileSave, "Save|"},
      {"SpeedButtonUndo", 68, QStyle::SP_DialogResetButton, &TMainForm::EditUndo,
       "Undo ALL the changes|"},
      {"SpeedButtonInfo", 100, QStyle::SP_MessageBoxInformation, &TMainForm::HelpAbout, "About|"},
      {"SpeedButtonDisplay", 126, QStyle::SP_FileDialogContentsView, &TMainForm::DisplayFiles,
       "Display files|"},
      {"SpeedButtonHelp", 152, QStyle::SP_MessageBoxQuestion, &TMainForm::HelpContents,
       "Help Contents|"},
      {"SpeedButtonExit", 184, QStyle::SP_DialogCloseButton, &TMainForm::FileExit, "Exit|"},
  };
  for (const Button& b : buttons) {
    auto* button = new QToolButton(bar);
    button->setObjectName(QString::fromLatin1(b.name));
    button->setIcon(style()->standardIcon(b.picture));
    button->setIconSize(QSize(16, 16));
    button->setGeometry(b.left, 4, 25, 25);
    button->setFocusPolicy(Qt::NoFocus);
    SetHint(button, QString::fromLatin1(b.hint));
    connect(button, &QToolButton::clicked, this, b.handler);
  }
}

void TMainForm::BuildBoxPanel(QWidget* client) {
  QFrame* panel = MakePanel(client, "BoxPanel", QRect(8, 40, 393, 149));

  QGroupBox* box = MakeGroup(panel, "BoundingBox", QRect(176, 4, 209, 105), "Bounding Box");
  MakeLabel(box, "Lower", QRect(32, 12, 35, 13), "Lower");
  MakeLabel(box, "Upper", QRect(136, 12, 35, 13), "Upper");
  for (int axis = 0; axis < 3; ++axis) {
    MakeField(AxisOf(FieldId::BoxLowerX, axis), box, 8, 28 + 24 * axis);
  }
  for (int axis = 0; axis < 3; ++axis) {
    MakeField(AxisOf(FieldId::BoxUpperX, axis), box, 112, 28 + 24 * axis);
  }

  QGroupBox* size = MakeGroup(panel, "BoxSize", QRect(8, 4, 105, 105), "Box Size");
  SetHint(size, QStringLiteral("Adjust Lower/Upper to change Box Size."));
  MakeLabel(size, "Label13", QRect(24, 12, 61, 13), "(read only)");
  for (int axis = 0; axis < 3; ++axis) {
    MakeField(AxisOf(FieldId::BoxSizeX, axis), size, 8, 28 + 24 * axis);
  }

  MakeLabel(panel, "Label14", QRect(124, 12, 38, 13), "meters");
  MakeLabel(panel, "Label4", QRect(119, 37, 9, 13), "X");
  MakeLabel(panel, "Label5", QRect(119, 61, 9, 13), "Y");
  MakeLabel(panel, "Label6", QRect(119, 85, 9, 13), "Z");
  MakeLabel(panel, "Label7", QRect(135, 37, 31, 13), "width");
  MakeLabel(panel, "Label8", QRect(135, 61, 36, 13), "height");
  MakeLabel(panel, "Label9", QRect(135, 85, 36, 13), "length");
  MakeLabel(panel, "StaticText6", QRect(8, 112, 347, 17),
            "The correct value is: Box Size less than or equal to Car Size");
  MakeLabel(panel, "StaticText7", QRect(8, 128, 200, 17), "Out of range values appear in red.");
}

void TMainForm::BuildCarPanel(QWidget* client) {
  QFrame* panel = MakePanel(client, "CarPanel", QRect(8, 196, 393, 141));

  QGroupBox* size = MakeGroup(panel, "CarSize", QRect(8, 4, 105, 97), "Size");
  MakeField(FieldId::CarSizeX, size, 8, 20);
  MakeField(FieldId::CarSizeY, size, 8, 44);
  TFloatEdit* length = MakeField(FieldId::CarSizeZ, size, 8, 67);
  length->OnEnter = [this] { SizeZWarning(); };

  QGroupBox* inertia = MakeGroup(panel, "ITSize", QRect(176, 4, 105, 97), "InertiaTensor");
  MakeField(FieldId::ITX, inertia, 8, 20);
  MakeField(FieldId::ITY, inertia, 8, 44);
  MakeField(FieldId::ITZ, inertia, 8, 67);

  QGroupBox* gravity = MakeGroup(panel, "COG", QRect(280, 4, 105, 97), "CentreOfGravity");
  SetHint(gravity, QStringLiteral("COG disabled if no entry is found."));
  MakeField(FieldId::COGX, gravity, 8, 20);
  MakeField(FieldId::COGY, gravity, 8, 44);
  MakeField(FieldId::COGZ, gravity, 8, 67);

  MakeLabel(panel, "Label15", QRect(124, 8, 38, 13), "meters");
  MakeLabel(panel, "Label1", QRect(119, 29, 9, 13), "X");
  MakeLabel(panel, "Label2", QRect(119, 53, 9, 13), "Y");
  MakeLabel(panel, "Label3", QRect(119, 77, 9, 13), "Z");
  MakeLabel(panel, "Label10", QRect(135, 29, 31, 13), "width");
  MakeLabel(panel, "Label11", QRect(135, 53, 36, 13), "height");
  MakeLabel(panel, "Label12", QRect(135, 77, 36, 13), "length");
  MakeLabel(panel, "StaticText1", QRect(8, 104, 354, 17),
            "The correct value is: Inertia Tensor less than or equal to Size");
  MakeLabel(panel, "StaticText3", QRect(8, 120, 200, 17), "Out of range values appear in red.");
}

void TMainForm::BuildRightColumn(QWidget* client) {
  auto* iconPanel = new QFrame(client);
  iconPanel->setObjectName(QStringLiteral("Panel1"));
  iconPanel->setFrameStyle(QFrame::Panel | QFrame::Raised);
  iconPanel->setGeometry(429, 68, 49, 49);
  programIcon_ = new QLabel(iconPanel);
  programIcon_->setObjectName(QStringLiteral("ProgramIcon"));
  programIcon_->setGeometry(8, 8, 32, 32);
  programIcon_->installEventFilter(this);

  struct Button {
    const char* name;
    int top;
    const char* caption;
    const char* hint;
    QStyle::StandardPixmap picture;
    void (TMainForm::*handler)();
  };
  const Button buttons[] = {
      {"FixCarSizeButton", 148, "&Fix", "Press Fix to adjust to suggested values.",
       QStyle::SP_DialogApplyButton, &TMainForm::FixCarSizeClick},
      {"OpenButton", 192, "&Open", "", QStyle::SP_DialogOpenButton, &TMainForm::FileOpen},
      {"OKButton", 228, "&Save", "", QStyle::SP_DialogSaveButton, &TMainForm::FileSave},
      {"CancelButton", 272, "&Cancel", "", QStyle::SP_BrowserStop, &TMainForm::CancelButtonClick},
      {"ExitButton", 308, "E&xit", "", QStyle::SP_DialogCloseButton, &TMainForm::FileExit},
  };
  for (const Button& b : buttons) {
    auto* button =
        new QPushButton(style()->standardIcon(b.picture), QString::fromLatin1(b.caption), client);
    button->setObjectName(QString::fromLatin1(b.name));
    button->setGeometry(408, b.top, 89, 29);
    button->setAutoDefault(false);
    if (b.hint[0] != '\0') {
      SetHint(button, QString::fromLatin1(b.hint));
    }
    connect(button, &QPushButton::clicked, this, b.handler);
  }
  // The window's default button; Enter and Escape are handled in keyPressEvent.
  findChild<QPushButton*>(QStringLiteral("OKButton"))->setDefault(true);
}

void TMainForm::BuildPicture(QWidget* strip) {
  fitButton_ = new QPushButton(style()->standardIcon(QStyle::SP_ArrowUp),
                               QStringLiteral("Fit box to shape"), strip);
  fitButton_->setObjectName(QStringLiteral("FitBoxButton"));
  fitButton_->setGeometry(8, 4, 150, 26);
  fitButton_->setAutoDefault(false);
  fitButton_->setEnabled(false);
  SetHint(fitButton_, QStringLiteral("Set the bounding box to the shape's extent."));
  connect(fitButton_, &QPushButton::clicked, this, &TMainForm::FitBoxClick);

  shapeStatus_ = new QLabel(strip);
  shapeStatus_->setObjectName(QStringLiteral("ShapeStatus"));
  shapeStatus_->setTextFormat(Qt::PlainText);
  shapeStatus_->setGeometry(166, 4, kClientWidth - 172, 26);

  carView_ = new CarView(pair_, strip);
  carView_->setGeometry(0, 34, kClientWidth, kPictureHeight - 34);
  connect(carView_, &CarView::shapeChanged, this, [this](bool readable) {
    const bool enabled = readable && pair_.Loaded;
    fitButton_->setEnabled(enabled);
    if (auto* item = findChild<QAction*>(QStringLiteral("EditFitBoxItem"))) {
      item->setEnabled(enabled);
    }
    ShowShapeLine();
  });
}

void TMainForm::ShowShapeLine() {
  const QString status = carView_->Status();
  shapeStatus_->setText(
      shapeStatus_->fontMetrics().elidedText(status, Qt::ElideRight, shapeStatus_->width()));
  const QString comparison = carView_->Comparison();
  shapeStatus_->setToolTip(comparison.isEmpty() ? status : status + QLatin1Char('\n') + comparison);
}

void TMainForm::FitBoxClick() {
  Run([this] {
    if (!pair_.Loaded) {
      return;
    }
    carView_->Refresh();
    const ShapeExtent* extent = carView_->Extent();
    if (extent == nullptr) {
      Fail(carView_->Status().toStdString());
    }
    const std::optional<FitOptions> options = AskFitOptions(*extent, fitOptions_);
    if (!options) {
      return;
    }
    fitOptions_ = *options;
    FitBoxToShape(pair_, *extent, *options);
    carView_->update();
  });
}

void TMainForm::BuildMenu() {
  QMenuBar* bar = menuBar();
  bar->setObjectName(QStringLiteral("MainMenu"));

  struct Item {
    const char* name;
    const char* caption;
    const char* hint;
    void (TMainForm::*handler)();
    QKeySequence keys = {};
  };
  auto addMenu = [&](const char* name, const char* caption, std::initializer_list<Item> items) {
    QMenu* menu = bar->addMenu(QString::fromLatin1(caption));
    menu->setObjectName(QString::fromLatin1(name));
    for (const Item& item : items) {
      if (item.handler == nullptr) {
        menu->addSeparator()->setObjectName(QString::fromLatin1(item.name));
        continue;
      }
      QAction* action = menu->addAction(QString::fromLatin1(item.caption));
      action->setObjectName(QString::fromLatin1(item.name));
      // The long hints are meant for a status line; the window's status bar shows the
      // findings instead.
      action->setStatusTip(QString::fromLatin1(item.hint));
      // The standard keys, beside the access letters.
      action->setShortcut(item.keys);
      connect(action, &QAction::triggered, this, item.handler);
    }
  };
  addMenu("FileMenu", "&File",
          {{"FileOpenItem", "&Open...", "Open an existing file", &TMainForm::FileOpen,
            QKeySequence(Qt::CTRL | Qt::Key_O)},
           {"FileSaveItem", "&Save", "Save current file", &TMainForm::FileSave,
            QKeySequence(Qt::CTRL | Qt::Key_S)},
           {"FileRestoreItem", "&Restore backup...", "Put back the newest backup of the open files",
            &TMainForm::RestoreBackup},
           {"FileOpenRailsItem", "Open the O&pen Rails file",
            "Open the file Open Rails takes the records from", &TMainForm::OpenOpenRailsFile},
           {"N1", "", "", nullptr},
           {"FileExitItem", "E&xit", "Exit this application", &TMainForm::FileExit}});
  // A restore needs an open pair.
  QMenu* file = bar->findChild<QMenu*>(QStringLiteral("FileMenu"));
  connect(file, &QMenu::aboutToShow, this, [this, file] {
    file->findChild<QAction*>(QStringLiteral("FileRestoreItem"))->setEnabled(pair_.Loaded);
  });
  addMenu("EditMenu", "&Edit",
          {{"EditUndoItem", "&Undo", "Undo ALL the changes", &TMainForm::EditUndo,
            QKeySequence(Qt::CTRL | Qt::Key_Z)},
           {"N2", "", "", nullptr},
           {"EditDisplayfilesItem", "&Display files", "Display files|", &TMainForm::DisplayFiles},
           {"EditFitBoxItem", "&Fit box to shape", "Set the bounding box to the shape's extent",
            &TMainForm::FitBoxClick}});
  findChild<QAction*>(QStringLiteral("EditFitBoxItem"))->setEnabled(false);
  addMenu("HelpMenu", "&Help",
          {{"HelpContentsItem", "&Contents", "Display the help contents screen",
            &TMainForm::HelpContents, QKeySequence(Qt::Key_F1)},
           {"N3", "", "", nullptr},
           {"HelpAboutItem", "&About...", "Show program information", &TMainForm::HelpAbout}});
}

void TMainForm::BuildStatusBar() {
  QStatusBar* bar = statusBar();
  bar->setObjectName(QStringLiteral("StatusBar"));
  bar->setSizeGripEnabled(false);  // the window cannot be resized
  statusText_ = new QLabel(bar);
  statusText_->setObjectName(QStringLiteral("StatusText"));
  statusText_->setTextFormat(Qt::PlainText);
  statusText_->setContentsMargins(4, 1, 4, 1);
  // The text is broken into lines by ShowStatus; a long line never widens the window.
  statusText_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  bar->addWidget(statusText_, 1);
  // The menus' long hints would replace the findings while a menu is open.
  connect(bar, &QStatusBar::messageChanged, bar, [bar](const QString& message) {
    if (!message.isEmpty()) {
      bar->clearMessage();
    }
  });
  statusTimer_ = new QTimer(this);
  statusTimer_->setSingleShot(true);
  statusTimer_->setInterval(0);
  connect(statusTimer_, &QTimer::timeout, this, &TMainForm::ShowStatus);
}

void TMainForm::ScheduleStatus() {
  if (!statusTimer_->isActive()) {
    statusTimer_->start();
  }
}

void TMainForm::ShowStatus() {
  statusTimer_->stop();
  std::array<QString, kFieldCount> tips;
  QStringList lines;
  if (!savedNote_.isEmpty()) {
    lines << savedNote_.split(QLatin1Char('\n'));
  }
  for (const Finding& finding : ListFindings(pair_)) {
    const QString text = ToQString(finding.text);
    // A note of what the save did is no mark of the field.
    if (!finding.note) {
      QString& tip = tips[static_cast<int>(finding.field)];
      tip += tip.isEmpty() ? text : QLatin1Char('\n') + text;
    }
    lines << text;
  }
  // An unmarked field shows the hint of its group, if any.
  for (int i = 0; i < kFieldCount; ++i) {
    if (fields_[i]->toolTip() != tips[i]) {
      fields_[i]->setToolTip(tips[i]);
    }
  }
  // One line each, a long one broken with its further lines indented. The label's
  // margins and the status bar's frame take a few pixels of the width.
  const QString indent = QStringLiteral("  ");
  const int width =
      centralWidget()->width() - 16 - QFontMetrics(statusText_->font()).horizontalAdvance(indent);
  QStringList shown;
  for (const QString& line : lines) {
    shown << QtPrompts::WrapText(line, statusText_->font(), width)
                 .split(QLatin1Char('\n'))
                 .join(QLatin1Char('\n') + indent);
  }
  const QString text = shown.join(QLatin1Char('\n'));
  if (statusText_->text() != text) {
    statusText_->setText(text);
  }
}

void TMainForm::RefreshOpenRails() {
  openRailsLine_->Refresh(pair_.Loaded ? pair_.CarFileName : std::string());
  if (auto* item = findChild<QAction*>(QStringLiteral("FileOpenRailsItem"))) {
    item->setEnabled(!openRailsLine_->RecordFile().empty());
  }
}

void TMainForm::OpenOpenRailsFile() {
  const std::string file = openRailsLine_->RecordFile();
  if (file.empty()) {
    return;
  }
  Run([&] {
    if (!pair_.MayDiscardChanges()) {
      return;
    }
    pair_.Open(file);
  });
  RefreshOpenRails();
}

void TMainForm::BindCommands() {
  for (int i = 0; i < kCommandCount; ++i) {
    const auto command = static_cast<Command>(i);
    QObject* control = findChild<QObject*>(QString::fromLatin1(CommandName(command)));
    Q_ASSERT(control != nullptr);
    commands_[i] = control;
    SetEnabled(control, pair_.Commands.Enabled(command));
  }
  pair_.Commands.OnChanged = [this](Command command, bool enabled) {
    SetEnabled(commands_[static_cast<int>(command)], enabled);
    // What the last save wrote no longer holds once something changed (Save becomes
    // enabled) or a pair is read again (the display commands are disabled first).
    if ((command == Command::OKButton && enabled) ||
        (command == Command::SpeedButtonDisplay && !enabled)) {
      savedNote_.clear();
      ScheduleStatus();
    }
  };
}

void TMainForm::SetTabOrder() {
  QList<QWidget*> order;
  for (TFloatEdit* field : fields_) {
    order << field;
  }
  for (const char* name :
       {"OKButton", "CancelButton", "OpenButton", "ExitButton", "FixCarSizeButton"}) {
    order << findChild<QWidget*>(QString::fromLatin1(name));
  }
  for (int i = 1; i < order.size(); ++i) {
    setTabOrder(order[i - 1], order[i]);
  }
}

void TMainForm::Run(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& e) {
    carView_->Refresh();
    ShowStatus();
    pair_.GetPrompts().ShowErrorWithCause(ErrorBoxText(e.what()), CauseOf(e));
    return;
  }
  // A command may have opened another pair or written the files: the picture follows.
  carView_->Refresh();
  ShowStatus();
}

void TMainForm::ShowError(const std::string& message) {
  pair_.GetPrompts().ShowError(ErrorBoxText(message));
}

void TMainForm::ShowErrorLater(const QString& message) {
  // A box shown from inside a keystroke or a focus change would take the focus while
  // the field is still handling it.
  QMetaObject::invokeMethod(
      this, [this, text = message.toStdString()] { ShowError(text); }, Qt::QueuedConnection);
}

void TMainForm::OpenStartFile(const std::string& path) {
  // A file that is not there, or a folder, gets the error box as Open gives it.
  if (path.empty()) {
    return;
  }
  try {
    pair_.Open(path);
  } catch (const std::exception& e) {
    // Shown once the window is up, with the cause beneath the message.
    QMetaObject::invokeMethod(
        this,
        [this, text = ErrorBoxText(e.what()), cause = CauseOf(e)] {
          pair_.GetPrompts().ShowErrorWithCause(text, cause);
        },
        Qt::QueuedConnection);
  }
  carView_->Refresh();
  ShowStatus();
  RefreshOpenRails();
}

void TMainForm::OpenDroppedFile(const std::string& path) {
  Run([&] {
    if (!pair_.MayDiscardChanges()) {
      return;
    }
    pair_.Open(path);
  });
  RefreshOpenRails();
}

QString TMainForm::ShowOpenDialog() {
  QFileDialog dialog(this, QStringLiteral("Open"), QDir::currentPath());
  dialog.setObjectName(QStringLiteral("OpenDialog"));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  // A typed name need not exist: opening it reports what is wrong.
  dialog.setFileMode(QFileDialog::AnyFile);
  QStringList filters;
  for (const char* filter : kOpenFilters) {
    filters << QString::fromLatin1(filter);
  }
  dialog.setNameFilters(filters);
  dialog.selectNameFilter(filters.front());
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
    return {};
  }
  return dialog.selectedFiles().front();
}

void TMainForm::FileOpen() {
  Run([this] {
    if (!pair_.MayDiscardChanges()) {
      return;
    }
    if (!pair_.WorkFolder.empty()) {
      SetCurrentFolder(pair_.WorkFolder);
    }
    const QString path = ChooseFile();
    if (path.isEmpty()) {
      return;
    }
    pair_.Open(ToPath(path));
  });
  RefreshOpenRails();
}

void TMainForm::FileSave() {
  Run([this] {
    const bool car = pair_.CarChanged;
    const bool box = pair_.BoxChanged;
    // A side's flag is cleared only once its file is written: a save that fails half
    // way says what it did write.
    const auto note = [&] {
      QStringList lines;
      if (car && !pair_.CarChanged) {
        lines << SavedLine(pair_.CarFileName, pair_.CarBackupName);
      }
      if (box && !pair_.BoxChanged) {
        lines << SavedLine(pair_.ShapeFileName, pair_.ShapeBackupName);
      }
      savedNote_ = lines.join(QLatin1Char('\n'));
    };
    try {
      pair_.FileSave();
    } catch (...) {
      note();
      throw;
    }
    note();
  });
  RefreshOpenRails();
}

void TMainForm::RestoreBackup() {
  Run([this] { RestoreBackupClick(pair_); });
}

void TMainForm::EditUndo() {
  Run([this] { pair_.EditUndo(); });
}

void TMainForm::CancelButtonClick() {
  Run([this] { pair_.CancelButtonClick(); });
}

void TMainForm::FileExit() {
  close();
}

void TMainForm::FixCarSizeClick() {
  Run([this] { pair_.FixCarSizeClick(); });
}

void TMainForm::DisplayFiles() {
  if (!pair_.Loaded) {
    return;
  }
  TIMReport report(this);
  report.SetText(QString::fromStdString(pair_.DisplayText()));
  MessageBeep(BeepKind::Information);
  report.exec();
}

std::string TMainForm::HelpTextPath() const {
  const std::string beside = pair_.ProgramFolder + "Dravik.txt";
  if (FileExists(beside)) {
    return beside;
  }
  const std::string installed = pair_.ProgramFolder + "../share/dravik/Dravik.txt";
  if (FileExists(installed)) {
    return installed;
  }
  return {};
}

void TMainForm::HelpContents() {
  // There is no WinHelp viewer here, so a Dravik.hlp beside the program is passed over
  // and the text help is shown.
  const std::string path = HelpTextPath();
  if (path.empty()) {
    return;
  }
  // The desktop's own program for text files; no shell and no command line are built
  // from the path.
  if (OpenUrl(QUrl::fromLocalFile(FromPath(path)))) {
    return;
  }
  Run([&] {
    TIMReport viewer(this);
    viewer.setWindowTitle(QStringLiteral("Dravik Help"));
    // Prose, unlike the files' lines: broken at the window's width, so no line is cut
    // off at any resolution or scale.
    viewer.WrapLines();
    // No wider than the screen, where a large scale leaves it few pixels.
    if (const QScreen* screen = this->screen()) {
      const int room = screen->availableGeometry().width() - 16;
      if (room > 0 && viewer.width() > room) {
        viewer.resize(room, viewer.height());
      }
    }
    viewer.SetText(QString::fromUtf8(QByteArray::fromStdString(ReadWholeFile(path))));
    viewer.exec();
  });
}

void TMainForm::HelpAbout() {
  ShowAboutBox(this);
}

void TMainForm::SizeZWarning() {
  MessageBeep(BeepKind::Warning);
  ShowLengthWarning(this);
}

void TMainForm::closeEvent(QCloseEvent* event) {
  if (pair_.MayDiscardChanges()) {
    event->accept();
  } else {
    event->ignore();
  }
}

void TMainForm::keyPressEvent(QKeyEvent* event) {
  const auto press = [event](QAbstractButton* button) {
    event->accept();
    if (button != nullptr && button->isEnabled()) {
      button->click();
    }
  };
  if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
    switch (event->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
        // A focused button takes Enter itself, as on Windows.
        if (auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget())) {
          press(focused);
        } else {
          press(findChild<QPushButton*>(QStringLiteral("OKButton")));
        }
        return;
      case Qt::Key_Escape:
        press(findChild<QPushButton*>(QStringLiteral("CancelButton")));
        return;
      default:
        break;
    }
  }
  QMainWindow::keyPressEvent(event);
}

void TMainForm::dragEnterEvent(QDragEnterEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  if (urls.size() == 1 && urls.front().isLocalFile()) {
    event->acceptProposedAction();
  }
}

void TMainForm::dropEvent(QDropEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  if (urls.size() != 1 || !urls.front().isLocalFile()) {
    return;
  }
  event->acceptProposedAction();
  // The question and the opening wait until the drop has ended.
  const std::string path = ToPath(urls.front().toLocalFile());
  QTimer::singleShot(0, this, [this, path] { OpenDroppedFile(path); });
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
  // Ctrl+Z in a field is Undo all while that is enabled, not the field's own undo of its
  // last keystrokes: left unaccepted, the key goes on to the menu item's shortcut.
  if (event->type() == QEvent::ShortcutOverride && qobject_cast<TFloatEdit*>(watched) != nullptr &&
      static_cast<QKeyEvent*>(event)->keyCombination() == QKeyCombination(Qt::CTRL, Qt::Key_Z) &&
      pair_.Commands.Enabled(Command::EditUndoItem)) {
    return true;
  }
  if (watched == programIcon_ && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    HelpAbout();
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

}  // namespace dravik
