#pragma once

// Opens /dev/null on whichever of the descriptors 0, 1 and 2 is closed. A
// program started with one of them closed would otherwise hand it to the
// first file it opens, and a message meant for stderr would land in a sheet
// or in the display's socket. Call it before anything opens a file. Where
// /dev/null cannot be opened in its place, the process ends with exit code 1
// before it has touched any file.
void OpenStandardDescriptors();

// Whether at least count more descriptors can be opened: tried by
// duplicating descriptor 0 that many times and closing the copies again.
bool DescriptorsFree(int count);
