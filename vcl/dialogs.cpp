/*
 * Runs the backend's open dialog; a cancelled one leaves FileName as it was.
 */
#include "vcl/dialogs.h"

#include "vcl/toolkit.h"

namespace vcl {

bool TOpenDialog::Execute()
{
    const std::optional<std::u16string> confirmed = NativeToolkit().ExecuteOpenDialog(*this);
    if (!confirmed) return false;
    FileName = *confirmed;
    return true;
}

}  // namespace vcl
