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
// Pixels per logical inch of the screen: 96 each (see the definition).
void OS_DisplayDpi(double* x, double* y);
// Hands the URL to the desktop's opener (xdg-open) as one argument, never
// through a shell; false when the opener could not be started.
bool OS_OpenUrl(const char* url);
// Maps the priority levels -3..3 of set_program_priority onto the calling
// thread's nice value (any other level: normal again). Every level can be
// left again: where an ordinary user could not lower the nice value back,
// the lower levels take the batch policy instead, and the higher levels go
// only as far as RLIMIT_NICE allows.
void OS_SetProcessPriority(int32_t level);
// The calling thread's nice value (tests).
int32_t OS_ProcessNice();
