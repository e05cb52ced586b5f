#include <gtest/gtest.h>

#include "vcl/application.h"

// Qt's application object must be gone before static finalisation.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    return vcl::RunProgram([] { return RUN_ALL_TESTS(); });
}
