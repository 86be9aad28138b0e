// Facts about the machine and the user's settings, and the few system
// actions the platform built-ins take (opening a URL, the process priority).
#pragma once

#include <cstdint>
#include <string>

// The kernel's version as major * 65536 + minor; -1 when it cannot be read.
double OS_KernelVersion();
// The language and country of the user's locale (LC_ALL, LC_MESSAGES, LANG):
// "da" and "DK" for da_DK.UTF-8; empty texts for the C locale or none.
void OS_LocaleLanguageRegion(std::string* language, std::string* region);
// Physical cores and logical processors (at least 1 each).
void OS_ProcessorCounts(int32_t* cores, int32_t* logical);
// The processor's brand text; "unknown" when the processor does not say.
std::string OS_ProcessorBrand();
// Total physical memory in bytes and the memory in use in percent.
void OS_MemoryFacts(uint64_t* totalBytes, int32_t* loadPercent);
// True when an interface other than the loopback is up and has an address.
bool OS_NetworkConnected();
// The machine's identifier (/etc/machine-id); false when there is none.
bool OS_MachineId(std::string* id);
// Pixels per inch of the first display; 96 each when unknown.
void OS_DisplayDpi(double* x, double* y);
// Hands the URL to the desktop's opener (xdg-open) as one argument, never
// through a shell; false when the opener could not be started.
bool OS_OpenUrl(const char* url);
// Maps the priority levels -3..3 of set_program_priority onto the process's
// nice value; a level the user may not take (raising needs privileges) is
// left as it was.
void OS_SetProcessPriority(int32_t level);
// The current nice value (tests).
int32_t OS_ProcessNice();
