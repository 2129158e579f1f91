// Sharing a recording on the desktop, where there is no share sheet: the file is shown in the
// system's file manager (the freedesktop FileManager1 ShowItems call on the session bus, through gdbus,
// else dbus-send), else its folder is opened with xdg-open; its path goes to the clipboard, and the
// request is logged with its subject, text and title. Programs are started directly with an argument
// vector, never through a shell, on a worker thread, so the UI never waits for the bus.
// UI thread, except the runner, which runs on the worker.
#pragma once

#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <string_view>
#include <vector>

namespace wf
{
// What the record panel and the list items share with.
class RecordingShare
{
  public:
    virtual ~RecordingShare() = default;
    // Shares the file (subject: the clip's name; text "Song created by me!", title "Wubforge").
    virtual void Share(const std::filesystem::path& file, std::string_view subject) = 0;
};

class DesktopShare final : public RecordingShare
{
  public:
    using Arguments = std::vector<std::string>;
    // Runs a program to its end: its exit status, or −1 when it could not be started.
    using Runner = std::function<int(const Arguments& arguments)>;
    using Clipboard = std::function<void(const std::string& text)>;

    // The real programs and JUCE's clipboard (skipped without a display) unless told otherwise.
    explicit DesktopShare(Runner runner = RunProgram, Clipboard clipboard = SystemClipboard());
    // Waits for shares still talking to the bus.
    ~DesktopShare() override;

    void Share(const std::filesystem::path& file, std::string_view subject) override;
    // Waits until every share asked for so far has run its programs.
    void Wait();

    // The programs tried, in order, until one succeeds.
    static std::vector<Arguments> Commands(const std::filesystem::path& file);
    // file:// address of an absolute path, every byte but letters, digits, "-._~/" percent-encoded.
    static std::string FileUri(const std::filesystem::path& file);
    // posix_spawnp and wait.
    static int RunProgram(const Arguments& arguments);
    static Clipboard SystemClipboard();

  private:
    Runner _runner;
    Clipboard _clipboard;
    std::vector<std::future<void>> _pending;
};
} // namespace wf
