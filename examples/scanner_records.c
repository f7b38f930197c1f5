/* Shows how many records a hand scanner holds, and its settings.
 *
 *   scanner_records PORT [SYSID]
 *
 * Build:
 *   cc -std=c99 scanner_records.c $(pkg-config --cflags --libs handscan)
 */
#include <stdio.h>
#include <string.h>

#include <handscan.h>
#include <wirelink.h>

/* DES key under which the system identity is encrypted to form the code that IFD_Connect receives
   along with the identity. */
static const char club_key[] = "41957302";

int main(int argc, char **argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: scanner_records PORT [SYSID]\n");
        return 2;
    }
    uint8_t sysid[8] = {'0', '0', '0', '0', '0', '0', '0', '0'};
    /* At most eight bytes are copied and no terminator is added, since sysid is an 8-byte block
       and not a string; a shorter argument keeps the trailing '0' fill, so "42" gives "42000000". */
    if (argc > 2) memcpy(sysid, argv[2], strlen(argv[2]) < 8 ? strlen(argv[2]) : 8);
    const uint32_t port = IFD_OpenPort(argv[1], NULL);
    if (!port) {
        fprintf(stderr, "scanner_records: cannot open %s\n", argv[1]);
        return 1;
    }
    uint8_t code[8];
    DesEncrypt(code, sysid, (const uint8_t *)club_key);
    uint32_t count = 0, delay = 0, beep = 0, scan = 0;
    /* The || chain stops at the first call that does not return DEV_OK, so the later settings are
       never read and the one message below reports the error code left by whichever call failed;
       IFD_Connect always runs before any query. */
    if (IFD_Connect(port, sysid, code) != DEV_OK || PT_GetRecordCount(port, &count) != DEV_OK ||
        PT_GetShutDelay(port, &delay) != DEV_OK || PT_GetBeepMode(port, &beep) != DEV_OK ||
        PT_GetScanMode(port, &scan) != DEV_OK) {
        fprintf(stderr, "scanner_records: the scanner did not answer, error %ld\n", (long)IFD_GetErrCode(port));
        IFD_ClosePort(port);
        return 1;
    }
    printf("%lu records; shut-off delay %lu, beep mode %lu, scan mode %lu\n", (unsigned long)count,
           (unsigned long)delay, (unsigned long)beep, (unsigned long)scan);
    IFD_ClosePort(port);
    return 0;
}
