#pragma once

#include <array>
#include <functional>

namespace dravik {

// The window's commands whose enabled state the core switches.
enum class Command {
  OKButton,
  CancelButton,
  SpeedButtonSave,
  SpeedButtonUndo,
  FileSaveItem,
  EditUndoItem,
  FixCarSizeButton,
  SpeedButtonDisplay,
  EditDisplayfilesItem,
};
inline constexpr int kCommandCount = 9;

// Names as the window's controls carry them.
const char* CommandName(Command command);

// The enabled flag of each command, with a notification for the window.
class CommandFlags {
 public:
  CommandFlags();
  bool Enabled(Command command) const { return enabled_[Index(command)]; }
  void Set(Command command, bool enabled);

  // The save, undo-all and cancel commands: OKButton, CancelButton, SpeedButtonSave,
  // SpeedButtonUndo, FileSaveItem, EditUndoItem.
  void SetSaveCommands(bool enabled);
  bool SaveCommandsEnabled() const { return Enabled(Command::OKButton); }
  // SpeedButtonDisplay and EditDisplayfilesItem.
  void SetDisplayCommands(bool enabled);

  // Called after a flag changed.
  std::function<void(Command, bool)> OnChanged;

 private:
  static constexpr int Index(Command c) { return static_cast<int>(c); }
  std::array<bool, kCommandCount> enabled_{};
};

}  // namespace dravik
