#include "cli/StandardStreams.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <stdio_ext.h>
#include <unistd.h>

#include "cli/Translation.h"
namespace {

// True when closing stream lost something: an earlier write failed, or the
// close failed with bytes pending or for a reason other than a stream that
// was never open (started with ">&-" and given nothing to write).
bool CloseFails(std::FILE* stream) {
  const bool pending = __fpending(stream) != 0;
  const bool failedBefore = std::ferror(stream) != 0;
  const bool closeFailed = std::fclose(stream) != 0;
  return failedBefore || (closeFailed && (pending || errno != EBADF));
}

}  // namespace

std::vector<std::string> StartConsole(int argc, char** argv) { return std::vector<std::string>(argv, argv + argc); }

void CloseStandardOutput() {
  errno = 0;
  if (CloseFails(stdout)) {
    const int error = errno;
    if (error != 0)
      std::fprintf(stderr, "quest-cli: %s: %s\n", _("write error"), std::strerror(error));
    else
      std::fprintf(stderr, "quest-cli: %s\n", _("write error"));
    ::_exit(1);
  }
  errno = 0;
  if (CloseFails(stderr)) ::_exit(1);
}
