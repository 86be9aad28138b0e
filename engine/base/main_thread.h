// Which thread is the main one: start-up stores 1 here on the main thread,
// every worker thread stores 0 when it starts. Zero until start-up ran.
#pragma once

extern thread_local int MainThreadTlsSlot;
