/*
 * Checks that bar-separated name and pattern pairs become Qt filters, with semicolons turned into
 * spaces, and that a name without a pattern yields none.
 */
#include <gtest/gtest.h>

#include "vcl/qt/name_filters.h"

namespace {

TEST(NameFilters, EachNameAndPatternPairBecomesOneQtFilter)
{
    const struct {
        const char* filter;
        QStringList expected;
    } cases[] = {
        {"*.neld|*.neld", {"*.neld (*.neld)"}},
        {"Images|*.neld;*.bin|All files|*.*", {"Images (*.neld *.bin)", "All files (*.*)"}},
        {"", {}},
        {"name without pattern", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(vcl::qt::NameFiltersOf(c.filter), c.expected) << c.filter;
}

}  // namespace
