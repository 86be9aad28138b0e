// Gamepads as numbered slots: 0-3 the XInput controllers, 4-11 a pool of
// records that DirectInput devices are bound to. Both back ends poll once per
// game step; a slot that becomes connected or disconnected queues a System
// Event (asynchronous subtype 75) with "event_type" and "pad_index".
#pragma once

#include <cstdint>

class GamepadBackend;

class CGamepadDevice {
public:
    CGamepadDevice(int32_t buttonCount, int32_t axisCount);
    ~CGamepadDevice();
    CGamepadDevice(const CGamepadDevice&) = delete;
    CGamepadDevice& operator=(const CGamepadDevice&) = delete;

    void SetConnected(bool flag);
    void ClearValues();
    void SetValues(const float* buttonValues, const float* axisValues);
    void SetDescription(const char* text);
    int32_t ButtonCount() const;
    int32_t AxisCount() const;
    float ButtonValue(int32_t code) const;
    bool ButtonCheck(int32_t code) const;
    bool ButtonPressed(int32_t code) const;
    bool ButtonReleased(int32_t code) const;
    float AxisValue(int32_t code) const;
    void SetVibration(float left, float right);
    void SetColour(uint32_t colour);

    bool connected = false;
    int32_t buttonCount;
    int32_t axisCount;
    float* prevButtons;
    float* buttons;
    float* axes;
    float* prevAxes;
    float buttonThreshold = 0.5f;
    float axisDeadZone = 0.0f;
    float vibrationLeft = 0.0f, vibrationRight = 0.0f;
    char description[512] = {};

private:
    float ValueOf(int32_t code, const float* buttonValues, const float* axisValues) const;
};

extern CGamepadDevice** GamepadSlots;
extern int32_t GamepadCount;

// The gp_* constants.
enum : int32_t {
    GP_FACE1 = 32769, GP_FACE2, GP_FACE3, GP_FACE4, GP_SHOULDERL, GP_SHOULDERR, GP_SHOULDERLB, GP_SHOULDERRB,
    GP_SELECT, GP_START, GP_STICKL, GP_STICKR, GP_PADU, GP_PADD, GP_PADL, GP_PADR,
    GP_AXISLH, GP_AXISLV, GP_AXISRH, GP_AXISRV,
};

// The back end every pad call goes through (the SDL one unless a test sets another).
void Gamepad_SetBackend(GamepadBackend* backend);
GamepadBackend* Gamepad_GetBackend();

CGamepadDevice** Gamepad_SetCount(int32_t count);
void Gamepad_CreatePads(int32_t directInputSlots);
void Gamepad_UpdateAll();
void Gamepad_PostDiscoveredForAll();
void Gamepad_Shutdown();
int32_t Gamepad_MapButtonCode(int32_t slot, int32_t code);
int32_t Gamepad_MapAxisCode(int32_t slot, int32_t code);
// The slot's record, or null for a slot out of range.
CGamepadDevice* Gamepad_Get(int32_t slot);

// Loads the XInput stand-in (at the end of the gamepad built-ins' registration).
void XInput_Load();
bool XInput_IsAvailable();
void XInput_WarnMissing();
void XInput_PollConnections();
void XInput_GetDescription(int32_t slot);

void DInput_CreatePadPool();
// Binds the attached devices and makes the slots (window creation).
void DInput_Init();
void DInput_RefreshDevices();
void DInput_AssignPads(int32_t firstSlot, int32_t count);
void DInput_PollAll();
