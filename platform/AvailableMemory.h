// How much more memory this process can take before the system refuses it or
// ends the process: what the kernel counts as available (swap included),
// bounded by the process's address-space limit and its control group's limit.
// Read afresh at each call; used to refuse a file up front rather than have
// the whole program, with every unsaved document, killed while reading it.
#pragma once

#include <QtGlobal>

class AvailableMemory
{
public:
    // Bytes; a very large number where nothing can be read.
    static qint64 bytes();
};
