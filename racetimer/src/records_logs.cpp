// Arrival records of a race, the clock's log and its external reader units.
#include <algorithm>
#include <cstring>

#include "command.h"
#include "device_date.h"
#include "racetimer.h"

using namespace racetimer;

namespace {
// Command codes sent through run; each export below uses exactly one of them, and get_log uses two
// (head, then body).
constexpr uint8_t kRaceTagCount = 0x15, kRaceRecord = 0x16, kLogId = 0x19, kLogHead = 0x1A,
                  kLogBody = 0x1B, kReaderCount = 0x21, kReaderInfo = 0x22;
// A race record answer must give at least 48 bytes, and those 48 are turned into 96 hexadecimal
// characters.
constexpr size_t kRecordSize = 48;
constexpr size_t kLogPiece = 48;
// A log body is fetched in at most two pieces of 48 bytes, so the body is capped at 96 bytes
// whatever the header claims.
constexpr size_t kLogMax = 2 * kLogPiece;

// Asks for count bytes starting at offset; count is also passed to run as the expected answer
// length, and only count bytes are copied into out.
bool read_log_piece(uint32_t port, uint32_t id, uint8_t offset, uint8_t count, uint8_t *out) {
    uint8_t data[6];
    put32(data, id);
    data[4] = offset;
    data[5] = count;
    Answer a;
    if (!run(port, kLogBody, data, sizeof data, a, count)) return false;
    std::memcpy(out, a.data(), count);
    return true;
}

// Reads the header first (kind in byte 0, body length in byte 1, device date from byte 2), then
// the body in up to two pieces. The outputs are written only after every read has succeeded; date
// alone is zeroed up front, so a failed call leaves it 0.0.
dev_status get_log(uint32_t port, uint32_t id, uint32_t *type, double *date, char *text, bool local) {
    if (date) *date = 0.0;
    uint8_t data[4];
    put32(data, id);
    Answer head;
    if (!run(port, kLogHead, data, sizeof data, head, 8)) return kFail;
    const uint8_t kind = head.data()[0];
    // Example: a length byte of 120 gives len 96, so only 96 body bytes are ever fetched or shown.
    const size_t len = std::min<size_t>(head.data()[1], kLogMax);
    double d = device_to_date(head.data() + 2);
    // A zero date stays zero instead of being shifted by the UTC bias into a meaningless value.
    if (local && d != 0.0) d -= utc_bias_days();

    uint8_t body[kLogMax];
    // Example: len 70 gives a first piece at offset 0 of 48 bytes and a second at offset 48 of 22
    // bytes; len 0 sends no body request at all.
    const uint8_t first = uint8_t(std::min(len, kLogPiece));
    if (first && !read_log_piece(port, id, 0, first, body)) return kFail;
    if (len > kLogPiece && !read_log_piece(port, id, kLogPiece, uint8_t(len - kLogPiece),
                                           body + kLogPiece))
        return kFail;

    if (type) *type = kind;
    if (date) *date = d;
    if (text) to_hex(body, len, text);
    return kOk;
}

}  // namespace

extern "C" {

// The race text gives 4 bytes and kind follows as 16 bits; the count comes back in a 2-byte
// answer.
dev_status PGT_GetRaceTagCount(uint32_t port, const char *race, uint16_t kind, uint32_t *count) {
    uint8_t data[6];
    hex_bytes(race, data, 4);
    put16(data + 4, kind);
    Answer a;
    if (!run(port, kRaceTagCount, data, sizeof data, a, 2)) return kFail;
    if (count) *count = get16(a.data());
    return kOk;
}

dev_status PGT_GetRaceRecord(uint32_t port, const char *race, uint16_t kind, uint16_t index,
                          char *text) {
    uint8_t data[8];
    hex_bytes(race, data, 4);
    put16(data + 4, kind);
    put16(data + 6, index);
    Answer a;
    if (!run(port, kRaceRecord, data, sizeof data, a, kRecordSize)) return kFail;
    if (text) to_hex(a.data(), kRecordSize, text);
    return kOk;
}

// Both numbers come from a single 8-byte answer, at offsets 0 and 4.
dev_status PGT_GetLogId(uint32_t port, uint32_t *first, uint32_t *second) {
    Answer a;
    if (!run(port, kLogId, nullptr, 0, a, 8)) return kFail;
    if (first) *first = get32(a.data());
    if (second) *second = get32(a.data() + 4);
    return kOk;
}

dev_status PGT_GetLog(uint32_t port, uint32_t id, uint32_t *type, double *date, char *text) {
    return get_log(port, id, type, date, text, false);
}

// Differs from PGT_GetLog only in giving the date in local time.
dev_status PGT_GetLog_V2(uint32_t port, uint32_t id, uint32_t *type, double *date, char *text) {
    return get_log(port, id, type, date, text, true);
}

dev_status PGT_GetOutReaderCount(uint32_t port, uint32_t *count) {
    Answer a;
    if (!run(port, kReaderCount, nullptr, 0, a, 4)) return kFail;
    if (count) *count = get32(a.data());
    return kOk;
}

// At least 8 bytes are required, but the whole answer up to WL_MAX_DATA bytes is converted, so
// text must have room for that many bytes in hex.
dev_status PGT_GetOutReaderInfo(uint32_t port, uint32_t index, char *text) {
    uint8_t data[4];
    put32(data, index);
    Answer a;
    if (!run(port, kReaderInfo, data, sizeof data, a, 8)) return kFail;
    if (text) to_hex(a.data(), std::min<size_t>(a.length(), WL_MAX_DATA), text);
    return kOk;
}

}  // extern "C"
