#include "engine/world/event_names.h"

#include <cstdio>

#include "engine/world/object.h"

namespace {

char displayName[512];
char keyName[64];
char mouseName[64];

const char* const Unknown = "<unknown>";

}  // namespace

const char* Event_KeyName(int32_t key)
{
    switch (key) {
    case 0: return "<no key>";
    case 1: return "<any key>";
    case 8: return "<Backspace>";
    case 9: return "<Tab>";
    case 13: return "<Enter>";
    case 16: return "<Shift>";
    case 17: return "<Ctrl>";
    case 18: return "<Alt>";
    case 27: return "<Escape>";
    case 32: return "<Space>";
    case 33: return "<Page Up>";
    case 34: return "<Page Down>";
    case 35: return "<End>";
    case 36: return "<Home>";
    case 37: return "<Left>";
    case 38: return "<Up>";
    case 39: return "<Right>";
    case 40: return "<Down>";
    case 45: return "<Insert>";
    case 46: return "<Delete>";
    case 106: return "Keypad *";
    case 107: return "Keypad +";
    case 109: return "Keypad -";
    case 110: return "Keypad .";
    case 111: return "Keypad /";
    default: break;
    }
    if ((key >= 48 && key <= 57) || (key >= 65 && key <= 90))
        std::snprintf(keyName, sizeof keyName, "%c-key", char(key));
    else if (key >= 96 && key <= 105)
        std::snprintf(keyName, sizeof keyName, "Keypad-%d", key - 96);
    else if (key >= 112 && key <= 123)
        std::snprintf(keyName, sizeof keyName, "F%d", key - 111);
    else
        return Unknown;
    return keyName;
}

const char* Event_MouseSubtypeName(int32_t subtype)
{
    static const char* const Fixed[] = {
        "Left Button",   "Right Button",   "Middle Button",   "No Button",   "Left Pressed",  "Right Pressed",
        "Middle Pressed", "Left Released", "Right Released", "Middle Released", "Mouse Enter", "Mouse Leave",
    };
    static const char* const Global[] = {
        "Glob Left Button",   "Glob Right Button",   "Glob Middle Button",
        "Glob Left Pressed",  "Glob Right Pressed",  "Glob Middle Pressed",
        "Glob Left Released", "Glob Right Released", "Glob Middle Released",
    };
    static const char* const Directions[] = {"Left", "Right", "Up", "Down"};
    if (subtype >= 0 && subtype <= 11) return Fixed[subtype];
    if (subtype >= 50 && subtype <= 58) return Global[subtype - 50];
    if (subtype == 60) return "Mouse Wheel Up";
    if (subtype == 61) return "Mouse Wheel Down";
    // Joystick 1 uses 16..28, joystick 2 the same layout from 31.
    for (int joystick = 1; joystick <= 2; ++joystick) {
        int base = joystick == 1 ? 16 : 31;
        if (subtype >= base && subtype <= base + 3) {
            std::snprintf(mouseName, sizeof mouseName, "Joystick %d %s", joystick, Directions[subtype - base]);
            return mouseName;
        }
        if (subtype >= base + 5 && subtype <= base + 12) {
            std::snprintf(mouseName, sizeof mouseName, "Joystick %d Button %d", joystick, subtype - base - 4);
            return mouseName;
        }
    }
    return Unknown;
}

const char* Event_OtherSubtypeName(int32_t subtype)
{
    static const char* const Fixed[] = {
        "Outside Room", "Intersect Boundary", "Game Start",  "Game End",    "Room Start",
        "Room End",     "No More Lives",      "Animation End", "End Of Path", "No More Health",
    };
    static const char* const UserDefined[] = {
        "User Defined 0",  "User Defined 1",  "User Defined 2",  "User Defined 3",
        "User Defined 4",  "User Defined 5",  "User Defined 6",  "User Defined 7",
        "User Defined 8",  "User Defined 9",  "User Defined 10", "User Defined 11",
        "User Defined 12", "User Defined 13", "User Defined 14", "User Defined 15",
    };
    static const char* const OutsideView[] = {"Outside View 0", "Outside View 1", "Outside View 2", "Outside View 3",
                                              "Outside View 4", "Outside View 5", "Outside View 6", "Outside View 7"};
    static const char* const BoundaryView[] = {"Boundary View 0", "Boundary View 1", "Boundary View 2",
                                               "Boundary View 3", "Boundary View 4", "Boundary View 5",
                                               "Boundary View 6", "Boundary View 7"};
    if (subtype >= 0 && subtype <= 9) return Fixed[subtype];
    if (subtype >= 10 && subtype <= 25) return UserDefined[subtype - 10];
    if (subtype == 30) return "Close Button";
    if (subtype >= 40 && subtype <= 47) return OutsideView[subtype - 40];
    if (subtype >= 50 && subtype <= 57) return BoundaryView[subtype - 50];
    if (subtype == 58) return "Animation Update";
    return Unknown;
}

const char* Event_AsyncSubtypeName(int32_t subtype)
{
    switch (subtype) {
    case 60: return "Image Loaded";
    case 61: return "Sound Loaded";
    case 62: return "HTTP";
    case 63: return "Dialog";
    case 67: return "Cloud";
    case 68: return "Networking";
    case 69: return "Steam";
    case 70: return "Social";
    case 71: return "Push";
    case 72: return "Save-Load";
    case 73: return "Audio Recording";
    case 74: return "Audio Playback";
    case 75: return "System Event";
    default: return Unknown;
    }
}

const char* Event_DisplayName(int32_t type, int32_t subtype)
{
    switch (type) {
    case 0: return "Create Event";
    case 1: return "Destroy Event";
    case 2: std::snprintf(displayName, sizeof displayName, "Alarm Event for alarm %d", subtype); break;
    case 3: std::snprintf(displayName, sizeof displayName, " Step Event%d", subtype); break;
    case 4: std::snprintf(displayName, sizeof displayName, " Step Event%s", Object_GetName(subtype)); break;
    case 5: std::snprintf(displayName, sizeof displayName, "Keyboard Event for %s Key", Event_KeyName(subtype)); break;
    case 6: std::snprintf(displayName, sizeof displayName, "Mouse Event for %s", Event_MouseSubtypeName(subtype)); break;
    case 7:
        if (subtype >= 60)
            std::snprintf(displayName, sizeof displayName, "Async Event: %s", Event_AsyncSubtypeName(subtype));
        else
            std::snprintf(displayName, sizeof displayName, "Other Event: %s", Event_OtherSubtypeName(subtype));
        break;
    case 8: return "Draw Event";
    case 9: std::snprintf(displayName, sizeof displayName, "Key Press Event for %s Key", Event_KeyName(subtype)); break;
    case 10: std::snprintf(displayName, sizeof displayName, "Key Release Event for %s Key", Event_KeyName(subtype)); break;
    default: return "<Unknown Event>";
    }
    return displayName;
}
