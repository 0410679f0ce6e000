#pragma once

class QIcon;
class QImage;

// The two icons, 32 by 32 in 16 colours, drawn from XPM data compiled into
// the program: showing them opens no file and loads no image plugin. The
// window carries its own; the program's (for the taskbar) is set on the
// application by the entry.
QImage WindowIconImage();
QImage ProgramIconImage();
QIcon WindowIcon();
QIcon ProgramIcon();
