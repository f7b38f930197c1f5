/*
 * Declares the link functions of the ring reader; each entry gives CLUB_VERSIONED_CALL the
 * clockops::link name, its return type, the IFD_ symbol with PORTLINK_VERSION_NODE, the parameter
 * list and the arguments passed on.
 */
#include "device_link.h"
#include "versioned_symbol.h"

namespace clockops::link {

CLUB_VERSIONED_CALL(uint32_t, ReaderOpenPort, IFD_OpenPort, PORTLINK_VERSION_NODE,
                    (const char *name, const char *settings), (name, settings))
CLUB_VERSIONED_CALL(int16_t, ReaderIsPortValid, IFD_IsPortValid, PORTLINK_VERSION_NODE, (uint32_t handle), (handle))
CLUB_VERSIONED_CALL(int16_t, ReaderClosePort, IFD_ClosePort, PORTLINK_VERSION_NODE, (uint32_t handle), (handle))
CLUB_VERSIONED_CALL(int32_t, ReaderGetErrCode, IFD_GetErrCode, PORTLINK_VERSION_NODE, (uint32_t handle), (handle))
CLUB_VERSIONED_CALL(int16_t, ReaderSetInterval, IFD_SetInterval, PORTLINK_VERSION_NODE, (uint32_t handle, uint32_t ms),
                    (handle, ms))

} // namespace clockops::link
