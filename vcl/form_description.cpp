/*
 * Finds a row by exact name; the pointer refers into components and dies with it.
 */
#include "vcl/form_description.h"

#include <cstring>

namespace vcl {

const ComponentDescription* FormDescription::Find(const char* name) const
{
    for (const ComponentDescription& row : components)
        if (std::strcmp(row.name, name) == 0) return &row;
    return nullptr;
}

}  // namespace vcl
