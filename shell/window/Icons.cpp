#include "shell/window/Icons.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>

// The pictures themselves: XPM is C source, and packaging/ turns the same
// file into the PNG of the menu entry.
#include "shell/icons/program.xpm"
#include "shell/icons/window.xpm"

QImage WindowIconImage() { return QImage(window_xpm); }
QImage ProgramIconImage() { return QImage(program_xpm); }
QIcon WindowIcon() { return QIcon(QPixmap::fromImage(WindowIconImage())); }
QIcon ProgramIcon() { return QIcon(QPixmap::fromImage(ProgramIconImage())); }
