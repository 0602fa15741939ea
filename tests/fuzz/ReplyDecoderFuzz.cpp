// The PC's side: what the driver makes of a terminal's answers.

#include "sdk/protocol/MessageCodec.h"
#include "tests/fuzz/FuzzTarget.h"
#include "tests/fuzz/ProtocolSeeds.h"
#include "tests/fuzz/StreamInput.h"

using namespace tavlo;
using namespace tavlo::protocol;

namespace {

// Decodes payload as the reply to op and checks several things. A log batch must read in place the
// same way. Batch sizes must stay within their bounds. The reply must encode back to the same
// bytes and frame in place the same as its payload.
void decodeAs(Op op, std::span<const std::uint8_t> payload)
{
    const std::optional<Reply> reply = decodeReply(op, payload);
    if (op == Op::NextLogBatch) {
        // The driver reads log batches in place: by the same rules, to the
        // same records.
        const std::optional<LogBatchAnswer> view = viewLogBatchReply(payload);
        fuzzCheck(view.has_value() == reply.has_value(), "a batch read in place is taken alike");
        if (view && reply) {
            fuzzCheck(view->status == reply->status, "the same status in place");
            const auto* batch = std::get_if<LogBatchReply>(&reply->body);
            const std::size_t n = batch ? batch->records.size() : 0;
            fuzzCheck(view->records.size() == n, "as many records in place");
            for (std::size_t i = 0; i < n; ++i)
                fuzzCheck(view->records[i] == batch->records[i], "the same records in place");
        }
    }
    if (!reply)
        return;
    if (const auto* batch = std::get_if<LogBatchReply>(&reply->body))
        fuzzCheck(batch->records.size() <= kMaxLogBatch, "log batch within its bound");
    if (const auto* batch = std::get_if<UserBatchReply>(&reply->body))
        fuzzCheck(batch->entries.size() <= kMaxUserBatch, "user batch within its bound");
    // Each accepted payload must re-encode byte for byte, so two payloads that decode to the same
    // reply fail here.
    const std::vector<std::uint8_t> again = encodeReply(op, *reply);
    fuzzCheck(std::equal(again.begin(), again.end(), payload.begin(), payload.end()),
              "a decoded reply encodes to the same bytes");
    // The reply's kind is the operation with kReplyFlag set. Both frames use the same sequence.
    const auto kind = static_cast<std::uint8_t>(static_cast<std::uint8_t>(op) | kReplyFlag);
    fuzzCheck(encodeReplyFrame(op, *reply, 0x1234) == encodeFrame(Frame{kind, 0x1234, again}),
              "a reply framed in place is the frame of its payload");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::playStream(data, size, [](const Frame& frame) {
        // Only stream frames flagged as replies to a known operation are decoded.
        if ((frame.kind & kReplyFlag) && isOp(frame.kind & ~kReplyFlag))
            decodeAs(static_cast<Op>(frame.kind & ~kReplyFlag), frame.payload);
    });
    // The same bytes as the payload of an answer to every operation.
    if (size > 0)
        decodeAs(static_cast<Op>(kFirstOp + data[0] % kLastOp), std::span(data + 1, size - 1));
    return 0;
}

// Each sample reply is framed with its own sequence and put behind three first bytes. With 0x00
// the stream is Strict with pieces of 1 byte, with 0x01 it is Resync with pieces of 1, and with
// 0xFE it is Strict with pieces of 1 + 127 * 97 = 12320. A last seed holds every frame behind
// 0x10, which means Strict with pieces of 777.
std::vector<std::vector<std::uint8_t>> fuzzSeeds()
{
    std::vector<std::vector<std::uint8_t>> seeds;
    std::vector<std::uint8_t> all{0x10};
    std::uint16_t sequence = 1;
    for (const auto& [op, reply] : fuzz::sampleReplies()) {
        const auto frame = encodeFrame(replyFrame(op, reply, sequence++));
        for (std::uint8_t mode : {0x00, 0x01, 0xFE}) {
            std::vector<std::uint8_t> seed{mode};
            seed.insert(seed.end(), frame.begin(), frame.end());
            seeds.push_back(seed);
        }
        all.insert(all.end(), frame.begin(), frame.end());
    }
    seeds.push_back(all);
    return seeds;
}
