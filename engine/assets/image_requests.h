// The steps sprites and backgrounds share when they load an image from a file
// or an address and when they save one: telling an address from a path,
// starting the address load, the Image Loaded map, writing the PNG.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/services/async_requests.h"

class TBitmap;

// True for an http:// or https:// address.
bool Asset_IsUrl(const char* path);

// Starts a GET of url whose completion gets a copy of the size-byte record;
// the clean-up (Asset_FreeImageRecord, or one that calls it) frees the copy
// with the request. Without the web service nothing starts.
void Asset_GetImage(const char* url, AsyncResultBuilder onDone, AsyncCleanUp onCleanUp, const void* record,
                    size_t size);
// Frees the copy of the record a request carries.
void Asset_FreeImageRecord(HTTP_REQ_CONTEXT* request);

// The Image Loaded map of a finished address load for the asset at index
// (filename, id, http_status, status); answers its id.
int32_t Asset_ImageLoadedMap(const HTTP_REQ_CONTEXT* request, int32_t index);

// Writes image as a PNG file and deletes it; false when it has no pixels or
// the file cannot be written.
bool Asset_SavePngAndDelete(TBitmap* image, const char* path);
