#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>

#include <QMainWindow>
#include <QString>
#include <QUrl>

#include "vehicle/FilePair.h"
#include "vehicle/ShapeFit.h"
#include "vehicle/Prompts.h"

class QLabel;
class QPushButton;
class QTimer;

namespace dravik {
class TOpenRailsLine;
}

namespace dravik {

class TFloatEdit;
class CarView;

// The main window: the eighteen fields, the tool bar, the menus and the buttons, bound
// to one FilePair that holds the state and runs every rule.
class TMainForm : public QMainWindow {
  Q_OBJECT

 public:
  // The prompts answer every question and show every error box.
  explicit TMainForm(Prompts& prompts, QWidget* parent = nullptr);
  ~TMainForm() override;

  FilePair& Pair() { return pair_; }
  TFloatEdit* Field(FieldId id) const { return fields_[FieldIndex(id)]; }

  // The program start's last step: when the path names an existing file, it is opened;
  // an error is shown once the event loop runs, with the window already up.
  void OpenStartFile(const std::string& path);
  // Opens a file as the Open command opens the one picked in its dialog.
  void OpenDroppedFile(const std::string& path);

  // Picks the file to open; returns an empty text when cancelled. Shows the open
  // dialog unless replaced.
  std::function<QString()> ChooseFile;
  // Opens a file in the desktop's own program for its type; false when that failed.
  std::function<bool(const QUrl&)> OpenUrl;
  // Asks for the allowances of Fit box to shape, showing the old box and the new one;
  // nullopt when cancelled. Shows FitBoxDialog unless replaced.
  std::function<std::optional<FitOptions>(const ShapeExtent& extent, const FitOptions& current)>
      AskFitOptions;

  // The picture of the car below the panels.
  CarView* Picture() const { return carView_; }

  // --- the commands ---
  void FileOpen();
  void FileSave();
  void RestoreBackup();
  void EditUndo();
  void CancelButtonClick();
  void FileExit();
  void FixCarSizeClick();
  void DisplayFiles();
  void HelpContents();
  void HelpAbout();
  void SizeZWarning();
  // Fit box to shape: the six box fields to the shape's extent, with the allowances the
  // user gives.
  void FitBoxClick();
  // Opens the file the Open Rails line names (see TOpenRailsLine::RecordFile).
  void OpenOpenRailsFile();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildToolBar(QWidget* client);
  void BuildBoxPanel(QWidget* client);
  void BuildCarPanel(QWidget* client);
  void BuildRightColumn(QWidget* client);
  void BuildPicture(QWidget* strip);
  // The line above the picture: the shape, cut to its width; its tooltip holds the whole
  // line and how the box lies against the shape face by face, with any warning.
  void ShowShapeLine();
  void BuildMenu();
  void BuildStatusBar();
  void BindCommands();
  void SetTabOrder();
  TFloatEdit* MakeField(FieldId id, QWidget* parent, int left, int top);

  // Runs a handler; an error it raises ends in the error box.
  void Run(const std::function<void()>& handler);
  void ShowError(const std::string& message);
  // The error box after the current event has been handled, for errors raised while
  // a keystroke or a focus change is still under way.
  void ShowErrorLater(const QString& message);
  QString ShowOpenDialog();
  // Reads the open vehicle as Open Rails does: the line under the panels and its menu item.
  void RefreshOpenRails();
  // The text help: in the program's folder, else where it is installed.
  std::string HelpTextPath() const;
  // The findings of the pair in the status bar and as the marked fields' tool tips, with
  // what the last save wrote until the next change: at once, or once the current event
  // has been handled (coalescing the many updates of one edit).
  void ShowStatus();
  void ScheduleStatus();

  FilePair pair_;
  std::array<TFloatEdit*, kFieldCount> fields_{};
  std::array<QObject*, kCommandCount> commands_{};
  QLabel* programIcon_ = nullptr;
  CarView* carView_ = nullptr;
  QPushButton* fitButton_ = nullptr;
  QLabel* shapeStatus_ = nullptr;
  // The allowances last used, offered again.
  FitOptions fitOptions_;
  QLabel* statusText_ = nullptr;
  QTimer* statusTimer_ = nullptr;
  // "Saved Loco.eng; the old version is Loco.eng.bak", one line per file written.
  QString savedNote_;
  TOpenRailsLine* openRailsLine_ = nullptr;
};

// The three entries of the open dialog's filter list, the first preselected.
extern const char* const kOpenFilters[3];

}  // namespace dravik
