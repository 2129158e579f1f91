/*
 * Shares a file by putting its absolute path on the clipboard and then running a list of commands
 * on a worker until one exits with status 0. The calling thread does the logging and clipboard
 * work; the worker gets its own copies of the runner and the path, so it touches no member. Each
 * share leaves a future in the pending list, which is pruned at the next share and emptied by the
 * wait that the destructor also uses.
 */
#include "recording/desktop_share.h"

#include "platform/display.h"
#include "platform/juce_pch.h"
#include "platform/log.h"

#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace wf
{
namespace
{
constexpr std::string_view kShareText = "Song created by me!";
constexpr std::string_view kShareTitle = "Wubforge";
constexpr const char* kManager = "org.freedesktop.FileManager1";
constexpr const char* kManagerPath = "/org/freedesktop/FileManager1";
} // namespace

DesktopShare::DesktopShare(Runner runner, Clipboard clipboard)
    : _runner(std::move(runner)), _clipboard(std::move(clipboard))
{
}

DesktopShare::~DesktopShare()
{
    Wait();
}

std::string DesktopShare::FileUri(const std::filesystem::path& file)
{
    // Works byte by byte, so a multi-byte UTF-8 character becomes several escapes. A space is 32,
    // whose high half is 2 and low half 0, giving %20.
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    for (const char c : std::filesystem::absolute(file).string())
    {
        // The unsigned cast matters for bytes above 127: a negative char is not valid input for
        // isalnum and would index kHex out of range after the shift.
        const auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u) != 0 || c == '-' || c == '.' || c == '_' || c == '~' || c == '/')
            uri += c;
        else
        {
            uri += '%';
            uri += kHex[u >> 4];
            uri += kHex[u & 15];
        }
    }
    return uri;
}

std::vector<DesktopShare::Arguments> DesktopShare::Commands(const std::filesystem::path& file)
{
    // The address holds no quote or comma, so it sits safely in gdbus's and dbus-send's argument syntax.
    const std::string uri = FileUri(file);
    // Both bus tools make the same call and limit the wait to five seconds, given in seconds to
    // gdbus and in milliseconds to dbus-send. xdg-open gets the parent folder, since handing it
    // the file would open the recording itself.
    return {
        {"gdbus", "call", "--session", "--timeout", "5", "--dest", kManager, "--object-path", kManagerPath,
         "--method", std::string(kManager) + ".ShowItems", "['" + uri + "']", "''"},
        {"dbus-send", "--session", "--print-reply", "--reply-timeout=5000", std::string("--dest=") + kManager,
         kManagerPath, std::string(kManager) + ".ShowItems", "array:string:" + uri, "string:"},
        {"xdg-open", std::filesystem::absolute(file).parent_path().string()},
    };
}

int DesktopShare::RunProgram(const Arguments& arguments)
{
    if (arguments.empty()) return -1;
    // argv needs writable, null-terminated strings, so the arguments are copied. The pointers
    // refer into these copies, which must stay unchanged and alive until the spawn returns.
    std::vector<std::string> copies = arguments;
    std::vector<char*> argv;
    for (auto& a : copies)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The programs' own chatter stays out of the app's output.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) return -1;
    int status = 0;
    // A signal can interrupt the wait before the child ends; that case waits again, while another
    // error gives -1.
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    // A program killed by a signal has no exit status and counts as -1, so Share moves on to the
    // next command.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

DesktopShare::Clipboard DesktopShare::SystemClipboard()
{
    return [](const std::string& text)
    {
        // JUCE's clipboard needs the X display; without one there is no clipboard to fill.
        if (HasDisplay()) juce::SystemClipboard::copyTextToClipboard(juce::String(text));
    };
}

void DesktopShare::Share(const std::filesystem::path& file, std::string_view subject)
{
    const auto absolute = std::filesystem::absolute(file);
    Log::Info("Share request: subject \"" + std::string(subject) + "\", text \"" + std::string(kShareText) +
              "\", title \"" + std::string(kShareTitle) + "\", file " + absolute.string());
    if (_clipboard) _clipboard(absolute.string());
    // Finished shares are dropped here so the list does not grow with each one. Only ready futures
    // may go: destroying an unfinished one from std::async blocks until its task ends, which would
    // stall the UI.
    std::erase_if(_pending,
                  [](auto& f) { return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
    _pending.push_back(std::async(std::launch::async,
                                  [runner = _runner, absolute]
                                  {
                                      for (const auto& command : Commands(absolute))
                                      {
                                          const int status = runner(command);
                                          // If gdbus is not installed the runner gives -1 and
                                          // dbus-send is tried next; the first status 0 ends the
                                          // list.
                                          if (status == 0)
                                          {
                                              Log::Info("Shared " + absolute.filename().string() +
                                                        " through " + command.front());
                                              return;
                                          }
                                          Log::Info("Share through " + command.front() +
                                                    " did not work (status " + std::to_string(status) + ")");
                                      }
                                      Log::Warning("Share: no file manager could show " + absolute.string() +
                                                   "; its path is on the clipboard");
                                  }));
}

void DesktopShare::Wait()
{
    for (auto& f : _pending)
        f.wait();
    _pending.clear();
}
} // namespace wf
