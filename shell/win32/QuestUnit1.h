#pragma once

#include <windows.h>

#include <functional>

#include "generator/Clock.h"
#include "shell/files/Reporter.h"
#include "shell/state/ProgramState.h"

// TForm1 is the main window from Windows's own controls: three labels and a
// hint, three edit boxes and two buttons, placed at 96 dpi and scaled with
// the screen's resolution. "Сохранить" runs the Save action; "Выход", the
// close box and the end of the session end the run.
class TForm1 {
 public:
  // endOfSession runs when Windows ends the user's session: the run must end
  // there, before the process is taken away, and never returns.
  TForm1(TProgramState& state, TClock& clock, TReporter& reporter, std::function<void()> endOfSession);
  ~TForm1();
  TForm1(const TForm1&) = delete;
  TForm1& operator=(const TForm1&) = delete;

  // Creates and shows the window; false when Windows refused.
  bool Show();
  // Runs the event loop until the window is gone.
  void RunEventLoop();

  HWND Handle() const { return Form; }

  // The nine controls, in the order of their declaration.
  HWND Label1 = nullptr;
  HWND Edit1 = nullptr;
  HWND Button1 = nullptr;
  HWND Button2 = nullptr;
  HWND Edit2 = nullptr;
  HWND Label2 = nullptr;
  HWND Edit3 = nullptr;
  HWND Label3 = nullptr;
  HWND Label4 = nullptr;

  void Button2Click();
  void Button1Click();

 private:
  static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void CreateControls();
  void FocusControl(HWND control);
  int Scaled(int pixels) const;

  TProgramState& State;
  TClock& Clock;
  TReporter& Reporter;
  std::function<void()> EndOfSession;
  HWND Form = nullptr;
  HWND LastFocus = nullptr;  // the control to give the focus back on activation
  HBRUSH Teal = nullptr;
  HFONT LabelFont = nullptr;
  HFONT ControlFont = nullptr;
  int Dpi = 96;
};

extern TForm1* Form1;
