#include "engine/input/gamepad.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/base/console.h"
#include "engine/base/launch_switches.h"
#include "engine/os/gamepad_backend.h"
#include "engine/services/async_requests.h"
#include "engine/services/ds_map.h"
#include "engine/world/archive.h"
#include "engine/world/step_dispatch.h"

CGamepadDevice** GamepadSlots = nullptr;
int32_t GamepadCount = 0;

namespace {

constexpr int32_t SYSTEM_EVENT = 75;
constexpr int32_t POOL_SIZE = 8;

GamepadBackend* backend = nullptr;
bool xinputLoaded = false;
bool xinputWarned = false;

struct DInputNode {
    int64_t id;
    char name[128];
    int32_t buttonCount;
    CGamepadDevice* pad;
};
std::vector<DInputNode> deviceList;               // front = head
std::vector<CGamepadDevice*> poolPads;            // creation order: slots 4..11
std::vector<CGamepadDevice*> freePads;            // a stack: back = top

GamepadBackend* Backend()
{
    if (!backend) backend = GamepadBackend_Sdl();
    return backend;
}

bool XInputPolled()
{
    // Bit 2 of the game header's feature word switches XInput polling on.
    return xinputLoaded && (FunctionClassifications & 4) != 0;
}

CGamepadDevice* PopFreePad()
{
    if (freePads.empty()) return nullptr;
    CGamepadDevice* pad = freePads.back();
    freePads.pop_back();
    return pad;
}

// The attached devices, head first (enumeration order reversed).
std::vector<DInputNode> Enumerate()
{
    DInputDeviceInfo infos[64];
    const int32_t n = Backend()->DInputEnumerate(infos, 64);
    std::vector<DInputNode> list;
    for (int32_t i = 0; i < n; ++i) {
        DInputNode node{infos[i].id, {}, infos[i].buttonCount, nullptr};
        std::snprintf(node.name, sizeof node.name, "%s", infos[i].name);
        list.insert(list.begin(), node);
    }
    return list;
}

void XInput_SetState(int32_t slot, const XInputPadState& state)
{
    CGamepadDevice* pad = GamepadSlots[slot];
    float buttons[16], axes[4];
    for (int k = 0; k < 16; ++k) buttons[k] = (state.buttons >> k) & 1 ? 1.0f : 0.0f;
    // Triggers as XInput's bytes scaled by 1/256: fully pulled reads 0.99609375.
    buttons[10] = float(state.leftTrigger) * 0.00390625f;
    buttons[11] = float(state.rightTrigger) * 0.00390625f;
    axes[0] = float(state.leftX) * 0.000030517578125f;
    axes[1] = float(state.leftY) * 0.000030517578125f;
    axes[2] = float(state.rightX) * 0.000030517578125f;
    axes[3] = float(state.rightY) * 0.000030517578125f;
    pad->SetValues(buttons, axes);
    Backend()->XInputSetVibration(slot, uint16_t(uint32_t(pad->vibrationLeft * 65535.0f)),
                                  uint16_t(uint32_t(pad->vibrationRight * 65535.0f)));
}

}  // namespace

// ---- CGamepadDevice ------------------------------------------------------------------------

CGamepadDevice::CGamepadDevice(int32_t buttonCount_, int32_t axisCount_)
    : buttonCount(buttonCount_), axisCount(axisCount_)
{
    prevButtons = new float[size_t(buttonCount)]();
    buttons = new float[size_t(buttonCount)]();
    axes = new float[size_t(axisCount)]();
    prevAxes = new float[size_t(axisCount)]();
}

CGamepadDevice::~CGamepadDevice()
{
    delete[] prevButtons;
    delete[] buttons;
    delete[] axes;
    delete[] prevAxes;
}

void CGamepadDevice::SetConnected(bool flag)
{
    const bool old = connected;
    connected = flag;
    if (old != flag) {
        int32_t slot = -1;
        for (int32_t i = 0; i < GamepadCount; ++i)
            if (GamepadSlots[i] == this) slot = i;
        const int32_t map = DsMap_CreateFromPairs(2, "event_type", 0.0, flag ? "gamepad discovered" : "gamepad lost",
                                                  "pad_index", double(slot), static_cast<const char*>(nullptr));
        AsyncEvent_Post(map, SYSTEM_EVENT);
    }
    if (!connected) ClearValues();
}

void CGamepadDevice::ClearValues()
{
    std::memset(prevButtons, 0, sizeof(float) * size_t(buttonCount));
    std::memset(buttons, 0, sizeof(float) * size_t(buttonCount));
    std::memset(axes, 0, sizeof(float) * size_t(axisCount));
    std::memset(prevAxes, 0, sizeof(float) * size_t(axisCount));
}

void CGamepadDevice::SetValues(const float* buttonValues, const float* axisValues)
{
    std::memcpy(prevButtons, buttons, sizeof(float) * size_t(buttonCount));
    std::memcpy(prevAxes, axes, sizeof(float) * size_t(axisCount));
    std::memcpy(buttons, buttonValues, sizeof(float) * size_t(buttonCount));
    std::memcpy(axes, axisValues, sizeof(float) * size_t(axisCount));
}

void CGamepadDevice::SetDescription(const char* text)
{
    if (!text || std::strncmp(description, text, sizeof description - 1) == 0) return;
    std::snprintf(description, sizeof description, "%s", text);
}

int32_t CGamepadDevice::ButtonCount() const { return connected ? buttonCount : 0; }
int32_t CGamepadDevice::AxisCount() const { return connected ? axisCount : 0; }

float CGamepadDevice::ValueOf(int32_t code, const float* buttonValues, const float* axisValues) const
{
    if (code < 0) return 0.0f;
    if (code & 0x1000) {
        // An axis read as a button (hat directions); never negative.
        int32_t index = code & ~(0x1000 | 0x4000);
        const bool negative = (index & 0x2000) != 0;
        index &= ~0x2000;
        if (index >= axisCount) return 0.0f;
        const float v = axisValues[index];
        if (negative) return v < -axisDeadZone ? std::fabs(v) : 0.0f;
        return v > axisDeadZone ? v : 0.0f;
    }
    return code < buttonCount ? buttonValues[code] : 0.0f;
}

float CGamepadDevice::ButtonValue(int32_t code) const { return ValueOf(code, buttons, axes); }

bool CGamepadDevice::ButtonCheck(int32_t code) const
{
    if (code < 0 || (!(code & 0x1000) && code >= buttonCount)) return false;
    return ButtonValue(code) >= buttonThreshold;
}

bool CGamepadDevice::ButtonPressed(int32_t code) const
{
    if (code < 0) return false;
    return ValueOf(code, buttons, axes) >= buttonThreshold && ValueOf(code, prevButtons, prevAxes) < buttonThreshold;
}

bool CGamepadDevice::ButtonReleased(int32_t code) const
{
    if (code < 0) return false;
    return ValueOf(code, buttons, axes) < buttonThreshold && ValueOf(code, prevButtons, prevAxes) >= buttonThreshold;
}

float CGamepadDevice::AxisValue(int32_t code) const
{
    if (code < 0) return 0.0f;
    if (code & 0x1000) {
        const int32_t index = code & ~0x1000;
        return index < buttonCount ? buttons[index] : 0.0f;
    }
    float sign = 1.0f;
    if (code & 0x8000) {
        sign = -1.0f;
        code &= ~0x8000;
    }
    if (code >= axisCount) return 0.0f;
    const float v = axes[code], d = axisDeadZone;
    if (d > 0.0f) {
        if (d > std::fabs(v)) return 0.0f * sign;
        if (d >= 1.0f) return (v < 0.0f ? -1.0f : 1.0f) * sign;
        const float scaled = (std::fabs(v) - d) / (1.0f - d);
        return (v < 0.0f ? -scaled : scaled) * sign;
    }
    return v * sign;
}

void CGamepadDevice::SetVibration(float left, float right)
{
    auto clamp = [](float v) { return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v; };
    vibrationLeft = clamp(left);
    vibrationRight = clamp(right);
}

void CGamepadDevice::SetColour(uint32_t) {}

// ---- The table -----------------------------------------------------------------------------

void Gamepad_SetBackend(GamepadBackend* b) { backend = b; }
GamepadBackend* Gamepad_GetBackend() { return Backend(); }

CGamepadDevice** Gamepad_SetCount(int32_t count)
{
    GameConsole->Print("Attempting to set gamepadcount to %d\n", count);
    if (count != GamepadCount) {
        auto** table = count > 0 ? new CGamepadDevice*[size_t(count)]() : nullptr;
        for (int32_t i = 0; i < count && i < GamepadCount; ++i) table[i] = GamepadSlots[i];
        delete[] GamepadSlots;
        GamepadSlots = table;
        GamepadCount = count;
    }
    return GamepadSlots;
}

CGamepadDevice* Gamepad_Get(int32_t slot)
{
    return slot >= 0 && slot < GamepadCount ? GamepadSlots[slot] : nullptr;
}

void Gamepad_CreatePads(int32_t directInputSlots)
{
    Gamepad_SetCount(directInputSlots + 4);
    for (int32_t slot = 0; slot < 4; ++slot) {
        delete GamepadSlots[slot];
        GamepadSlots[slot] = new CGamepadDevice(16, 4);
    }
    if (!DirectInputDisabled) DInput_AssignPads(4, directInputSlots);
    XInput_PollConnections();
}

void Gamepad_UpdateAll()
{
    if (!GamepadSlots) return;
    // Devices that came or went since the last step: the window system's
    // device-change message.
    if (Backend()->Update()) {
        Joystick_PollConnected();
        XInput_PollConnections();
        if (!DirectInputDisabled) DInput_RefreshDevices();
    }
    if (!DirectInputDisabled) DInput_PollAll();
    if (!XInputPolled()) return;
    for (int32_t slot = 0; slot < 4 && slot < GamepadCount; ++slot) {
        CGamepadDevice* pad = GamepadSlots[slot];
        if (!pad || !pad->connected) continue;
        XInputPadState state;
        if (Backend()->XInputGetState(slot, &state)) {
            XInput_SetState(slot, state);
        } else {
            pad->description[0] = 0;
            pad->SetConnected(false);
        }
    }
}

void Gamepad_PostDiscoveredForAll()
{
    for (int32_t slot = 0; slot < GamepadCount; ++slot) {
        if (!GamepadSlots[slot] || !GamepadSlots[slot]->connected) continue;
        const int32_t map = DsMap_CreateFromPairs(2, "event_type", 0.0, "gamepad discovered", "pad_index",
                                                  double(slot), static_cast<const char*>(nullptr));
        AsyncEvent_Post(map, SYSTEM_EVENT);
    }
}

void Gamepad_Shutdown()
{
    // The table owns every record, pool records included; pool records not
    // in the table (none are, once the slots exist) are freed with the pool.
    for (int32_t slot = 0; slot < GamepadCount; ++slot) {
        CGamepadDevice* pad = GamepadSlots[slot];
        for (CGamepadDevice*& pooled : poolPads)
            if (pooled == pad) pooled = nullptr;
        delete pad;
        GamepadSlots[slot] = nullptr;
    }
    for (CGamepadDevice* pooled : poolPads) delete pooled;
    Gamepad_SetCount(0);
    poolPads.clear();
    freePads.clear();
    deviceList.clear();
    if (backend) backend->Stop();
}

int32_t Gamepad_MapButtonCode(int32_t slot, int32_t code)
{
    if (code < 32768) return code;
    if (code < GP_FACE1 || code > GP_PADR) return 0;
    static const int32_t xinput[] = {12, 13, 14, 15, 8, 9, 10, 11, 5, 4, 6, 7, 0, 1, 2, 3};
    static const int32_t dinput[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0x1021, 0x3021, 0x3020, 0x1020};
    return slot >= 0 && slot < 4 ? xinput[code - GP_FACE1] : dinput[code - GP_FACE1];
}

int32_t Gamepad_MapAxisCode(int32_t slot, int32_t code)
{
    if (code < 32768) return code;
    if (code < GP_AXISLH || code > GP_AXISRV) return 0;
    static const int32_t xinput[] = {0, 0x8001, 2, 0x8003};
    static const int32_t dinput[] = {0, 1, 2, 5};
    return slot >= 0 && slot < 4 ? xinput[code - GP_AXISLH] : dinput[code - GP_AXISLH];
}

// ---- XInput --------------------------------------------------------------------------------

void XInput_Load() { xinputLoaded = Backend()->XInputAvailable(); }
bool XInput_IsAvailable() { return xinputLoaded; }

void XInput_WarnMissing()
{
    if (xinputLoaded || xinputWarned) return;
    RunnerConsole->Print("!!!!! %s not found. Gamepad support disabled", "xinput1_3.dll");
    xinputWarned = true;
}

void XInput_PollConnections()
{
    if (!XInputPolled() || !GamepadSlots) return;
    for (int32_t slot = 0; slot < 4 && slot < GamepadCount; ++slot) {
        CGamepadDevice* pad = GamepadSlots[slot];
        if (!pad) continue;
        XInputPadState state;
        const bool present = Backend()->XInputGetState(slot, &state);
        if (present && !pad->connected) {
            pad->SetConnected(true);
            XInput_GetDescription(slot);
        } else if (!present && pad->connected) {
            pad->description[0] = 0;
            pad->SetConnected(false);
        }
    }
}

void XInput_GetDescription(int32_t slot)
{
    static const char* const names[] = {
        nullptr,
        "Xbox 360 Controller (XInput STANDARD GAMEPAD)",
        "Xbox 360 Controller (XInput WHEEL)",
        "Xbox 360 Controller (XInput ARCADE STICK)",
        "Xbox 360 Controller (XInput FLIGHT STICK)",
        "Xbox 360 Controller (XInput DANCE PAD)",
        "Xbox 360 Controller (XInput GUITAR)",
        nullptr,
        "Xbox 360 Controller (XInput DRUM KIT)",
    };
    CGamepadDevice* pad = Gamepad_Get(slot);
    const int32_t subType = Backend()->XInputSubType(slot);
    if (pad && subType > 0 && subType < 9 && names[subType]) pad->SetDescription(names[subType]);
}

// ---- DirectInput ---------------------------------------------------------------------------

void DInput_CreatePadPool()
{
    for (CGamepadDevice* pad : poolPads) {
        bool inTable = false;
        for (int32_t i = 0; i < GamepadCount; ++i) inTable |= GamepadSlots[i] == pad;
        if (!inTable) delete pad;
    }
    poolPads.clear();
    freePads.clear();
    for (int32_t i = 0; i < POOL_SIZE; ++i) poolPads.push_back(new CGamepadDevice(128, 40));
    // The first record created is the first one handed out.
    for (int32_t i = POOL_SIZE - 1; i >= 0; --i) freePads.push_back(poolPads[size_t(i)]);
}

void DInput_Init()
{
    if (poolPads.empty()) DInput_CreatePadPool();
    Backend()->Update();
    if (DirectInputDisabled) {
        Gamepad_CreatePads(0);
        return;
    }
    deviceList = Enumerate();
    Gamepad_CreatePads(POOL_SIZE);
}

void DInput_AssignPads(int32_t firstSlot, int32_t count)
{
    int32_t n = 0;
    for (DInputNode& node : deviceList) {
        if (n++ >= count) break;
        node.pad = PopFreePad();
        if (node.pad) node.pad->SetDescription(node.name);
    }
    for (int32_t i = 0; i < count && size_t(i) < poolPads.size() && firstSlot + i < GamepadCount; ++i)
        GamepadSlots[firstSlot + i] = poolPads[size_t(i)];
}

void DInput_PollAll()
{
    for (DInputNode& node : deviceList) {
        DInputJoyState state;
        if (!Backend()->DInputRead(node.id, &state)) {
            if (node.pad) node.pad->SetConnected(false);
            continue;
        }
        CGamepadDevice* pad = node.pad;
        if (!pad) continue;
        float buttons[128] = {}, axes[40] = {};
        const int32_t buttonCount = node.buttonCount < 128 ? node.buttonCount : 128;
        for (int32_t b = 0; b < buttonCount; ++b) buttons[b] = state.buttons[b] ? 1.0f : 0.0f;
        for (int32_t a = 0; a < 32; ++a) axes[a] = float(state.axes[a]) / 1000.0f;
        for (int32_t h = 0; h < 4; ++h) {
            if ((state.hats[h] & 0xFFFF) == 0xFFFF) continue;
            const double angle = double(state.hats[h]) * 3.141592 / 18000.0;
            axes[32 + 2 * h] = float(std::sin(angle));
            axes[33 + 2 * h] = float(std::cos(angle));
        }
        pad->SetValues(buttons, axes);
        pad->SetConnected(true);
    }
}

void DInput_RefreshDevices()
{
    std::vector<DInputNode> fresh = Enumerate();
    std::vector<DInputNode> old;
    old.swap(deviceList);
    for (DInputNode& node : fresh) {
        bool kept = false;
        for (size_t k = 0; k < old.size(); ++k) {
            if (old[k].id != node.id) continue;
            deviceList.insert(deviceList.begin(), old[k]);
            old.erase(old.begin() + long(k));
            kept = true;
            break;
        }
        if (kept) continue;
        node.pad = PopFreePad();
        deviceList.insert(deviceList.begin(), node);
        if (node.pad) {
            node.pad->SetDescription(node.name);
            node.pad->SetConnected(true);
        }
    }
    for (DInputNode& lost : old) {
        if (!lost.pad) continue;
        lost.pad->SetConnected(false);
        lost.pad->description[0] = 0;
        freePads.push_back(lost.pad);
    }
}
