#include "engine/services/dialogs.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/console.h"
#include "engine/base/memory_manager.h"
#include "engine/graphics/display.h"
#include "engine/os/dialog_provider.h"
#include "engine/services/async_requests.h"
#include "engine/services/ds_map.h"

namespace {

enum DialogKind : int32_t { DIALOG_INPUT = 0, DIALOG_QUESTION = 1, DIALOG_MESSAGE = 2, DIALOG_LOGIN = 3 };

struct DIALOG_REQ_CONTEXT;

// Asynchronous requests waiting for their box, oldest first; the first one's
// box is the one shown.
std::vector<DIALOG_REQ_CONTEXT*> dialogQueue;
// The first request's box has been handed to the provider.
bool frontOpen = false;

// A proposed answer as the box's text buffer holds it: its first 8193 bytes.
// A character those bytes would split is left out whole: half a character is
// no UTF-8, and the box (zenity) refuses such a text and is never shown.
std::string Limited(const char* text)
{
    if (!text) return std::string();
    size_t length = strnlen(text, size_t(DIALOG_TEXT_LIMIT));
    if (length == size_t(DIALOG_TEXT_LIMIT)) {
        size_t lead = length;
        while (lead > 0 && length - lead < 3 && (static_cast<unsigned char>(text[lead]) & 0xC0) == 0x80) --lead;
        const auto first = static_cast<unsigned char>(text[lead]);
        const size_t needed = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
        if (lead < length && lead + needed > length) length = lead;
    }
    return std::string(text, length);
}

std::string Whole(const char* text) { return text ? std::string(text) : std::string(); }

// A box's edit field is read into 4097 UTF-16 units, its terminating zero
// among them: a typed answer keeps its first 4096 units. A character of two
// units that would be split there is left out whole rather than kept as half
// a character. A byte that is no UTF-8 counts as the one unit that stands for it.
constexpr size_t TypedAnswerUnits = 4096;

std::string Typed(const std::string& text)
{
    size_t units = 0, at = 0;
    while (at < text.size()) {
        const auto lead = static_cast<unsigned char>(text[at]);
        size_t length = lead >= 0xF8 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        for (size_t i = 1; i < length; ++i)
            if (at + i >= text.size() || (static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) length = 1;
        const size_t wide = length == 4 ? 2 : 1;
        if (units + wide > TypedAnswerUnits) break;
        units += wide;
        at += length;
    }
    return text.substr(0, at);
}

int32_t MakeResultMap(HTTP_REQ_CONTEXT* request, void*, int32_t* mapId);

struct DIALOG_REQ_CONTEXT final : HTTP_REQ_CONTEXT {
    // Made as every request is (an empty header map of its own, at the head
    // of the list), so a dialog holds a map id while it waits like any request.
    DIALOG_REQ_CONTEXT(DialogKind kind_, const char* caption_, const char* prompt_, const char* defaultText_)
        : HTTP_REQ_CONTEXT(nullptr, 0, &MakeResultMap, nullptr, nullptr, false),
          // The box's text buffer holds the proposed answers only: a login's
          // user name and password (its caption and prompt) are cut as the
          // input box's answer is; a caption, prompt or message is shown whole.
          kind(kind_), caption(kind_ == DIALOG_LOGIN ? Limited(caption_) : Whole(caption_)),
          prompt(kind_ == DIALOG_LOGIN ? Limited(prompt_) : Whole(prompt_)), defaultText(Limited(defaultText_))
    {
        requestKind = 1;
        httpStatus = 0;
    }
    ~DIALOG_REQ_CONTEXT() override
    {
        // A request forgotten before its answer was delivered leaves the queue
        // and its box with it.
        for (size_t i = 0; i < dialogQueue.size(); ++i)
            if (dialogQueue[i] == this) {
                dialogQueue.erase(dialogQueue.begin() + std::ptrdiff_t(i));
                if (i == 0) frontOpen = false;
                break;
            }
    }

    DialogKind kind;
    std::string caption;      // the caption; the default user name for a login
    std::string prompt;       // the prompt or message; the default password for a login
    std::string defaultText;  // an input box's default answer
    // The answer once state is complete.
    std::string result;
    std::string user, password;
};

OsDialogRequest RequestOf(const DIALOG_REQ_CONTEXT& r)
{
    OsDialogRequest q;
    switch (r.kind) {
    case DIALOG_INPUT: q.kind = OsDialogKind::Input; break;
    case DIALOG_QUESTION: q.kind = OsDialogKind::Question; break;
    case DIALOG_MESSAGE: q.kind = OsDialogKind::Message; break;
    case DIALOG_LOGIN: q.kind = OsDialogKind::Login; break;
    }
    if (r.kind == DIALOG_LOGIN) {
        q.caption = "Login";
        q.defaultUser = r.caption;
        q.defaultPassword = r.prompt;
    } else {
        q.caption = r.caption;
        q.prompt = r.prompt;
        q.defaultText = r.defaultText;
    }
    return q;
}

void ShowNext()
{
    if (dialogQueue.empty() || frontOpen) return;
    frontOpen = true;
    OS_DialogProvider()->Open(RequestOf(*dialogQueue.front()));
}

// Takes the provider's outcome for the shown box into its request.
void Complete(DIALOG_REQ_CONTEXT* r, OsDialogState state, const OsDialogAnswer& answer)
{
    const bool ok = state == OsDialogState::Answered;
    r->httpStatus = ok ? 1 : 0;
    switch (r->kind) {
    case DIALOG_INPUT: r->result = ok ? Typed(answer.text) : std::string(); break;
    case DIALOG_QUESTION:
        r->result = ok ? "1" : "";
        RunnerConsole->Print(ok ? "Finished dialog - IDOK\n" : "Finished dialog - IDCANCEL\n");
        break;
    case DIALOG_MESSAGE: r->result = ok ? "OK" : ""; break;
    case DIALOG_LOGIN:
        r->user = ok ? Typed(answer.user) : std::string();
        r->password = ok ? Typed(answer.password) : std::string();
        break;
    }
    r->state = ASYNC_STATE_COMPLETE;
}

// Each step: the shown box is asked whether the player has answered.
void PollShown(HTTP_REQ_CONTEXT* request)
{
    if (dialogQueue.empty() || dialogQueue.front() != request || !frontOpen) return;
    if (request->state == ASYNC_STATE_COMPLETE) return;
    OsDialogAnswer answer;
    const OsDialogState state = OS_DialogProvider()->Poll(&answer);
    if (state == OsDialogState::Open) return;
    Complete(static_cast<DIALOG_REQ_CONTEXT*>(request), state, answer);
}

void Finish(DIALOG_REQ_CONTEXT* r)
{
    for (size_t i = 0; i < dialogQueue.size(); ++i)
        if (dialogQueue[i] == r) {
            dialogQueue.erase(dialogQueue.begin() + std::ptrdiff_t(i));
            if (i == 0) frontOpen = false;
            break;
        }
    ShowNext();
}

int32_t MakeResultMap(HTTP_REQ_CONTEXT* request, void*, int32_t* mapId)
{
    auto* r = static_cast<DIALOG_REQ_CONTEXT*>(request);
    const double id = r->id;
    const double status = r->httpStatus;
    switch (r->kind) {
    case DIALOG_INPUT:
    case DIALOG_QUESTION:
        *mapId = DsMap_CreateFromPairs(4, "id", id, (const char*)nullptr, "result", 0.0, r->result.c_str(), "value",
                                       std::strtod(r->result.c_str(), nullptr), (const char*)nullptr, "status",
                                       status, (const char*)nullptr);
        break;
    case DIALOG_MESSAGE:
        *mapId = DsMap_CreateFromPairs(2, "id", id, (const char*)nullptr, "status", status, (const char*)nullptr);
        break;
    case DIALOG_LOGIN:
        *mapId = DsMap_CreateFromPairs(4, "id", id, (const char*)nullptr, "username", 0.0, r->user.c_str(),
                                       "password", 0.0, r->password.c_str(), "status", status,
                                       (const char*)nullptr);
        break;
    }
    Finish(r);
    return ASYNC_EVENT_DIALOG;
}

int32_t Queue(DialogKind kind, const char* caption, const char* prompt, const char* defaultText)
{
    Display_ExitFullscreenForDialog();
    auto* request = new DIALOG_REQ_CONTEXT(kind, caption, prompt, defaultText);
    request->perStep = &PollShown;
    const int32_t id = request->id;
    dialogQueue.push_back(request);
    ShowNext();
    return id;
}

// A modal box is shown beside an asynchronous box that is up, when the
// provider can: that box keeps what the player typed into it. Otherwise the
// modal box takes the provider's one box and the asynchronous one is shown
// again afterwards.
OsDialogState RunModal(const OsDialogRequest& request, OsDialogAnswer* answer)
{
    Display_ExitFullscreenForDialog();
    bool besideOpen = false;
    const OsDialogState state = OS_DialogRunModal(request, answer, &besideOpen);
    if (frontOpen && !besideOpen) {
        frontOpen = false;
        ShowNext();
    }
    return state;
}

}  // namespace

bool Dialog_GetString(const char* caption, const char* prompt, const char* defaultText, char** text)
{
    OsDialogRequest request;
    request.kind = OsDialogKind::Input;
    request.caption = caption ? caption : "";
    request.prompt = prompt ? prompt : "";
    request.defaultText = Limited(defaultText);
    OsDialogAnswer answer;
    if (RunModal(request, &answer) != OsDialogState::Answered) return false;
    if (*text) KW_FREE(*text);
    *text = KW_COPY_TEXT(Typed(answer.text).c_str());
    return true;
}

bool Dialog_AskYesNo(const char* caption, const char* prompt)
{
    OsDialogRequest request;
    request.kind = OsDialogKind::Question;
    request.caption = caption ? caption : "";
    request.prompt = prompt ? prompt : "";
    OsDialogAnswer answer;
    return RunModal(request, &answer) == OsDialogState::Answered;
}

bool Dialog_ShowQuestion(const char* caption, const char* prompt)
{
    const bool yes = Dialog_AskYesNo(caption, prompt);
    RunnerConsole->Print(yes ? "Finished dialog - IDOK\n" : "Finished dialog - IDCANCEL\n");
    return yes;
}

int32_t Dialog_InputAsync(const char* caption, const char* prompt, const char* defaultText)
{
    return Queue(DIALOG_INPUT, caption, prompt, defaultText);
}

int32_t Dialog_QuestionAsync(const char* caption, const char* prompt)
{
    return Queue(DIALOG_QUESTION, caption, prompt, nullptr);
}

int32_t Dialog_MessageAsync(const char* caption, const char* message)
{
    return Queue(DIALOG_MESSAGE, caption, message, nullptr);
}

int32_t Dialog_LoginAsync(const char* defaultUser, const char* defaultPassword)
{
    return Queue(DIALOG_LOGIN, defaultUser, defaultPassword, nullptr);
}

int32_t Dialog_QueuedCount() { return int32_t(dialogQueue.size()); }
