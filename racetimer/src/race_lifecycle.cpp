// Races in the clock: create, describe, add tags, confirm, start, close, verify, and
// reading single race fields.
#include <cstring>

#include "command.h"
#include "device_date.h"
#include "device_text.h"
#include "racetimer.h"

using namespace racetimer;

namespace {
// Setting and reading single race fields share one command code each; the field code at byte 4
// picks the field.
constexpr uint8_t kCreate = 0x0C, kSetField = 0x0D, kAddTag = 0x0E, kConfirm = 0x0F,
                  kStart = 0x10, kClose = 0x11, kVerify = 0x12, kCurrent = 0x13,
                  kGetField = 0x14;
constexpr uint8_t kFieldMode = 0x00, kFieldFlyTime = 0x01, kFieldValidate = 0x02,
                  kFieldLocation = 0x03, kFieldDesc = 0x05, kFieldT1 = 0x11,
                  kFieldT2Device = 0x12, kFieldT2Auth = 0x13;

// Race text to its 4 bytes; a short or null text leaves the missing bytes 0.
void race_bytes(const char *race, uint8_t *out) { hex_bytes(race, out, 4); }

// Race identifier, field code and 3 zero bytes: the head of every field request.
void field_head(uint8_t *data, const char *race, uint8_t field) {
    race_bytes(race, data);
    data[4] = field;
    // Set explicitly because several callers' buffers are not zero-initialized.
    data[5] = data[6] = data[7] = 0;
}

dev_status set_date_field(uint32_t port, const char *race, uint8_t field, double date) {
    // 8-byte head, date from byte 8; zero-initialized so date bytes not written stay 0.
    uint8_t data[16] = {};
    field_head(data, race, field);
    date_to_device(date, data + 8);
    Answer a;
    return status(run(port, kSetField, data, sizeof data, a, 0));
}

// min_len is the number of answer bytes the caller will read; a shorter answer fails with 263
// before any output is touched.
bool get_field(uint32_t port, const char *race, uint8_t field, size_t min_len, Answer &a) {
    uint8_t data[8];
    field_head(data, race, field);
    return run(port, kGetField, data, sizeof data, a, min_len);
}

dev_status get_date_field(uint32_t port, const char *race, uint8_t field, double *date,
                       bool local) {
    // Cleared before the exchange so that a failure leaves 0.0.
    if (date) *date = 0.0;
    Answer a;
    if (!get_field(port, race, field, 8, a)) return kFail;
    double d = device_to_date(a.data());
    // An unset date of 0.0 stays 0.0; any other is shifted back to local time, undoing what the
    // _V2 setters add, e.g. a bias of 0.125 reads 45000.625 as 45000.5.
    if (local && d != 0.0) d -= utc_bias_days();
    if (date) *date = d;
    return kOk;
}

// Race, device date, 2 zero bytes, then `extra` bytes.
dev_status dated_command(uint32_t port, uint8_t code, const char *race, double date,
                      const uint8_t *extra, size_t extra_len, size_t min_len) {
    // 20 bytes hold the 12-byte head plus up to 8 extra bytes; zero initialization supplies the 2
    // zero bytes after the date.
    uint8_t data[20] = {};
    race_bytes(race, data);
    date_to_device(date, data + 4);
    if (extra_len) std::memcpy(data + 12, extra, extra_len);
    Answer a;
    // Sends only what was filled: 20 bytes with the confirm key, 12 for close.
    return status(run(port, code, data, 12 + extra_len, a, min_len));
}

dev_status confirm(uint32_t port, const char *race, const uint8_t *key, double date) {
    uint8_t k[8];
    // Each key byte is doubled modulo 256 before sending, so 0x81 travels as 0x02.
    transform_key(key, k);
    return dated_command(port, kConfirm, race, date, k, sizeof k, 0);
}

dev_status add_race_tag(uint32_t port, const char *race, const char *tagcode, const char *uid,
                     uint8_t *out) {
    // Race 4, tag code 8 and UID 4 bytes fill all 16, so no initialization is needed.
    uint8_t data[16];
    race_bytes(race, data);
    hex_bytes(tagcode, data + 4, 8);
    hex_bytes(uid, data + 12, 4);
    Answer a;
    // With an output buffer the answer must carry 8 bytes or the call fails with 263; without one
    // any length is accepted.
    if (!run(port, kAddTag, data, sizeof data, a, out ? 8 : 0)) return kFail;
    if (out) std::memcpy(out, a.data(), 8);
    return kOk;
}

}  // namespace

extern "C" {

dev_status PGT_CreateRace(uint32_t port, const char *race, const char *owner) {
    // Zero-initialized, so a null or short owner leaves zeros in bytes 4 to 7.
    uint8_t data[8] = {};
    race_bytes(race, data);
    // The owner's bytes are taken as they are (the club passes its identity's
    // characters); a shorter text is not read past its end.
    if (owner) std::memcpy(data + 4, owner, strnlen(owner, 4));
    Answer a;
    return status(run(port, kCreate, data, sizeof data, a, 0));
}

dev_status PGT_SetRaceMode(uint32_t port, const char *race, uint8_t mode) {
    uint8_t data[9];
    field_head(data, race, kFieldMode);
    // Mode at byte 8 makes a 9-byte request.
    data[8] = mode;
    Answer a;
    return status(run(port, kSetField, data, sizeof data, a, 0));
}

dev_status PGT_SetRaceFlyTime(uint32_t port, const char *race, double date) {
    return set_date_field(port, race, kFieldFlyTime, date);
}
dev_status PGT_SetRaceFlyTime_V2(uint32_t port, const char *race, double date) {
    // Adding the bias turns the caller's local date into the clock's UTC before the plain form
    // sends it unchanged.
    return PGT_SetRaceFlyTime(port, race, date + utc_bias_days());
}
dev_status PGT_SetRaceValidate(uint32_t port, const char *race, double date) {
    return set_date_field(port, race, kFieldValidate, date);
}
dev_status PGT_SetRaceValidate_V2(uint32_t port, const char *race, double date) {
    return PGT_SetRaceValidate(port, race, date + utc_bias_days());
}

dev_status PGT_SetRaceLoLa(uint32_t port, const char *race, int32_t longitude, int32_t latitude) {
    uint8_t data[16];
    field_head(data, race, kFieldLocation);
    // Signed values travel as two's-complement little-endian bytes, so -1 becomes FF FF FF FF; the
    // getter casts them back.
    put32(data + 8, uint32_t(longitude));
    put32(data + 12, uint32_t(latitude));
    Answer a;
    return status(run(port, kSetField, data, sizeof data, a, 0));
}

dev_status PGT_SetRaceDesc(uint32_t port, const char *race, const char *text) {
    // The encoded description follows the 8-byte head in its fixed field size.
    uint8_t data[8 + kTextBytes];
    field_head(data, race, kFieldDesc);
    encode_device_text(text, data + 8);
    Answer a;
    return status(run(port, kSetField, data, sizeof data, a, 0));
}

dev_status PGT_AddRaceTag(uint32_t port, const char *race, const char *tagcode, const char *uid) {
    return add_race_tag(port, race, tagcode, uid, nullptr);
}

dev_status PGT_AddRaceTagEx(uint32_t port, const char *race, const char *tagcode, const char *uid,
                         uint8_t *out) {
    // The 8 answer bytes are required even when the caller passes no buffer.
    uint8_t scratch[8];
    return add_race_tag(port, race, tagcode, uid, out ? out : scratch);
}

dev_status PGT_ConfirmRace(uint32_t port, const char *race, const uint8_t *key, double date) {
    return confirm(port, race, key, date);
}
dev_status PGT_ConfirmRace_V2(uint32_t port, const char *race, const uint8_t *key, double date) {
    // Bias is added here, not in confirm, so the key handling stays shared with the plain form.
    return confirm(port, race, key, date + utc_bias_days());
}

dev_status PGT_StartRace(uint32_t port, const char *race, uint8_t mode) {
    uint8_t data[5];
    race_bytes(race, data);
    // No field head: race then mode, 5 bytes.
    data[4] = mode;
    Answer a;
    return status(run(port, kStart, data, sizeof data, a, 0));
}

dev_status PGT_CloseRace(uint32_t port, const char *race, double date) {
    // Close requires 8 answer bytes although none are returned to the caller.
    return dated_command(port, kClose, race, date, nullptr, 0, 8);
}
dev_status PGT_CloseRace_V2(uint32_t port, const char *race, double date) {
    return PGT_CloseRace(port, race, date + utc_bias_days());
}

dev_status PGT_VerifyRace(uint32_t port, const char *race, const uint8_t *key) {
    uint8_t data[12];
    race_bytes(race, data);
    // Race then the doubled key: 12 bytes.
    transform_key(key, data + 4);
    Answer a;
    return status(run(port, kVerify, data, sizeof data, a, 0));
}

dev_status PGT_GetCurrentRace(uint32_t port, char *race, uint32_t *state) {
    Answer a;
    // No request data; the answer needs 8 bytes, state in byte 0 and the race in bytes 4 to 7.
    if (!run(port, kCurrent, nullptr, 0, a, 8)) return kFail;
    if (state) *state = a.data()[0];
    // Four bytes give 8 uppercase digits and a terminator, hence the 9-byte race buffer.
    if (race) to_hex(a.data() + 4, 4, race);
    return kOk;
}

dev_status PGT_GetRaceState(uint32_t port, const char *race, uint32_t *state) {
    Answer a;
    // The mode field needs only its first answer byte.
    if (!get_field(port, race, kFieldMode, 1, a)) return kFail;
    if (state) *state = a.data()[0];
    return kOk;
}

dev_status PGT_GetRaceFlyTime(uint32_t port, const char *race, double *date) {
    return get_date_field(port, race, kFieldFlyTime, date, false);
}
dev_status PGT_GetRaceFlyTime_V2(uint32_t port, const char *race, double *date) {
    return get_date_field(port, race, kFieldFlyTime, date, true);
}
dev_status PGT_GetRaceValidate(uint32_t port, const char *race, double *date) {
    return get_date_field(port, race, kFieldValidate, date, false);
}
dev_status PGT_GetRaceValidate_V2(uint32_t port, const char *race, double *date) {
    return get_date_field(port, race, kFieldValidate, date, true);
}
dev_status PGT_GetRaceT1(uint32_t port, const char *race, double *date) {
    return get_date_field(port, race, kFieldT1, date, false);
}
dev_status PGT_GetRaceT1_V2(uint32_t port, const char *race, double *date) {
    return get_date_field(port, race, kFieldT1, date, true);
}
dev_status PGT_GetRaceT2Device(uint32_t port, const char *race, double *date) {
    return get_date_field(port, race, kFieldT2Device, date, false);
}
dev_status PGT_GetRaceT2Device_V2(uint32_t port, const char *race, double *date) {
    return get_date_field(port, race, kFieldT2Device, date, true);
}
dev_status PGT_GetRaceT2Auth(uint32_t port, const char *race, double *date) {
    return get_date_field(port, race, kFieldT2Auth, date, false);
}
dev_status PGT_GetRaceT2Auth_V2(uint32_t port, const char *race, double *date) {
    return get_date_field(port, race, kFieldT2Auth, date, true);
}

dev_status PGT_GetRaceLoLa(uint32_t port, const char *race, int32_t *longitude, int32_t *latitude) {
    Answer a;
    if (!get_field(port, race, kFieldLocation, 8, a)) return kFail;
    // Longitude in answer bytes 0 to 3 and latitude in 4 to 7, little-endian.
    if (longitude) *longitude = int32_t(get32(a.data()));
    if (latitude) *latitude = int32_t(get32(a.data() + 4));
    return kOk;
}

dev_status PGT_GetRaceDesc(uint32_t port, const char *race, char *text) {
    Answer a;
    // At least 4 answer bytes must come back before decoding.
    if (!get_field(port, race, kFieldDesc, 4, a)) return kFail;
    if (text) decode_device_text(a.data(), text);
    return kOk;
}

}  // extern "C"
