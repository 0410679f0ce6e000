/*
 * Probes and fills the process's descriptor table; DescriptorsFree duplicates descriptor 0, so
 * OpenStandardDescriptors has to run first.
 */
#include "shell/files/StandardDescriptors.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

bool DescriptorsFree(int count) {
  std::vector<int> copies;
  for (int i = 0; i < count; ++i) {
    const int fd = ::fcntl(0, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) break;
    copies.push_back(fd);
  }
  const bool enough = static_cast<int>(copies.size()) == count;
  for (const int fd : copies) ::close(fd);
  return enough;
}

void OpenStandardDescriptors() {
  // Ascending order matters: with 0 and 2 closed, open returns 0 first, then 2.
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free descriptor is fd, since the ones below it are open.
    if (::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY) != fd) ::_exit(1);
  }
}
