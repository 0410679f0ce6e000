#pragma once

#include <QWidget>

class QCloseEvent;
class QLabel;
class QPushButton;
class TEdit;
class TClock;
class TReporter;
struct TProgramState;

// TForm1 is the program's one window: it asks for the surname and the task
// code, hands them to the Save action on "Сохранить" and ends the run on
// "Выход" or when it is closed. It draws nothing and writes no file; what
// happens after the event loop has ended is the entry's business.
class TForm1 : public QWidget {
  Q_OBJECT

 public:
  TForm1(TProgramState& state, TClock& clock, TReporter& reporter, QWidget* parent = nullptr);
  ~TForm1() override;

  QLabel* Label1;        // "Фамилия"
  TEdit* Edit1;          // the surname
  QPushButton* Button1;  // "Сохранить": the Save action
  QPushButton* Button2;  // "Выход": ends the run
  TEdit* Edit2;          // the task code
  QLabel* Label2;        // "Шифр задания"
  TEdit* Edit3;          // the sheet's name, shown only
  QLabel* Label3;        // "Сохранить в файле"
  QLabel* Label4;        // the hint shown after a completed Save action

 protected:
  // Closing the window ends the run just as "Выход" does.
  void closeEvent(QCloseEvent* event) override;

 private slots:
  void Button2Click();
  // noexcept: no exception may cross the event loop. The Save action reports
  // its own file failures; anything else is a defect and ends the program.
  void Button1Click() noexcept;

 private:
  TProgramState& State;
  TClock& Clock;
  TReporter& Reporter;
};

// The one window of the run while it exists, null otherwise.
extern TForm1* Form1;
