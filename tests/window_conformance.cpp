// The conformance table: each row one check every window backend runs.
#include "window_conformance.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "ui/form_description.h"

namespace conformance {
namespace {

auto Tuple(const vcl::Bounds& b) { return std::make_tuple(b.left, b.top, b.width, b.height); }

// The control of that name as shown; a failure, and a control of nothing, where none shows.
ShownControl Shown(WindowDriver& window, const char* name)
{
    for (const vcl::ComponentDescription& row : TFORM1.components) {
        if (std::string(row.name) != name) continue;
        if (const std::optional<ShownControl> shown = window.Control(row)) return *shown;
    }
    ADD_FAILURE() << "no " << name << " shows";
    return {};
}

std::vector<bool> Buttons(WindowDriver& window)
{
    std::vector<bool> enabled;
    for (const char* button : {"Button1", "Button2", "Button3"}) enabled.push_back(Shown(window, button).enabled);
    return enabled;
}

// Every control of the form description shows as its row says: enabled or
// not, its text, read-only, and where it is (a label as large as its text).
void BuiltAsTheDescriptionSays(WindowDriver& window)
{
    for (const vcl::ComponentDescription& row : TFORM1.components) {
        if (!row.bounds) continue;
        SCOPED_TRACE(row.name);
        const std::optional<ShownControl> shown = window.Control(row);
        ASSERT_TRUE(shown) << "not shown";
        EXPECT_EQ(shown->enabled, row.enabled);
        EXPECT_EQ(shown->text, row.text != nullptr ? row.text : "");
        if (row.componentClass == vcl::ComponentClass::Edit) {
            EXPECT_EQ(shown->readOnly, row.readOnly);
        }
        if (!shown->bounds) continue;
        vcl::Bounds expected = *row.bounds;
        if (row.componentClass == vcl::ComponentClass::Label) {
            const vcl::Bounds size = window.LabelSize(row.text, row);
            expected.width = size.width;
            expected.height = size.height;
        }
        EXPECT_EQ(Tuple(*shown->bounds), Tuple(expected));
    }
}

// "ID " with no NELD device: the field is emptied, and nothing else changes.
void ReadIdWithoutADevice(WindowDriver& window)
{
    window.Press("Button3");
    EXPECT_EQ(Shown(window, "Edit1").text, "");
    EXPECT_EQ(Buttons(window), (std::vector<bool>{false, true, true}));
    EXPECT_EQ(Shown(window, "Label2").text, "Статус");
}

// A close request during an update takes effect once the update has ended,
// and the update ends as it would have.
void CloseDuringAnUpdate(WindowDriver& window)
{
    const ClosedDuringUpdate closed = window.CloseDuringAnUpdate();
    EXPECT_TRUE(closed.ended);
    if (closed.status) {
        EXPECT_EQ(*closed.status, "Успешно");
    }
}

struct Check {
    const char* name;
    Start start;
    void (*run)(WindowDriver&);
};

const Check kChecks[] = {
    {"BuiltAsTheDescriptionSays", Start::WithoutDevice, BuiltAsTheDescriptionSays},
    {"ReadIdWithoutADevice", Start::WithoutDevice, ReadIdWithoutADevice},
    {"CloseDuringAnUpdate", Start::WithImageLoaded, CloseDuringAnUpdate},
};

// Shown by its name in the test's listing.
void PrintTo(const Check& check, std::ostream* out) { *out << check.name; }

class WindowConformanceTest : public ::testing::TestWithParam<Check> {};

TEST_P(WindowConformanceTest, Holds)
{
    const std::unique_ptr<WindowDriver> window = StartWindow(GetParam().start);
    ASSERT_NE(window, nullptr) << "no window";
    GetParam().run(*window);
}

INSTANTIATE_TEST_SUITE_P(EveryBackend, WindowConformanceTest, ::testing::ValuesIn(kChecks),
                         [](const ::testing::TestParamInfo<Check>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace conformance
