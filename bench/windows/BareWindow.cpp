// The yardstick of quest.exe's start-up: a bare Win32 window with the same
// nine controls at the same places, with the same texts and fonts, and
// nothing else: no files, no core, no run.
#include <windows.h>

namespace {

LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) {
    ::PostQuitMessage(0);
    return 0;
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  ::SetProcessDPIAware();
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = Procedure;
  windowClass.hInstance = instance;
  windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = ::CreateSolidBrush(RGB(0, 128, 128));
  windowClass.lpszClassName = L"TBareForm";
  ::RegisterClassExW(&windowClass);
  const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
  RECT outer{0, 0, 428, 292};
  ::AdjustWindowRectEx(&outer, style, FALSE, 0);
  const HWND form = ::CreateWindowExW(0, L"TBareForm", L"Bare window", style, 233, 215, outer.right - outer.left,
                                      outer.bottom - outer.top, nullptr, nullptr, instance, nullptr);
  const HFONT labels = ::CreateFontW(-16, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                     CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS, L"MS Sans Serif");
  const HFONT controls =
      ::CreateFontW(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS, L"MS Sans Serif");
  struct {
    const wchar_t* Kind;
    const wchar_t* Text;
    DWORD Style, Extended;
    int Left, Top, Width, Height;
    HFONT Font;
  } const kControls[] = {
      {L"STATIC", L"Фамилия", WS_VISIBLE | SS_RIGHT, 0, 104, 32, 80, 20, labels},
      {L"EDIT", L"___________________", WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, 208, 32, 146, 21,
       controls},
      {L"BUTTON", L"Сохранить", WS_VISIBLE | WS_TABSTOP, 0, 48, 216, 76, 26, controls},
      {L"BUTTON", L"Выход", WS_VISIBLE | WS_TABSTOP, 0, 296, 216, 76, 26, controls},
      {L"EDIT", L"", WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, 208, 88, 146, 21, controls},
      {L"STATIC", L"Шифр задания", WS_VISIBLE | SS_RIGHT, 0, 56, 88, 127, 20, labels},
      {L"EDIT", L"Курсовая", WS_VISIBLE | WS_DISABLED, WS_EX_CLIENTEDGE, 208, 144, 146, 21, controls},
      {L"STATIC", L"Сохранить в файле", WS_VISIBLE | SS_RIGHT, 0, 16, 144, 168, 20, labels},
      {L"STATIC", L"Нажмите выход и откройте файл Курсовая.txt", 0, 0, 13, 256, 394, 20, labels},
  };
  for (const auto& c : kControls) {
    const HWND control = ::CreateWindowExW(c.Extended, c.Kind, c.Text, WS_CHILD | c.Style, c.Left, c.Top, c.Width,
                                           c.Height, form, nullptr, instance, nullptr);
    ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(c.Font), FALSE);
  }
  ::ShowWindow(form, SW_SHOWNORMAL);
  ::UpdateWindow(form);
  MSG message;
  while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (::IsDialogMessageW(form, &message)) continue;
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
  return 0;
}
