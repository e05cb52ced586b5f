// File dialog filters: the toolkit writes "name|pattern|name|pattern", Qt
// takes one "name (pattern)" entry for each pair.
#pragma once

#include <QStringList>
#include <string>

namespace vcl::qt {

QStringList NameFiltersOf(const std::string& filter);

}  // namespace vcl::qt
