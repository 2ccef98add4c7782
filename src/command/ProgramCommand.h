#pragma once
// The commands a later start hands to the running copy, one row each: the
// option the user types, the word that goes over the channel, and the line
// the usage gives it in both languages. The command line, the usage and the
// running copy's dispatch (RunProgramCommand) all read this table; a new
// command is a row here and a case there.

#include <cstddef>
#include <optional>
#include <string_view>

namespace velnor {

enum class ProgramCommand { Capture, CaptureWindow, Settings, Quit };

struct ProgramCommandRow {
  ProgramCommand command;
  std::string_view option;  // "--capture"
  std::string_view word;    // on the channel: "capture"
  // The usage's line after the option, in English and in Japanese.
  const char* helpEnglish;
  const char* helpJapanese;
};

// In the order of ProgramCommand.
inline constexpr ProgramCommandRow kProgramCommands[] = {
    {ProgramCommand::Capture, "--capture", "capture",
     "a shot of the whole screen, as Print Screen does",
     "画面全体を撮影します (Print Screen キーと同じ)"},
    {ProgramCommand::CaptureWindow, "--capture-window", "capture-window",
     "a shot of the active window, as Alt+Print Screen does",
     "アクティブ画面を撮影します (Alt+Print Screen キーと同じ)"},
    {ProgramCommand::Settings, "--settings", "settings",
     "back to the settings window, as the tray menu's settings",
     "設定画面に戻ります (タスクトレイのメニューの「設定」と同じ)"},
    {ProgramCommand::Quit, "--quit", "quit",
     "end the program, saving its settings, as the tray menu's exit",
     "設定を保存してプログラムを終了します (メニューの「終了」と同じ)"},
};

constexpr bool ListsCommandsInOrder() {
  std::size_t i = 0;
  for (const ProgramCommandRow& row : kProgramCommands) {
    if (static_cast<std::size_t>(row.command) != i++) return false;
  }
  return true;
}
static_assert(ListsCommandsInOrder(), "kProgramCommands must list every command in order");

constexpr const ProgramCommandRow& ProgramCommandRowOf(ProgramCommand command) {
  return kProgramCommands[static_cast<std::size_t>(command)];
}

// The command a channel word names; nullopt for none.
constexpr std::optional<ProgramCommand> ProgramCommandOfWord(std::string_view word) {
  for (const ProgramCommandRow& row : kProgramCommands) {
    if (row.word == word) return row.command;
  }
  return std::nullopt;
}

}  // namespace velnor
