#include <gtest/gtest.h>

#include <optional>
#include <type_traits>
#include <utility>

#include "vcl/vcl.h"
#include "window_fixture.h"

namespace {

// The digit count is a minimum, not a limit: 0x1F4 with 2 digits stays "1F4", and 0 with 0 digits
// still gives one "0". A negative value is shown as its 32-bit two's complement, so -1 gives eight
// F digits.
TEST(IntToHex, UpperCaseDigitsPaddedToTheCount)
{
    const struct {
        int value;
        int digits;
        const char* text;
    } cases[] = {
        {0x00, 2, "00"}, {0x05, 2, "05"}, {0xAB, 2, "AB"},      {0xFF, 2, "FF"},
        {0x1F4, 2, "1F4"}, {0x10, 4, "0010"}, {-1, 2, "FFFFFFFF"}, {0, 0, "0"},
    };
    for (const auto& c : cases) EXPECT_EQ(vcl::IntToHex(c.value, c.digits), c.text) << c.value;
}

// A form class of the test's own, to show how descriptions and classes meet.
class TTestForm : public vcl::TForm {
public:
    vcl::TButton* Go = nullptr;
    vcl::TLabel* Shown = nullptr;
    int clicks = 0;
    // The counter is how a test sees that a click reached the handler bound by the row.
    void GoClick(vcl::TObject*) { ++clicks; }
    using vcl::TForm::TForm;
};

class TOtherForm : public vcl::TForm {
public:
    void OtherClick(vcl::TObject*) {}
    using vcl::TForm::TForm;
};

vcl::BoundFormDescription<TTestForm> testDescription;

// Whether a row of `Component` with `field` and `onClick` compiles.
template <class Component, class Field, class Handler, class = void>
struct RowCompiles : std::false_type {};
// Chosen when the Row call inside decltype is well formed; otherwise substitution fails quietly
// and the false primary template remains. The call is never evaluated. Row has to reject a bad
// pair in its declaration, since an error inside its body would not turn this trait false.
template <class Component, class Field, class Handler>
struct RowCompiles<Component, Field, Handler,
                   std::void_t<decltype(vcl::Row<Component>(std::declval<Field>(), "", std::nullopt, nullptr, true,
                                                            false, std::nullopt, std::declval<Handler>()))>>
    : std::true_type {};

using GoField = decltype(&TTestForm::Go);
using ShownField = decltype(&TTestForm::Shown);
using GoHandler = decltype(&TTestForm::GoClick);
using None = std::nullopt_t;

// What a description that did not fit its class used to find only at load
// time is now a row that does not compile.
static_assert(RowCompiles<vcl::TButton, GoField, GoHandler>::value, "a button bound to its field and handler");
static_assert(RowCompiles<vcl::TLabel, ShownField, None>::value, "a label bound to its field");
// Go points to a button, and no handler is given, so the field alone makes this row fail.
static_assert(!RowCompiles<vcl::TLabel, GoField, None>::value, "a field of another class");
static_assert(!RowCompiles<vcl::TLabel, ShownField, GoHandler>::value, "a handler on a control without OnClick");
// Component and field fit here; the handler differs just in the class it belongs to.
static_assert(!RowCompiles<vcl::TButton, GoField, decltype(&TOtherForm::OtherClick)>::value,
              "a handler of another form class");

}  // namespace

namespace vcl {
template <>
const BoundFormDescription<TTestForm>& DescriptionOf<TTestForm>()
{
    // Returned by reference, so rows written later by SetUp are seen without registering anything
    // again.
    return testDescription;
}
}  // namespace vcl

namespace {

class FormLoadTest : public test::ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // The object outlives each test, so what the previous one left is dropped first.
        testDescription = {};
        testDescription.name = "TestForm";
        testDescription.className = "TTestForm";
        testDescription.Rows({
            vcl::Row<vcl::TButton>(&TTestForm::Go, "Go", vcl::Bounds{1, 2, 3, 4}, "Go", true, false, 0,
                                   &TTestForm::GoClick),
            vcl::Row<vcl::TLabel>(&TTestForm::Shown, "Shown", vcl::Bounds{1, 2, 3, 4}, "Shown", true, false,
                                  std::nullopt, std::nullopt),
        });
    }
    TTestForm* form = nullptr;
};

TEST_F(FormLoadTest, FieldsAndHandlersAreBoundByTheRows)
{
    vcl::Application->CreateForm(&form);
    ASSERT_NE(form, nullptr);
    ASSERT_NE(form->Go, nullptr);
    EXPECT_EQ(form->Go->Name, "Go");
    EXPECT_EQ(form->Shown->Caption, "Shown");
    vcl::headless::Click(*form->Go);
    EXPECT_EQ(form->clicks, 1);
}

TEST_F(FormLoadTest, CopyingAPropertyWritesTheValueToTheTarget)
{
    vcl::Application->CreateForm(&form);
    world.journal.Clear();
    form->Shown->Enabled = false;
    form->Go->Enabled = form->Shown->Enabled;
    EXPECT_FALSE(form->Go->Enabled.Get());
    EXPECT_EQ(world.journal.Details(sim::Call::Ui), (std::vector<std::string>{"Shown.Enabled=false", "Go.Enabled=false"}));
}

}  // namespace

namespace {

// A world's journal goes with its test: after the hand-over the toolkit
// writes where it wrote before, never into a journal that may be gone.
TEST(JournalHandOver, TheToolkitWritesIntoAJournalOnlyWhileItIsHandedOver)
{
    vcl::headless::HeadlessToolkit& toolkit = vcl::headless::Headless();
    sim::Journal outer;
    sim::Journal inner;
    {
        const vcl::headless::JournalHandOver outerHandOver(toolkit, outer);
        {
            const vcl::headless::JournalHandOver innerHandOver(toolkit, inner);
            toolkit.Record("inner");
        }
        toolkit.Record("outer");
    }
    toolkit.Record("own");
    EXPECT_EQ(inner.ToString(), "ui inner\n");
    EXPECT_EQ(outer.ToString(), "ui outer\n");
}

}  // namespace
