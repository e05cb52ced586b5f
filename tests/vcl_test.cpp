#include <gtest/gtest.h>

#include "vcl/vcl.h"
#include "window_fixture.h"

namespace {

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
    void GoClick(vcl::TObject*) { ++clicks; }
    using vcl::TForm::TForm;
};

vcl::FormDescription testDescription;

}  // namespace

namespace vcl {
template <>
const FormClass<TTestForm>& ClassOf<TTestForm>()
{
    static const FormClass<TTestForm> formClass =
        std::move(FormClass<TTestForm>(testDescription).Publish("Go", &TTestForm::Go).Publish("Shown", &TTestForm::Shown)
                      .Publish("GoClick", &TTestForm::GoClick));
    return formClass;
}
}  // namespace vcl

namespace {

class FormLoadTest : public test::ShellTest {
protected:
    void Describe(vcl::ComponentDescription go, vcl::ComponentDescription shown)
    {
        testDescription = {};
        testDescription.name = "TestForm";
        testDescription.className = "TTestForm";
        testDescription.components = {go, shown};
    }
    static vcl::ComponentDescription Button(const char* name, const char* onClick)
    {
        vcl::ComponentDescription row;
        row.componentClass = vcl::ComponentClass::Button;
        row.name = name;
        row.bounds = vcl::Bounds{1, 2, 3, 4};
        row.text = "Go";
        row.onClick = onClick;
        return row;
    }
    static vcl::ComponentDescription Label(const char* name)
    {
        vcl::ComponentDescription row;
        row.componentClass = vcl::ComponentClass::Label;
        row.name = name;
        row.bounds = vcl::Bounds{1, 2, 3, 4};
        row.text = "Shown";
        return row;
    }
    TTestForm* form = nullptr;
};

TEST_F(FormLoadTest, FieldsAndHandlersAreBoundByName)
{
    Describe(Button("Go", "GoClick"), Label("Shown"));
    vcl::Application->CreateForm(&form);
    ASSERT_NE(form, nullptr);
    ASSERT_NE(form->Go, nullptr);
    EXPECT_EQ(form->Shown->Caption, "Shown");
    vcl::headless::Click(*form->Go);
    EXPECT_EQ(form->clicks, 1);
}

TEST_F(FormLoadTest, ADescriptionTheClassDoesNotMatchIsAnException)
{
    const struct {
        const char* what;
        vcl::ComponentDescription go;
        vcl::ComponentDescription shown;
    } cases[] = {
        {"unpublished handler", Button("Go", "Gone"), Label("Shown")},
        {"unpublished field", Button("Go", "GoClick"), Label("Hidden")},
        {"field of another class", Label("Go"), Label("Shown")},
    };
    for (const auto& c : cases) {
        Describe(c.go, c.shown);
        form = nullptr;
        EXPECT_THROW(vcl::Application->CreateForm(&form), vcl::Exception) << c.what;
        EXPECT_EQ(form, nullptr) << c.what;
    }
}

TEST_F(FormLoadTest, CopyingAPropertyWritesTheValueToTheTarget)
{
    Describe(Button("Go", "GoClick"), Label("Shown"));
    vcl::Application->CreateForm(&form);
    world.journal.Clear();
    form->Shown->Enabled = false;
    form->Go->Enabled = form->Shown->Enabled;
    EXPECT_FALSE(form->Go->Enabled.Get());
    EXPECT_EQ(world.journal.Details(sim_world::Call::Ui), (std::vector<std::string>{"Shown.Enabled=false", "Go.Enabled=false"}));
}

}  // namespace
