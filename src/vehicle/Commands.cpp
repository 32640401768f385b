/*
 * Keeps one enabled flag per command and reports real changes through OnChanged. Both group
 * setters go through Set, so a listener hears about each command separately.
 */
#include "vehicle/Commands.h"

namespace dravik {

const char* CommandName(Command command) {
  switch (command) {
    case Command::OKButton:
      return "OKButton";
    case Command::CancelButton:
      return "CancelButton";
    case Command::SpeedButtonSave:
      return "SpeedButtonSave";
    case Command::SpeedButtonUndo:
      return "SpeedButtonUndo";
    case Command::FileSaveItem:
      return "FileSaveItem";
    case Command::EditUndoItem:
      return "EditUndoItem";
    case Command::FixCarSizeButton:
      return "FixCarSizeButton";
    case Command::SpeedButtonDisplay:
      return "SpeedButtonDisplay";
    case Command::EditDisplayfilesItem:
      return "EditDisplayfilesItem";
  }
  // Reached only by a value outside the enumeration.
  return "";
}

CommandFlags::CommandFlags() {
  // At program start only the display commands are enabled.
  Set(Command::SpeedButtonDisplay, true);
  // OnChanged is still empty here, so these two changes go unreported; a listener attached later
  // has to read the starting state through Enabled.
  Set(Command::EditDisplayfilesItem, true);
}

void CommandFlags::Set(Command command, bool enabled) {
  bool& flag = enabled_[Index(command)];
  if (flag == enabled) {
    return;
  }
  // Stored before the call, so a handler that asks Enabled sees the new state.
  flag = enabled;
  if (OnChanged) {
    OnChanged(command, enabled);
  }
}

void CommandFlags::SetSaveCommands(bool enabled) {
  for (Command c : {Command::OKButton, Command::CancelButton, Command::SpeedButtonSave,
                    Command::SpeedButtonUndo, Command::FileSaveItem, Command::EditUndoItem}) {
    Set(c, enabled);
  }
}

void CommandFlags::SetDisplayCommands(bool enabled) {
  Set(Command::SpeedButtonDisplay, enabled);
  Set(Command::EditDisplayfilesItem, enabled);
}

}  // namespace dravik
