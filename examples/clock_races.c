/* Lists the race a race timing clock holds and its arrival records.
 *
 *   clock_races PORT [SYSID]
 *
 * PORT is the clock's serial device ("/dev/ttyUSB0"); SYSID the club's system identity
 * (8 characters, default 00000000). Build:
 *   cc -std=c99 clock_races.c $(pkg-config --cflags --libs racetimer)
 */
#include <stdio.h>
#include <string.h>

#include <racetimer.h>
#include <wirelink.h>

static const char club_key[] = "41957302";

static int fail(uint32_t port, const char *what) {
    fprintf(stderr, "clock_races: %s failed, error %ld\n", what, (long)IFD_GetErrCode(port));
    IFD_ClosePort(port);
    return 1;
}

int main(int argc, char **argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: clock_races PORT [SYSID]\n");
        return 2;
    }
    uint8_t sysid[8] = {'0', '0', '0', '0', '0', '0', '0', '0'};
    if (argc > 2) memcpy(sysid, argv[2], strlen(argv[2]) < 8 ? strlen(argv[2]) : 8);

    const uint32_t port = IFD_OpenPort(argv[1], "baud=57600;timeout=2000");
    if (!port) {
        fprintf(stderr, "clock_races: cannot open %s\n", argv[1]);
        return 1;
    }
    /* The clock serves only its club: the identity and its DES code under the club key. */
    uint8_t code[8];
    DesEncrypt(code, sysid, (const uint8_t *)club_key);
    if (IFD_Connect(port, sysid, code) == DEV_FAIL) return fail(port, "IFD_Connect");

    char devno[9];
    if (IFD_GetDevNo(port, devno) != DEV_OK) return fail(port, "IFD_GetDevNo");
    printf("clock %s\n", devno);

    char race[9];
    uint32_t state = 0;
    if (PGT_GetCurrentRace(port, race, &state) != DEV_OK) {
        printf("no race stored (error %ld)\n", (long)IFD_GetErrCode(port));
        IFD_ClosePort(port);
        return 0;
    }
    char desc[31] = "";
    PGT_GetRaceDesc(port, race, desc);
    printf("race %s, state %lu, \"%s\"\n", race, (unsigned long)state, desc);

    uint32_t count = 0;
    if (PGT_GetRaceTagCount(port, race, 128, &count) != DEV_OK) return fail(port, "PGT_GetRaceTagCount");
    printf("%lu arrival records\n", (unsigned long)count);
    for (uint32_t i = 0; i < count; ++i) {
        char record[97];
        if (PGT_GetRaceRecord(port, race, 128, (uint16_t)i, record) != DEV_OK) return fail(port, "PGT_GetRaceRecord");
        printf("  %3lu  %s\n", (unsigned long)i, record);
    }
    IFD_ClosePort(port);
    return 0;
}
