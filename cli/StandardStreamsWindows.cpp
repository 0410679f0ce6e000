#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <cstring>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/StandardStreams.h"
#include "shell/files/WideText.h"
#include "cli/Translation.h"

namespace {

UINT ConsoleCodePage = 0;

void RestoreConsole() {
  if (ConsoleCodePage != 0) SetConsoleOutputCP(ConsoleCodePage);
}

}  // namespace

std::vector<std::string> StartConsole(int argc, char** argv) {
  // The console shows the program's UTF-8 as it is, whatever the user's code
  // page, and gets its own back at exit.
  ConsoleCodePage = GetConsoleOutputCP();
  if (ConsoleCodePage != 0 && SetConsoleOutputCP(CP_UTF8)) std::atexit(RestoreConsole);
  // The bytes written are Linux's, LF line ends and all, so that a listing
  // on standard output is the same file on both.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  // The arguments as typed, in UTF-16; argv has them in the code page, which
  // loses every letter outside it.
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return std::vector<std::string>(argv, argv + argc);
  std::vector<std::string> arguments;
  for (int i = 0; i < count; ++i) arguments.push_back(Utf8FromWide(wide[i]));
  LocalFree(wide);
  return arguments;
}

void CloseStandardOutput() {
  // Windows's C library cannot tell the bytes still pending; a failed write
  // before, or a failed close of a stream that was open, is a lost write.
  errno = 0;
  const bool failedBefore = std::ferror(stdout) != 0;
  const bool closeFailed = std::fclose(stdout) != 0 && errno != EBADF;
  if (failedBefore || closeFailed) {
    const int error = errno;
    if (error != 0)
      std::fprintf(stderr, "quest-cli: %s: %s\n", _("write error"), std::strerror(error));
    else
      std::fprintf(stderr, "quest-cli: %s\n", _("write error"));
    std::fflush(stderr);
    ExitProcess(1);
  }
  std::fclose(stderr);
}
