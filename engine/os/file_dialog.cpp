#include "engine/os/file_dialog.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "engine/base/user_environment.h"
#include "engine/os/message_box.h"
#include "engine/os/process.h"
#include "engine/os/window.h"

namespace {

constexpr int EXEC_FAILED = 127;

// Runs the program and collects its standard output; the exit status, or
// EXEC_FAILED when it could not be started (1, cancelled, once a close is
// asked for).
int RunCapturing(const std::vector<std::string>& arguments, std::string* output)
{
    if (OS_CloseSignalled()) return 1;
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) return EXEC_FAILED;
    std::vector<char*> argv;
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // The user's environment, made before the fork (the child of a program
    // with threads may not allocate).
    std::vector<char*> environment = UserEnvironment_Get();
    const pid_t child = fork();
    if (child < 0) {
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        return EXEC_FAILED;
    }
    if (child == 0) {
        dup2(pipeEnds[1], STDOUT_FILENO);
        OS_RestoreStartSignals();
        execvpe(argv[0], argv.data(), environment.data());
        _exit(EXEC_FAILED);
    }
    close(pipeEnds[1]);
    // Mend: the wait heard no close signal, so a chooser nobody answered
    // kept the game from ending but by being killed. A close asked for ends
    // the chooser (the program started here), which then counts as cancelled.
    int readEnd = pipeEnds[0];
    int status = 0;
    char chunk[1024];
    for (;;) {
        if (OS_CloseSignalled()) {
            kill(child, SIGTERM);
            if (readEnd >= 0) close(readEnd);
            while (waitpid(child, &status, 0) < 0 && errno == EINTR) {}
            return 1;
        }
        if (readEnd < 0) {
            const pid_t done = waitpid(child, &status, WNOHANG);
            if (done == child || (done < 0 && errno != EINTR)) break;
            usleep(20000);
            continue;
        }
        pollfd readable = {readEnd, POLLIN, 0};
        const int ready = poll(&readable, 1, 20);
        if (ready == 0 || (ready < 0 && errno == EINTR)) continue;
        const ssize_t n = ready > 0 ? read(readEnd, chunk, sizeof chunk) : -1;
        if (n > 0) {
            output->append(chunk, size_t(n));
        } else if (n == 0 || errno != EINTR) {
            close(readEnd);
            readEnd = -1;
        }
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

// "*.*" is every file to the games' filters (a name without a dot too); the
// choosers read it as a glob, which hides every name without a dot, so a
// game file or document named so could not be seen to be picked.
std::string ChooserPattern(const std::string& pattern)
{
    return pattern == "*.*" ? "*" : pattern;
}

// zenity's patterns also tell letter cases apart, where the games' filters
// take "*.png" for PICTURE.PNG too: each letter stands as a class of both
// cases ("[pP]"), and a '[', plain in the games' patterns, as a class of its own.
std::string ZenityPattern(const std::string& pattern)
{
    std::string out;
    for (const char c : ChooserPattern(pattern)) {
        const bool lower = c >= 'a' && c <= 'z', upper = c >= 'A' && c <= 'Z';
        if (lower || upper) {
            const char small = lower ? c : char(c - 'A' + 'a');
            out += std::string("[") + small + char(small - 'a' + 'A') + "]";
        } else if (c == '[') {
            out += "[[]";
        } else {
            out += c;
        }
    }
    return out;
}

std::string StartPath(const OsFileDialogRequest& r)
{
    if (r.directory.empty()) return r.defaultName;
    std::string path = r.directory;
    if (path.back() != '/') path += '/';
    return path + r.defaultName;
}

std::vector<std::string> ZenityArguments(const OsFileDialogRequest& r)
{
    std::vector<std::string> a = {"zenity", "--file-selection"};
    // No --confirm-overwrite: the caller asks about the name it will write,
    // which may carry an extension the typed name lacks.
    if (r.save) a.push_back("--save");
    if (!r.caption.empty()) a.push_back("--title=" + r.caption);
    const std::string start = StartPath(r);
    if (!start.empty()) a.push_back("--filename=" + start);
    for (const OsFileFilter& f : r.filters) {
        std::string filter = f.description + " |";
        for (const std::string& p : f.patterns) filter += " " + ZenityPattern(p);
        a.push_back("--file-filter=" + filter);
    }
    return a;
}

std::vector<std::string> KdialogArguments(const OsFileDialogRequest& r)
{
    std::vector<std::string> a = {"kdialog", r.save ? "--getsavefilename" : "--getopenfilename"};
    const std::string start = StartPath(r);
    a.push_back(start.empty() ? "." : start);
    std::string filters;
    for (const OsFileFilter& f : r.filters) {
        if (!filters.empty()) filters += "\n";
        filters += f.description + " (";
        for (size_t i = 0; i < f.patterns.size(); ++i) filters += (i ? " " : "") + ChooserPattern(f.patterns[i]);
        filters += ")";
    }
    if (!filters.empty()) a.push_back(filters);
    if (!r.caption.empty()) {
        a.push_back("--title");
        a.push_back(r.caption);
    }
    return a;
}

}  // namespace

OsFileDialogOutcome OS_FileDialogRun(const OsFileDialogRequest& request, std::string* chosen)
{
    if (!OS_HasDisplay()) return OsFileDialogOutcome::Unavailable;
    for (const auto& arguments : {ZenityArguments(request), KdialogArguments(request)}) {
        std::string output;
        const int status = RunCapturing(arguments, &output);
        if (status == EXEC_FAILED) continue;
        if (status != 0) return OsFileDialogOutcome::Cancelled;
        while (!output.empty() && (output.back() == '\n' || output.back() == '\r')) output.pop_back();
        if (output.empty()) return OsFileDialogOutcome::Cancelled;
        *chosen = output;
        return OsFileDialogOutcome::Chosen;
    }
    return OsFileDialogOutcome::Unavailable;
}
