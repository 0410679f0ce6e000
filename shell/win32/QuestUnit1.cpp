#include "shell/win32/QuestUnit1.h"

#include <string>

#include "generator/SaveAction.h"
#include "shell/files/WideText.h"
#include "common/Windows1251.h"
#include "shell/win32/Icons.h"

TForm1* Form1 = nullptr;

namespace {

constexpr COLORREF kTeal = RGB(0, 128, 128);
constexpr wchar_t kClassName[] = L"TForm1";
constexpr wchar_t kCaption[] = L"Ветлугину Е.Л. от благодарных студенов";

// Control identifiers: none of them is IDOK or IDCANCEL, which Enter and Esc
// send from an edit box, so that neither presses a button.
enum : int { kLabel1 = 101, kEdit1, kButton1, kButton2, kEdit2, kLabel2, kEdit3, kLabel3, kLabel4 };

// The design's place of a control, in pixels at 96 dpi.
struct TPlace {
  int Left, Top, Width, Height;
};

// The window's text read as the program state keeps it: Windows-1251,
// a character it lacks as "?".
std::string Windows1251Text(HWND control) {
  const int length = ::GetWindowTextLengthW(control);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int read = ::GetWindowTextW(control, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(read > 0 ? read : 0));
  return Utf8ToWindows1251(Utf8FromWide(text));
}

bool IsEdit(HWND control) {
  wchar_t name[16] = {};
  ::GetClassNameW(control, name, 16);
  return ::lstrcmpiW(name, L"Edit") == 0;
}

}  // namespace

TForm1::TForm1(TProgramState& state, TClock& clock, TReporter& reporter, std::function<void()> endOfSession)
    : State(state), Clock(clock), Reporter(reporter), EndOfSession(std::move(endOfSession)) {}

TForm1::~TForm1() {
  if (Form != nullptr) ::DestroyWindow(Form);
  if (Teal != nullptr) ::DeleteObject(Teal);
  if (LabelFont != nullptr) ::DeleteObject(LabelFont);
  if (ControlFont != nullptr) ::DeleteObject(ControlFont);
  if (Form1 == this) Form1 = nullptr;
}

int TForm1::Scaled(int pixels) const { return ::MulDiv(pixels, Dpi, 96); }

bool TForm1::Show() {
  const HINSTANCE instance = ::GetModuleHandleW(nullptr);
  Teal = ::CreateSolidBrush(kTeal);
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = &TForm1::WindowProcedure;
  windowClass.hInstance = instance;
  // The program's icon where Windows shows a large one (the taskbar,
  // Alt+Tab), the window's own in its title bar.
  windowClass.hIcon = ProgramIcon();
  windowClass.hIconSm = WindowIcon();
  windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = Teal;
  windowClass.lpszClassName = kClassName;
  if (::RegisterClassExW(&windowClass) == 0) return false;

  const HDC screen = ::GetDC(nullptr);
  Dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
  ::ReleaseDC(nullptr, screen);
  if (Dpi <= 0) Dpi = 96;

  // A single, fixed border with the system menu and minimize only.
  const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
  RECT outer{0, 0, Scaled(428), Scaled(292)};
  ::AdjustWindowRectEx(&outer, style, FALSE, 0);
  Form1 = this;
  Form = ::CreateWindowExW(0, kClassName, kCaption, style, Scaled(233), Scaled(215), outer.right - outer.left,
                           outer.bottom - outer.top, nullptr, nullptr, instance, this);
  if (Form == nullptr) return false;
  ::SendMessageW(Form, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(ProgramIcon()));
  ::SendMessageW(Form, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(WindowIcon()));
  CreateControls();
  ::ShowWindow(Form, SW_SHOWNORMAL);
  ::UpdateWindow(Form);
  ::SetForegroundWindow(Form);
  FocusControl(Edit1);
  return true;
}

void TForm1::CreateControls() {
  const HINSTANCE instance = ::GetModuleHandleW(nullptr);
  // "MS Sans Serif" at the design's character heights; Windows picks the
  // nearest font where it is missing.
  LabelFont = ::CreateFontW(-Scaled(16), 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                            CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS, L"MS Sans Serif");
  ControlFont = ::CreateFontW(-Scaled(11), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                              CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS, L"MS Sans Serif");
  auto make = [&](const wchar_t* kind, const wchar_t* text, DWORD style, DWORD extended, int id, TPlace place,
                  HFONT font) {
    const HWND control = ::CreateWindowExW(extended, kind, text, WS_CHILD | style, Scaled(place.Left),
                                           Scaled(place.Top), Scaled(place.Width), Scaled(place.Height), Form,
                                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
    ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return control;
  };
  const DWORD label = WS_VISIBLE | SS_RIGHT | SS_NOPREFIX;
  const DWORD edit = WS_VISIBLE | WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL;
  const DWORD button = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
  // Created in the order of declaration, which is the tab order of the
  // controls that take the focus: Edit1, Button1, Button2, Edit2 (Edit3 is
  // disabled). The labels' right edges meet near x = 184.
  Label1 = make(L"STATIC", L"Фамилия", label, 0, kLabel1, {104, 32, 80, 20}, LabelFont);
  Edit1 = make(L"EDIT", L"___________________", edit, WS_EX_CLIENTEDGE, kEdit1, {208, 32, 146, 21}, ControlFont);
  Button1 = make(L"BUTTON", L"Сохранить", button, 0, kButton1, {48, 216, 76, 26}, ControlFont);
  Button2 = make(L"BUTTON", L"Выход", button, 0, kButton2, {296, 216, 76, 26}, ControlFont);
  Edit2 = make(L"EDIT", L"", edit, WS_EX_CLIENTEDGE, kEdit2, {208, 88, 146, 21}, ControlFont);
  Label2 = make(L"STATIC", L"Шифр задания", label, 0, kLabel2, {56, 88, 127, 20}, LabelFont);
  Edit3 = make(L"EDIT", L"Курсовая", edit | WS_DISABLED, WS_EX_CLIENTEDGE, kEdit3, {208, 144, 146, 21}, ControlFont);
  Label3 = make(L"STATIC", L"Сохранить в файле", label, 0, kLabel3, {16, 144, 168, 20}, LabelFont);
  Label4 = make(L"STATIC", L"Нажмите выход и откройте файл Курсовая.txt", SS_LEFT | SS_NOPREFIX, 0, kLabel4,
                {13, 256, 394, 20}, LabelFont);
  // No limit on the length of a text: the edit control's own is 32,767.
  for (const HWND box : {Edit1, Edit2, Edit3}) ::SendMessageW(box, EM_SETLIMITTEXT, 0, 0);
}

// The focus from the keyboard or on activation selects an edit box's text,
// so that typing replaces it.
void TForm1::FocusControl(HWND control) {
  if (control == nullptr || !::IsWindowEnabled(control)) control = Edit1;
  ::SetFocus(control);
  if (IsEdit(control)) ::SendMessageW(control, EM_SETSEL, 0, -1);
}

void TForm1::RunEventLoop() {
  MSG message;
  while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
    // Tab and Shift+Tab between the controls, as in a dialog; the text of an
    // edit box reached by Tab is selected.
    if (Form != nullptr && ::IsDialogMessageW(Form, &message)) continue;
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
}

LRESULT CALLBACK TForm1::WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* form = static_cast<TForm1*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    form->Form = window;
  }
  auto* form = reinterpret_cast<TForm1*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  if (form == nullptr) return ::DefWindowProcW(window, message, wParam, lParam);
  return form->Handle(window, message, wParam, lParam);
}

LRESULT TForm1::Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      if (HIWORD(wParam) == BN_CLICKED) {
        if (LOWORD(wParam) == kButton1) Button1Click();
        if (LOWORD(wParam) == kButton2) Button2Click();
      }
      // IDOK and IDCANCEL, from Enter and Esc, do nothing.
      return 0;
    case WM_CTLCOLORSTATIC: {
      // White on teal for the labels; the disabled edit box keeps its grey.
      const HWND control = reinterpret_cast<HWND>(lParam);
      if (control == Edit3) break;
      const HDC dc = reinterpret_cast<HDC>(wParam);
      ::SetTextColor(dc, RGB(255, 255, 255));
      ::SetBkColor(dc, kTeal);
      return reinterpret_cast<LRESULT>(Teal);
    }
    case WM_ACTIVATE:
      // The focus goes back where it was, or to the surname box at first.
      if (LOWORD(wParam) == WA_INACTIVE) {
        const HWND focus = ::GetFocus();
        if (focus != nullptr && ::GetParent(focus) == Form) LastFocus = focus;
      } else if (HIWORD(wParam) == 0) {
        FocusControl(LastFocus != nullptr ? LastFocus : Edit1);
      }
      return 0;
    case WM_QUERYENDSESSION: return TRUE;
    case WM_ENDSESSION:
      // The process is ended once this returns: the run ends here.
      if (wParam != 0 && EndOfSession) {
        ::DestroyWindow(Form);
        EndOfSession();
      }
      return 0;
    case WM_DESTROY: ::PostQuitMessage(0); return 0;
    case WM_NCDESTROY: Form = nullptr; break;
    default: break;
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

// "Выход": the window goes at once, and the end of the run follows when the
// event loop has ended.
void TForm1::Button2Click() { ::DestroyWindow(Form); }

void TForm1::Button1Click() {
  const std::string surname = Windows1251Text(Edit1);
  const std::string taskCode = Windows1251Text(Edit2);
  if (RunSaveAction(State, surname, taskCode, Clock, Reporter)) {
    ::ShowWindow(Label4, SW_SHOW);
    // A disabled button cannot keep the focus: it moves on in the tab order.
    if (::GetFocus() == Button1) ::SendMessageW(Form, WM_NEXTDLGCTL, 0, FALSE);
    ::EnableWindow(Button1, FALSE);
  }
}
