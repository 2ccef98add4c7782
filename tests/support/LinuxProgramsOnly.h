#pragma once
// The test's judge is a Linux program (Pillow, the shell, the codec tools)
// or a kind of file only Linux has (FIFOs, modes, links anyone may make,
// the limit on a file's size): on Windows, where the core's tests also run,
// such a test is skipped, with the reason, instead of failing for want of
// the judge. The bytes of every writer are pinned on both systems by the
// shot-bytes tests.

#include <gtest/gtest.h>

#ifdef _WIN32
#define VELNOR_LINUX_ONLY(why) GTEST_SKIP() << "needs Linux: " << (why)
#else
#define VELNOR_LINUX_ONLY(why) static_cast<void>(0)
#endif
