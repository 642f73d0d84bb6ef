// Tables that pair a package format's attribute values with Qt's values, and
// the look-ups both ways, so that each format's reader and writer states only
// its own names.
#pragma once

#include <QStringView>

#include <cstddef>
#include <optional>
#include <type_traits>
#include <utility>

namespace NameTable {

// A name read from a file and the value it stands for.
struct Named
{
    const char16_t *name;
    int value;
};

// The value of `name` in `table`; none for a name the table does not know.
template <std::size_t N>
std::optional<int> lookUp(const Named (&table)[N], QStringView name)
{
    for (const Named &entry : table) {
        if (name == entry.name)
            return entry.value;
    }
    return std::nullopt;
}

// The name `table` gives `key`, or `fallback` for a value it has no name for.
template <typename Key, std::size_t N>
const char *nameOf(const std::pair<Key, const char *> (&table)[N], std::type_identity_t<Key> key, const char *fallback)
{
    for (const auto &entry : table) {
        if (entry.first == key)
            return entry.second;
    }
    return fallback;
}

} // namespace NameTable
