// Raised to abandon an action on purpose (a cancelled close, say). The error
// report lets it pass without a word.
#pragma once

#include <exception>

class SilentCancel : public std::exception
{
public:
    const char *what() const noexcept override { return "Operation aborted"; }
};
