#include "update/update_sequencer.h"

#include "platform/backend.h"
#include "platform/timer_resolution.h"
#include "protocol/Usb_trans.h"
#include "update/Filedata.h"
#include "update/image_shape.h"

namespace {

// The variables of one run; nothing of them outlives it.
struct Run {
    const UpdateImage& image;
    Channel& channel;
    DataUSB_t& out = channel.OutPacket();
    DataUSB_t& in = channel.InPacket();
    UpdateState state = ST_START;
    std::uint8_t errorCode = 0;
    std::uint32_t readPosition = 0;
    std::uint8_t groupCount = 0;
    std::uint8_t lastFlags = 0;

    void Step(std::uint16_t seq)
    {
        switch (state) {
        case ST_START:
            Advance(channel.Transaction(CMD_START, seq, out, in), ST_HEADER, ERR_START);
            break;
        case ST_HEADER:
            FillHeader(out, reinterpret_cast<const ImageHeader*>(image.bytes)->headerData);
            if (Advance(channel.Transaction(CMD_HEADER, seq, out, in), ST_BLOCK, ERR_HEADER))
                readPosition = IMAGE_HEADER_SIZE;
            break;
        case ST_BLOCK: {
            // The record is taken and the position moved before the transaction,
            // so a failed block counts in the progress of its step.
            const auto* record = reinterpret_cast<const BlockRecord*>(image.bytes + readPosition);
            lastFlags = record->flags;
            FillBlock(out, record->param1, record->param2, record->data);
            readPosition += BLOCK_RECORD_SIZE;
            if (Advance(channel.Transaction(CMD_BLOCK, seq, out, in), ST_BLOCK, ERR_BLOCK)) {
                ++groupCount;
                if (groupCount > GROUP_MAX_BLOCKS - 1 || readPosition >= image.length) {
                    groupCount = 0;
                    state = ST_GROUP_END;
                }
            }
            break;
        }
        case ST_GROUP_END:
            FillGroupEnd(out, lastFlags);
            Advance(channel.Transaction(CMD_GROUP_END, seq, out, in),
                    readPosition < image.length ? ST_BLOCK : ST_DONE, ERR_GROUP_END);
            break;
        case ST_DONE:
        case ST_FAILED:
            break;
        }
    }

    bool Advance(std::uint8_t confirmed, UpdateState next, std::uint8_t error)
    {
        if (confirmed) {
            state = next;
        } else {
            state = ST_FAILED;
            errorCode = error;
        }
        return confirmed != 0;
    }
};

}  // namespace

std::uint8_t RunUpdate(const UpdateImage& image, Channel& channel, const PumpMessages& pumpMessages,
                       const ShowProgress& showProgress, const StopRequested& stopRequested)
{
    // Anything but a header and whole records would send bytes from past the
    // image, and past the buffer for a load that filled it.
    if (!ShapeOf(image.length).WellFormed()) return ERR_IMAGE;

    const platform::PreciseSleepScope preciseSleeps;
    // Every step of the run goes to the device its first step found.
    const DeviceRun deviceRun(channel);
    Run run{image, channel};
    while (run.state != ST_DONE && run.state != ST_FAILED) {
        pumpMessages();
        if (stopRequested && stopRequested()) return ERR_STOPPED;
        platform::Sleep(STEP_DELAY_MS);
        run.Step(channel.NextSequenceNumber());
        if (image.length != 0) showProgress(static_cast<int>(run.readPosition * 100u / image.length));
    }
    return run.errorCode;
}

std::uint8_t RunUpdate(const PumpMessages& pumpMessages, const ShowProgress& showProgress)
{
    return RunUpdate(LoadedImage(), DefaultChannel(), pumpMessages, showProgress);
}
