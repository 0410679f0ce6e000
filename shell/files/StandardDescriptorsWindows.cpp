// On Windows a file is never opened on a closed standard stream: the
// standard handles are kept apart from the handles CreateFileW gives, and a
// process has millions of handles rather than a short table of descriptors.
#include "shell/files/StandardDescriptors.h"

bool DescriptorsFree(int) { return true; }

void OpenStandardDescriptors() {}
