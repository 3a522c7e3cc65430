// A real terminal for end-to-end tests: a tmux server of the test's own with
// one pane of a given size and no status line, running a shell script.
#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace bbs::e2e {

class TmuxPane {
 public:
  // The server's socket lies at `socket`, so nothing of it outlives the
  // test's scratch directory.
  explicit TmuxPane(const std::filesystem::path& socket) : socket_(socket.string()) {}
  ~TmuxPane() { Tmux("kill-server >/dev/null 2>&1"); }
  TmuxPane(const TmuxPane&) = delete;
  TmuxPane& operator=(const TmuxPane&) = delete;

  bool Start(const std::filesystem::path& script, int rows, int columns) {
    return Tmux("-f /dev/null set-option -g status off \\; new-session -d -x " +
                std::to_string(columns) + " -y " + std::to_string(rows) + " 'sh " +
                script.string() + "'") == 0;
  }

  // The visible rows as plain text, trailing blanks cut.
  std::vector<std::string> Visible() { return Capture(""); }
  // The visible rows whole, trailing blanks kept; with colours, their SGR
  // sequences too.
  std::vector<std::string> VisibleWhole() { return Capture(" -N"); }
  std::vector<std::string> VisibleWithColours() { return Capture(" -N -e"); }
  // Appends what the pane's program writes from now on to `file`, byte for
  // byte.
  bool CopyOutputTo(const std::filesystem::path& file) {
    return Tmux("pipe-pane -O 'cat >> " + file.string() + "'") == 0;
  }
  // Types `keys` into the pane, as tmux send-keys names them ("C-c").
  bool SendKeys(const std::string& keys) { return Tmux("send-keys " + keys) == 0; }
  // The scrollback and the visible rows, lines the terminal wrapped joined.
  std::vector<std::string> WithScrollback() { return Capture(" -J -S -2000"); }

 private:
  std::vector<std::string> Capture(const std::string& options) {
    const std::string command =
        "LANG=C.UTF-8 tmux -S " + socket_ + " capture-pane -p" + options + " 2>/dev/null";
    std::vector<std::string> lines;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return lines;
    std::string line;
    for (int c; (c = std::fgetc(pipe)) != EOF;) {
      if (c == '\n') {
        lines.push_back(line);
        line.clear();
      } else {
        line += static_cast<char>(c);
      }
    }
    pclose(pipe);
    return lines;
  }

  int Tmux(const std::string& arguments) {
    return std::system(("LANG=C.UTF-8 tmux -S " + socket_ + " " + arguments).c_str());
  }

  std::string socket_;
};

// Polls `condition` every 50 ms until it holds or `timeout` has passed.
inline bool WaitUntil(const std::function<bool()>& condition,
                      std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

// True when one of the lines holds `text`.
inline bool AnyLineHolds(const std::vector<std::string>& lines, const std::string& text) {
  for (const std::string& line : lines) {
    if (line.find(text) != std::string::npos) return true;
  }
  return false;
}

}  // namespace bbs::e2e
