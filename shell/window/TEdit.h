#pragma once

#include <QLineEdit>

// TEdit is the program's edit box: like QLineEdit, except that it selects its
// whole text whenever it takes the focus from the keyboard or from the
// window's activation, so that typing replaces what it holds. A mouse click
// still places the caret where it lands.
class TEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit TEdit(QWidget* parent = nullptr);

 protected:
  void focusInEvent(QFocusEvent* event) override;
};
