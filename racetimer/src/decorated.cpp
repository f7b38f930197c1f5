// The exports the clock's callers may import decorated, also under their C++ names
// (racetimer.h is not included: it declares the plain C names).
#include <cstdint>

#include "devstatus.h"

// The asm label binds each c_ declaration to the plain C symbol, so the C++ functions below, whose
// mangled names differ, can call the C export of the same name without a clash.
extern "C" dev_status c_PGT_GetTagEx(uint32_t, uint32_t, uint32_t, char *, char *, char *, uint8_t *,
                                  uint8_t *, uint32_t *) __asm__("PGT_GetTagEx");
extern "C" dev_status c_PGT_AddRaceTagEx(uint32_t, const char *, const char *, const char *,
                                      uint8_t *) __asm__("PGT_AddRaceTagEx");
extern "C" dev_status c_PGT_FindTag(uint32_t, const uint8_t *, char *, char *, uint8_t *, uint8_t *,
                                 uint32_t *) __asm__("PGT_FindTag");

// The mangled name encodes these parameter types, so they must match what decorated callers
// import.
dev_status PGT_GetTagEx(uint32_t port, uint32_t kind, uint32_t index, char *uid, char *tagcode,
                     char *label, uint8_t *extra1, uint8_t *extra2, uint32_t *state);
dev_status PGT_GetTagEx(uint32_t port, uint32_t kind, uint32_t index, char *uid, char *tagcode,
                     char *label, uint8_t *extra1, uint8_t *extra2, uint32_t *state) {
    // Forwards every argument unchanged; the C export does all the work and sets any error.
    return c_PGT_GetTagEx(port, kind, index, uid, tagcode, label, extra1, extra2, state);
}

dev_status PGT_AddRaceTagEx(uint32_t port, const char *race, const char *tagcode, const char *uid,
                         uint8_t *out);
dev_status PGT_AddRaceTagEx(uint32_t port, const char *race, const char *tagcode, const char *uid,
                         uint8_t *out) {
    // Same forwarding; the C export supplies its own buffer when out is null.
    return c_PGT_AddRaceTagEx(port, race, tagcode, uid, out);
}

dev_status PGT_FindTag(uint32_t port, const uint8_t *key, char *uid, char *label, uint8_t *extra1,
                    uint8_t *extra2, uint32_t *state);
dev_status PGT_FindTag(uint32_t port, const uint8_t *key, char *uid, char *label, uint8_t *extra1,
                    uint8_t *extra2, uint32_t *state) {
    // Same forwarding; key is passed through as its 4 raw bytes.
    return c_PGT_FindTag(port, key, uid, label, extra1, extra2, state);
}
