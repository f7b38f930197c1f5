/*
 * devstatus - the status and the error codes shared by the club's device libraries
 * (portlink, wirelink, racetimer, ringreader, trainclock, handscan).
 *
 * Every export that talks to a device returns a dev_status: DEV_OK (all 16 bits set) on
 * success, DEV_FAIL (0) on failure. The reason of a failure is then the port's error code,
 * read with IFD_GetErrCode of the link library the port was opened with. Test a status
 * with `status == DEV_OK` or `status != DEV_FAIL`; comparing it with the literal -1 is
 * false, since the status is unsigned.
 *
 * Error codes 1 to 255 are the device's own status byte; the link's own codes follow.
 */
#ifndef DEVSTATUS_H
#define DEVSTATUS_H

#include <stdint.h>

typedef uint16_t dev_status;

#define DEV_OK ((dev_status)0xFFFFu)
#define DEV_FAIL ((dev_status)0u)

/* Error codes kept per port (IFD_GetErrCode). */
enum {
    DEV_ERR_NONE = 0,
    DEV_ERR_OPEN = 257,       /* the serial device cannot be opened */
    DEV_ERR_SETTINGS = 258,   /* line settings or time-outs cannot be read or applied */
    DEV_ERR_NO_ANSWER = 259,  /* the first answer byte did not arrive in time, or a read failed */
    DEV_ERR_BAD_HANDLE = 260, /* the handle names no open port */
    DEV_ERR_WRITE = 261,      /* a write failed or wrote fewer bytes than asked */
    DEV_ERR_TOO_LONG = 262,   /* answer frame longer than the largest frame */
    DEV_ERR_MALFORMED = 263,  /* malformed or unexpected answer, or an answer with too little data */
    DEV_ERR_ADDRESS = 264,    /* answer addressed to another station */
    DEV_ERR_MAC = 265,        /* protected region not whole blocks, or MAC mismatch (portlink) */
    DEV_ERR_CRC = 266,        /* CRC error */
    DEV_ERR_REQUEST = 268     /* request invalid: too long, or null (wirelink, racetimer) */
};

#endif
