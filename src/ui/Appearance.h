#pragma once

#include <QFont>
#include <QIcon>
#include <QPixmap>

namespace dravik {

// The application title: the task bar, the About box and every error box show it.
inline constexpr const char* kApplicationTitle = "Dravik";

// Sets the application's title, icon and style. The layout is drawn in Windows
// metrics, so the classic Windows style of the toolkit is used everywhere.
void SetUpApplication();

// The sans-serif face of the windows ("MS Sans Serif" on Windows; Liberation Sans has
// the same metrics as the Windows sans fonts), bold unless told otherwise.
QFont SansFont(int pixelSize, bool bold = true);

// The fixed-pitch face of the file display ("Courier New"; Liberation Mono matches it).
QFont MonoFont(int pixelSize);

// The program icon: a red wire-frame box on black, drawn at the given size.
QPixmap ProgramPixmap(int size);
QIcon ProgramIcon();

}  // namespace dravik
