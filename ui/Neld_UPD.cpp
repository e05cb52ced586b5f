#include "ui/Neld_UPD.h"

#include <cstdint>
#include <string>

#include "platform/backend.h"
#include "protocol/Usb_trans.h"
#include "update/Filedata.h"
#include "update/update_sequencer.h"

using namespace vcl;

NeldHidLibrary hidLibrary;
// Statics in one file initialise top to bottom, so the library above is already constructed when
// it is bound here.
static const bool hidLibraryBound = (BindLibrary(&hidLibrary), true);

TForm1* Form1 = nullptr;

namespace {

constexpr DWORD SUCCESS_TONE_HZ = 1500;
constexpr DWORD SUCCESS_TONE_MS = 200;
constexpr UINT PLAIN_BEEP = 0;
constexpr int HEX_DIGITS_PER_BYTE = 2;

const char* const STATUS_UPDATING = "Обновление";
const char* const STATUS_SUCCESS = "Успешно";
const char* const STATUS_ERROR = "Ошибка 0x";

}  // namespace

void TForm1::Button1Click(TObject* /*Sender*/)
{
    // RunUpdate pumps messages before each step, so clicks still arrive; disabled buttons keep a
    // nested run, load or identifier read from disturbing the shared buffers.
    Button1->Enabled = false;
    Button2->Enabled = false;
    Button3->Enabled = false;
    Label2->Caption = STATUS_UPDATING;
    Screen->Cursor = crHourGlass;

    const PumpMessages pumpMessages = [] { Application->ProcessMessages(); };
    const ShowProgress showProgress = [this](int percent) { ProgressBar1->Position = percent; };
    const std::uint8_t code = RunUpdate(pumpMessages, showProgress);

    if (code == 0) {
        platform::Beep(SUCCESS_TONE_HZ, SUCCESS_TONE_MS);
    } else {
        platform::MessageBeep(PLAIN_BEEP);
    }
    if (code == 0) {
        Label2->Caption = STATUS_SUCCESS;
    } else {
        // Padded to two digits: ERR_BLOCK, 4, shows as 0x04.
        Label2->Caption = STATUS_ERROR + IntToHex(code, HEX_DIGITS_PER_BYTE);
    }
    // Button1 stays disabled after either outcome until Button2Click loads a file again.
    Button2->Enabled = true;
    Button3->Enabled = true;
    Screen->Cursor = crDefault;
}

void TForm1::Button3Click(TObject* /*Sender*/)
{
    Edit1->Text = "";
    const std::uint16_t seq = NextSequenceNumber();
    // Zero means unconfirmed; Edit1, cleared above, then stays empty instead of showing an earlier
    // identifier.
    if (Transaction(CMD_READ_ID, seq, outPacket, inPacket) == 0) {
        platform::MessageBeep(PLAIN_BEEP);
        return;
    }
    std::string identifier;
    for (std::size_t k = PACKET_IDENTIFIER; k < PACKET_IDENTIFIER + IDENTIFIER_SIZE; ++k)
        identifier += IntToHex(inPacket[k], HEX_DIGITS_PER_BYTE);
    Edit1->Text = identifier;
    platform::Beep(SUCCESS_TONE_HZ, SUCCESS_TONE_MS);
}

void TForm1::Button2Click(TObject* /*Sender*/)
{
    if (!OpenDialog1->Execute()) return;
    if (LoadImage(OpenDialog1->FileName)) Button1->Enabled = true;
    // A chosen file that does not open is told by the plain beep, as a failed
    // read ID is, so the operator does not take the image loaded before
    // (which stays, with Button1) for the one just chosen.
    else platform::MessageBeep(PLAIN_BEEP);
}
