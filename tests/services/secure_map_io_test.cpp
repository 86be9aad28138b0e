// Secure maps through real buffers and files of the save area.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/base/base64.h"
#include "engine/services/buffer_table.h"
#include "engine/services/ds_map_secure.h"
#include "engine/services/ds_map.h"
#include "tests/services/ds_test_support.h"
#include "tests/services/io_test_support.h"

namespace {

class SecureMapIoTest : public SaveAreaTest {};

TEST_F(SecureMapIoTest, BuffersAndFilesRoundTrip)
{
    Buffer_FreeAll();
    const double map = CallReal("ds_map_create");
    Call("ds_map_add", {R(map), Str("tickets"), R(120)});

    const int32_t buffer = Buffer_Create(1, BUFFER_GROW, 1);
    EXPECT_EQ(CallReal("ds_map_secure_save_buffer", {R(map), R(buffer)}), 0);
    Buffer_Get(buffer)->Seek(0, 0);
    const double back = CallReal("ds_map_secure_load_buffer", {R(buffer)});
    ASSERT_GE(back, 0);
    EXPECT_EQ(CallReal("ds_map_find_value", {R(back), Str("tickets")}), 120);
    // Not at the start of the content: the tag does not match.
    Buffer_Get(buffer)->Seek(0, 1);
    EXPECT_EQ(CallReal("ds_map_secure_load_buffer", {R(buffer)}), -1);
    EXPECT_EQ(CallReal("ds_map_secure_load_buffer", {R(999)}), -1);
    // This machine's tag before content that is valid JSON but no object
    // loads no map.
    for (const char* json : {"[1]", "3"}) {
        char* tag = DsMapSecure_ComputeDigest();
        const size_t n = std::strlen(json) + 1;
        std::string encoded(4 * ((n + 2) / 3) + 1, '\0');
        Base64_Encode(json, n, encoded.data());
        const std::string content = std::string(tag) + encoded.c_str();
        Mem_Free(tag);
        const int32_t other = Buffer_Create(1, BUFFER_GROW, 1);
        Held text(Str(content.c_str()));
        Buffer_Get(other)->Write(BUFFER_TEXT, text.get());
        Buffer_Get(other)->Seek(0, 0);
        EXPECT_EQ(CallReal("ds_map_secure_load_buffer", {R(other)}), -1) << json;
        Buffer_Free(other);
    }

    Call("ds_map_secure_save", {R(map), Str("secure.dat")});
    EXPECT_EQ(Read(save + "secure.dat").size() > 80, true);
    const double loaded = CallReal("ds_map_secure_load", {Str("secure.dat")});
    ASSERT_GE(loaded, 0);
    EXPECT_EQ(CallReal("ds_map_find_value", {R(loaded), Str("tickets")}), 120);
    // A truncated file loads nothing.
    Write(save + "short.dat", Read(save + "secure.dat").substr(0, 50));
    EXPECT_EQ(CallReal("ds_map_secure_load", {Str("short.dat")}), -1);
    for (double id : {map, back, loaded}) Call("ds_map_destroy", {R(id)});
    Buffer_FreeAll();
}

}  // namespace
