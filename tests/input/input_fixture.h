// Fixtures of the input tests: a scripted pad back end, a scripted keyboard,
// and the System Events the pads queued, drained from the asynchronous list.
#pragma once

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/base/launch_switches.h"
#include "engine/input/gamepad.h"
#include "engine/input/io_state.h"
#include "engine/os/gamepad_backend.h"
#include "engine/services/async_requests.h"
#include "engine/services/ds_map.h"

class ScriptedPads final : public GamepadBackend {
public:
    bool available = true;
    bool changed = false;
    bool present[4] = {};
    XInputPadState xinput[4] = {};
    uint16_t vibration[4][2] = {};
    struct Device {
        DInputDeviceInfo info;
        DInputJoyState state;
        bool readable = true;
    };
    std::vector<Device> devices;  // enumeration order
    bool winmmPresent[2] = {};
    WinmmJoyInfo winmm[2] = {};
    uint32_t winmmCapsFlags[2] = {JOYCAPS_HASPOV, JOYCAPS_HASPOV};

    bool XInputAvailable() override { return available; }
    bool Update() override
    {
        const bool c = changed;
        changed = false;
        return c;
    }
    bool XInputGetState(int32_t slot, XInputPadState* out) override
    {
        if (!present[slot]) return false;
        *out = xinput[slot];
        return true;
    }
    int32_t XInputSubType(int32_t slot) override { return present[slot] ? 1 : 0; }
    void XInputSetVibration(int32_t slot, uint16_t left, uint16_t right) override
    {
        vibration[slot][0] = left;
        vibration[slot][1] = right;
    }
    int32_t DInputEnumerate(DInputDeviceInfo* out, int32_t capacity) override
    {
        int32_t n = 0;
        for (const Device& d : devices)
            if (n < capacity) out[n++] = d.info;
        return n;
    }
    bool DInputRead(int64_t id, DInputJoyState* out) override
    {
        for (const Device& d : devices)
            if (d.info.id == id && d.readable) {
                *out = d.state;
                return true;
            }
        return false;
    }
    bool WinmmGetPos(int32_t joystick, WinmmJoyInfo* out) override
    {
        if (!winmmPresent[joystick]) return false;
        *out = winmm[joystick];
        return true;
    }
    bool WinmmGetCaps(int32_t joystick, WinmmJoyCaps* out) override
    {
        if (!winmmPresent[joystick]) return false;
        *out = WinmmJoyCaps{"Stick", 2, 8, winmmCapsFlags[joystick]};
        return true;
    }

    Device& AddDevice(int64_t id, const char* name)
    {
        Device d{};
        d.info.id = id;
        std::snprintf(d.info.name, sizeof d.info.name, "%s", name);
        d.info.buttonCount = 12;
        for (uint32_t& hat : d.state.hats) hat = 0xFFFF;
        devices.push_back(d);
        return devices.back();
    }
};

struct PadEvent {
    int32_t subtype;
    std::string type;
    double pad;
    bool operator==(const PadEvent& o) const { return subtype == o.subtype && type == o.type && pad == o.pad; }
};

inline std::ostream& operator<<(std::ostream& os, const PadEvent& e)
{
    return os << "{" << e.subtype << ", " << e.type << ", " << e.pad << "}";
}

// Takes every queued event off the list, oldest first, with its map's two keys.
inline std::vector<PadEvent> DrainPadEvents()
{
    std::vector<HTTP_REQ_CONTEXT*> requests;
    for (HTTP_REQ_CONTEXT* r = AsyncRequestList; r; r = r->next) requests.push_back(r);
    AsyncRequestList = nullptr;
    std::vector<PadEvent> events;
    for (HTTP_REQ_CONTEXT* r : requests) {
        int32_t map = -1;
        const int32_t subtype = r->resultBuilder(r, r->data, &map);
        PadEvent e{subtype, "", -2};
        if (CDS_HashMap* m = DsMap_Get(map)) {
            RValue key = Value_Undefined();
            Value_SetString(&key, "event_type");
            if (CDS_MapElement* el = m->Find(&key)) e.type = Value_StringText(&el->value);
            Value_SetString(&key, "pad_index");
            if (CDS_MapElement* el = m->Find(&key)) e.pad = el->value.real;
            Value_Clear(&key);
        }
        DsMap_Destroy(map);
        if (r->cleanUp) r->cleanUp(r);
        delete r;
        events.push_back(e);
    }
    return events;
}

inline PadEvent Discovered(int pad) { return {75, "gamepad discovered", double(pad)}; }
inline PadEvent Lost(int pad) { return {75, "gamepad lost", double(pad)}; }

// Pads made fresh on a scripted back end, as window creation makes them.
struct ScriptedPadTable {
    ScriptedPads pads;
    explicit ScriptedPadTable(bool directInputDisabled = false)
    {
        DirectInputDisabled = directInputDisabled;
        Gamepad_Shutdown();
        Gamepad_SetBackend(&pads);
        XInput_Load();
        DInput_CreatePadPool();
    }
    void Create()
    {
        DInput_Init();
        DrainPadEvents();
    }
    ~ScriptedPadTable()
    {
        Gamepad_Shutdown();
        Gamepad_SetBackend(nullptr);
        DirectInputDisabled = false;
        DrainPadEvents();
    }
};
