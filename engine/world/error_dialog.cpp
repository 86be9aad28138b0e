#include "engine/world/error_dialog.h"

#include <cstring>

#include "engine/base/memory_manager.h"
#include "engine/base/timing.h"
#include "engine/graphics/display.h"
#include "engine/graphics/messages.h"
#include "engine/os/message_box.h"

ErrorFormRecord ErrorForm = {nullptr, false};

namespace {
ErrorDialogPresenter presenter = nullptr;
}

ErrorDialogPresenter ErrorDialog_SetPresenter(ErrorDialogPresenter replacement)
{
    ErrorDialogPresenter previous = presenter;
    presenter = replacement;
    return previous;
}

void ErrorForm_Create()
{
    ErrorForm_Free();
}

void ErrorForm_Free()
{
    KW_FREE(ErrorForm.text);
    ErrorForm.text = nullptr;
    ErrorForm.ignoreAllowed = false;
}

char* ErrorDialog_FormatText(const char* text)
{
    static const char Rule[] = "\r\n___________________________________________\r\n";
    if (!text) text = "";
    const size_t length = std::strlen(text);
    // A tab grows sevenfold: the buffer is sized for the worst case.
    auto* out = static_cast<char*>(MemoryManager_AllocBlock(sizeof Rule + length * 7 + 1, __FILE__, __LINE__, false));
    size_t used = sizeof Rule - 1;
    std::memcpy(out, Rule, used);
    for (const char* p = text; *p; ++p) {
        const char c = *p;
        if (c == '\r' || c == '\n') {
            out[used++] = '\r';
            out[used++] = '\n';
            // A CR or LF right behind this one goes with it.
            if (p[1] == '\r' || p[1] == '\n') ++p;
        } else if (c == '\t') {
            std::memset(out + used, ' ', 7);
            used += 7;
        } else {
            out[used++] = c;
        }
    }
    out[used] = '\0';
    return out;
}

bool Error_DisplayDialog(const char* text, bool ignoreAllowed)
{
    Display_ExitFullscreenForDialog();
    char* converted = ErrorDialog_FormatText(text);
    KW_FREE(ErrorForm.text);
    ErrorForm.text = converted;
    ErrorForm.ignoreAllowed = ignoreAllowed;
    // A connected remote debugger shows the text in its pause loop instead
    // (this build never starts one): it installs itself as the presenter.
    return (presenter ? presenter(&ErrorForm) : ErrorDialog_Show(&ErrorForm)) == 1;
}

int ErrorDialog_Show(ErrorFormRecord* form)
{
    if (OS_HasDisplay()) {
        // Let the game window repaint before the modal dialog covers it.
        for (int i = 0; i < 2; ++i) {
            Timing_SleepMicros(100000);
            Messages_Pump();
        }
    }
    OsErrorDialogResult result =
        OS_ShowErrorDialog("Code Error", form && form->text ? form->text : "", form && form->ignoreAllowed);
    return result == OS_ERROR_DIALOG_ABORT ? 1 : 0;
}
