/*
 * Implements the three layers declared in linkframe.h. A sender calls build_body, which writes the
 * eight header bytes and the data and hands the body to seal for padding, MAC, encryption and CRC;
 * build_frame then escapes and brackets it. A receiver feeds line bytes to an Unframer until
 * Complete, then check_body tests length, CRC, the answer flag and the address before unseal
 * decrypts the region in place and checks the MAC. still_needed estimates from a partial body how
 * many wire bytes are still to come.
 */
#include "common/linkframe.h"

#include <cstring>

#include "common/crc.h"

namespace club::link {

void wrap(const uint8_t* body, size_t len, std::vector<uint8_t>& wire) {
    // Each body byte takes at most two wire bytes, plus the start and end bytes.
    wire.reserve(wire.size() + 2 * len + 2);
    wire.push_back(kFrameStart);
    for (size_t i = 0; i < len; ++i) {
        const uint8_t b = body[i];
        if (b == kFrameEnd || b == kFrameStart || b == kEscape) {
            wire.push_back(kEscape);
            // 1A goes out as 1B 9A: with the top bit set the byte can never be read as a control
            // byte.
            wire.push_back(static_cast<uint8_t>(b | 0x80));
        } else {
            wire.push_back(b);
        }
    }
    wire.push_back(kFrameEnd);
}

Unframer::Unframer(size_t max_body) : max_(max_body) { body_.reserve(max_body); }

void Unframer::reset() {
    state_ = State::Idle;
    body_.clear();
}

Unframer::Step Unframer::feed(uint8_t byte) {
    switch (state_) {
    case State::Idle:
        // A start byte clears whatever an earlier, overflowed or abandoned frame left.
        if (byte != kFrameStart) return Step::Outside;
        body_.clear();
        state_ = State::Body;
        return Step::Started;
    case State::Body:
        if (byte == kFrameEnd) {
            state_ = State::Idle;
            return Step::Complete;
        }
        // The escape byte itself is not stored, only the byte after it.
        if (byte == kEscape) {
            state_ = State::Escaped;
            return Step::Stored;
        }
        break;
    case State::Escaped:
        // Any byte after 1B loses its top bit, so 1B 97 stores 17, while 1B 41 stores 41
        // unchanged.
        byte &= 0x7F;
        state_ = State::Body;
        break;
    }
    // The check precedes the push, so exactly max_ bytes fit; the next data byte drops the frame,
    // and its remaining bytes read as Outside until the next 1A.
    if (body_.size() >= max_) {
        reset();
        return Step::Overflow;
    }
    body_.push_back(byte);
    return Step::Stored;
}

size_t still_needed(const uint8_t* body, size_t len, const BodyLayout& layout) {
    // For portlink, after 3 body bytes the length is still unknown: whole is 9, giving 6 + 1 = 7.
    // After 8 bytes with N = 4, whole is 13, giving 5 + 1 = 6. The cap at max_body keeps a large
    // length byte from asking for more than 150.
    size_t whole = layout.header + 1;  // header, no data, CRC
    if (len >= layout.length_at + layout.length_bytes) {
        size_t n = body[layout.length_at];
        if (layout.length_bytes == 2) n |= size_t(body[layout.length_at + 1]) << 8;
        whole += n;
    }
    if (whole > layout.max_body) whole = layout.max_body;
    return (whole > len ? whole - len : 0) + 1;  // and the closing 17
}

void pad_region(std::vector<uint8_t>& body, size_t region_start) {
    const size_t len = body.size() - region_start;
    // A 13-byte region gets 80 and two 00s to reach 16; a 16-byte or empty region gets nothing.
    if (len % 8 == 0) return;
    body.push_back(0x80);
    while ((body.size() - region_start) % 8 != 0) body.push_back(0x00);
}

void cbc_mac(const DesKeySchedule& key, const uint8_t* region, size_t len, uint8_t mac[4]) {
    uint8_t acc[8] = {0};
    // Each block is XORed into the running value and encrypted; a trailing part shorter than 8
    // bytes is ignored, as it is by the ECB functions, which is why seal pads first.
    for (size_t off = 0; off + 8 <= len; off += 8) {
        for (int i = 0; i < 8; ++i) acc[i] ^= region[off + i];
        des_encrypt_block(key, acc, acc);
    }
    std::memcpy(mac, acc, 4);
}

void ecb_encrypt(const DesKeySchedule& key, uint8_t* region, size_t len) {
    for (size_t off = 0; off + 8 <= len; off += 8) des_encrypt_block(key, region + off, region + off);
}

void ecb_decrypt(const DesKeySchedule& key, uint8_t* region, size_t len) {
    for (size_t off = 0; off + 8 <= len; off += 8) des_decrypt_block(key, region + off, region + off);
}

bool seal(std::vector<uint8_t>& body, size_t region_start, uint8_t flags, const Keys& keys) {
    const bool enc = flags & kFlagEncrypted, auth = flags & kFlagAuthenticated;
    // The keys are checked before anything is appended, so a false return leaves the body as the
    // caller built it.
    if ((enc && !keys.data) || (auth && !keys.mac) || body.size() < region_start) return false;
    if (enc || auth) {
        pad_region(body, region_start);
        const size_t region_len = body.size() - region_start;
        uint8_t mac[4];
        // The MAC covers the padded plaintext and is appended after the encrypted region, so its
        // four bytes travel unencrypted.
        if (auth) cbc_mac(*keys.mac, body.data() + region_start, region_len, mac);
        if (enc) ecb_encrypt(*keys.data, body.data() + region_start, region_len);
        if (auth) body.insert(body.end(), mac, mac + 4);
    }
    body.push_back(crc8_hitag(body.data(), body.size()));
    return true;
}

int32_t unseal(uint8_t* body, size_t len, size_t region_start, uint8_t flags, const Keys& keys, size_t& region_len) {
    const bool enc = flags & kFlagEncrypted, auth = flags & kFlagAuthenticated;
    region_len = 0;
    if (!enc && !auth) return kOk;
    // A 30-byte authenticated body from offset 5 leaves 30 - 5 - 5 = 20 region bytes, not whole
    // blocks, so kErrMac.
    const size_t tail = 1 + (auth ? 4 : 0);  // CRC and MAC after the region
    if (len < region_start + tail) return kErrMac;
    region_len = len - region_start - tail;
    if (region_len % 8 != 0) return kErrMac;
    if ((enc && !keys.data) || (auth && !keys.mac)) return kErrMac;
    uint8_t* region = body + region_start;
    // Decryption comes first because the MAC was computed over the plaintext.
    if (enc) ecb_decrypt(*keys.data, region, region_len);
    if (auth) {
        uint8_t mac[4];
        cbc_mac(*keys.mac, region, region_len, mac);
        if (std::memcmp(mac, region + region_len, 4) != 0) return kErrMac;
    }
    return kOk;
}

std::vector<uint8_t> build_body(const Header& h, const uint8_t* data, size_t n, const Keys& keys,
                                size_t max_data) {
    // The length field is one byte, so max_data is clamped to 255 and data beyond n is dropped.
    if (max_data > 255) max_data = 255;
    if (n > max_data) n = max_data;
    std::vector<uint8_t> body;
    body.reserve(8 + n + 8 + 4 + 1);
    body.insert(body.end(), {h.from[0], h.from[1], h.to[0], h.to[1], h.flags, h.mark, h.code,
                             static_cast<uint8_t>(n)});
    if (n) body.insert(body.end(), data, data + n);
    // On a missing key the body is cleared, and build_frame then produces no wire bytes.
    if (!seal(body, kRegionStart, h.flags, keys)) body.clear();
    return body;
}

std::vector<uint8_t> build_frame(const Header& h, const uint8_t* data, size_t n, const Keys& keys,
                                 size_t max_data) {
    const auto body = build_body(h, data, n, keys, max_data);
    std::vector<uint8_t> wire;
    if (!body.empty()) wrap(body.data(), body.size(), wire);
    return wire;
}

int32_t check_body(uint8_t* body, size_t len, const Expect& expect, const Keys& keys, Parsed& out) {
    // Nine bytes is the smallest plain body: eight header bytes and the CRC.
    if (len < kMinBody) return kErrMalformed;
    if (crc8_hitag(body, len) != 0) return kErrCrc;
    const uint8_t flags = body[4];
    if (expect.answer && !(flags & kFlagAnswer)) return kErrMalformed;
    // Each receiver byte is judged on its own, so FF 03 matches station 00 03.
    for (int i = 0; i < 2; ++i)
        if (body[2 + i] != 0xFF && body[2 + i] != expect.station[i]) return kErrAddress;
    size_t region_len = 0;
    if (const int32_t err = unseal(body, len, kRegionStart, flags, keys, region_len); err != kOk) return err;
    // Data the body really holds: up to the padding in protected frames, up to the CRC in
    // plain ones.
    const bool protected_frame = flags & (kFlagEncrypted | kFlagAuthenticated);
    // The protected region starts with mark, code and length, so at most region_len - 3 bytes can
    // be data, padding included; a plain body holds len - 9. A plain 12-byte body holds 3, so a
    // length byte of 4 gives kErrMalformed.
    const size_t held = protected_frame ? (region_len >= 3 ? region_len - 3 : 0) : len - kMinBody;
    if (protected_frame && region_len < 3) return kErrMalformed;
    if (body[7] > held) return kErrMalformed;
    out.header.from[0] = body[0];
    out.header.from[1] = body[1];
    out.header.to[0] = body[2];
    out.header.to[1] = body[3];
    out.header.flags = flags;
    out.header.mark = body[5];
    out.header.code = body[6];
    out.length = body[7];
    // Points into the caller's buffer, which now holds decrypted bytes in an encrypted frame.
    out.data = body + 8;
    return kOk;
}

}  // namespace club::link
