/*
 * Plays the Windows sound that matches a BeepKind; elsewhere it compiles to nothing.
 */
#include "platform/Beep.h"

#if defined(_WIN32)

#include <windows.h>

namespace dravik {

bool SystemMessageBeep(BeepKind kind) {
  // The call below needs its leading ::, or it would name this namespace's own MessageBeep.
  UINT type = MB_OK;
  switch (kind) {
    case BeepKind::Default:
      type = MB_OK;
      break;
    case BeepKind::Question:
      type = MB_ICONQUESTION;
      break;
    case BeepKind::Warning:
      type = MB_ICONWARNING;
      break;
    case BeepKind::Information:
      type = MB_ICONINFORMATION;
      break;
  }
  ::MessageBeep(type);
  return true;
}

}  // namespace dravik

#endif  // _WIN32
