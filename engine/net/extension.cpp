#include "engine/net/extension.h"

#include "engine/world/archive.h"

namespace {

int32_t packageCount = 0;

}  // namespace

bool Extension_Load(const uint8_t* chunk, uint32_t size, uint8_t*)
{
    packageCount = 0;
    if (size < 4) return Archive_Fault("EXTN chunk too short (%u bytes)", size);
    uint32_t count = Archive_U32(chunk);
    if (count > (size - 4) / 4) return Archive_Fault("EXTN chunk lists %u packages in %u bytes", count, size);
    // Packages name libraries of another platform; none can be bound here,
    // so only their number is kept for the preparation's message.
    packageCount = int32_t(count);
    return true;
}

void Extension_Reset() { packageCount = 0; }
int32_t Extension_PackageCount() { return packageCount; }
int Extension_Prepare() { return 1; }
bool Extension_RunInitFunctions() { return true; }
bool Extension_RunFinalFunctions() { return true; }
int Extension_FindFunction(const char*) { return -1; }

bool Extension_CallFunction(int32_t, int32_t, const RValue*, RValue* result)
{
    if (result) {
        Value_Clear(result);
        *result = Value_Real(0.0);
    }
    return false;
}
