#include "shell/window/TEdit.h"

#include <QFocusEvent>

TEdit::TEdit(QWidget* parent) : QLineEdit(parent) {}

void TEdit::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  switch (event->reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
    // QLineEdit selects on the first three by itself; activation of the
    // window (and so the first focus at start) must select as well.
    case Qt::ActiveWindowFocusReason: selectAll(); break;
    default: break;
  }
}
