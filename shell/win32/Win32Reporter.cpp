#include "shell/win32/Win32Reporter.h"

#include <cstdio>

#include "shell/files/ApplicationTitle.h"
#include "shell/files/WideText.h"

namespace {

std::wstring Wide(const std::string& utf8) {
  std::wstring wide;
  WideFromUtf8(utf8, wide);
  return wide;
}

// Modal to the main window while it is up; with no window, to the thread.
UINT Modality(HWND owner) { return owner != nullptr ? MB_APPLMODAL : MB_TASKMODAL; }

}  // namespace

TWin32Reporter::TWin32Reporter(std::wstring applicationTitle) : Title(std::move(applicationTitle)) {}

void TWin32Reporter::Warning(const std::string& text) {
  // One OK button, which both Enter and Esc press; the exclamation mark.
  ::MessageBoxW(Owner, Wide(text).c_str(), L"Warning", MB_OK | MB_ICONWARNING | Modality(Owner));
}

void TWin32Reporter::ErrorBox(const IoError& error) {
  LogFailure(error);
  const std::string message = MessageWithFullStop(IoErrorMessage(error.Code));
  ::MessageBoxW(Owner, Wide(message).c_str(), Title.c_str(), MB_OK | MB_ICONSTOP | Modality(Owner));
}

void TWin32Reporter::FatalReport(const IoError& error) {
  const std::string text = FatalReportText(error.Where);
  std::fprintf(stderr, "%s\n", text.c_str());
  std::fflush(stderr);
  // A plain box, no icon; the process ends with 217 when it is closed.
  ::MessageBoxW(nullptr, Wide(text).c_str(), L"Error", MB_OK | MB_TASKMODAL | MB_SETFOREGROUND);
}

std::wstring ApplicationTitleOf(const std::wstring& programPath) {
  const std::size_t slash = programPath.find_last_of(L"\\/");
  const std::wstring name = slash == std::wstring::npos ? programPath : programPath.substr(slash + 1);
  std::wstring title = Wide(ApplicationTitle(Utf8FromWide(name)));
  return title;
}
