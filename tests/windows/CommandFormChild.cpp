// The command form as a window program of its own, for CommandChannelTest:
// the pipe and the language come from the test.

#include <windows.h>

#include <string>

#include "common/WideText.h"
#include "win32/CommandArguments.h"

int main() {
  wchar_t pipe[512] = {};
  wchar_t language[8] = {};
  GetEnvironmentVariableW(L"VELNOR_TEST_PIPE", pipe, 512);
  GetEnvironmentVariableW(L"VELNOR_TEST_LANGUAGE", language, 8);
  return velnor::RunCommandArguments(GetCommandLineW(), velnor::Utf8FromWide(pipe),
                                     std::wstring(language) == L"ja"
                                         ? velnor::UserLanguage::Japanese
                                         : velnor::UserLanguage::English);
}
