#include "shell/window/QuestUnit1.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFont>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <string>

#include "generator/SaveAction.h"
#include "shell/window/Icons.h"
#include "shell/window/TEdit.h"
#include "common/Windows1251.h"

TForm1* Form1 = nullptr;

namespace {

const QColor kTeal(0, 128, 128);

// The window was laid out in "MS Sans Serif"; where that bitmap font is
// missing, the nearest sans font of similar width stands in.
QFont WindowFont(int pixelSize, bool bold) {
  QFont font;
  font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                    QStringLiteral("DejaVu Sans")});
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  return font;
}

void Place(QWidget* widget, const char* name, int left, int top, int width, int height) {
  widget->setObjectName(QLatin1String(name));
  widget->setGeometry(left, top, width, height);
}

// White bold caption. With ownBackground the label fills its rectangle with
// teal itself instead of letting the window's teal show through.
QLabel* MakeLabel(QWidget* form, const char* name, const QString& caption, QRect rect, Qt::Alignment alignment,
                  bool ownBackground) {
  auto* label = new QLabel(caption, form);
  Place(label, name, rect.left(), rect.top(), rect.width(), rect.height());
  label->setFont(WindowFont(16, true));
  label->setAlignment(alignment);
  label->setTextFormat(Qt::PlainText);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, Qt::white);
  if (ownBackground) palette.setColor(QPalette::Window, kTeal);
  label->setPalette(palette);
  label->setAutoFillBackground(ownBackground);
  return label;
}

TEdit* MakeEdit(QWidget* form, const char* name, const QString& text, int left, int top) {
  auto* edit = new TEdit(form);
  Place(edit, name, left, top, 146, 21);
  edit->setFont(WindowFont(11, false));
  edit->setText(text);
  return edit;
}

// Neither button reacts to Enter, so Enter in an edit box presses nothing.
QPushButton* MakeButton(QWidget* form, const char* name, const QString& caption, int left) {
  auto* button = new QPushButton(caption, form);
  Place(button, name, left, 216, 76, 26);
  button->setFont(WindowFont(11, false));
  button->setAutoDefault(false);
  button->setDefault(false);
  return button;
}

}  // namespace

TForm1::TForm1(TProgramState& state, TClock& clock, TReporter& reporter, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      State(state),
      Clock(clock),
      Reporter(reporter) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Ветлугину Е.Л. от благодарных студенов"));
  setWindowIcon(WindowIcon());
  setFixedSize(428, 292);
  move(233, 215);

  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, kTeal);
  setPalette(palette);
  setAutoFillBackground(true);

  // Created in tab order; the labels never take the focus. Labels 1 to 3
  // are right-aligned so that their right edges meet near x = 184, just left
  // of the edit boxes, whatever font stands in.
  const Qt::Alignment right = Qt::AlignRight | Qt::AlignTop;
  Label1 = MakeLabel(this, "Label1", QStringLiteral("Фамилия"), {104, 32, 80, 20}, right, false);
  Edit1 = MakeEdit(this, "Edit1", QStringLiteral("___________________"), 208, 32);
  Button1 = MakeButton(this, "Button1", QStringLiteral("Сохранить"), 48);
  Button2 = MakeButton(this, "Button2", QStringLiteral("Выход"), 296);
  Edit2 = MakeEdit(this, "Edit2", QString(), 208, 88);
  Label2 = MakeLabel(this, "Label2", QStringLiteral("Шифр задания"), {56, 88, 127, 20}, right, true);
  Edit3 = MakeEdit(this, "Edit3", QStringLiteral("Курсовая"), 208, 144);
  Edit3->setEnabled(false);
  Label3 = MakeLabel(this, "Label3", QStringLiteral("Сохранить в файле"), {16, 144, 168, 20}, right, false);
  Label4 = MakeLabel(this, "Label4", QStringLiteral("Нажмите выход и откройте файл Курсовая.txt"), {13, 256, 394, 20},
                     Qt::AlignLeft | Qt::AlignTop, true);
  Label4->hide();

  setTabOrder(Edit1, Button1);
  setTabOrder(Button1, Button2);
  setTabOrder(Button2, Edit2);
  setTabOrder(Edit2, Edit3);
  // Taken with ActiveWindowFocusReason when the window is first activated.
  Edit1->setFocus();

  connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);

  Form1 = this;
}

TForm1::~TForm1() {
  if (Form1 == this) Form1 = nullptr;
}

void TForm1::closeEvent(QCloseEvent* event) {
  event->accept();
  QCoreApplication::exit(0);
}

void TForm1::Button2Click() { QCoreApplication::exit(0); }

void TForm1::Button1Click() noexcept {
  const std::string surname = Utf8ToWindows1251(Edit1->text().toStdString());
  const std::string taskCode = Utf8ToWindows1251(Edit2->text().toStdString());
  if (RunSaveAction(State, surname, taskCode, Clock, Reporter)) {
    Label4->show();
    Button1->setEnabled(false);
  }
}
