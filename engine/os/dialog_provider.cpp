#include "engine/os/dialog_provider.h"

#include <SDL2/SDL.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <chrono>
#include <thread>
#include <vector>

#include "engine/base/console.h"
#include "engine/base/user_environment.h"
#include "engine/os/message_box.h"
#include "engine/os/process.h"
#include "engine/os/sdl_message_box.h"
#include "engine/os/window.h"

namespace {

// The engine breaks lines with CR (alone or before LF); the boxes and zenity
// want LF.
std::string WithLineFeeds(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r') out += text[i];
        else if (i + 1 >= text.size() || text[i + 1] != '\n') out += '\n';
    }
    return out;
}

// zenity's entry box reads its --text through C escapes ("\t", "\n", "\\")
// and takes "_" as the mark of a shortcut letter ("__" is one "_"); it reads
// no markup there. Doubled, both come out as given. (--title, --entry-text
// and the texts of boxes opened with --no-markup are shown as given.)
std::string EntryPromptText(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\\' || c == '_') out += c;
        out += c;
    }
    return out;
}

const char* KindName(OsDialogKind kind)
{
    switch (kind) {
    case OsDialogKind::Input: return "input";
    case OsDialogKind::Question: return "question";
    case OsDialogKind::Message: return "message";
    case OsDialogKind::Login: return "login";
    }
    return "dialog";
}

// No box can be shown, so nobody can answer: every box is taken as cancelled
// at once ("", 0, No; an asynchronous request is delivered with status 0),
// with one console line so the run's log shows what the game asked. Taking
// it as OK or Yes with the proposed text would answer for the player (a
// question whether to quit would quit), and an asynchronous request left
// queued for a box that never opens would hold itself and every request
// behind it for the rest of the run, so a run waiting on the answer (an
// automated one above all) would never end.
class OffscreenDialogs final : public OsDialogProvider {
public:
    void Open(const OsDialogRequest& request) override
    {
        RunnerConsole->Print("No display for the %s dialog \"%s\": answered as cancelled\n", KindName(request.kind),
                             request.prompt.c_str());
        open = true;
    }
    OsDialogState Poll(OsDialogAnswer*) override
    {
        if (!open) return OsDialogState::Cancelled;
        open = false;
        return OsDialogState::Cancelled;
    }

private:
    bool open = false;
};

// A chooser program run with an argument vector (nothing reaches a shell),
// its standard output collected without blocking the game.
class ChildProgram {
public:
    ~ChildProgram() { Abandon(); }

    bool Start(const std::vector<std::string>& arguments)
    {
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0) return false;
        std::vector<char*> argv;
        for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        // The user's environment, made before the fork (the child of a
        // program with threads may not allocate).
        std::vector<char*> environment = UserEnvironment_Get();
        pid = fork();
        if (pid < 0) {
            close(ends[0]);
            close(ends[1]);
            return false;
        }
        if (pid == 0) {
            dup2(ends[1], STDOUT_FILENO);
            OS_RestoreStartSignals();
            execvpe(argv[0], argv.data(), environment.data());
            _exit(127);
        }
        close(ends[1]);
        output.clear();
        readEnd = ends[0];
        fcntl(readEnd, F_SETFL, O_NONBLOCK);
        return true;
    }

    // True once the program has ended; status is its exit status (127: it
    // could not be started).
    bool Finished(int* status)
    {
        if (pid <= 0) return false;
        Drain();
        int raw = 0;
        const pid_t done = waitpid(pid, &raw, WNOHANG);
        if (done == 0) return false;
        Drain();
        close(readEnd);
        readEnd = -1;
        pid = -1;
        *status = done > 0 && WIFEXITED(raw) ? WEXITSTATUS(raw) : 1;
        return true;
    }

    void Abandon()
    {
        if (pid > 0) {
            kill(pid, SIGTERM);
            while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {}
            pid = -1;
        }
        if (readEnd >= 0) close(readEnd);
        readEnd = -1;
    }

    pid_t Id() const { return pid; }

    std::string output;

private:
    void Drain()
    {
        char chunk[1024];
        for (;;) {
            const ssize_t n = read(readEnd, chunk, sizeof chunk);
            if (n > 0) output.append(chunk, size_t(n));
            else if (n < 0 && errno == EINTR) continue;
            else break;
        }
    }

    pid_t pid = -1;
    int readEnd = -1;
};

// True when an executable of that name is on PATH.
bool ProgramOnPath(const char* name)
{
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "";
    size_t start = 0;
    while (start <= folders.size()) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        std::string folder = folders.substr(start, end - start);
        if (folder.empty()) folder = ".";
        if (access((folder + "/" + name).c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

// Every box through zenity, a separate program: the game runs on while it is
// up, as a modeless box lets it. Without zenity, messages and questions
// fall back to SDL's boxes, which wait for the player (better late than
// not seen at all); a text or login box is answered as cancelled. A box
// that cannot be shown is answered as cancelled too, for the reason the
// offscreen provider gives.
class DesktopDialogs final : public OsDialogProvider {
public:
    void Open(const OsDialogRequest& request) override
    {
        Close();
        kind = request.kind;
        pending = OsDialogState::Cancelled;
        answer = OsDialogAnswer();
        this->request = request;
        stage = 0;
        const bool box = kind == OsDialogKind::Message || kind == OsDialogKind::Question;
        if (!ProgramOnPath("zenity")) {
            if (box) {
                OS_OwnBoxOpened();
                pending = ShowBox(request);
                OS_OwnBoxClosed();
            } else {
                RunnerConsole->Print("zenity is not installed: the %s dialog is answered as cancelled\n",
                                     KindName(kind));
            }
            return;
        }
        StartStage();
    }

    // A modal box is a box of its own beside the one that may be up here: that
    // one is a separate program too, and closing it would lose what the
    // player has typed into it.
    OsDialogState RunModal(const OsDialogRequest& request, OsDialogAnswer* answer, bool* besideOpen) override
    {
        DesktopDialogs modal;
        const OsDialogState state = modal.OsDialogProvider::RunModal(request, answer, nullptr);
        // The focus question names the program of the box still up.
        if (child.Id() > 0) OS_OwnBoxProgramStarted(int32_t(child.Id()));
        if (besideOpen) *besideOpen = true;
        return state;
    }

    OsDialogState Poll(OsDialogAnswer* out) override
    {
        if (pending != OsDialogState::Open) {
            const OsDialogState outcome = pending;
            if (outcome == OsDialogState::Answered && out) *out = answer;
            pending = OsDialogState::Cancelled;
            return outcome;
        }
        int status = 0;
        if (!child.Finished(&status)) return OsDialogState::Open;
        Close();
        pending = OsDialogState::Cancelled;
        if (status == 127) {
            RunnerConsole->Print("zenity could not be started: the %s dialog is answered as cancelled\n",
                                 KindName(kind));
            return OsDialogState::Cancelled;
        }
        // zenity exits 1 for Cancel or No, and also when its box is closed
        // with Escape or by the window frame. A message has only its OK: once
        // closed it was seen, and is acknowledged as the SDL box's is.
        const bool messageClosed = kind == OsDialogKind::Message && status == 1;
        if (status != 0 && !messageClosed) return OsDialogState::Cancelled;
        std::string text = child.output;
        if (!text.empty() && text.back() == '\n') text.pop_back();
        switch (kind) {
        case OsDialogKind::Input: answer.text = text; break;
        case OsDialogKind::Login:
            // The user name, then the password in a box of its own.
            if (stage == 0) {
                answer.user = text;
                stage = 1;
                StartStage();
                return pending;
            }
            answer.password = text;
            break;
        default: break;
        }
        if (out) *out = answer;
        return OsDialogState::Answered;
    }

    void Abandon() override
    {
        Close();
        pending = OsDialogState::Cancelled;
    }

private:
    // Texts go to zenity as whole arguments of its own options, never
    // through a shell, so no text can change what the command does.
    std::vector<std::string> Arguments() const
    {
        const OsDialogRequest& r = request;
        switch (kind) {
        case OsDialogKind::Message:
            return {"zenity", "--info", "--no-markup", "--title=" + r.caption, "--text=" + WithLineFeeds(r.prompt)};
        case OsDialogKind::Question:
            return {"zenity",         "--question",        "--no-markup",
                    "--title=" + r.caption, "--text=" + WithLineFeeds(r.prompt), "--ok-label=Yes",
                    "--cancel-label=No"};
        case OsDialogKind::Input:
            return {"zenity", "--entry", "--title=" + r.caption,
                    "--text=" + EntryPromptText(WithLineFeeds(r.prompt)), "--entry-text=" + r.defaultText};
        case OsDialogKind::Login:
            // zenity's forms take no proposed values: two boxes. The user
            // name box proposes its default; the password box starts empty,
            // because a program's arguments can be read by every local user
            // while the box is up, and a password must not be shown so.
            if (stage == 0)
                return {"zenity", "--entry", "--title=Login", "--text=Username", "--entry-text=" + r.defaultUser};
            return {"zenity", "--entry", "--title=Login", "--text=Password", "--hide-text"};
        }
        return {};
    }

    void StartStage()
    {
        if (!child.Start(Arguments())) {
            RunnerConsole->Print("The %s dialog could not be shown: answered as cancelled\n", KindName(kind));
            pending = OsDialogState::Cancelled;
            return;
        }
        // The game may run on beside it: which program the focus goes to is
        // asked when the game window loses it.
        OS_OwnBoxProgramStarted(int32_t(child.Id()));
        counted = true;
        pending = OsDialogState::Open;
    }

    void Close()
    {
        child.Abandon();
        if (counted) OS_OwnBoxProgramEnded();
        counted = false;
    }

    static OsDialogState ShowBox(const OsDialogRequest& request)
    {
        // Question: Yes (Enter) and No; Escape does nothing. Message: OK.
        SDL_MessageBoxButtonData buttons[2];
        int count = 0;
        if (request.kind == OsDialogKind::Question) {
            buttons[count++] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Yes"};
            buttons[count++] = {0, 0, "No"};
        } else {
            buttons[count++] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "OK"};
        }
        SDL_MessageBoxData box = {};
        box.flags = SDL_MESSAGEBOX_INFORMATION;
        box.title = request.caption.c_str();
        const std::string message = WithLineFeeds(request.prompt);
        box.message = message.c_str();
        box.numbuttons = count;
        box.buttons = buttons;
        int pressed = -1;
        if (OS_ShowSdlMessageBox(&box, &pressed) != 0) {
            RunnerConsole->Print("The %s dialog could not be shown: answered as cancelled\n",
                                 KindName(request.kind));
            return OsDialogState::Cancelled;
        }
        // A message closed by its window frame was still seen.
        if (request.kind == OsDialogKind::Message) return OsDialogState::Answered;
        return pressed == 1 ? OsDialogState::Answered : OsDialogState::Cancelled;
    }

    OsDialogKind kind = OsDialogKind::Message;
    OsDialogRequest request;
    int32_t stage = 0;  // the login's user name box (0), then its password box
    bool counted = false;  // an own box is counted as up
    OsDialogState pending = OsDialogState::Cancelled;
    OsDialogAnswer answer;
    ChildProgram child;
};

OsDialogProvider* chosen = nullptr;

}  // namespace

OsDialogProvider* OS_DesktopDialogProvider()
{
    static DesktopDialogs desktop;
    return &desktop;
}

OsDialogProvider* OS_DialogProvider()
{
    if (chosen) return chosen;
    static OffscreenDialogs offscreen;
    if (OS_HasDisplay()) return OS_DesktopDialogProvider();
    return &offscreen;
}

void OS_SetDialogProvider(OsDialogProvider* provider) { chosen = provider; }

OsDialogState OsDialogProvider::RunModal(const OsDialogRequest& request, OsDialogAnswer* answer, bool* besideOpen)
{
    if (besideOpen) *besideOpen = false;
    if (OS_CloseSignalled()) return OsDialogState::Cancelled;
    Open(request);
    OsDialogState state = OsDialogState::Open;
    for (;;) {
        state = Poll(answer);
        if (state != OsDialogState::Open) break;
        // Mend: the wait heard no close signal, so a box nobody answered
        // kept the game from ending but by being killed.
        if (OS_CloseSignalled()) {
            Abandon();
            return OsDialogState::Cancelled;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return state;
}

OsDialogState OS_DialogRunModal(const OsDialogRequest& request, OsDialogAnswer* answer, bool* besideOpen)
{
    // The game waits: its window's events are taken in only after the box,
    // when the focus may be anywhere, so the box counts as having taken it.
    OS_OwnBoxOpened();
    const OsDialogState state = OS_DialogProvider()->RunModal(request, answer, besideOpen);
    OS_OwnBoxClosed();
    return state;
}
