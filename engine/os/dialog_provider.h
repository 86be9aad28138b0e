// The player-facing question boxes (a line of text, yes or no, an
// acknowledgement, a user name and password) go through one provider, so the
// desktop, an offscreen run and tests each answer them their own way. A box is
// opened and then polled until it is answered: a provider that shows its box
// as a separate program lets the game keep stepping meanwhile, one that
// answers at once is answered on the first poll.
#pragma once

#include <string>

enum class OsDialogKind { Input, Question, Message, Login };

struct OsDialogRequest {
    OsDialogKind kind = OsDialogKind::Message;
    std::string caption;
    std::string prompt;        // the prompt, the question or the message
    std::string defaultText;   // the input box's proposed answer
    std::string defaultUser;   // the login box's proposed user name and password
    std::string defaultPassword;
};

enum class OsDialogState {
    Open,       // still waiting for the player
    Answered,   // OK or Yes
    Cancelled,  // Cancel, No, or no box could be shown
};

struct OsDialogAnswer {
    std::string text;      // the input box's answer
    std::string user;      // the login box's answers
    std::string password;
};

class OsDialogProvider {
public:
    virtual ~OsDialogProvider() = default;
    // Shows the box; at most one is open at a time.
    virtual void Open(const OsDialogRequest& request) = 0;
    // Open while the player has not answered; otherwise the outcome, with the
    // answer filled for Answered. After an outcome no box is open.
    virtual OsDialogState Poll(OsDialogAnswer* answer) = 0;
    // Shows a box and waits for its outcome. This takes the one box: an open
    // one is closed, and *besideOpen is false (its owner must open it again).
    // A provider that can show the box beside the open one, which then stays
    // up with whatever the player has typed into it, says true.
    // A close asked for (SIGTERM, SIGINT, SIGHUP) while it waits ends the box
    // and answers Cancelled, so that the game goes on to its close.
    virtual OsDialogState RunModal(const OsDialogRequest& request, OsDialogAnswer* answer, bool* besideOpen);
    // Closes the open box unanswered (nothing when none is open).
    virtual void Abandon() {}
};

// The provider in use: the one set, else the desktop's when a display is
// there, else the offscreen one.
OsDialogProvider* OS_DialogProvider();
// The desktop's provider: every box through zenity, a separate program, so
// the game runs on while it is up (SDL's waiting boxes for messages and
// questions when zenity is missing).
OsDialogProvider* OS_DesktopDialogProvider();
// Replaces the provider (tests); null returns to the automatic choice.
void OS_SetDialogProvider(OsDialogProvider* provider);

// Opens the box and waits for its outcome (the modal forms); besideOpen as
// for OsDialogProvider::RunModal (may be null).
OsDialogState OS_DialogRunModal(const OsDialogRequest& request, OsDialogAnswer* answer, bool* besideOpen = nullptr);
