// The usage report: once per process, when the game header's usage-report
// record enables it, one line of machine, system, game, display, audio and
// gamepad facts goes, deflated and Base64-encoded, in the query of a single
// web request whose answer is ignored.
#pragma once

#include <cstdint>

// The usage-report record of the game header: a word that must not be 0,
// then the game's 16-byte identifier. Zero (absent) unless a header sets it.
struct UsageReportRecord {
    uint32_t enabled;
    uint8_t gameId[16];
};
extern UsageReportRecord UsageReport_Record;

// Where the report goes. The report carries a digest of the machine's
// identifier, so it is sent only over TLS with the server's certificate
// checked; a plain http address is accepted only for this machine's
// loopback (tests). Any other address sends nothing.
extern const char* UsageReport_Endpoint;

// Letters, digits and "-._~" stay; every other byte becomes "%XX".
// A new memory-manager text.
char* Url_Encode(const char* text);
// The report text ({"key" : "value", ...}). A new memory-manager text.
char* UsageReport_BuildText();
// The request's address for a report text, its validation taken at the
// digest offset given (0 to 11). A new memory-manager text.
char* UsageReport_BuildUrl(const char* endpoint, const char* report, int32_t digestOffset);
// Builds and sends the report when the record enables it, once per process.
void UsageReport_Send();
// The game step's hook (after the Draw section).
void UsageReport_Step();
// Forgets that the report was sent (tests).
void UsageReport_Reset();
